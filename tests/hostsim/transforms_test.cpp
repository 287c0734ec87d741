// Where items stand: local transforms from the Position, Rotation and Scale
// channels, and world transforms along the parent chain.
#include "hostsim/world/transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "host/channel_info.h"
#include "hostsim/core/host.h"
#include "hostsim/world/scene.h"
#include "keyed_items.h"
#include "support/param_name.h"

namespace {

using keyed_items::key;
using keyed_items::keyPosition;
using keyed_items::place;

using hostsim::Scene;
using hostsim::Transform;

const double QUARTER = std::acos(0.0);  // a quarter turn, radians
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// An object with its standard channels at the given place.
HostItem object(Scene &s, const char *name, double x = 0, double y = 0, double z = 0) {
    HostItem item = s.addObject(name);
    s.addStandardChannels(item);
    keyPosition(s, item, x, y, z);
    return item;
}

// A bone of `owner` under `parent` (the object when null), at the given offset.
HostItem bone(Scene &s, HostItem owner, HostItem parent, const char *name, double x, double y,
              double z) {
    HostItem item = s.addBone(owner, name, parent);
    s.addStandardChannels(item);
    keyPosition(s, item, x, y, z);
    return item;
}

struct Case {
    const char *name;
    // Builds the scene and answers the item whose world position is checked.
    std::function<HostItem(Scene &)> build;
    double expected[3];
};

void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

const Case CASES[] = {
    {"TranslationsAddUpAlongTheChain",
     [](Scene &s) {
         HostItem arm = object(s, "Arm", 1, 2, 3);
         HostItem upper = bone(s, arm, nullptr, "Upper", 0, 1, 0);
         return bone(s, arm, upper, "Lower", 0, 0, 2);
     },
     {1, 3, 5}},
    {"HeadingTurnsPlusZTowardsPlusX",
     [](Scene &s) {
         HostItem arm = object(s, "Arm");
         key(s, arm, "Rotation.H", QUARTER);
         return bone(s, arm, nullptr, "Upper", 0, 0, 1);
     },
     {1, 0, 0}},
    {"PitchTurnsPlusYTowardsPlusZ",
     [](Scene &s) {
         HostItem arm = object(s, "Arm");
         key(s, arm, "Rotation.P", QUARTER);
         return bone(s, arm, nullptr, "Upper", 0, 1, 0);
     },
     {0, 0, 1}},
    {"BankTurnsPlusXTowardsPlusY",
     [](Scene &s) {
         HostItem arm = object(s, "Arm");
         key(s, arm, "Rotation.B", QUARTER);
         return bone(s, arm, nullptr, "Upper", 1, 0, 0);
     },
     {0, 1, 0}},
    // The order: pitch acts on the offset before heading (Ry * Rx), and
    // bank before pitch (Rx * Rz); the other order would give (0, 0, 1)
    // and (0, 1, 0).
    {"PitchBeforeHeading",
     [](Scene &s) {
         HostItem arm = object(s, "Arm");
         key(s, arm, "Rotation.H", QUARTER);
         key(s, arm, "Rotation.P", QUARTER);
         return bone(s, arm, nullptr, "Upper", 0, 1, 0);
     },
     {1, 0, 0}},
    {"BankBeforePitch",
     [](Scene &s) {
         HostItem arm = object(s, "Arm");
         key(s, arm, "Rotation.P", QUARTER);
         key(s, arm, "Rotation.B", QUARTER);
         return bone(s, arm, nullptr, "Upper", 1, 0, 0);
     },
     {0, 0, 1}},
    // The object turned to look along +X, the upper bone pitched: the
    // lower bone's +Y offset goes along +Z of the upper bone, which the
    // object's heading turns to +X.
    {"BoneUnderBoneUnderObject",
     [](Scene &s) {
         HostItem arm = object(s, "Arm", 10, 0, 0);
         key(s, arm, "Rotation.H", QUARTER);
         HostItem upper = bone(s, arm, nullptr, "Upper", 0, 0, 1);
         key(s, upper, "Rotation.P", QUARTER);
         return bone(s, arm, upper, "Lower", 0, 1, 0);
     },
     {12, 0, 0}},
    // Scale stretches the children's offsets, not the item's own position.
    {"ScaleStretchesTheChildrensOffsets",
     [](Scene &s) {
         HostItem arm = object(s, "Arm", 1, 1, 1);
         key(s, arm, "Scale.X", 2);
         key(s, arm, "Scale.Y", 3);
         key(s, arm, "Scale.Z", 4);
         return bone(s, arm, nullptr, "Upper", 1, 1, 1);
     },
     {3, 4, 5}},
    // Scale acts on the offset before the turn (R * S): X stretched to 2,
    // then turned to Y.
    {"ScaleActsBeforeTheTurn",
     [](Scene &s) {
         HostItem arm = object(s, "Arm");
         key(s, arm, "Scale.X", 2);
         key(s, arm, "Rotation.B", QUARTER);
         return bone(s, arm, nullptr, "Upper", 1, 0, 0);
     },
     {0, 2, 0}},
    {"UnkeyedScaleCountsOne",
     [](Scene &s) {
         HostItem arm = s.addObject("Arm");
         s.addStandardChannels(arm);  // no keys at all
         return bone(s, arm, nullptr, "Upper", 1, 2, 3);
     },
     {1, 2, 3}},
    {"ScaleKeyedZeroFlattens",
     [](Scene &s) {
         HostItem arm = object(s, "Arm");
         key(s, arm, "Scale.X", 0);
         return bone(s, arm, nullptr, "Upper", 1, 2, 3);
     },
     {0, 2, 3}},
    {"ScaleWithoutEnvelopeCountsOne",
     [](Scene &s) {
         HostItem arm = s.addObject("Arm");
         s.addChannel(s.itemChanGroup(arm), "Scale.Y", CHANNEL_TYPE_NUMBER, false);
         return bone(s, arm, nullptr, "Upper", 1, 2, 3);
     },
     {1, 2, 3}},
    {"MissingChannelsCountTheirDefault",
     [](Scene &s) {
         HostItem arm = s.addObject("Arm");
         s.setKey(s.channelEnvelope(s.addChannel(s.itemChanGroup(arm), "Position.Y")), 0, 7);
         return bone(s, arm, nullptr, "Upper", 1, 2, 3);
     },
     {1, 9, 3}},
    {"FirstOfTwoSameNamedChannelsCounts",
     [](Scene &s) {
         HostItem arm = object(s, "Arm", 4, 0, 0);
         s.setKey(s.channelEnvelope(s.addChannel(s.itemChanGroup(arm), "Position.X")), 0, 50);
         return arm;
     },
     {4, 0, 0}},
    // Made before the standard channels, so that each would count first.
    {"ChannelsOfOtherNamesCountNothing",
     [](Scene &s) {
         HostItem arm = s.addObject("Arm");
         for (const char *name : {"Position.W", "Position.XY", "Position", "Rotation.X", "Scale.H",
                                  "position.Y", "Scale.", "Scale.XX", "Rotation.PB"})
             s.setKey(s.channelEnvelope(s.addChannel(s.itemChanGroup(arm), name)), 0, 9);
         s.addStandardChannels(arm);
         keyPosition(s, arm, 1, 0, 0);
         return bone(s, arm, nullptr, "Upper", 0, 1, 0);
     },
     {1, 1, 0}},
    {"NotANumberCountsTheDefault",
     [](Scene &s) {
         HostItem arm = object(s, "Arm", NaN, 2, 0);
         key(s, arm, "Rotation.H", NaN);
         key(s, arm, "Scale.Y", HUGE_VAL);
         key(s, arm, "Scale.Z", -HUGE_VAL);
         return bone(s, arm, nullptr, "Upper", 0, 1, 1);
     },
     {0, 3, 1}},
    // A goes under B and B under A: the walk up from A comes back to A,
    // where it is cut, so B counts as a root and A stands on B.
    {"ParentChainThatGoesRoundIsCut",
     [](Scene &s) {
         HostItem a = object(s, "A", 1, 0, 0);
         HostItem b = object(s, "B", 0, 2, 0);
         s.setItemParent(a, b);
         s.setItemParent(b, a);
         return a;
     },
     {1, 2, 0}},
    {"ItemItsOwnParentStandsAlone",
     [](Scene &s) {
         HostItem a = object(s, "A", 1, 2, 3);
         s.setItemParent(a, a);
         return a;
     },
     {1, 2, 3}},
};

class WorldPosition : public ::testing::TestWithParam<Case> {
protected:
    hostsim::Host host;
    Scene &scene = host.scene();
};

TEST_P(WorldPosition, IsWhereTheChannelsAndParentsPutIt) {
    const Case &c = GetParam();
    HostItem item = c.build(scene);
    ASSERT_FALSE(HasFatalFailure());
    const Transform world = hostsim::worldTransform(scene, item, 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(world.t[k], c.expected[k], 1e-12) << "axis " << k;
    // The pass over every item agrees with the question for one.
    hostsim::WorldPose pose;
    pose.compute(scene, 0);
    ASSERT_NE(pose.find(item), nullptr);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(pose.find(item)->t[k], world.t[k]);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldPosition, ::testing::ValuesIn(CASES),
                         testsupport::CaseName());

// The rotation is the product of the three turns as written in the header,
// for angles where no term vanishes.
TEST(RotationFromHpb, IsHeadingTimesPitchTimesBank) {
    const double h = 0.3, p = -0.7, b = 1.1;
    const double ry[3][3] = {{cos(h), 0, sin(h)}, {0, 1, 0}, {-sin(h), 0, cos(h)}};
    const double rx[3][3] = {{1, 0, 0}, {0, cos(p), -sin(p)}, {0, sin(p), cos(p)}};
    const double rz[3][3] = {{cos(b), -sin(b), 0}, {sin(b), cos(b), 0}, {0, 0, 1}};
    double m[3][3];
    hostsim::rotationFromHpb(h, p, b, m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double want = 0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) want += ry[r][i] * rx[i][j] * rz[j][c];
            EXPECT_NEAR(m[r][c], want, 1e-15) << r << "," << c;
        }
}

class WorldPoseTest : public ::testing::Test {
protected:
    hostsim::Host host;
    Scene &scene = host.scene();
};

// The pose follows the keys in time, and a child's axes turn with its
// parent: the lower bone's own X axis points where the upper bone's
// turn sends it.
TEST_F(WorldPoseTest, FollowsTheKeysInTime) {
    HostItem arm = object(scene, "Arm", 0, 0, 0);
    HostItem upper = bone(scene, arm, nullptr, "Upper", 0, 0, 0);
    key(scene, upper, "Rotation.B", 0, 0.0);
    key(scene, upper, "Rotation.B", QUARTER, 1.0);
    HostItem lower = bone(scene, arm, upper, "Lower", 2, 0, 0);
    hostsim::WorldPose pose;
    pose.compute(scene, 0);
    EXPECT_NEAR(pose.find(lower)->t[0], 2, 1e-12);
    EXPECT_NEAR(pose.find(lower)->t[1], 0, 1e-12);
    pose.compute(scene, 1.0);
    EXPECT_NEAR(pose.find(lower)->t[0], 0, 1e-12);
    EXPECT_NEAR(pose.find(lower)->t[1], 2, 1e-12);
    const double x[3] = {1, 0, 0};
    double turned[3];
    hostsim::transformDirection(*pose.find(lower), x, turned);
    EXPECT_NEAR(turned[0], 0, 1e-12);
    EXPECT_NEAR(turned[1], 1, 1e-12);
    // Halfway between the keys, the angle is halfway too.
    pose.compute(scene, 0.5);
    EXPECT_NEAR(pose.find(lower)->t[0], 2 * cos(QUARTER / 2), 1e-12);
}

TEST_F(WorldPoseTest, NamesTheParentEachItemStandsOn) {
    HostItem arm = object(scene, "Arm");
    HostItem upper = bone(scene, arm, nullptr, "Upper", 0, 0, 0);
    HostItem lower = bone(scene, arm, upper, "Lower", 1, 0, 0);
    HostItem loose = object(scene, "Loose");
    hostsim::WorldPose pose;
    pose.compute(scene, 0);
    ASSERT_EQ(pose.size(), 4u);
    EXPECT_EQ(pose.parentUsed(arm), nullptr);
    EXPECT_EQ(pose.parentUsed(upper), arm);
    EXPECT_EQ(pose.parentUsed(lower), upper);
    EXPECT_EQ(pose.parentUsed(loose), nullptr);
    EXPECT_EQ(pose.item(1), upper);
    // An item made after the pass is not in it until the next.
    HostItem later = object(scene, "Later");
    EXPECT_EQ(pose.find(later), nullptr);
    EXPECT_EQ(pose.find(nullptr), nullptr);
    pose.compute(scene, 0);
    EXPECT_NE(pose.find(later), nullptr);
}

// A chain of any length ends: each item of a long chain is computed once,
// whichever item the pass meets first (here the deepest).
TEST_F(WorldPoseTest, LongChainAddsUpOnce) {
    HostItem root = object(scene, "Root");
    std::vector<HostItem> chain;
    HostItem above = nullptr;
    for (int i = 0; i < 200; ++i) {
        above = bone(scene, root, above, ("Bone" + std::to_string(i)).c_str(), 0, 1, 0);
        chain.push_back(above);
    }
    // Made in order, parents come first; reversed through setItemParent,
    // the deepest bone is the first item the pass meets after the root.
    hostsim::WorldPose pose;
    pose.compute(scene, 0);
    EXPECT_NEAR(pose.find(chain.back())->t[1], 200, 1e-9);
    for (size_t i = 0; i + 1 < chain.size(); ++i) scene.setItemParent(chain[i], chain[i + 1]);
    scene.setItemParent(chain.back(), root);
    pose.compute(scene, 0);
    EXPECT_NEAR(pose.find(chain.front())->t[1], 200, 1e-9);
    EXPECT_NEAR(pose.find(chain.back())->t[1], 1, 1e-12);
}

}  // namespace
