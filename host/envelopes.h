/* "Animation Envelopes": evaluation, keys and the graph editor. */
#ifndef PLINQ_HOST_ENVELOPES_H
#define PLINQ_HOST_ENVELOPES_H

#include "host_types.h"

/* The name the host's global lookup gives this service under (it carries
 * no version). */
#define SERVICE_ENVELOPES "Animation Envelopes"

#ifdef __cplusplus
extern "C" {
#endif

/* Key attribute tags of keyGet / keySet; the value is a double. */
enum { KEY_TAG_VALUE = 0, KEY_TAG_TIME = 1 };

/* Null envelopes and keys are accepted everywhere and give the "none"
 * result. Keys are owned by their envelope. */
typedef struct EnvelopeFuncs {
    double (*evaluate)(HostEnvelope env, double time);           /* value at time; 0 for null */
    HostEnvKey (*findKey)(HostEnvelope env, double time);        /* key at time (host tolerance), or null */
    HostEnvKey (*nextKey)(HostEnvelope env, HostEnvKey key);     /* key after `key`; null key: the first */
    HostEnvKey (*createKey)(HostEnvelope env, double time, double value); /* new key, or null */
    /* Reads attribute `tag` of `key` into *value (a double). Returns 1, or 0
     * when the key or tag is unknown (value untouched). */
    int (*keyGet)(HostEnvelope env, HostEnvKey key, int tag, void *value);
    /* Sets attribute `tag` of `key` from *value (a double); returns 1 or 0. */
    int (*keySet)(HostEnvelope env, HostEnvKey key, int tag, void *value);
    /* Opens the graph editor on `env`. `group` may be null; `data` is
     * handed back to the host's editor untouched. Returns 1 when opened. */
    int (*edit)(HostChanGroup group, HostEnvelope env, int flags, void *data);
} EnvelopeFuncs;

#ifdef __cplusplus
}
#endif

#endif
