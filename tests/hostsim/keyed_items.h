// Items keyed by hand for the tests of poses, framing and the scene layer.
#ifndef HOSTSIM_TESTS_KEYED_ITEMS_H
#define HOSTSIM_TESTS_KEYED_ITEMS_H

#include <gtest/gtest.h>

#include "hostsim/world/scene.h"

namespace keyed_items {

// Keys `value` at `time` on the item's channel `name`.
inline void key(hostsim::Scene &s, HostItem item, const char *name, double value, double time = 0) {
    HostChannel c = s.itemChannel(item, name);
    ASSERT_NE(c, nullptr) << name;
    s.setKey(s.channelEnvelope(c), time, value);
}

inline void keyPosition(hostsim::Scene &s, HostItem item, double x, double y, double z) {
    key(s, item, "Position.X", x);
    key(s, item, "Position.Y", y);
    key(s, item, "Position.Z", z);
}

// The item given its standard channels and keyed at (x, y, z).
inline HostItem place(hostsim::Scene &s, HostItem item, double x, double y, double z) {
    s.addStandardChannels(item);
    keyPosition(s, item, x, y, z);
    return item;
}

}  // namespace keyed_items

#endif
