/* "Channel Info 2": the channel-group tree, channels and per-channel callbacks. */
#ifndef PLINQ_HOST_CHANNEL_INFO_H
#define PLINQ_HOST_CHANNEL_INFO_H

#include "host_types.h"

/* The name the host's global lookup gives this service under; its last
 * number is the service's version. */
#define SERVICE_CHANNEL_INFO "Channel Info 2"

#ifdef __cplusplus
extern "C" {
#endif

/* Channel types (channelType). */
enum {
    CHANNEL_TYPE_NUMBER = 0,
    CHANNEL_TYPE_DISTANCE = 1,
    CHANNEL_TYPE_TIME = 2,
    LWET_PERCENT = 4,
    LWET_ANGLE = 5
};

/* Per-channel callback codes. */
enum {
    CHANNEL_EVENT_DESTROY = 0, /* the channel is about to disappear */
    CHANNEL_EVENT_RENAME = 9   /* the channel, a group above it or its item took another name */
};

/* Per-channel callback: `data` is what was installed with it. Called on the
 * host's thread; the result is ignored by the host. */
typedef int ChannelEventFunc(void *data, HostChannel channel, int code, void *eventData);

/* A null handle argument gives the "none" result of each member. Texts and
 * handles belong to the host and are valid while the thing exists. */
typedef struct ChannelInfo {
    /* Next child group of `parent` after `prev` (null prev: the first).
     * A null parent lists the groups one level below the outermost group. */
    HostChanGroup (*nextGroup)(HostChanGroup parent, HostChanGroup prev);
    /* Next channel of `group` after `prev` (null prev: the first), or null. */
    HostChannel (*nextChannel)(HostChanGroup group, HostChannel prev);
    const char *(*groupName)(HostChanGroup group);        /* may be null */
    const char *(*channelName)(HostChannel channel);      /* may be null */
    HostChanGroup (*groupParent)(HostChanGroup group);    /* null for an outermost group */
    HostChanGroup (*channelParent)(HostChannel channel);  /* the group holding it */
    int (*channelType)(HostChannel channel);              /* CHANNEL_TYPE_* / LWET_* */
    double (*channelEvaluate)(HostChannel channel, double time); /* value at time */
    HostEnvelope (*channelEnvelope)(HostChannel channel); /* its envelope, or null */
    /* Installs (fn non-null) or withdraws (fn null) the callback for the
     * pair (channel, data). One callback per pair; installing again
     * replaces it. Returns 1 when done, 0 for a null channel. */
    int (*setChannelEvent)(HostChannel channel, ChannelEventFunc *fn, void *data);
} ChannelInfo;

#ifdef __cplusplus
}
#endif

#endif
