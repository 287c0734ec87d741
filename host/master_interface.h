/* Master interface protocol: the options callback that opens an instance's
 * editing panel. */
#ifndef PLINQ_HOST_MASTER_INTERFACE_H
#define PLINQ_HOST_MASTER_INTERFACE_H

#include "host_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MASTER_INTERFACE_CLASS "MasterInterface"
enum { MASTER_INTERFACE_VERSION = 4 };

/* The interface's local record. On entry `inst` is the instance the host
 * asks about; the activation fills the other three members. */
typedef struct InterfaceRecord {
    void *inst;
    void *panel; /* a host-built panel, or null when the server opens its own */
    /* Opens the server's own options UI for `inst`, blocking until it closes.
     * Returns null on success, else a static error text the host reports. */
    const char *(*options)(void *inst);
    /* Runs a command line for `inst`; null when the server has none. */
    const char *(*command)(void *inst, const char *line);
} InterfaceRecord;

#ifdef __cplusplus
}
#endif

#endif
