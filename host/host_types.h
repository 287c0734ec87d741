/* Basic types shared by every host protocol header.
 *
 * Everything under host/ is a C ABI: plain structs, function pointers and
 * integer codes, identical for the module and for the host that loads it.
 * Handles are opaque pointers of the host's own width; the null handle means
 * "none" everywhere, and every operation of the module accepts it.
 */
#ifndef PLINQ_HOST_TYPES_H
#define PLINQ_HOST_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque host handles. The module never dereferences them. */
typedef struct HostItemTag *HostItem;         /* scene item: object, light, camera, bone */
typedef struct HostChanGroupTag *HostChanGroup; /* channel group in the channel tree */
typedef struct HostChannelTag *HostChannel;   /* animation channel */
typedef struct HostEnvelopeTag *HostEnvelope; /* keyed envelope of a channel */
typedef struct HostEnvKeyTag *HostEnvKey;     /* one key of an envelope */

/* The host's global-lookup function. Returns the service registered under
 * `serviceName`, or null when the host has none by that name. `useMode` 0 is
 * a transient lookup; the module never asks for anything else. The returned
 * pointer is owned by the host and stays valid while the module is loaded. */
typedef void *HostGlobalFunc(const char *serviceName, int useMode);

#ifdef __cplusplus
}

/* Both builds exchange these through the host records and the scene file. */
static_assert(sizeof(int) == 4, "int is 32 bits in both builds");
static_assert(sizeof(float) == 4 && sizeof(double) == 8, "IEEE single and double");
static_assert(sizeof(HostItem) == sizeof(void *), "handles are pointer-wide");
static_assert(sizeof(void *) == 4 || sizeof(void *) == 8, "32- or 64-bit host");
#endif

#endif
