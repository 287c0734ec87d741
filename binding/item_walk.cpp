/*
 * Steps through the host's items as a small state machine whose position lives in the ItemWalk, so
 * a walk can pause after an item and resume later. A step passes through phases until one yields
 * an item, and a phase that runs out hands over within the same call. The membership test runs a
 * fresh walk and compares handles.
 */
#include "binding/item_walk.h"

#include "runtime/host_services.h"

namespace plinq {

namespace {

enum Phase {
    // Must stay 0, the phase a fresh ItemWalk starts with.
    WALK_START,        // nothing given yet
    WALK_OBJECT,       // `object` given; its bones come next
    WALK_BONES,        // `item` is a bone of `object`
    WALK_NEXT_OBJECT,  // `object` and its bones given
    WALK_LIGHTS,       // `item` is a light (null: none given yet)
    WALK_CAMERAS,      // `item` is a camera (null: none given yet)
    WALK_DONE
};

HostItem firstItem(int type, HostItem boneObject) {
    const ItemInfo *items = hostServices.itemInfo;
    // A missing service or function reads as an empty list, so the walk ends in null.
    return items && items->first ? items->first(type, boneObject) : nullptr;
}

HostItem nextItem(HostItem item) {
    const ItemInfo *items = hostServices.itemInfo;
    return items && items->next ? items->next(item) : nullptr;
}

}  // namespace

HostItem ItemWalk::step() {
    for (;;) {
        switch (phase) {
            case WALK_START:
                object = firstItem(ITEM_OBJECT, nullptr);
                phase = object ? WALK_OBJECT : WALK_LIGHTS;
                if (object) return object;
                break;
            case WALK_OBJECT:
                item = firstItem(ITEM_BONE, object);
                phase = item ? WALK_BONES : WALK_NEXT_OBJECT;
                if (item) return item;
                break;
            case WALK_BONES:
                // The bone given last must still be valid when the walk resumes here.
                item = nextItem(item);
                if (item) return item;
                phase = WALK_NEXT_OBJECT;
                break;
            case WALK_NEXT_OBJECT:
                object = nextItem(object);
                item = nullptr;
                phase = object ? WALK_OBJECT : WALK_LIGHTS;
                if (object) return object;
                break;
            case WALK_LIGHTS:
            case WALK_CAMERAS: {
                int type = phase == WALK_LIGHTS ? ITEM_LIGHT : ITEM_CAMERA;
                // A null item means this kind has not begun: bones and lights both run out with it
                // null, so cameras start from their first.
                item = item ? nextItem(item) : firstItem(type, nullptr);
                if (item) return item;
                phase = phase == WALK_LIGHTS ? WALK_CAMERAS : WALK_DONE;
                break;
            }
            default:
                return nullptr;
        }
    }
}

bool itemInScene(HostItem item) {
    if (!item) return false;
    ItemWalk walk;
    while (HostItem walked = walk.step())
        if (walked == item) return true;
    return false;
}

}  // namespace plinq
