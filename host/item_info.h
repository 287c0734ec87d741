/* "LW Item Info 6": the scene's items. */
#ifndef PLINQ_HOST_ITEM_INFO_H
#define PLINQ_HOST_ITEM_INFO_H

#include "host_types.h"

/* The name the host's global lookup gives this service under; its last
 * number is the service's version. */
#define SERVICE_ITEM_INFO "LW Item Info 6"

#ifdef __cplusplus
extern "C" {
#endif

/* Item types. */
enum { ITEM_OBJECT = 0, ITEM_LIGHT = 1, ITEM_CAMERA = 2, ITEM_BONE = 3, ITEM_NONE = -1 };

/* All members may be called at any time on the host's thread; a null item
 * argument gives the "none" result of the member. Returned texts and
 * handles are owned by the host and valid until the scene changes. */
typedef struct ItemInfo {
    /* First item of `type` in host order; for ITEM_BONE, the first bone of
     * object `boneObject` (ignored for other types). Null when there is none. */
    HostItem (*first)(int type, HostItem boneObject);
    /* Next item of the same type (a bone: the next bone of its object), or null. */
    HostItem (*next)(HostItem item);
    int (*type)(HostItem item);                  /* ITEM_*; ITEM_NONE for null */
    HostItem (*parent)(HostItem item);           /* parent item, or null */
    const char *(*name)(HostItem item);          /* item name, or null */
    HostChanGroup (*chanGroup)(HostItem item);   /* the item's channel group, or null */
} ItemInfo;

#ifdef __cplusplus
}
#endif

#endif
