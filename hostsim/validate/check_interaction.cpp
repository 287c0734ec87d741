// Interaction: seeded presses on every handle of random banks, driven
// through the gizmo's own functions the way a host drives them (`down`,
// then `move` steps or `start` and `adjust` steps on a handle the check
// chooses, then `up`), each step held against a small model of what the
// press must do:
//   - a knob writes the value its drag formula gives into the key at the
//     bank's current time (or makes that key when the bank keys
//     automatically), on the bound channel and nowhere else;
//   - the arrows send "GoToFrame" for the previous or next key, and
//     nothing when there is none;
//   - the collapse button toggles once per press, the resize button keeps
//     the smallest width, move and resize follow the displacement from the
//     start values the press captured;
//   - the graph-editor button opens the first slider's envelope and adds
//     the others';
//   - no step allocates, misuses the host or hands it a number that is not
//     finite;
//   - after every step the first index past the last is asked for as a
//     handle: no handle there, no position written (the session's strict
//     proxy judges every gizmo call, see session/gizmo_proxy.h).
// Banks: 0 to 8 sliders, some unbound, some on channels without an
// envelope, empty and inverted ranges, automatic keying on and off, scene
// times on keys and between them. Displacements: none, small, large and
// negative. Presses on and off the title strip, clicks without motion.
#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "hostsim/picture/draw_recorder.h"
#include "hostsim/services/viewports.h"
#include "hostsim/validate/alloc_intercept.h"
#include "hostsim/validate/binding_model.h"
#include "hostsim/validate/draw_check.h"
#include "hostsim/validate/module_host.h"
#include "hostsim/validate/random_world.h"
#include "hostsim/world/scene.h"

namespace hostsim {
namespace validate {

namespace {

// The bank's flag bits the interaction reads (they travel in the record).
constexpr int32_t AUTO_KEY = 0x01;
constexpr int32_t UNCLAMPED = 0x02;
// The smallest width a resize leaves on a bank made by create and load.
constexpr double MIN_WIDTH = 256;

const char *const kindNames[] = {"knob", "previous-key arrow", "next-key arrow"};
const char *const titleNames[] = {"resize button", "move button", "collapse button",
                                  "graph-editor button"};

// Two doubles the same up to the rounding of a different but equivalent
// order of operations.
bool near(double a, double b) {
    if (a == b) return true;
    return fabs(a - b) <= 1e-9 * std::max({1.0, fabs(a), fabs(b)});
}

std::string num(double v) {
    char text[40];
    snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The model's view of the bank: what the press protocol reads and writes.
struct BankModel {
    double x = 0, y = 0, width = 0;
    int32_t collapsed = 0;
    int32_t flags = 0;
    double labelWidth = 0;
    double trackLength = 0.1;
    double viewW = 0, viewH = 0;
    // Start values a press captures.
    bool latch = false, collapseLatch = false;
    double moveX = 0, moveY = 0, dragWidth = 0, dragValue = 0;
    struct Slider {
        HostChannel channel = nullptr;
        double rangeMin = 0, rangeMax = 0;
    };
    std::vector<Slider> sliders;

    int count() const { return static_cast<int>(sliders.size()); }

    // The layout pass of a draw.
    void layout() {
        if (x < 0) x = 0;
        if (y < 0) y = 0;
        if (x + 16 > viewW) x = viewW - 16;
        if (y + 16 > viewH) y = viewH - 16;
        trackLength = width - 40 - labelWidth - 90;
        if (trackLength <= 0) trackLength = 0.1;
    }
    void moveBy(int dx, int dy) {
        x = moveX + dx;
        y = moveY + dy;
        if (x + 16 > viewW) x = viewW;
        if (y + 16 > viewH) y = viewH;
    }
};

// Previous and next key times of the interaction's key walk.
double previousKeyTime(const std::vector<KeyValue> &keys, double t) {
    double before = t;
    for (const KeyValue &k : keys) {
        if (k.time >= t) return before;
        before = k.time;
    }
    return before;
}
double nextKeyTime(const std::vector<KeyValue> &keys, double t) {
    for (const KeyValue &k : keys)
        if (k.time > t) return k.time;
    return t;
}

class InteractionCheck {
public:
    explicit InteractionCheck(CheckContext &ctx) : ctx_(ctx), mh_(ctx) {}

    void run() {
        ctx_.phase("opening the module");
        if (!mh_.open()) return;
        buildScene();
        const long sessions = ctx_.scaled(60);
        for (long s = 0; s < sessions; ++s)
            if (!session(s)) return;
        ctx_.phase("shutting the host down");
        mh_.finish();
    }

private:
    Scene &scene() { return mh_.scene(); }

    // The random scene, more keys at times on and off whole frames, and
    // channels without an envelope that a path still finds.
    void buildScene() {
        channels_ = buildRandomScene(ctx_, scene(), SceneShape{});
        for (HostChannel c : channels_)
            if (ctx_.chance(60))
                for (int k = ctx_.pick(5); k > 0; --k) {
                    double t = ctx_.pick(90) / 30.0;
                    if (ctx_.chance(25)) t += 0.013;
                    scene().setKey(scene().channelEnvelope(c), t, ctx_.pick(2001) / 500.0 - 2.0);
                }
        HostChanGroup bare = scene().addGroup(nullptr, "Bare");
        for (int i = 0; i < 3; ++i) {
            const std::string name = "Loose" + std::to_string(i);
            HostChannel c = scene().addChannel(bare, name.c_str(), CHANNEL_TYPE_NUMBER, false);
            if (resolvePath(scene(), channelPath(scene(), c)) == c) channels_.push_back(c);
        }
        scene().notifyItemsChanged();
    }

    BankRecordDesc randomRecord() {
        BankShape shape;
        shape.sliders = ctx_.pick(9);
        BankRecordDesc desc = randomBank(ctx_, scene(), channels_, shape);
        desc.bankFlags = static_cast<int32_t>(ctx_.bits32()) & ~0x20;
        desc.collapsed = ctx_.chance(70) ? 0 : ctx_.chance(70) ? 1 : 2;
        static const float widths[] = {256, 300, 400.5f, 640, 100, 1e5f};
        desc.width = widths[ctx_.pick(6)];
        desc.x = static_cast<int16_t>(ctx_.pick(700) - 30);
        desc.y = static_cast<int16_t>(ctx_.pick(500) - 30);
        static const float ranges[][2] = {{-1, 1}, {0, 1},     {0, 0},      {1, -1},
                                          {2, 2},  {-50, 50}, {-1e6f, 1e6f}, {0, 1e-3f}};
        for (BankRecordSlider &s : desc.sliders) {
            const float *r = ranges[ctx_.pick(8)];
            s.rangeMin = r[0];
            s.rangeMax = r[1];
        }
        return desc;
    }

    // One bank from a random record and a series of presses on it.
    bool session(long s) {
        const BankRecordDesc desc = randomRecord();
        InstanceRecord record = recordOf(desc);
        record.server = mh_.server();
        viewSize(s);
        ctx_.phase("session " + std::to_string(s) + ": measuring the labels");
        if (!measureLabels(desc)) return false;

        ctx_.phase("session " + std::to_string(s) + ": loading the bank");
        bank_ = mh_.createLoaded(record);
        if (!bank_) return false;
        gizmo_ = mh_.gizmo(bank_);
        if (!gizmo_) return false;
        BindingModel binding(scene());
        binding.load(desc);
        m_.x = desc.x;
        m_.y = desc.y;
        m_.width = desc.width;
        m_.collapsed = desc.collapsed;
        m_.flags = desc.bankFlags;
        m_.sliders.clear();
        for (size_t i = 0; i < desc.sliders.size(); ++i) {
            BankModel::Slider slider;
            slider.channel = binding.sliders()[i].channel;
            slider.rangeMin = desc.sliders[i].rangeMin;
            slider.rangeMax = desc.sliders[i].rangeMax;
            m_.sliders.push_back(slider);
        }
        m_.layout();  // load derives the track as a layout pass does
        setTime();

        const int presses = 4 + ctx_.pick(12);
        for (int p = 0; p < presses; ++p) {
            where_ = "session " + std::to_string(s) + ", press " + std::to_string(p);
            if (ctx_.chance(20)) setTime();
            if (!press()) return false;
            ctx_.add(COUNT_PRESSES);
        }
        ctx_.add(COUNT_SEQUENCES);
        ctx_.phase("session " + std::to_string(s) + ": destroying the bank");
        if (!mh_.destroy(bank_)) return false;
        bank_ = nullptr;
        return mh_.noLeak("after an interaction session's bank was destroyed");
    }

    void viewSize(long s) {
        static const int sizes[][2] = {{640, 480}, {400, 800}, {1024, 300}, {200, 200}};
        const int *size = sizes[s % 4];
        mh_.host().viewports().reset(size[0], size[1]);
        m_.viewW = size[0];
        m_.viewH = size[1];
    }

    // The width of the widest label, read from the track of an expanded
    // copy of the bank: trackX = x + 20 + labelWidth.
    bool measureLabels(BankRecordDesc desc) {
        m_.labelWidth = 0;
        if (desc.sliders.empty()) return true;
        desc.collapsed = 0;
        desc.x = 0;
        desc.y = 0;
        InstanceRecord record = recordOf(desc);
        record.server = mh_.server();
        void *probe = mh_.createLoaded(record);
        if (!probe) return false;
        GizmoProxy *g = mh_.gizmo(probe);
        if (!g) return false;
        DrawRecorder recorder(0);
        g->draw(recorder.access());
        bool found = false;
        for (const DrawCall &call : recorder.calls())
            if (call.kind == DrawKind::Line) {
                m_.labelWidth = call.pos[0][0] - 20;
                found = true;
                break;
            }
        if (!found) return ctx_.fail("an expanded bank with sliders drew no slider track");
        return mh_.destroy(probe);
    }

    // A time change, on a key of a bound slider or between keys.
    void setTime() {
        double t = ctx_.pick(100) / 30.0;
        if (ctx_.chance(50))
            for (const BankModel::Slider &s : m_.sliders) {
                HostEnvelope env = s.channel ? scene().channelEnvelope(s.channel) : nullptr;
                const std::vector<KeyValue> keys =
                    env ? scene().keys(env) : std::vector<KeyValue>{};
                if (!keys.empty()) {
                    t = keys[static_cast<size_t>(ctx_.pick(static_cast<int>(keys.size())))].time;
                    break;
                }
            }
        else if (ctx_.chance(30))
            t += 0.5 / 30.0;
        scene().setTime(t);
    }

    int displacement() {
        switch (ctx_.pick(6)) {
            case 0:
                return 0;
            case 1:
                return ctx_.pick(21) - 10;
            case 2:
            case 3:
                return ctx_.pick(601) - 300;
            case 4:
                return ctx_.chance(50) ? 1000000 : -1000000;
            default:
                return ctx_.pick(4001) - 2000;
        }
    }

    // A pixel on the title strip, on its edge, on a button, on the body or
    // outside the bank; `onStrip` tells whether `down` must answer 1.
    void pressPixel(double *px, double *py) {
        const double x = m_.x, y = m_.y, w = m_.width;
        switch (ctx_.pick(7)) {
            case 0:
            case 1:
            case 2: {
                const int room = static_cast<int>(std::min(std::max(w - 66, 1.0), 2000.0));
                *px = floor(x) + 17 + ctx_.pick(room);
                *py = floor(y) + 1 + ctx_.pick(15);
                return;
            }
            case 3:  // the strip's left edge, then the buttons
                *px = ctx_.chance(50) ? x + 16 : x + w - 48 + ctx_.pick(48);
                *py = y + 8;
                return;
            case 4:  // the title bar's top edge and bottom edge
                *px = x + 50;
                *py = ctx_.chance(50) ? y : y + 16;
                return;
            case 5:  // the body
                *px = x + ctx_.pick(static_cast<int>(std::min(std::max(w, 1.0), 2000.0)));
                *py = y + 20 + ctx_.pick(200);
                return;
            default:
                *px = ctx_.pick(static_cast<int>(m_.viewW));
                *py = ctx_.pick(static_cast<int>(m_.viewH));
                return;
        }
    }

    ToolEvent event(double px, double py, int dx, int dy) {
        ToolEvent e{};
        mh_.host().viewports().unproject(0, px, py, 0.0, e.pos);
        e.dx = dx;
        e.dy = dy;
        e.view = 0;
        return e;
    }

    // One press: a redraw first (the host redraws before the user acts),
    // then down, its moves or handle steps, and up.
    bool press() {
        ctx_.phase(where_ + ": redrawing");
        if (!drawAndJudge(ctx_, mh_, bank_, 0, where_)) return false;
        m_.layout();
        if (!positionsAgree("after a draw")) return false;

        double px, py;
        pressPixel(&px, &py);
        const bool onStrip =
            m_.x + 16 < px && px < m_.x + m_.width - 48 && m_.y < py && py < m_.y + 16;
        const std::string at = " at pixel (" + num(px) + ", " + num(py) + ")";
        ctx_.phase(where_ + ": down" + at);
        ToolEvent e = event(px, py, 0, 0);
        const long before = intercept::calls();
        const int took = gizmo_->down(&e);
        m_.latch = false;
        m_.collapseLatch = false;
        if (!judgeCall("down" + at, before)) return false;
        if (took != (onStrip ? 1 : 0))
            return ctx_.fail(where_ + ": down" + at + " on a bank at (" + num(m_.x) + ", " +
                             num(m_.y) + ") " + num(m_.width) + " wide answered " +
                             std::to_string(took) + ", expected " + (onStrip ? "1" : "0"));
        const int steps = ctx_.chance(15) ? 0 : 1 + ctx_.pick(5);
        if (took == 1) {
            for (int k = 0; k < steps; ++k) {
                const int dx = displacement(), dy = displacement();
                const std::string what = "move step " + std::to_string(k) + " by (" +
                                         std::to_string(dx) + ", " + std::to_string(dy) + ")";
                ctx_.phase(where_ + ": " + what);
                ToolEvent m = event(px + dx, py + dy, dx, dy);
                const long b = intercept::calls();
                gizmo_->move(&m);
                if (!m_.latch) {
                    m_.moveX = m_.x;
                    m_.moveY = m_.y;
                    m_.latch = true;
                }
                m_.moveBy(dx, dy);
                if (!judgeCall(what, b) || !positionsAgree("after " + what)) return false;
            }
        } else {
            const int n = m_.count();
            const int handle = ctx_.chance(3) ? 3 * n + 4 + ctx_.pick(3) : ctx_.pick(3 * n + 4);
            ctx_.phase(where_ + ": start");
            ToolEvent s = event(px, py, 0, 0);
            const long b = intercept::calls();
            const int started = gizmo_->start(&s);
            m_.latch = false;
            if (!judgeCall("start", b)) return false;
            if (started != 0)
                return ctx_.fail(where_ + ": start answered " + std::to_string(started));
            for (int k = 0; k < steps; ++k)
                if (!adjust(handle, k, px, py)) return false;
        }
        ctx_.phase(where_ + ": up");
        ToolEvent u = event(px, py, 0, 0);
        const long b = intercept::calls();
        gizmo_->up(&u);
        m_.latch = false;
        if (!judgeCall("up", b)) return false;
        if (gizmo_->dirty() != 1)
            return ctx_.fail(where_ + ": dirty answers " + std::to_string(gizmo_->dirty()) +
                             " after a press, expected 1");
        return savedAgrees();
    }

    std::string handleName(int h) const {
        const int n = m_.count();
        if (h < 3 * n)
            return std::string(kindNames[h % 3]) + " of slider " + std::to_string(h / 3);
        if (h < 3 * n + 4) return titleNames[h - 3 * n];
        return "handle " + std::to_string(h) + " (there are " + std::to_string(3 * n + 4) + ")";
    }

    // What every envelope of the bank's channels holds now.
    std::vector<std::vector<KeyValue>> allKeys() {
        std::vector<std::vector<KeyValue>> all;
        for (const BankModel::Slider &s : m_.sliders) {
            HostEnvelope env = s.channel ? scene().channelEnvelope(s.channel) : nullptr;
            all.push_back(env ? scene().keys(env) : std::vector<KeyValue>{});
        }
        return all;
    }

    // One adjust step of handle `h`, the model's prediction made first.
    bool adjust(int h, int k, double px, double py) {
        const int n = m_.count();
        const int dx = displacement(), dy = ctx_.chance(70) ? 0 : displacement();
        const std::string what = handleName(h) + " step " + std::to_string(k) + " by (" +
                                 std::to_string(dx) + ", " + std::to_string(dy) + ")";
        ctx_.phase(where_ + ": " + what);
        const double time = scene().time();
        std::vector<std::vector<KeyValue>> keys = allKeys();
        std::vector<std::string> commands;  // the command lines expected, in order
        std::vector<HostEnvelope> added;    // envelopes of "GE_SetEnvID", in order
        HostEnvelope opened = nullptr;
        double newTime = time;

        if (h >= 3 * n && !m_.latch) {
            m_.moveX = m_.x;
            m_.moveY = m_.y;
            m_.dragWidth = m_.width;
            m_.latch = true;
        }
        if (h < 3 * n) {
            const size_t i = static_cast<size_t>(h / 3);
            const BankModel::Slider &slider = m_.sliders[i];
            HostEnvelope env = slider.channel ? scene().channelEnvelope(slider.channel) : nullptr;
            if (env) {
                std::vector<KeyValue> &on = keys[i];
                if (h % 3 == 0) {
                    const double value = scene().evaluate(env, time);
                    const double u = (slider.rangeMax - slider.rangeMin) / m_.trackLength;
                    if (!m_.latch) {
                        m_.dragValue = value + dx * u / m_.trackLength;
                        m_.latch = true;
                    }
                    double v = m_.dragValue + dx * u;
                    if (!(m_.flags & UNCLAMPED)) {
                        if (v < slider.rangeMin)
                            v = slider.rangeMin;
                        else if (v > slider.rangeMax)
                            v = slider.rangeMax;
                    }
                    auto at = std::find_if(on.begin(), on.end(), [&](const KeyValue &kv) {
                        return fabs(kv.time - time) <= Scene::KEY_TIME_TOLERANCE;
                    });
                    if (at != on.end())
                        at->value = v;
                    else if (m_.flags & AUTO_KEY)
                        on.insert(std::upper_bound(on.begin(), on.end(), time,
                                                   [](double t, const KeyValue &kv) {
                                                       return t < kv.time;
                                                   }),
                                  KeyValue{time, v});
                } else {
                    const double t = h % 3 == 1 ? previousKeyTime(on, time) : nextKeyTime(on, time);
                    if (h % 3 == 1 ? time > t : t > time) {
                        const int frame = static_cast<int>(t * scene().framesPerSecond() + 0.5);
                        commands.push_back("GoToFrame " + std::to_string(frame));
                        newTime = frame / scene().framesPerSecond();
                    }
                }
            }
        } else if (h == 3 * n) {
            if (dx != 0) {
                m_.width = m_.dragWidth + dx;
                if (m_.width < MIN_WIDTH) m_.width = MIN_WIDTH;
            }
        } else if (h == 3 * n + 1) {
            m_.moveBy(dx, dy);
        } else if (h == 3 * n + 2) {
            if (!m_.collapseLatch) {
                m_.collapseLatch = true;
                m_.collapsed = m_.collapsed == 1 ? 0 : 1;
            }
        } else if (h == 3 * n + 3) {
            for (int i = 0; i < n; ++i) {
                HostChannel c = m_.sliders[static_cast<size_t>(i)].channel;
                HostEnvelope env = c ? scene().channelEnvelope(c) : nullptr;
                if (i == 0 && env) opened = env;
                if (i > 0 && env) added.push_back(env);
            }
        }

        const size_t commandsBefore = scene().commandLog().size();
        const size_t editsBefore = scene().editCalls().size();
        ToolEvent e = event(px + dx, py + dy, dx, dy);
        const long before = intercept::calls();
        const int answer = gizmo_->adjust(&e, h);
        // A step that moves the clock runs every bank's time change inside
        // it; what that allocates is the hot-path check's to judge.
        if (!judgeCall(what, commands.empty() ? before : intercept::calls())) return false;
        if (answer != h)
            return ctx_.fail(where_ + ": adjust of " + what + " answered " +
                             std::to_string(answer));

        // The keys of every channel of the bank.
        const std::vector<std::vector<KeyValue>> now = allKeys();
        for (size_t i = 0; i < now.size(); ++i) {
            for (const KeyValue &kv : now[i])
                if (!isfinite(kv.time) || !isfinite(kv.value))
                    return ctx_.fail(where_ + ": after " + what + " slider " + std::to_string(i) +
                                     "'s channel holds a key (" + num(kv.time) + ", " +
                                     num(kv.value) + ") that is not finite");
            const std::string d = keyDifference(keys[i], now[i]);
            if (!d.empty())
                return ctx_.fail(where_ + ": after " + what + " at time " + num(time) +
                                 ", slider " + std::to_string(i) + "'s channel " + d);
        }
        // The commands sent, graph-editor lines judged by the envelope they name.
        const std::vector<CommandRecord> &log = scene().commandLog();
        std::vector<std::string> sent;
        for (size_t c = commandsBefore; c < log.size(); ++c) sent.push_back(log[c].line);
        if (!added.empty() || opened) {
            if (sent.size() != added.size())
                return ctx_.fail(where_ + ": " + what + " sent " + std::to_string(sent.size()) +
                                 " command(s), expected " + std::to_string(added.size()) +
                                 " \"GE_SetEnvID\" lines");
            for (size_t c = 0; c < added.size(); ++c) {
                const CommandRecord &r = log[commandsBefore + c];
                long long id = 0, flag = -1;
                if (sscanf(r.line.c_str(), "GE_SetEnvID %lld %lld", &id, &flag) != 2 ||
                    scene().envelopeFromLow32(static_cast<uint32_t>(id)) != added[c] ||
                    flag != 1)
                    return ctx_.fail(where_ + ": " + what + " sent \"" + r.line +
                                     "\", expected \"GE_SetEnvID\" with slider envelope " +
                                     std::to_string(c + 1) + " and the flag 1");
            }
        } else if (sent != commands) {
            std::string got, expected;
            for (const std::string &c : sent) got += " \"" + c + "\"";
            for (const std::string &c : commands) expected += " \"" + c + "\"";
            return ctx_.fail(where_ + ": at time " + num(time) + ", " + what + " sent" +
                             (got.empty() ? " nothing" : got) + ", expected" +
                             (expected.empty() ? " nothing" : expected));
        }
        const std::vector<EditCall> &edits = scene().editCalls();
        const size_t editCount = edits.size() - editsBefore;
        if (editCount != (opened ? 1u : 0u) ||
            (opened && (edits.back().envelope != opened || edits.back().group ||
                        edits.back().flags != 0 || edits.back().data != bank_)))
            return ctx_.fail(where_ + ": " + what + " opened the graph editor " +
                             std::to_string(editCount) + " time(s)" +
                             (opened ? ", expected once on slider 0's envelope with the bank"
                                     : ", expected not at all"));
        if (!near(scene().time(), newTime))
            return ctx_.fail(where_ + ": after " + what + " the scene time is " +
                             num(scene().time()) + ", expected " + num(newTime));
        ctx_.add(COUNT_HANDLE_STEPS);
        return positionsAgree("after " + what);
    }

    // "" when the keys are as expected, else what differs.
    static std::string keyDifference(const std::vector<KeyValue> &expected,
                                     const std::vector<KeyValue> &got) {
        for (size_t k = 0; k < std::max(expected.size(), got.size()); ++k) {
            if (k >= got.size())
                return "lacks the key (" + num(expected[k].time) + ", " + num(expected[k].value) +
                       ")";
            if (k >= expected.size())
                return "holds a key (" + num(got[k].time) + ", " + num(got[k].value) +
                       ") it should not";
            if (!near(expected[k].time, got[k].time) || !near(expected[k].value, got[k].value))
                return "holds the key (" + num(got[k].time) + ", " + num(got[k].value) +
                       "), expected (" + num(expected[k].time) + ", " + num(expected[k].value) +
                       ")";
        }
        return "";
    }

    // A gizmo call allocated nothing and misused nothing.
    bool judgeCall(const std::string &what, long callsBefore) {
        const long made = intercept::calls() - callsBefore;
        if (made)
            return ctx_.fail(where_ + ": " + what + " made " + std::to_string(made) +
                             " allocation call(s)");
        return mh_.noMisuse("in " + where_ + ", " + what);
    }

    // The pixel position of handle `h`, through the host's viewport.
    bool handlePixel(int h, double *px, double *py) {
        ToolEvent e = event(0, 0, 0, 0);
        double pos[3] = {NAN, NAN, NAN};
        const int answer = gizmo_->handle(&e, h, pos);
        // What the host holds against the call (a position that is not a
        // number, one left unwritten) is the finding, before what it gave.
        if (!mh_.noMisuse("in " + where_ + ", handle " + std::to_string(h))) return false;
        double depth;
        if (answer != h + 1 || !isfinite(pos[0]) || !isfinite(pos[1]) || !isfinite(pos[2]))
            return ctx_.fail(where_ + ": handle " + std::to_string(h) + " answered " +
                             std::to_string(answer) + " with (" + num(pos[0]) + ", " +
                             num(pos[1]) + ", " + num(pos[2]) + ")");
        mh_.host().viewports().project(0, pos, px, py, &depth);
        return true;
    }

    // The bank's place and width as its handles show them, and the track
    // end as the arrows show it, against the model.
    bool positionsAgree(const std::string &when) {
        const int n = m_.count();
        ToolEvent e = event(0, 0, 0, 0);
        if (gizmo_->count(&e) != 3 * n + 4)
            return ctx_.fail(where_ + ": count answered " +
                             std::to_string(gizmo_->count(&e)) + " " + when + ", expected " +
                             std::to_string(3 * n + 4));
        // The first index past the last is no handle: the host's proxy fails
        // an answer of a handle for it and any write of its position.
        double past[3] = {0, 0, 0};
        gizmo_->handle(&e, 3 * n + 4, past);
        if (!mh_.noMisuse("in " + where_ + ", handle " + std::to_string(3 * n + 4) + " " + when))
            return false;
        double mx, my, rx, ry;
        if (!handlePixel(3 * n + 1, &mx, &my) || !handlePixel(3 * n, &rx, &ry)) return false;
        if (!near(mx, m_.x + 8) || !near(my, m_.y + 8) || !near(rx, m_.x + m_.width - 8))
            return ctx_.fail(where_ + ": " + when + " the bank is at (" + num(mx - 8) + ", " +
                             num(my - 8) + ") " + num(rx - mx + 16) + " wide, expected (" +
                             num(m_.x) + ", " + num(m_.y) + ") " + num(m_.width) + " wide");
        return true;
    }

    // What the bank saves agrees with the model's collapse state and width.
    bool savedAgrees() {
        ctx_.phase(where_ + ": saving");
        const InstanceRecord saved = mh_.save(bank_);
        if (saved.values.size() < 6) return ctx_.fail(where_ + ": the bank saved a short record");
        const RecordValue expectedCollapsed = RecordValue::i4(m_.collapsed);
        const RecordValue expectedWidth = RecordValue::fp(static_cast<float>(m_.width));
        if (!(saved.values[4] == expectedCollapsed))
            return ctx_.fail(where_ + ": after the press the bank saves collapsed " +
                             std::to_string(static_cast<int32_t>(saved.values[4].bits)) +
                             ", expected " + std::to_string(m_.collapsed));
        if (!(saved.values[5] == expectedWidth))
            return ctx_.fail(where_ + ": after the press the bank saves another width than " +
                             num(m_.width));
        return mh_.noMisuse("saving after " + where_);
    }

    CheckContext &ctx_;
    ModuleHost mh_;
    std::vector<HostChannel> channels_;
    BankModel m_;
    void *bank_ = nullptr;
    GizmoProxy *gizmo_ = nullptr;
    std::string where_;
};

void checkInteraction(CheckContext &ctx) {
    InteractionCheck(ctx).run();
}

}  // namespace

// From level 1: a tenth of a second there, and the smoke run must find a knob
// that keys the wrong frame (the planted faults of validate_test.cpp).
VALIDATE_CHECK(
    90, "interaction", 1,
    "seeded presses on every gizmo handle against a model of keys, arrows, move, resize and "
    "collapse",
    checkInteraction);

}  // namespace validate
}  // namespace hostsim
