/* Module loading: the exported descriptor, its server records and the
 * activation signature. */
#ifndef PLINQ_HOST_MODULE_DESCRIPTOR_H
#define PLINQ_HOST_MODULE_DESCRIPTOR_H

#include "host_types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    MODULE_SYNC_CODE = 0x04121994u,     /* first field of every descriptor */
    MODULE_DESCRIPTOR_VERSION = 3u,     /* layout version of ModuleDescriptor */
    MODULE_MACHINE_TYPE = 0x300u        /* the one machine type both builds declare */
};

/* Activation results. */
enum {
    AFUNC_OK = 0,          /* the local record is filled in */
    AFUNC_BADVERSION = 1,  /* the class interface version is not supported; nothing filled */
    AFUNC_BADGLOBAL = 2    /* a required global service is missing */
};

/* Activates one server. Called by the host, one call at a time, whenever it
 * needs the class. `version` is the class interface version the host speaks,
 * `global` the host's lookup function (valid for the module's life), `local`
 * the class record to fill in (never null), `serverData` the host's datum for
 * the server (ignored by the module, may be null). Returns AFUNC_*. */
typedef int32_t ServerActivateFunc(int32_t version, HostGlobalFunc *global, void *local,
                                   void *serverData);

typedef struct ServerRecord {
    const char *className;          /* server class, e.g. "MasterHandler"; null ends the table */
    const char *serverName;         /* the name the user sees, e.g. "plinq_Sliders" */
    ServerActivateFunc *activate;   /* never null for a live record */
    const void *tagInfo;            /* optional host tags; null when there are none */
} ServerRecord;

typedef struct ModuleDescriptor {
    uint32_t syncCode;              /* MODULE_SYNC_CODE */
    uint32_t descriptorVersion;     /* MODULE_DESCRIPTOR_VERSION */
    uint32_t machineType;           /* MODULE_MACHINE_TYPE */
    /* Called once after loading, before any activation. Returns the module
     * value, null when the module refuses to run. */
    void *(*startup)(void);
    /* Called once before unloading with the value startup returned. */
    void (*shutdown)(void *moduleValue);
    /* The server table, ended by a record with a null className. Owned by
     * the module, static for its life. */
    const ServerRecord *servers;
} ModuleDescriptor;

/* The one symbol a module exports. */
#define MODULE_DESCRIPTOR_SYMBOL "_mod_descrip"

#ifdef __cplusplus
}

static_assert(sizeof(ServerRecord) == 4 * sizeof(void *), "ServerRecord is four pointers");
static_assert(sizeof(ModuleDescriptor) == (sizeof(void *) == 8 ? 40 : 24),
              "ModuleDescriptor layout: three u32, then three pointers");
#endif

#endif
