// Presses and drags on the bank: down, move, start, adjust and up, driven
// directly and through the host's pointer driver.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "gizmo/bank_gizmo.h"
#include "gizmo_fixture.h"
#include "hostsim/user/pointer_driver.h"
#include "runtime/host_services.h"
#include "support/param_name.h"

namespace {

using gizmo_test::GizmoWorld;
using hostsim::KeyValue;

class GizmoInteraction : public GizmoWorld {
protected:
    void layout() {
        hostsim::DrawRecorder recorder;
        draw(recorder);
    }
    int down(double px, double py) {
        ToolEvent e = eventAtPixel(px, py);
        return funcs.down(bank, &e);
    }
    int adjust(int handle, int dx, int dy = 0) {
        ToolEvent e = eventAtPixel(0, 0, dx, dy);
        return funcs.adjust(bank, &e, handle);
    }
    std::vector<std::string> commands() {
        std::vector<std::string> out;
        for (const hostsim::CommandRecord &c : scene().commandLog()) out.push_back(c.line);
        return out;
    }
    // The redraws of a pointer drag go to one recorder, as a viewport would.
    hostsim::PointerDriver pointer() {
        return hostsim::PointerDriver(gizmo, 0, [this] { draw(redraws); });
    }
    hostsim::DrawRecorder redraws;
    hostsim::GizmoProxy gizmo{funcs, bank};  // as the host calls the table
};

// ------------------------------------------------------------------ down

struct PressCase {
    double dx, dy;  // press offset from the bank's corner
    int want;
};

void PrintTo(const PressCase &c, std::ostream *out) {
    *out << "press at corner + (" << c.dx << ", " << c.dy << "), want " << c.want;
}

class GizmoPress : public GizmoInteraction, public ::testing::WithParamInterface<PressCase> {};

TEST_P(GizmoPress, OnlyTheTitleStripIsDraggedByTheGizmo) {
    bank->x = 100;
    bank->y = 40;
    bank->bankFlags = plinq::BANK_AUTO_KEY | 0x08 | plinq::BANK_COLLAPSE_LATCH;
    bank->dragLatch = 1;
    layout();
    EXPECT_EQ(down(100 + GetParam().dx, 40 + GetParam().dy), GetParam().want);
    EXPECT_EQ(bank->bankFlags, plinq::BANK_AUTO_KEY | 0x04u);
    EXPECT_EQ(bank->dirty, 1);
    EXPECT_EQ(bank->dragLatch, 0);
}

INSTANTIATE_TEST_SUITE_P(Points, GizmoPress,
                         ::testing::Values(PressCase{50, 8, 1},        // in the strip
                                           PressCase{16, 8, 0},        // x + 16 exactly
                                           PressCase{16.5, 8, 1},      // just right of it
                                           PressCase{8, 8, 0},         // move button
                                           PressCase{256 - 40, 8, 0},  // graph-editor button
                                           PressCase{256 - 48, 8, 0},  // its left edge
                                           PressCase{256 - 49, 8, 1},
                                           PressCase{50, 0, 0},     // on the top edge
                                           PressCase{50, 16, 0},    // on the bottom edge
                                           PressCase{50, 40, 0}));  // a slider row

// ------------------------------------------------------------------ move

TEST_F(GizmoInteraction, MoveFollowsThePointerFromTheFirstEvent) {
    bank->x = 100;
    bank->y = 50;
    layout();
    hostsim::DragReport report = pointer().drag(150, 58, 180, 38, 3);
    EXPECT_EQ(report.downResult, 1);
    EXPECT_EQ(report.motions, 3);
    EXPECT_EQ(bank->x, 130);
    EXPECT_EQ(bank->y, 30);
    EXPECT_EQ(bank->dragLatch, 0);  // up
    EXPECT_EQ(bank->moveX, 100);
}

TEST_F(GizmoInteraction, MoveFarRightStopsAtTheViewportEdgeUntilTheNextDraw) {
    bank->x = 100;
    bank->y = 50;
    layout();
    ASSERT_EQ(down(150, 58), 1);
    ToolEvent e = eventAtPixel(0, 0, 1000, 0);
    funcs.move(bank, &e);
    EXPECT_EQ(bank->x, 640);
    EXPECT_EQ(bank->y, 50);
    layout();
    EXPECT_EQ(bank->x, 624);
}

TEST_F(GizmoInteraction, MoveInATallViewportKeepsALowBank) {
    viewports().reset(400, 800);
    bank->x = 10;
    bank->y = 20;
    layout();
    hostsim::DragReport report = pointer().drag(60, 28, 60, 508, 2);
    ASSERT_EQ(report.downResult, 1);
    EXPECT_EQ(bank->y, 500);
    layout();
    EXPECT_EQ(bank->y, 500);
}

// --------------------------------------------------------------- knob drag

struct KnobCase {
    const char *name;
    uint32_t bankFlags;
    bool keyAtCurrentTime;
    std::vector<int> steps;  // dx of each drag step, from the press
    double wantValue;        // cached value afterwards
    int wantKeys;            // keys of the envelope afterwards
    double wantKeyValue;     // value at the current time afterwards
};

void PrintTo(const KnobCase &c, std::ostream *out) {
    *out << c.name;
}

class GizmoKnob : public GizmoInteraction, public ::testing::WithParamInterface<KnobCase> {};

TEST_P(GizmoKnob, DragSetsOrKeysTheValue) {
    const KnobCase &c = GetParam();
    bank->width = 230;  // track of 100 pixels
    bank->bankFlags = c.bankFlags;
    std::initializer_list<KeyValue> withKey = {{0.0, 0.0}, {2.0, 0.0}};
    std::initializer_list<KeyValue> withoutKey = {{2.0, 0.0}};
    HostChannel channel = keyedChannel("Position.X", c.keyAtCurrentTime ? withKey : withoutKey);
    addSlider(channel, -1, 1, 0.75);  // the cached value is read again at the first step
    layout();
    ASSERT_EQ(bank->trackLength, 100);

    ASSERT_EQ(funcs.start(bank, nullptr), 0);
    for (int dx : c.steps) EXPECT_EQ(adjust(0, dx), 0);
    EXPECT_NEAR(bank->sliders[0].value, c.wantValue, 1e-12) << c.name;
    HostEnvelope env = envelopeOf(channel);
    EXPECT_EQ(static_cast<int>(scene().keys(env).size()), c.wantKeys) << c.name;
    EXPECT_NEAR(scene().evaluate(env, 0.0), c.wantKeyValue, 1e-12) << c.name;
    EXPECT_TRUE(bank->sliders[0].flags & plinq::SLIDER_VALUE_READY);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GizmoKnob,
    ::testing::Values(
        KnobCase{"first step", plinq::BANK_AUTO_KEY, true, {10}, 0.202, 2, 0.202},
        KnobCase{"second step", plinq::BANK_AUTO_KEY, true, {10, 20}, 0.402, 2, 0.402},
        KnobCase{"clamped", plinq::BANK_AUTO_KEY, true, {10, 60}, 1.0, 2, 1.0},
        KnobCase{"unclamped",
                 plinq::BANK_AUTO_KEY | plinq::BANK_UNCLAMPED,
                 true,
                 {10, 60},
                 1.202,
                 2,
                 1.202},
        KnobCase{"clamped below", plinq::BANK_AUTO_KEY, true, {-150}, -1.0, 2, -1.0},
        // No key at the current time and no auto-key: nothing changes, the
        // value read at the first step stays.
        KnobCase{"no key, no auto-key", 0, false, {10, 20}, 0.0, 1, 0.0},
        KnobCase{"no key, auto-key", plinq::BANK_AUTO_KEY, false, {10, 20}, 0.402, 2, 0.402}),
    testsupport::Underscored<testsupport::CaseName>());

TEST_F(GizmoInteraction, FirstKnobStepCapturesItsBaseOnce) {
    bank->width = 230;
    HostChannel channel = keyedChannel("Position.X", {{0.0, 0.0}});
    addSlider(channel, -1, 1, 0);
    layout();
    adjust(0, 10);
    EXPECT_NEAR(bank->dragValue, 0.002, 1e-15);
    EXPECT_EQ(bank->dragLatch, 1);
    adjust(0, 20);
    EXPECT_NEAR(bank->dragValue, 0.002, 1e-15);
}

TEST_F(GizmoInteraction, KnobDragThroughThePointerCreatesAKeyAndMovesTheKnob) {
    scene().setTime(1.0);
    HostChannel channel = keyedChannel("Position.Y", {{0.0, 0.0}});
    addSlider(channel, 0, 1, 0);
    layout();
    ASSERT_EQ(bank->currentTime, 1.0);
    const double knobX = plinq::knobLeft(bank, &bank->sliders[0]);
    const int pressX = static_cast<int>(knobX) + 1, pressY = static_cast<int>(bank->y) + 36;
    hostsim::DragReport report = pointer().drag(pressX, pressY, pressX + 63, pressY + 4, 4);
    EXPECT_EQ(report.downResult, 0);
    EXPECT_EQ(report.handle, 0);
    EXPECT_EQ(report.motions, 4);
    // One key made at 1 s: 63 pixels of a 126-pixel track over the range
    // 0..1, plus the first step's displacement (16 of the 63 pixels) once
    // more divided by the track length in the drag's base value.
    HostEnvelope env = envelopeOf(channel);
    std::vector<KeyValue> keys = scene().keys(env);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].time, 1.0);
    EXPECT_NEAR(keys[1].value, 63.0 / 126 + 16.0 / 126 / 126, 1e-12);
    EXPECT_EQ(bank->currentSlider, 0);
    EXPECT_EQ(bank->dirty, 1);
    // The last redraw shows the knob at the new value.
    std::vector<const hostsim::DrawCall *> quads = redraws.callsOf(hostsim::DrawKind::Quad);
    ASSERT_GE(quads.size(), 9u);
    EXPECT_NEAR(quads[quads.size() - 3]->pos[0][0], plinq::knobLeft(bank, &bank->sliders[0]), 1e-9);
    EXPECT_GT(quads[quads.size() - 3]->pos[0][0], knobX + 60);
}

// The host's envelope may evaluate to NaN (keys whose difference overflows
// in double precision; here a key the host holds as NaN, the same in both
// builds). The knob shows at the track's start and a drag starts from
// there: the key gets a number, not NaN.
TEST_F(GizmoInteraction, KnobOfAValueThatIsNoNumberDragsFromTheTrackStart) {
    HostChannel channel = keyedChannel("Scale.Z", {{0.0, 0.0}, {1.0, NAN}, {2.0, 0.0}});
    addSlider(channel, -1, 1, 0);
    scene().setTime(1.0);
    ASSERT_TRUE(std::isnan(bank->sliders[0].value));
    layout();
    funcs.start(bank, nullptr);
    adjust(0, 63);  // half the 126-pixel track
    std::vector<KeyValue> keys = scene().keys(envelopeOf(channel));
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_NEAR(keys[1].value, 0.0 + 63.0 * 2 / 126 / 126, 1e-12);
    EXPECT_EQ(keys[1].value, bank->sliders[0].value);
}

TEST_F(GizmoInteraction, DraggingAnotherSliderMovesTheActiveMark) {
    HostChannel a = keyedChannel("Scale.X", {{0.0, 1.0}});
    HostChannel b = keyedChannel("Scale.Y", {{0.0, 1.0}});
    addSlider(a, 0, 2, 0);
    addSlider(b, 0, 2, 0);
    layout();
    funcs.start(bank, nullptr);
    adjust(0, 5);
    EXPECT_EQ(bank->currentSlider, 0);
    EXPECT_TRUE(bank->sliders[0].flags & plinq::SLIDER_ACTIVE);
    funcs.start(bank, nullptr);
    adjust(3, 5);
    EXPECT_EQ(bank->currentSlider, 1);
    EXPECT_FALSE(bank->sliders[0].flags & plinq::SLIDER_ACTIVE);
    EXPECT_TRUE(bank->sliders[1].flags & plinq::SLIDER_ACTIVE);
}

TEST_F(GizmoInteraction, UnboundOrEnvelopeLessSliderIsOnlyMarkedActive) {
    HostChannel noEnvelope =
        scene().addChannel(scene().itemChanGroup(object), "Bare", CHANNEL_TYPE_NUMBER, false);
    addSlider(nullptr, 0, 1, 0.25);
    addSlider(noEnvelope, 0, 1, 0.25);
    layout();
    for (int handle : {0, 1, 2, 3, 4, 5}) {
        EXPECT_EQ(adjust(handle, 40), handle);
        EXPECT_TRUE(bank->sliders[handle / 3].flags & plinq::SLIDER_ACTIVE);
        EXPECT_EQ(bank->sliders[handle / 3].value, 0.25);
    }
    EXPECT_EQ(bank->dirty, 0);
    EXPECT_EQ(bank->currentSlider, 0);
    EXPECT_EQ(bank->dragLatch, 0);
    EXPECT_TRUE(commands().empty());
}

// -------------------------------------------------------------- key arrows

struct ArrowCase {
    double now;
    int handle;  // 1 previous, 2 next
    std::vector<std::string> commands;
};

void PrintTo(const ArrowCase &c, std::ostream *out) {
    *out << (c.handle == 1 ? "previous" : "next") << " arrow at " << c.now << " s";
}

class GizmoArrow : public GizmoInteraction, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(GizmoArrow, StepsToTheNeighbouringKey) {
    HostChannel channel = keyedChannel("Rotation.P", {{0.0, 0.1}, {1.0, 0.2}, {2.0, 0.3}});
    addSlider(channel, 0, 1, 0);
    scene().setTime(GetParam().now);
    ASSERT_EQ(bank->currentTime, GetParam().now);
    layout();
    scene().clearCommandLog();
    EXPECT_EQ(adjust(GetParam().handle, 0), GetParam().handle);
    EXPECT_EQ(commands(), GetParam().commands);
}

INSTANTIATE_TEST_SUITE_P(
    KeysAt0_1_2, GizmoArrow,
    ::testing::Values(ArrowCase{1.5, 1, {"GoToFrame 30"}}, ArrowCase{1.5, 2, {"GoToFrame 60"}},
                      ArrowCase{1.0, 1, {"GoToFrame 0"}}, ArrowCase{1.0, 2, {"GoToFrame 60"}},
                      ArrowCase{0.0, 1, {}}, ArrowCase{2.0, 2, {}},
                      ArrowCase{2.0, 1, {"GoToFrame 30"}}, ArrowCase{5.0, 1, {"GoToFrame 60"}},
                      ArrowCase{-1.0, 2, {"GoToFrame 0"}}));

// Each path asks only for the envelope members it uses: the arrows walk
// keys with nextKey and keyGet; a knob sets an existing key with findKey
// and keySet and needs createKey only where it would make one.
TEST_F(GizmoInteraction, WithoutCreateKeyArrowsStepAndKnobsSetExistingKeys) {
    HostChannel channel = keyedChannel("Rotation.H", {{0.0, 0.1}, {1.0, 0.2}, {2.0, 0.3}});
    addSlider(channel, 0, 1, 0);
    scene().setTime(1.0);
    layout();
    EnvelopeFuncs partial = *plinq::hostServices.envelopes;
    partial.createKey = nullptr;
    plinq::hostServices.envelopes = &partial;
    scene().clearCommandLog();

    adjust(1, 0);
    adjust(2, 0);
    // Back to 0 s, then on from there to the key at 1 s.
    EXPECT_EQ(commands(), (std::vector<std::string>{"GoToFrame 0", "GoToFrame 30"}));
    // A key lies at the current time: the knob sets it.
    ASSERT_EQ(bank->currentTime, 1.0);
    funcs.start(bank, nullptr);
    adjust(0, 63);
    std::vector<KeyValue> keys = scene().keys(envelopeOf(channel));
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_NEAR(keys[1].value, bank->sliders[0].value, 1e-12);
    EXPECT_GT(keys[1].value, 0.6);
    // At 1.5 s no key lies and none can be made: nothing changes.
    scene().setTime(1.5);
    const double before = bank->sliders[0].value;
    funcs.start(bank, nullptr);
    adjust(0, 10);
    EXPECT_EQ(scene().keys(envelopeOf(channel)).size(), 3u);
    EXPECT_EQ(bank->sliders[0].value, before);
}

// A knob needs the channel's value to measure from, and each way of
// keying its own member: a host without one of them keeps every key and
// the value as they were, and nothing is called through a missing member.
struct MissingMemberCase {
    const char *member;
    double time;  // 1 s: on a key; 1.5 s: between keys (auto-key on)
};

void PrintTo(const MissingMemberCase &c, std::ostream *os) {
    *os << "without " << c.member << " at " << c.time << " s";
}

class GizmoKnobWithout : public GizmoInteraction,
                         public ::testing::WithParamInterface<MissingMemberCase> {};

TEST_P(GizmoKnobWithout, KeysNothing) {
    HostChannel channel = keyedChannel("Rotation.H", {{0.0, 0.1}, {1.0, 0.2}, {2.0, 0.3}});
    addSlider(channel, 0, 1, 0);
    bank->bankFlags |= plinq::BANK_AUTO_KEY;
    scene().setTime(GetParam().time);
    layout();
    const double before = bank->sliders[0].value;
    EnvelopeFuncs partial = *plinq::hostServices.envelopes;
    const std::string member = GetParam().member;
    if (member == "evaluate") partial.evaluate = nullptr;
    if (member == "keySet") partial.keySet = nullptr;
    if (member == "createKey") partial.createKey = nullptr;
    plinq::hostServices.envelopes = &partial;

    funcs.start(bank, nullptr);
    adjust(0, 40);
    adjust(0, 60);
    const std::vector<KeyValue> keys = scene().keys(envelopeOf(channel));
    ASSERT_EQ(keys.size(), 3u);
    const double values[] = {0.1, 0.2, 0.3};
    for (size_t k = 0; k < keys.size(); ++k) {
        EXPECT_EQ(keys[k].time, static_cast<double>(k));
        EXPECT_EQ(keys[k].value, values[k]) << "key " << k;
    }
    EXPECT_EQ(bank->sliders[0].value, before);
}

INSTANTIATE_TEST_SUITE_P(Members, GizmoKnobWithout,
                         ::testing::Values(MissingMemberCase{"evaluate", 1.0},
                                           MissingMemberCase{"evaluate", 1.5},
                                           MissingMemberCase{"keySet", 1.0},
                                           MissingMemberCase{"createKey", 1.5}));

TEST_F(GizmoInteraction, ArrowsWithoutTheKnobsEnvelopeMembersStillStep) {
    HostChannel channel = keyedChannel("Rotation.B", {{0.0, 0.0}, {1.0, 0.0}});
    addSlider(channel, 0, 1, 0);
    scene().setTime(0.5);
    layout();
    EnvelopeFuncs walkOnly{};
    walkOnly.nextKey = plinq::hostServices.envelopes->nextKey;
    walkOnly.keyGet = plinq::hostServices.envelopes->keyGet;
    plinq::hostServices.envelopes = &walkOnly;
    scene().clearCommandLog();
    adjust(1, 0);
    adjust(2, 0);
    EXPECT_EQ(commands(), (std::vector<std::string>{"GoToFrame 0", "GoToFrame 30"}));
    adjust(0, 40);  // a knob without evaluate, findKey, keySet or createKey
    EXPECT_EQ(scene().keys(envelopeOf(channel)).size(), 2u);
}

TEST(GizmoKeyTimes, WithoutKeysOrEnvelopeTheTimeItself) {
    hostsim::Host host;
    EXPECT_EQ(plinq::previousKeyTime(nullptr, 1.25), 1.25);
    EXPECT_EQ(plinq::nextKeyTime(nullptr, 1.25), 1.25);
}

TEST_F(GizmoInteraction, ArrowStepsAgainFromTheTimeTheHostReportedBack) {
    HostChannel channel = keyedChannel("Rotation.B", {{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}});
    addSlider(channel, 0, 1, 0);
    layout();
    // Each step of one press goes one key further: the host tells the bank
    // the new time before the next step.
    funcs.start(bank, nullptr);
    adjust(2, 0);
    adjust(2, 1);
    EXPECT_EQ(commands(), (std::vector<std::string>{"GoToFrame 30", "GoToFrame 60"}));
    EXPECT_EQ(bank->currentTime, 2.0);
}

// ----------------------------------------------------------- title handles

TEST_F(GizmoInteraction, ResizeHoldsTheMinimumAndIgnoresZeroSteps) {
    bank->width = 300;
    layout();
    const int resize = 3 * bank->sliderCount + plinq::HANDLE_RESIZE;
    funcs.start(bank, nullptr);
    adjust(resize, 0);
    EXPECT_EQ(bank->width, 300);
    EXPECT_EQ(bank->dragWidth, 300);
    adjust(resize, -100);
    EXPECT_EQ(bank->width, 256);
    adjust(resize, 55);
    EXPECT_EQ(bank->width, 355);
    adjust(resize, 0);
    EXPECT_EQ(bank->width, 355);  // a step without displacement changes nothing
}

TEST_F(GizmoInteraction, ResizeThroughThePointerWidensTheBank) {
    bank->x = 20;
    bank->y = 20;
    layout();
    hostsim::DragReport report = pointer().drag(20 + 256 - 8, 28, 20 + 256 - 8 + 44, 28, 2);
    EXPECT_EQ(report.handle, plinq::HANDLE_RESIZE);
    EXPECT_EQ(bank->width, 300);
    EXPECT_EQ(bank->trackLength, 300 - 130);  // the redraw laid it out again
}

TEST_F(GizmoInteraction, MoveHandleMovesFromTheCapturedCorner) {
    bank->x = 200;
    bank->y = 100;
    layout();
    hostsim::DragReport report = pointer().drag(208, 108, 178, 128, 3);
    EXPECT_EQ(report.downResult, 0);  // the move button is a handle, not the strip
    EXPECT_EQ(report.handle, plinq::HANDLE_MOVE);
    EXPECT_EQ(bank->x, 170);
    EXPECT_EQ(bank->y, 120);
}

// However many drag steps a press has, odd or even, it toggles once: a
// toggle on every step would end right only after an odd number of them.
class GizmoCollapse : public GizmoInteraction, public ::testing::WithParamInterface<int> {};

TEST_P(GizmoCollapse, TogglesOncePerPress) {
    const int steps = GetParam();
    bank->x = 10;
    bank->y = 10;
    layout();
    const int bx = 10 + 256 - 24, by = 18;
    // Four pixels a step: every step leaves the click threshold.
    hostsim::DragReport report = pointer().drag(bx, by, bx + 4 * steps, by, steps);
    EXPECT_EQ(report.handle, plinq::HANDLE_COLLAPSE);
    EXPECT_EQ(report.motions, steps);
    EXPECT_EQ(bank->collapsed, 1);
    EXPECT_EQ(bank->height, 16);
    pointer().drag(bx, by, bx, by + 4 * steps, steps);
    EXPECT_EQ(bank->collapsed, 0);
    // A stored value other than 0 and 1 counts as expanded.
    bank->collapsed = 5;
    pointer().drag(bx, by, bx, by, steps);
    EXPECT_EQ(bank->collapsed, 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, GizmoCollapse, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto &info) { return std::to_string(info.param) + "Steps"; });

TEST_F(GizmoInteraction, GraphEditorOpensSliderZeroAndAddsTheOthers) {
    HostChannel channels[3] = {scene().itemChannel(object, "Position.X"),
                               scene().itemChannel(object, "Position.Y"),
                               scene().itemChannel(object, "Position.Z")};
    for (HostChannel c : channels) addSlider(c, 0, 1, 0);
    layout();
    scene().clearCommandLog();
    const int bx = static_cast<int>(bank->x + bank->width - 40);
    hostsim::DragReport report = pointer().drag(bx, 8, bx, 8, 1);
    EXPECT_EQ(report.handle, 3 * 3 + plinq::HANDLE_GRAPH_EDITOR);

    ASSERT_EQ(scene().editCalls().size(), 1u);
    const hostsim::EditCall &edit = scene().editCalls()[0];
    EXPECT_EQ(edit.group, nullptr);
    EXPECT_EQ(edit.envelope, envelopeOf(channels[0]));
    EXPECT_EQ(edit.flags, 0);
    EXPECT_EQ(edit.data, bank);
    std::vector<std::string> sent = commands();
    ASSERT_EQ(sent.size(), 2u);
    for (const std::string &line : sent) {
        EXPECT_EQ(line.rfind("GE_SetEnvID ", 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - 2), " 1") << line;
    }
    EXPECT_EQ(scene().graphEditorList(),
              (std::vector<HostEnvelope>{envelopeOf(channels[0]), envelopeOf(channels[1]),
                                         envelopeOf(channels[2])}));
}

TEST_F(GizmoInteraction, GraphEditorOfABankWithoutSlidersDoesNothing) {
    layout();
    EXPECT_EQ(adjust(plinq::HANDLE_GRAPH_EDITOR, 0), plinq::HANDLE_GRAPH_EDITOR);
    EXPECT_TRUE(scene().editCalls().empty());
    EXPECT_TRUE(commands().empty());
}

TEST_F(GizmoInteraction, GraphEditorSkipsSlidersWithoutEnvelopes) {
    addSlider(nullptr, 0, 1, 0);  // slider 0 unbound: no edit
    addSlider(scene().itemChannel(object, "Scale.Z"), 0, 1, 0);
    addSlider(nullptr, 0, 1, 0);
    layout();
    adjust(3 * 3 + plinq::HANDLE_GRAPH_EDITOR, 0);
    EXPECT_TRUE(scene().editCalls().empty());
    EXPECT_EQ(commands().size(), 1u);
}

// ----------------------------------------------------------------- others

TEST_F(GizmoInteraction, StartUpDirtyHelpDone) {
    bank->dragLatch = 1;
    EXPECT_EQ(funcs.start(bank, nullptr), 0);
    EXPECT_EQ(bank->dragLatch, 0);
    bank->dragLatch = 1;
    funcs.up(bank, nullptr);
    EXPECT_EQ(bank->dragLatch, 0);
    EXPECT_EQ(funcs.dirty(bank), 0);
    down(300, 300);
    EXPECT_EQ(funcs.dirty(bank), 1);
    EXPECT_STREQ(funcs.help(bank, nullptr), "GizmoTests");
    std::vector<unsigned char> before(sizeof *bank);
    memcpy(before.data(), bank, sizeof *bank);
    funcs.done(bank);
    EXPECT_EQ(memcmp(before.data(), bank, sizeof *bank), 0);
}

TEST_F(GizmoInteraction, IndicesPastTheHandlesDoNothing) {
    addSlider(nullptr, 0, 1, 0);
    layout();
    const double x = bank->x, y = bank->y, width = bank->width;
    for (int index : {7, 100, -1}) EXPECT_EQ(adjust(index, 30, 30), index);
    EXPECT_EQ(bank->x, x);
    EXPECT_EQ(bank->y, y);
    EXPECT_EQ(bank->width, width);
    EXPECT_EQ(bank->collapsed, 0);
    EXPECT_EQ(bank->sliders[0].flags, 0u);
}

TEST_F(GizmoInteraction, NullBankAndEventAreHarmless) {
    ToolEvent e{};
    EXPECT_EQ(funcs.down(nullptr, &e), 0);
    EXPECT_EQ(funcs.down(bank, nullptr), 0);
    funcs.move(nullptr, &e);
    funcs.move(bank, nullptr);
    EXPECT_EQ(funcs.adjust(nullptr, &e, 0), 0);
    EXPECT_EQ(funcs.adjust(bank, nullptr, 2), 2);
    EXPECT_EQ(funcs.count(nullptr, &e), 4);
    EXPECT_EQ(funcs.dirty(nullptr), 0);
    funcs.up(nullptr, &e);
    EXPECT_EQ(funcs.start(nullptr, &e), 0);
}

// Without the envelope service a knob drag changes nothing and sends nothing.
TEST_F(GizmoInteraction, WithoutTheEnvelopeServiceKnobsAndArrowsDoNothing) {
    HostChannel channel = keyedChannel("Position.Z", {{0.0, 0.5}, {1.0, 0.5}});
    addSlider(channel, 0, 1, 0.5);
    layout();
    plinq::hostServices.envelopes = nullptr;
    for (int handle : {0, 2}) adjust(handle, 50);
    EXPECT_EQ(bank->sliders[0].value, 0.5);
    EXPECT_EQ(scene().keys(envelopeOf(channel)).size(), 2u);
    EXPECT_TRUE(commands().empty());
}

}  // namespace
