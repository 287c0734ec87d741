// The gizmo proxy over a small stand-in gizmo: Plain passes every call on,
// Strict fails the call that misused the protocol, names it, and keeps the
// caller's position and drawing access out of the module's reach.
#include "hostsim/session/gizmo_proxy.h"

#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "host/gizmo.h"
#include "hostsim/core/host.h"
#include "hostsim/picture/draw_recorder.h"
#include "hostsim/world/scene.h"
#include "support/param_name.h"

namespace {

using hostsim::Checking;
using hostsim::DrawCall;
using hostsim::DrawKind;
using hostsim::DrawRecorder;
using hostsim::GizmoProxy;

// The stand-in gizmo's state; the proxy's instance points at it. Two
// handles, at (0, 5, 0) and (10, 5, 0); draw paints one quad.
struct Fake {
    int calls = 0;  // gizmo calls that reached it
    int downAnswer = 0;
    const CustomObjAccess *kept = nullptr;  // the access of the last draw
    HostEnvelope envelope = nullptr;        // a channel's, for a gizmo that keys
};

Fake &fake(void *inst) {
    Fake &f = *static_cast<Fake *>(inst);
    ++f.calls;
    return f;
}

void drawQuad(const CustomObjAccess *a, double x) {
    const double p0[3] = {x, 0, 0}, p1[3] = {x + 4, 0, 0}, p2[3] = {x + 4, 4, 0}, p3[3] = {x, 4, 0};
    a->quad(a->dispData, p0, p1, p2, p3, CSYS_VIEWPORT_PIXELS);
}

// A gizmo that keeps the protocol.
GizmoFuncs wellBehaved() {
    GizmoFuncs g{};
    g.done = [](void *inst) { fake(inst); };
    g.draw = [](void *inst, CustomObjAccess *access) {
        fake(inst).kept = access;
        const float white[4] = {1, 1, 1, 1};
        access->setColor(access->dispData, white);
        drawQuad(access, 2);
    };
    g.help = [](void *inst, ToolEvent *) {
        fake(inst);
        return "help";
    };
    g.dirty = [](void *inst) {
        fake(inst);
        return 1;
    };
    g.count = [](void *inst, ToolEvent *) {
        fake(inst);
        return 2;
    };
    g.handle = [](void *inst, ToolEvent *, int index, double pos[3]) {
        fake(inst);
        if (index < 0 || index >= 2) return -1;
        pos[0] = 10.0 * index;
        pos[1] = 5;
        pos[2] = 0;
        return index + 1;
    };
    g.start = [](void *inst, ToolEvent *) {
        fake(inst);
        return 0;
    };
    g.adjust = [](void *inst, ToolEvent *, int index) {
        fake(inst);
        return index;
    };
    g.down = [](void *inst, ToolEvent *) { return fake(inst).downAnswer; };
    g.move = [](void *inst, ToolEvent *) { fake(inst); };
    g.up = [](void *inst, ToolEvent *) { fake(inst); };
    return g;
}

class GizmoProxyTest : public ::testing::Test {
protected:
    GizmoProxyTest() {
        HostItem arm = host.scene().addObject("Arm");
        host.scene().addStandardChannels(arm);
        state.envelope = host.scene().channelEnvelope(host.scene().itemChannel(arm, "Position.X"));
    }
    const std::vector<std::string> &misuse() const { return host.misuseLog(); }
    std::string firstMisuse() const { return misuse().empty() ? "" : misuse().front(); }

    hostsim::Host host;
    Fake state;
    ToolEvent event{};
};

// ------------------------------------------------------ misuse, each call

// One way of misusing the protocol: what the stand-in does wrong (nothing,
// when the host's calls are the misuse), the host's calls (returning how
// many it made) and the failure Strict records.
struct MisuseCase {
    const char *name;
    void (*plant)(GizmoFuncs &g);
    int (*play)(GizmoProxy &p, ToolEvent *e);
    const char *finding;
};

void PrintTo(const MisuseCase &c, std::ostream *out) {
    *out << c.name;
}

void keepsProtocol(GizmoFuncs &) {}

int drawOnce(GizmoProxy &p, DrawRecorder &r) {
    p.draw(r.access());
    return 1;
}

const MisuseCase misuseCases[] = {
    {"handle_writes_past_the_last",
     [](GizmoFuncs &g) {
         g.handle = [](void *inst, ToolEvent *, int index, double pos[3]) {
             fake(inst);
             pos[0] = pos[1] = pos[2] = 1;  // whatever the index
             return index < 2 ? index + 1 : -1;
         };
     },
     [](GizmoProxy &p, ToolEvent *e) {
         double pos[3] = {0, 0, 0};
         p.handle(e, 2, pos);
         return 1;
     },
     "MasterGizmo handle: wrote a position for index 2, past the last handle (count 2)"},
    {"handle_writes_before_the_first",
     [](GizmoFuncs &g) {
         g.handle = [](void *inst, ToolEvent *, int, double pos[3]) {
             fake(inst);
             pos[2] = 0;
             return -1;
         };
     },
     [](GizmoProxy &p, ToolEvent *e) {
         double pos[3] = {0, 0, 0};
         p.handle(e, -1, pos);
         return 1;
     },
     "MasterGizmo handle: wrote a position for index -1, before the first handle (count 2)"},
    {"handle_answers_a_handle_past_the_last",
     [](GizmoFuncs &g) {
         g.handle = [](void *inst, ToolEvent *, int index, double *) {
             fake(inst);
             return index + 1;
         };
     },
     [](GizmoProxy &p, ToolEvent *e) {
         double pos[3] = {0, 0, 0};
         p.handle(e, 5, pos);
         return 1;
     },
     "MasterGizmo handle: answered 6 for index 5, past the last handle (count 2)"},
    {"handle_writes_with_no_handle_answered",
     [](GizmoFuncs &g) {
         g.handle = [](void *inst, ToolEvent *, int, double pos[3]) {
             fake(inst);
             pos[0] = 3;
             return -1;
         };
     },
     [](GizmoProxy &p, ToolEvent *e) {
         double pos[3] = {0, 0, 0};
         p.handle(e, 1, pos);
         return 1;
     },
     "MasterGizmo handle: answered -1 for index 1 but wrote the position"},
    {"handle_leaves_the_position_unwritten",
     [](GizmoFuncs &g) {
         g.handle = [](void *inst, ToolEvent *, int index, double pos[3]) {
             fake(inst);
             pos[0] = pos[1] = 0;  // the depth forgotten
             return index + 1;
         };
     },
     [](GizmoProxy &p, ToolEvent *e) {
         double pos[3] = {0, 0, 0};
         p.handle(e, 0, pos);
         return 1;
     },
     "MasterGizmo handle: answered 1 for index 0 but left the position unwritten"},
    {"handle_gives_not_a_number",
     [](GizmoFuncs &g) {
         g.handle = [](void *inst, ToolEvent *, int index, double pos[3]) {
             fake(inst);
             pos[0] = 4;
             pos[1] = NAN;
             pos[2] = -INFINITY;
             return index + 1;
         };
     },
     [](GizmoProxy &p, ToolEvent *e) {
         double pos[3] = {0, 0, 0};
         p.handle(e, 1, pos);
         return 1;
     },
     "MasterGizmo handle: gave a position that is not a finite number for index 1: (4, nan, "
     "-inf)"},
    {"draw_at_a_position_not_a_number",
     [](GizmoFuncs &g) {
         g.draw = [](void *inst, CustomObjAccess *access) {
             fake(inst);
             drawQuad(access, INFINITY);
             drawQuad(access, NAN);  // one finding per draw is enough
         };
     },
     [](GizmoProxy &p, ToolEvent *) {
         DrawRecorder r;
         return drawOnce(p, r);
     },
     "MasterGizmo draw: quad at a position that is not a finite number: (inf, 0, 0)"},
    {"draw_access_used_at_the_next_down",
     [](GizmoFuncs &g) {
         g.down = [](void *inst, ToolEvent *) {
             Fake &f = fake(inst);
             if (f.kept) drawQuad(f.kept, 0);
             return 0;
         };
     },
     [](GizmoProxy &p, ToolEvent *e) {
         DrawRecorder r;
         drawOnce(p, r);
         p.down(e);
         return 2;
     },
     "MasterGizmo down: drew through the access of an earlier draw (quad) after that draw had "
     "returned"},
    {"adjust_with_no_press", keepsProtocol,
     [](GizmoProxy &p, ToolEvent *e) {
         p.adjust(e, 0);
         return 1;
     },
     "MasterGizmo adjust: no press (no down before it)"},
    {"adjust_with_no_start", keepsProtocol,
     [](GizmoProxy &p, ToolEvent *e) {
         p.down(e);
         p.adjust(e, 0);
         return 2;
     },
     "MasterGizmo adjust: no drag was started (no start since down)"},
    {"adjust_after_the_release", keepsProtocol,
     [](GizmoProxy &p, ToolEvent *e) {
         p.down(e);
         p.start(e);
         p.up(e);
         p.adjust(e, 0);
         return 4;
     },
     "MasterGizmo adjust: no press (no down before it)"},
    {"move_with_no_press", keepsProtocol,
     [](GizmoProxy &p, ToolEvent *e) {
         p.move(e);
         return 1;
     },
     "MasterGizmo move: no press (no down before it)"},
    {"move_on_a_press_down_did_not_take", keepsProtocol,
     [](GizmoProxy &p, ToolEvent *e) {
         p.down(e);
         p.move(e);
         return 2;
     },
     "MasterGizmo move: on a press that down did not take to move the gizmo (down answered 0)"},
    {"up_with_no_press", keepsProtocol,
     [](GizmoProxy &p, ToolEvent *e) {
         p.up(e);
         return 1;
     },
     "MasterGizmo up: no press (no down before it)"},
    {"start_with_no_press", keepsProtocol,
     [](GizmoProxy &p, ToolEvent *e) {
         p.start(e);
         return 1;
     },
     "MasterGizmo start: no press (no down before it)"},
    {"start_on_a_press_down_took_to_move",
     [](GizmoFuncs &g) { g.down = [](void *inst, ToolEvent *) { return fake(inst), 1; }; },
     [](GizmoProxy &p, ToolEvent *e) {
         p.down(e);
         p.start(e);
         return 2;
     },
     "MasterGizmo start: on a press that down took to move the gizmo itself (down answered 1)"},
    {"down_while_a_press_is_held", keepsProtocol,
     [](GizmoProxy &p, ToolEvent *e) {
         p.down(e);
         p.down(e);
         return 2;
     },
     "MasterGizmo down: the last press was never released (no up since its down)"},
    {"down_sets_a_key",
     [](GizmoFuncs &g) {
         g.down = [](void *inst, ToolEvent *) {
             Fake &f = fake(inst);
             hostsim::Host::current()->scene().setKey(f.envelope, 0, 1);
             return 0;
         };
     },
     [](GizmoProxy &p, ToolEvent *e) {
         p.down(e);
         return 1;
     },
     "MasterGizmo down: set a key with no drag under way (a gizmo acts from start, or from down "
     "answering 1, until up)"},
    {"draw_sends_a_command",
     [](GizmoFuncs &g) {
         g.draw = [](void *inst, CustomObjAccess *) {
             fake(inst);
             hostsim::Host::current()->scene().executeCommand("GoToFrame 3");
         };
     },
     [](GizmoProxy &p, ToolEvent *) {
         DrawRecorder r;
         return drawOnce(p, r);
     },
     "MasterGizmo draw: sent the command \"GoToFrame 3\" with no drag under way"},
    {"up_of_a_press_with_no_drag_opens_the_graph_editor",
     [](GizmoFuncs &g) {
         g.up = [](void *inst, ToolEvent *) {
             Fake &f = fake(inst);
             hostsim::Host::current()->scene().editEnvelope(nullptr, f.envelope, 0, nullptr);
         };
     },
     [](GizmoProxy &p, ToolEvent *e) {
         p.down(e);
         p.up(e);
         return 2;
     },
     "MasterGizmo up: opened the graph editor with no drag under way"},
};

// Presses the protocol allows, which Strict must pass without a word: a
// down that answers neither 0 nor 1 leaves the press to the handles (start
// and adjust follow), and the up of a press down took may still act.
struct AllowedCase {
    const char *name;
    void (*plant)(GizmoFuncs &g);
    int (*play)(GizmoProxy &p, ToolEvent *e);
};

const AllowedCase allowedCases[] = {
    {"down_answers_minus_one_then_a_drag",
     [](GizmoFuncs &g) { g.down = [](void *inst, ToolEvent *) { return fake(inst), -1; }; },
     [](GizmoProxy &p, ToolEvent *e) {
         p.down(e);
         p.start(e);
         p.adjust(e, 0);
         p.up(e);
         return 4;
     }},
    {"down_answers_two_then_a_drag",
     [](GizmoFuncs &g) { g.down = [](void *inst, ToolEvent *) { return fake(inst), 2; }; },
     [](GizmoProxy &p, ToolEvent *e) {
         p.down(e);
         p.start(e);
         p.adjust(e, 1);
         p.up(e);
         return 4;
     }},
    {"up_of_a_moved_press_sets_a_key",
     [](GizmoFuncs &g) {
         g.down = [](void *inst, ToolEvent *) { return fake(inst), 1; };
         g.up = [](void *inst, ToolEvent *) {
             Fake &f = fake(inst);
             hostsim::Host::current()->scene().setKey(f.envelope, 0, 1);
         };
     },
     [](GizmoProxy &p, ToolEvent *e) {
         p.down(e);
         p.move(e);
         p.up(e);
         return 3;
     }},
};

class GizmoProxyAllowed : public GizmoProxyTest,
                          public ::testing::WithParamInterface<AllowedCase> {};

TEST_P(GizmoProxyAllowed, StrictPassesEveryCallOnWithoutAWord) {
    GizmoFuncs g = wellBehaved();
    GetParam().plant(g);
    GizmoProxy proxy(g, &state, Checking::Strict, &host);
    const int made = GetParam().play(proxy, &event);
    EXPECT_TRUE(misuse().empty()) << firstMisuse();
    EXPECT_EQ(proxy.lastFailure(), "");
    EXPECT_EQ(state.calls, made);
}

INSTANTIATE_TEST_SUITE_P(Cases, GizmoProxyAllowed, ::testing::ValuesIn(allowedCases),
                         testsupport::CaseName());

class GizmoProxyMisuse : public GizmoProxyTest, public ::testing::WithParamInterface<MisuseCase> {
protected:
    GizmoFuncs table() {
        GizmoFuncs g = wellBehaved();
        GetParam().plant(g);
        return g;
    }
};

TEST_P(GizmoProxyMisuse, StrictFailsTheCallAndNamesIt) {
    GizmoProxy proxy(table(), &state, Checking::Strict, &host);
    GetParam().play(proxy, &event);
    ASSERT_FALSE(misuse().empty()) << GetParam().name;
    EXPECT_EQ(firstMisuse().find(GetParam().finding), 0u) << firstMisuse();
    EXPECT_EQ(proxy.lastFailure(), misuse().back());
}

TEST_P(GizmoProxyMisuse, PlainPassesEveryCallOn) {
    GizmoProxy proxy(table(), &state, Checking::Plain, &host);
    const int made = GetParam().play(proxy, &event);
    // A misused access reaches the recorder, which notes it as its own.
    for (const std::string &m : misuse()) EXPECT_EQ(m.find("MasterGizmo"), std::string::npos) << m;
    EXPECT_EQ(state.calls, made);
    EXPECT_EQ(proxy.lastFailure(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, GizmoProxyMisuse, ::testing::ValuesIn(misuseCases),
                         testsupport::CaseName());

// -------------------------------------------------- what the caller gets

TEST_F(GizmoProxyTest, StrictKeepsAFailedHandlesPositionFromTheCaller) {
    GizmoFuncs g = wellBehaved();
    g.handle = [](void *inst, ToolEvent *, int, double pos[3]) {
        fake(inst);
        pos[0] = pos[1] = pos[2] = 7;
        return -1;
    };
    GizmoProxy strict(g, &state, Checking::Strict, &host);
    double pos[3] = {1, 2, 3};
    EXPECT_EQ(strict.handle(&event, 9, pos), -1);
    EXPECT_EQ(pos[0], 1);
    EXPECT_EQ(pos[1], 2);
    EXPECT_EQ(pos[2], 3);

    GizmoProxy plain(g, &state, Checking::Plain, &host);
    EXPECT_EQ(plain.handle(&event, 9, pos), -1);
    EXPECT_EQ(pos[0], 7);  // what the module wrote, passed through
}

TEST_F(GizmoProxyTest, StrictRefusesAnAdjustWithNoStartAndTheModuleNeverSeesIt) {
    GizmoProxy proxy(wellBehaved(), &state, Checking::Strict, &host);
    proxy.down(&event);
    const int before = state.calls;
    EXPECT_EQ(proxy.adjust(&event, 1), -1);
    proxy.move(&event);
    EXPECT_EQ(state.calls, before);
    EXPECT_EQ(misuse().size(), 2u);
    // The press goes on: a start makes the next adjust a drag step.
    proxy.start(&event);
    EXPECT_EQ(proxy.adjust(&event, 1), 1);
    proxy.up(&event);
    EXPECT_EQ(misuse().size(), 2u);
}

// A late call is dropped, not passed to a drawing context that may be gone,
// and outside every gizmo call it is named after draw.
TEST_F(GizmoProxyTest, ALateDrawingCallNeverReachesTheCallersAccess) {
    GizmoProxy proxy(wellBehaved(), &state, Checking::Strict, &host);
    DrawRecorder recorder;
    proxy.draw(recorder.access());
    const size_t drawn = recorder.calls().size();
    ASSERT_EQ(drawn, 2u);
    ASSERT_NE(state.kept, nullptr);
    EXPECT_NE(state.kept, recorder.access());  // the module draws through the proxy's access
    drawQuad(state.kept, 0);
    EXPECT_EQ(recorder.calls().size(), drawn);
    ASSERT_EQ(misuse().size(), 1u);
    EXPECT_EQ(misuse()[0],
              "MasterGizmo draw: its access was used (quad) after draw had returned, outside any "
              "gizmo call");
}

// A second bank's draw through the first bank's kept access: that draw is
// the call named, and its own access is untouched.
TEST_F(GizmoProxyTest, AnotherBanksKeptAccessFailsTheDrawUnderWay) {
    Fake other;
    GizmoFuncs g = wellBehaved();
    g.draw = [](void *inst, CustomObjAccess *access) {
        Fake &f = fake(inst);
        if (f.kept) drawQuad(f.kept, 9);  // the other bank's
        drawQuad(access, 2);
    };
    GizmoProxy first(wellBehaved(), &state, Checking::Strict, &host);
    GizmoProxy second(g, &other, Checking::Strict, &host);
    DrawRecorder one, two;
    first.draw(one.access());
    other.kept = state.kept;
    second.draw(two.access());
    EXPECT_EQ(one.calls().size(), 2u);
    EXPECT_EQ(two.calls().size(), 1u);
    ASSERT_EQ(misuse().size(), 1u);
    EXPECT_EQ(misuse()[0],
              "MasterGizmo draw: drew through the access of an earlier draw (quad) after that "
              "draw had returned");
}

// A start or an up with no press is refused under FailCall: the module
// never sees it, and start answers -1.
TEST_F(GizmoProxyTest, StrictRefusesAStartAndAnUpWithNoPress) {
    GizmoProxy proxy(wellBehaved(), &state, Checking::Strict, &host);
    EXPECT_EQ(proxy.start(&event), -1);
    proxy.up(&event);
    EXPECT_EQ(state.calls, 0);
    ASSERT_EQ(misuse().size(), 2u);
    EXPECT_EQ(misuse()[0].find("MasterGizmo start: no press"), 0u) << misuse()[0];
    EXPECT_EQ(misuse()[1].find("MasterGizmo up: no press"), 0u) << misuse()[1];
}

// The policy apart from the level: under Record a misused call is named
// all the same, and the module sees it and answers for itself.
TEST_F(GizmoProxyTest, UnderRecordAMisusedCallIsNamedAndPassedOn) {
    GizmoProxy proxy(wellBehaved(), &state, Checking::Strict, &host,
                     hostsim::OnViolation::Record);
    EXPECT_EQ(proxy.onViolation(), hostsim::OnViolation::Record);
    proxy.down(&event);
    const int before = state.calls;
    EXPECT_EQ(proxy.adjust(&event, 1), 1);  // the module's answer
    EXPECT_EQ(state.calls, before + 1);
    ASSERT_EQ(misuse().size(), 1u);
    EXPECT_EQ(misuse()[0].find("MasterGizmo adjust: no drag was started"), 0u) << misuse()[0];
    EXPECT_EQ(proxy.lastFailure(), misuse()[0]);
}

// One finding per draw: a draw with an infinite and a NaN position gives
// one, the same draw again a second, each naming the first bad position.
TEST_F(GizmoProxyTest, ADrawWithTwoBadPositionsGivesOneFindingEachTime) {
    GizmoFuncs g = wellBehaved();
    g.draw = [](void *inst, CustomObjAccess *access) {
        fake(inst);
        drawQuad(access, INFINITY);
        drawQuad(access, NAN);
    };
    GizmoProxy proxy(g, &state, Checking::Strict, &host);
    DrawRecorder recorder;
    const std::string finding =
        "MasterGizmo draw: quad at a position that is not a finite number: (inf, 0, 0)";
    proxy.draw(recorder.access());
    ASSERT_EQ(misuse().size(), 1u);
    EXPECT_EQ(misuse()[0], finding);
    proxy.draw(recorder.access());
    ASSERT_EQ(misuse().size(), 2u);
    EXPECT_EQ(misuse()[1], finding);
    // Both draws reached the caller's access whole.
    EXPECT_EQ(recorder.calls().size(), 4u);
}

// ------------------------------------------------ a gizmo that keeps it

// The same calls through a Plain and a Strict proxy give the same answers,
// positions and drawing, and Strict records nothing.
TEST_F(GizmoProxyTest, AWellBehavedGizmoLooksTheSameThroughEitherLevel) {
    struct Seen {
        std::vector<int> answers;
        std::vector<double> positions;
        std::vector<DrawKind> drawn;
        int calls = 0;
        std::string help;
    };
    auto play = [this](Checking checking) {
        Fake f;
        GizmoProxy p(wellBehaved(), &f, checking, &host);
        Seen seen;
        DrawRecorder r;
        p.draw(r.access());
        for (const DrawCall &c : r.calls()) seen.drawn.push_back(c.kind);
        seen.answers.push_back(p.count(&event));
        for (int i = -1; i <= 2; ++i) {
            double pos[3] = {-1, -1, -1};
            seen.answers.push_back(p.handle(&event, i, pos));
            seen.positions.insert(seen.positions.end(), pos, pos + 3);
        }
        // A handle press with two steps, then one the gizmo moves itself.
        seen.answers.push_back(p.down(&event));
        seen.answers.push_back(p.start(&event));
        seen.answers.push_back(p.adjust(&event, 1));
        seen.answers.push_back(p.adjust(&event, 1));
        p.up(&event);
        f.downAnswer = 1;
        seen.answers.push_back(p.down(&event));
        p.move(&event);
        p.up(&event);
        seen.answers.push_back(p.dirty());
        seen.help = p.help(&event);
        p.done();
        seen.calls = f.calls;
        return seen;
    };
    const Seen plain = play(Checking::Plain);
    const Seen strict = play(Checking::Strict);
    EXPECT_TRUE(misuse().empty()) << firstMisuse();
    EXPECT_EQ(strict.answers, plain.answers);
    EXPECT_EQ(strict.positions, plain.positions);
    EXPECT_EQ(strict.drawn, plain.drawn);
    EXPECT_EQ(strict.help, "help");
    EXPECT_EQ(plain.positions[3], 0);  // handle 0 written, the others left alone
    EXPECT_EQ(plain.positions[0], -1);
    EXPECT_EQ(plain.calls, 17);
    // Strict asks for the count before each handle: the indices it judges.
    EXPECT_EQ(strict.calls, plain.calls + 4);
}

// The module sees the members the caller's access has; a dispData that is
// not the proxy's is still judged by the caller's access.
TEST_F(GizmoProxyTest, StrictDrawMirrorsTheCallersAccess) {
    GizmoFuncs g = wellBehaved();
    g.draw = [](void *inst, CustomObjAccess *access) {
        Fake &f = fake(inst);
        f.kept = access;
        if (access->setColor) {
            const float red[4] = {1, 0, 0, 1};
            access->setColor(&f, red);  // not a drawing context
        }
        if (access->quad) drawQuad(access, 1);
    };
    GizmoProxy proxy(g, &state, Checking::Strict, &host);
    DrawRecorder recorder(3);
    CustomObjAccess partial = *recorder.access();
    partial.quad = nullptr;
    proxy.draw(&partial);
    ASSERT_NE(state.kept, nullptr);
    EXPECT_EQ(state.kept->view, 3);
    EXPECT_EQ(state.kept->quad, nullptr);
    EXPECT_TRUE(recorder.calls().empty());
    ASSERT_EQ(misuse().size(), 1u);
    EXPECT_EQ(misuse()[0], "draw: setColor: dispData is not a drawing context of this host");
}

}  // namespace
