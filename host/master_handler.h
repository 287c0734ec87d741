/* Master handler protocol: instance functions, item functions, the scene
 * save and load states, the event record and the handler's local record. */
#ifndef PLINQ_HOST_MASTER_HANDLER_H
#define PLINQ_HOST_MASTER_HANDLER_H

#include "host_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MASTER_HANDLER_CLASS "MasterHandler"
enum { MASTER_HANDLER_VERSION = 4 };

/* Master handler type: the instances belong to the scene. */
enum { MASTER_TYPE_SCENE = 0 };

/* Event codes delivered through MasterAccess. */
enum {
    MASTER_EVENT_COMMAND = 1,   /* eventData: the command line, const char * */
    MASTER_EVENT_TIME = 2,      /* the scene time changed; eventData null */
    MASTER_EVENT_NOTIFY = 278   /* the scene finished loading or its item list changed */
};

/* Save state: the host's writer for the record of the instance being saved.
 * Every member is valid only during the `save` call it is handed to. Values
 * are written in order; `n` is the number of values at `vals`. */
typedef struct SaveState {
    void *writeData; /* host's writer, first argument of every call */
    void (*writeI4)(void *writeData, const int32_t *vals, int n);  /* signed 32-bit values */
    void (*writeI2)(void *writeData, const int16_t *vals, int n);  /* signed 16-bit values */
    void (*writeU4)(void *writeData, const uint32_t *vals, int n); /* unsigned 32-bit values */
    void (*writeFP)(void *writeData, const float *vals, int n);    /* single-precision floats */
    void (*writeStr)(void *writeData, const char *text);           /* one string value; null = "" */
} SaveState;

/* Load state: the host's reader for the record of the instance being
 * loaded, valid only during the `load` call. Numeric reads fill up to `n`
 * values and return how many they read (0 at the end of the record or when
 * the next value has another type; unread values are left untouched).
 * readStr copies the next string value, NUL-terminated, cut to `maxLen`
 * characters (the buffer holds maxLen + 1 bytes) and returns its length, or
 * a value <= 0 (nothing consumed) when no string value comes next. */
typedef struct LoadState {
    void *readData;
    int (*readI4)(void *readData, int32_t *vals, int n);
    int (*readI2)(void *readData, int16_t *vals, int n);
    int (*readU4)(void *readData, uint32_t *vals, int n);
    int (*readFP)(void *readData, float *vals, int n);
    int (*readStr)(void *readData, char *buf, int maxLen);
} LoadState;

/* Instance functions. The host calls them one at a time on its own thread. */
typedef struct InstanceFuncs {
    void *priv; /* host's private value handed to create; the module leaves it alone */
    /* Makes an instance. `priv` is the member above, `context` the host's
     * context value (may be null). On failure returns null and stores a
     * static error text in *error. The instance is owned by the host until
     * it passes it to destroy. */
    void *(*create)(void *priv, void *context, const char **error);
    /* Frees an instance; null is allowed. Nothing else is called for it afterwards. */
    void (*destroy)(void *inst);
    /* Copies `from` over `to` (both live instances). Returns an error text or null. */
    const char *(*copy)(void *to, void *from);
    /* Reads the instance's record. Returns an error text or null. */
    const char *(*load)(void *inst, const LoadState *state);
    /* Writes the instance's record. Returns an error text or null. */
    const char *(*save)(void *inst, const SaveState *state);
    /* One-line description; the text stays valid until the next descln call. */
    const char *(*descln)(void *inst);
} InstanceFuncs;

/* Item functions. */
typedef struct ItemFuncs {
    /* Items the instance depends on, ended by a null handle; null when none. */
    const HostItem *(*useItems)(void *inst);
    /* Item handles changed: `pairs` holds old, new, old, new, ..., ended by a
     * null old handle. The array belongs to the host and lives for the call. */
    void (*changeID)(void *inst, const HostItem *pairs);
} ItemFuncs;

/* Event record handed to the handler's event function. */
typedef struct MasterAccess {
    int eventCode;         /* MASTER_EVENT_* or any other host code */
    const void *eventData; /* per code: the command text for MASTER_EVENT_COMMAND, else null */
} MasterAccess;

/* The handler's local record, filled by its activation. The host owns the
 * record and the two function tables it points at. */
typedef struct MasterHandlerRecord {
    InstanceFuncs *inst;
    ItemFuncs *item;
    int type;                                                 /* MASTER_TYPE_* */
    double (*event)(void *inst, const MasterAccess *access);  /* scene events; result unused */
    unsigned int (*flags)(void *inst);                        /* which events the instance wants */
} MasterHandlerRecord;

#ifdef __cplusplus
}
#endif

#endif
