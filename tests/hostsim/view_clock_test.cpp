// The window's clock on a scene of its own, without a module: the scene's
// range widened to its keys and set by the person, playback, and the frame
// moves it tells.
#include "hostsim/view/view_clock.h"

#include <gtest/gtest.h>

#include "hostsim/core/host.h"
#include "hostsim/world/scene.h"

namespace {

// A new scene's range widened to its keys, and a time change told for every
// move the clock makes.
TEST(ViewClock, WidensANewRangeToTheKeysAndTellsEveryMove) {
    hostsim::Host host;
    hostsim::Scene &scene = host.scene();
    HostItem face = scene.addObject("Face");
    scene.addStandardChannels(face);
    const HostEnvelope env = scene.channelEnvelope(scene.itemChannel(face, "Position.X"));
    const double fps = scene.framesPerSecond();
    scene.setKey(env, -10 / fps, 0);
    scene.setKey(env, 75 / fps, 1);
    double now = 0;
    int moves = 0;
    hostsim::ViewClock clock([&] { return now; }, [&] { ++moves; });
    clock.attach(scene);
    clock.fitRangeToKeys();
    EXPECT_EQ(scene.sceneInfo()->frameStart, -10);
    EXPECT_EQ(scene.sceneInfo()->frameEnd, 75);
    EXPECT_FALSE(clock.rangeChanged()) << "fitted on opening, not set by the person";

    clock.setSceneEnd(-20);  // the start moves along
    EXPECT_EQ(scene.sceneInfo()->frameStart, -20);
    EXPECT_TRUE(clock.rangeChanged());
    clock.setSceneStart(0);
    clock.setSceneEnd(40);
    clock.fitRangeToKeys();  // a range the person set stays
    EXPECT_EQ(scene.sceneInfo()->frameStart, 0);
    EXPECT_EQ(scene.sceneInfo()->frameEnd, 40);
    clock.rangeSaved();
    EXPECT_FALSE(clock.rangeChanged());
    EXPECT_EQ(moves, 0) << "setting the range moves no frame";

    clock.setFrame(39);
    clock.setPlaying(true);
    now = 3 / fps + 1e-9;  // three frames on: past the end, round to the start
    clock.tick();
    EXPECT_EQ(scene.frame(), 1);
    clock.tick();  // no frame passed: nothing sent
    EXPECT_EQ(moves, 2);
    clock.stepFrame(-2);
    EXPECT_FALSE(clock.playing());
    EXPECT_EQ(scene.frame(), -1);
    clock.goToEnd();
    EXPECT_EQ(scene.frame(), 40);
    EXPECT_EQ(moves, 4);
}

TEST(ViewClock, ARangeSetBackToTheSavedOneIsNoChange) {
    hostsim::Host host;
    hostsim::Scene &scene = host.scene();
    hostsim::ViewClock clock([] { return 0.0; }, [] {});
    EXPECT_FALSE(clock.rangeChanged());  // no scene yet
    clock.attach(scene);
    const int start = scene.sceneInfo()->frameStart, end = scene.sceneInfo()->frameEnd;
    clock.setSceneEnd(end + 30);
    EXPECT_TRUE(clock.rangeChanged());
    clock.setSceneEnd(end);
    EXPECT_FALSE(clock.rangeChanged());
    clock.setSceneStart(start - 1);
    EXPECT_TRUE(clock.rangeChanged());
    clock.setSceneStart(start);
    EXPECT_FALSE(clock.rangeChanged());
    // Saved with a new range, the new one is the saved one.
    clock.setSceneStart(start + 5);
    clock.rangeSaved();
    clock.setSceneStart(start);
    EXPECT_TRUE(clock.rangeChanged());
    clock.setSceneStart(start + 5);
    EXPECT_FALSE(clock.rangeChanged());
}

}  // namespace
