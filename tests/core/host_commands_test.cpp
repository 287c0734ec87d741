// Command lines sent to the host: the frame command, the graph-editor
// envelope command, and what happens without the services they need.
#include "gizmo/host_commands.h"

#include <math.h>

#include <algorithm>
#include <limits>
#include <string>

#include "binding_fixture.h"
#include "host/command.h"
#include "host/scene_info.h"

namespace {

using plinq_test::BindingWorld;

// The last line the host logged. With an empty log it gives a readable placeholder, so a
// comparison fails with a clear message instead of calling back() on an empty container.
std::string lastLine(BindingWorld &world) {
    const auto &log = world.scene().commandLog();
    return log.empty() ? "(nothing sent)" : log.back().line;
}

// How often the host has been asked for a service so far. Setting up the world may already have
// asked, so tests compare two counts rather than expect a fixed number.
long askedFor(BindingWorld &world, const char *service) {
    const auto &asked = world.host.services().asked();
    return std::count(asked.begin(), asked.end(), std::string(service));
}

struct FrameCase {
    double time;
    double fps;
    const char *line;
};

// googletest finds this by argument lookup and uses it to name a failing case by its time and rate
// instead of dumping the struct's bytes.
void PrintTo(const FrameCase &c, std::ostream *os) {
    *os << c.time << " s at " << c.fps << " fps";
}

class HostCommandFrame : public ::testing::TestWithParam<FrameCase> {};

// The expected frames follow from time * fps + 0.5, cut toward zero: 0.99 s at 24 fps is 23.76,
// then 24.26, so 24. Below zero this is not rounding to the nearest: -0.1 s at 30 fps is -3, then
// -2.5, so -2.
TEST_P(HostCommandFrame, RoundsHalfUpTowardZeroAndClampsTo32Bits) {
    const FrameCase &c = GetParam();
    BindingWorld world;
    world.scene().setFramesPerSecond(c.fps);
    EXPECT_EQ(plinq::commandGoToFrame(c.time), 1);  // the host did it
    EXPECT_EQ(lastLine(world), c.line);
    // The log shows only the text that was sent. Rebuilding the line from the scene's frame shows
    // that the host also read the number back unchanged, at both ends of the 32-bit range too.
    EXPECT_EQ("GoToFrame " + std::to_string(world.scene().frame()), c.line);
}

// Finite, but 1e12 s at 30 fps is 3e13 frames, far beyond 2147483647, so the clamp is tested apart
// from the infinities.
const double huge = 1e12;
const double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Times, HostCommandFrame,
                         ::testing::Values(FrameCase{1.0, 30.0, "GoToFrame 30"},
                                           FrameCase{0.99, 24.0, "GoToFrame 24"},
                                           FrameCase{1.0, 29.97, "GoToFrame 30"},
                                           FrameCase{-0.1, 30.0, "GoToFrame -2"},
                                           FrameCase{0.0, 30.0, "GoToFrame 0"},
                                           FrameCase{huge, 30.0, "GoToFrame 2147483647"},
                                           FrameCase{-huge, 30.0, "GoToFrame -2147483648"},
                                           FrameCase{inf, 30.0, "GoToFrame 2147483647"},
                                           FrameCase{-inf, 30.0, "GoToFrame -2147483648"}));

TEST(HostCommandFrameEdges, WithoutTheSceneServiceTheRateIs30) {
    BindingWorld world;
    // A rate other than 30, so that the two outcomes differ: 2 s gives frame 48 if this rate is
    // used and 60 if the fallback is.
    world.scene().setFramesPerSecond(24.0);
    // The scene service was there at activation; it is asked for afresh.
    world.host.services().withhold(SERVICE_SCENE_INFO);
    plinq::commandGoToFrame(2.0);
    EXPECT_EQ(lastLine(world), "GoToFrame 60");
}

// A NaN time cannot be clamped to any frame, so the call gives 0 and the command log stays empty.
TEST(HostCommandFrameEdges, UndefinedTimeSendsNothing) {
    BindingWorld world;
    EXPECT_EQ(plinq::commandGoToFrame(nan("")), 0);
    EXPECT_TRUE(world.scene().commandLog().empty());
}

// The bank is never touched directly: its currentTime can only reach 2.0 because the host moved
// its clock to frame 60 at 30 fps and the bank was told.
TEST(HostCommandFrameEdges, MovesTheClockAndTheBanksHearIt) {
    BindingWorld world;
    plinq::SliderBank *bank = world.newBank();
    plinq::commandGoToFrame(2.0);
    EXPECT_EQ(world.scene().frame(), 60);
    EXPECT_EQ(bank->currentTime, 2.0);
}

// Each call must ask for both services again. A pointer kept from an earlier call would leave the
// counts where they were, and would miss a service that is withheld later.
TEST(HostCommandSend, ServicesAreLookedUpAtEveryCall) {
    BindingWorld world;
    long commands = askedFor(world, SERVICE_COMMAND);
    long scenes = askedFor(world, SERVICE_SCENE_INFO);
    plinq::commandGoToFrame(1.0);
    plinq::commandGoToFrame(2.0);
    EXPECT_EQ(askedFor(world, SERVICE_COMMAND), commands + 2);
    EXPECT_EQ(askedFor(world, SERVICE_SCENE_INFO), scenes + 2);
    EXPECT_TRUE(world.host.misuseLog().empty());
}

TEST(HostCommandSend, PassesTheHostsResultBack) {
    BindingWorld world;
    EXPECT_EQ(plinq::sendHostCommand("GoToFrame 5"), 1);
    // A refused command still enters the log, which is why two records are expected below although
    // only one command succeeded.
    EXPECT_EQ(plinq::sendHostCommand("NoSuchCommand 1"), 0);
    ASSERT_EQ(world.scene().commandLog().size(), 2u);
    EXPECT_EQ(world.scene().commandLog()[1].status, "unknown command");
}

// The unchanged count shows that an empty or null line is turned away before the command service
// is even looked up.
TEST(HostCommandSend, EmptyOrMissingLineIsNotSent) {
    BindingWorld world;
    long commands = askedFor(world, SERVICE_COMMAND);
    EXPECT_EQ(plinq::sendHostCommand(""), 0);
    EXPECT_EQ(plinq::sendHostCommand(nullptr), 0);
    EXPECT_TRUE(world.scene().commandLog().empty());
    EXPECT_EQ(askedFor(world, SERVICE_COMMAND), commands);
}

TEST(HostCommandSend, WithoutTheCommandServiceNothingIsSent) {
    BindingWorld world;
    // A real envelope is needed here: a null one gives -1 and would hide the 0 that stands for a
    // command not sent.
    HostChannel channel = world.scene().addChannel(world.scene().addGroup(nullptr, "A"), "X");
    world.host.services().withhold(SERVICE_COMMAND);
    EXPECT_EQ(plinq::sendHostCommand("GoToFrame 5"), 0);
    EXPECT_EQ(plinq::commandGoToFrame(1.0), 0);
    EXPECT_EQ(plinq::commandSetEnvID(world.scene().channelEnvelope(channel), 1), 0);
    EXPECT_TRUE(world.scene().commandLog().empty());
    EXPECT_EQ(world.scene().frame(), 0);
}

TEST(HostCommandEnvelope, HostFindsTheEnvelopeFromTheNumberSent) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostChanGroup group = s.addGroup(nullptr, "A");
    HostEnvelope first = s.channelEnvelope(s.addChannel(group, "X"));
    HostEnvelope second = s.channelEnvelope(s.addChannel(group, "Y"));

    EXPECT_EQ(plinq::commandSetEnvID(first, 1), 1);
    EXPECT_EQ(plinq::commandSetEnvID(second, 1), 1);
    // Flag 1 adds to the graph editor's list, so both envelopes are there, in the order they were
    // sent.
    EXPECT_EQ(s.graphEditorList(), (std::vector<HostEnvelope>{first, second}));
    ASSERT_EQ(s.commandLog().size(), 2u);
    for (const hostsim::CommandRecord &record : s.commandLog()) {
        EXPECT_EQ(record.status, "ok");
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        EXPECT_EQ(record.line.rfind("GE_SetEnvID ", 0), 0u) << record.line;
        EXPECT_EQ(record.line.substr(record.line.size() - 2), " 1");
    }

    // Flag 0: the same command with 0 as its second number.
    EXPECT_EQ(plinq::commandSetEnvID(second, 0), 1);
    const std::string withOne = s.commandLog()[1].line;
    EXPECT_EQ(s.commandLog().back().line, withOne.substr(0, withOne.size() - 1) + "0");
    // Flag 0 replaces the list: the first envelope is gone and the second stands alone.
    EXPECT_EQ(s.graphEditorList(), (std::vector<HostEnvelope>{second}));
}

TEST(HostCommandEnvelope, NumberIsTheSigned32BitLowHalfOfTheHandle) {
    BindingWorld world;
    // Handles with the top bit of the low half set, and in the 64-bit build
    // with high bits too: only the low 32 bits, read as signed, go out.
    struct Row {
        // A made-up handle value, wide enough for either build. In the 64-bit row the upper half
        // 0x7F5E must vanish, and 0xE0000005 read as signed is 3758096389 - 4294967296 =
        // -536870907.
        uintptr_t handle;
        const char *line;
    } rows[] = {
        {0x7u, "GE_SetEnvID 7 1"},
        {0xFFFFFFFFu, "GE_SetEnvID -1 1"},
        {0x80000000u, "GE_SetEnvID -2147483648 1"},
#if UINTPTR_MAX > 0xFFFFFFFFu
        {(uintptr_t(0x7F5E) << 32) | 0xE0000005u, "GE_SetEnvID -536870907 1"},
#endif
    };
    for (const Row &row : rows) {
        // The result is left unchecked, because these handles name no envelope of the scene. Only
        // the text that went out matters.
        plinq::commandSetEnvID(reinterpret_cast<HostEnvelope>(row.handle), 1);
        EXPECT_EQ(lastLine(world), row.line);
    }
}

// The -1 keeps "no envelope given" apart from the 0 of a command that was not sent or was refused.
TEST(HostCommandEnvelope, NoEnvelopeGivesMinusOneAndSendsNothing) {
    BindingWorld world;
    EXPECT_EQ(plinq::commandSetEnvID(nullptr, 1), -1);
    EXPECT_TRUE(world.scene().commandLog().empty());
}

}  // namespace
