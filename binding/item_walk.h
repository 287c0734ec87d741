// The host's items in the order the owner search tries them: every object,
// each followed by its bones, then every light, then every camera. One
// step at a time, so that a search can stop at its match and a table built
// from the walk can go on from where it stopped.
#ifndef PLINQ_BINDING_ITEM_WALK_H
#define PLINQ_BINDING_ITEM_WALK_H

#include "host/host_types.h"

namespace plinq {

struct ItemWalk {
    // The next item, or null once every item has been given (and from then
    // on). Each step asks the host for one item: `first` or `next`.
    HostItem step();

    int phase = 0;              // where the walk stands; 0 = not begun
    HostItem object = nullptr;  // the object whose bones are being walked
    HostItem item = nullptr;    // the item given last
};

// True when `item` is one of the items the walk gives. A stored owner may
// be a handle the scene no longer holds (or never did: it came from a scene
// file), so it is found among the walked items and never handed to the host
// to find out.
bool itemInScene(HostItem item);

}  // namespace plinq

#endif
