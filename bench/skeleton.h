// A hand-built humanoid rig for the benchmarks: an object with a 31-bone
// skeleton (hips and a spine of three, neck, head and jaw, two arms of
// shoulder, upper arm, forearm, hand and three fingers, two legs of thigh,
// shin, foot, toe and toe tip), every standard channel of every item keyed
// at 0 and 1 s, so each frame's pose is a real interpolation.
#ifndef PLINQ_BENCH_SKELETON_H
#define PLINQ_BENCH_SKELETON_H

#include <string>

#include "hostsim/world/scene.h"

namespace plinq_bench {

constexpr int SKELETON_BONES = 31;

// Keys the item's nine standard channels at 0 and 1 s: at rest at the
// offset (x, y, z) at 0 s, turned by `turn` radians about each axis in
// different amounts at 1 s.
inline void keyStandard(hostsim::Scene &s, HostItem item, double x, double y, double z,
                        double turn) {
    s.addStandardChannels(item);
    const double rest[9] = {x, y, z, 0, 0, 0, 1, 1, 1};
    const double moved[9] = {x, y, z, 0.5 * turn, 0.3 * turn, turn, 1, 1, 1};
    int k = 0;
    for (HostChannel c : s.channels(s.itemChanGroup(item))) {
        if (k >= 9) break;
        s.setKey(s.channelEnvelope(c), 0.0, rest[k]);
        s.setKey(s.channelEnvelope(c), 1.0, moved[k]);
        ++k;
    }
}

// The rig named `name`, its object `index` * 3 units along X; answers the
// object.
inline HostItem addSkeleton(hostsim::Scene &s, const char *name, int index) {
    HostItem body = s.addObject(name);
    keyStandard(s, body, 3.0 * index, 0, 0, 0.2);
    int made = 0;
    auto bone = [&](const char *bone, HostItem parent, double x, double y, double z, double turn) {
        HostItem b = s.addBone(body, bone, parent);
        keyStandard(s, b, x, y, z, turn);
        ++made;
        return b;
    };
    HostItem hips = bone("Hips", nullptr, 0, 1.0, 0, 0.1);
    HostItem spine = bone("Spine", hips, 0, 0.15, 0, 0.1);
    spine = bone("Spine1", spine, 0, 0.15, 0, 0.1);
    spine = bone("Spine2", spine, 0, 0.15, 0, 0.1);
    HostItem neck = bone("Neck", spine, 0, 0.15, 0, 0.2);
    HostItem head = bone("Head", neck, 0, 0.1, 0, 0.3);
    bone("Jaw", head, 0, -0.05, 0.05, 0.2);
    for (int side = -1; side <= 1; side += 2) {
        const std::string lr = side < 0 ? "Left" : "Right";
        HostItem arm = bone((lr + "Shoulder").c_str(), spine, side * 0.1, 0.1, 0, 0.2);
        arm = bone((lr + "Arm").c_str(), arm, side * 0.15, 0, 0, 0.8);
        arm = bone((lr + "ForeArm").c_str(), arm, side * 0.25, 0, 0, 1.0);
        HostItem hand = bone((lr + "Hand").c_str(), arm, side * 0.25, 0, 0, 0.4);
        bone((lr + "Thumb").c_str(), hand, side * 0.03, 0, 0.03, 0.5);
        bone((lr + "Index").c_str(), hand, side * 0.08, 0, 0, 0.5);
        bone((lr + "Middle").c_str(), hand, side * 0.08, 0, -0.02, 0.5);
        HostItem leg = bone((lr + "UpLeg").c_str(), hips, side * 0.1, -0.05, 0, 0.6);
        leg = bone((lr + "Leg").c_str(), leg, 0, -0.45, 0, 0.9);
        leg = bone((lr + "Foot").c_str(), leg, 0, -0.45, 0, 0.3);
        leg = bone((lr + "Toe").c_str(), leg, 0, -0.05, 0.12, 0.2);
        bone((lr + "ToeEnd").c_str(), leg, 0, 0, 0.05, 0.1);
    }
    // 7 along the middle and 12 on each side.
    if (made != SKELETON_BONES) return nullptr;
    return body;
}

}  // namespace plinq_bench

#endif
