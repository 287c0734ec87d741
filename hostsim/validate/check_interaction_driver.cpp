/*
 * Draws an interaction run's input from one random stream, ctx_, so adding, removing or reordering
 * a draw changes what later calls pick. buildScene makes the channels that randomRecord binds.
 * viewSize and measureLabels then put into the BankModel the view size and label width that its
 * layout works from. The remaining methods make single steps: setTime places the clock,
 * pressPixel, displacement and chooseHandle choose a gesture, and event turns it into the
 * ToolEvent a gizmo call takes.
 */
#include "hostsim/validate/check_interaction_driver.h"

#include <math.h>

#include <algorithm>
#include <string>

#include "hostsim/module_adapter/path_rules.h"
#include "hostsim/picture/draw_recorder.h"
#include "hostsim/services/viewports.h"
#include "hostsim/validate/random_world.h"
#include "hostsim/world/scene.h"

namespace hostsim {
namespace validate {

std::vector<HostChannel> InteractionDriver::buildScene() {
    std::vector<HostChannel> channels = buildRandomScene(ctx_, scene(), SceneShape{});
    for (HostChannel c : channels)
        if (ctx_.chance(60))
            for (int k = ctx_.pick(5); k > 0; --k) {
                // Times are whole thirtieths of a second from 0 to 89/30, so a draw of 45 gives
                // 1.5.
                double t = ctx_.pick(90) / 30.0;
                // The shift of 0.013 is less than half of 1/30, so the key lies between two frames
                // and rounding to the nearest frame at 30 per second drops the shift.
                if (ctx_.chance(25)) t += 0.013;
                scene().setKey(scene().channelEnvelope(c), t, ctx_.pick(2001) / 500.0 - 2.0);
            }
    // These channels lead the model into its branches for a bound slider with no envelope, where a
    // knob or arrow must change nothing.
    HostChanGroup bare = scene().addGroup(nullptr, "Bare");
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Loose" + std::to_string(i);
        HostChannel c = scene().addChannel(bare, name.c_str(), CHANNEL_TYPE_NUMBER, false);
        // Offered only when its own path leads back to this very channel, since another item could
        // answer to the same path.
        if (resolvePath(scene(), channelPath(scene(), c)) == c) channels.push_back(c);
    }
    scene().notifyItemsChanged();
    return channels;
}

BankRecordDesc InteractionDriver::randomRecord(const std::vector<HostChannel> &channels) {
    BankShape shape;
    shape.sliders = ctx_.pick(9);
    BankRecordDesc desc = randomBank(ctx_, scene(), channels, shape);
    // A collapse latch the record brings would be cleared by the first down anyway.
    desc.bankFlags = static_cast<int32_t>(ctx_.bits32()) & ~RECORD_BANK_COLLAPSE_LATCH;
    // The 2 is there because a state other than 0 and 1 must load and save too; the model's
    // collapse button turns it into 1.
    desc.collapsed = ctx_.chance(70) ? 0 : ctx_.chance(70) ? 1 : 2;
    // 1e5 is far wider than the largest viewport here, 1024, and 400.5 catches a width cut to a
    // whole number.
    static const float widths[] = {256, 300, 400.5f, 640, 100, 1e5f};
    desc.width = widths[ctx_.pick(6)];
    // x runs from -30 to 669 and y from -30 to 469, so both the low and the high clamps of
    // BankModel::layout get work.
    desc.x = static_cast<int16_t>(ctx_.pick(700) - 30);
    desc.y = static_cast<int16_t>(ctx_.pick(500) - 30);
    // Empty ranges such as {2, 2} make a knob's value per pixel 0, and the reversed {1, -1} makes
    // the order of the clamp tests matter.
    static const float ranges[][2] = {{-1, 1}, {0, 1},    {0, 0},        {1, -1},
                                      {2, 2},  {-50, 50}, {-1e6f, 1e6f}, {0, 1e-3f}};
    for (BankRecordSlider &s : desc.sliders) {
        const float *r = ranges[ctx_.pick(8)];
        s.rangeMin = r[0];
        s.rangeMax = r[1];
    }
    return desc;
}

// Sizes cycle with the session, so session 6 gets 1024 by 300; s must not be negative, or the
// remainder would index before the table. Host and model need the same size because the model
// clamps the bank against it.
void InteractionDriver::viewSize(long s, BankModel *m) {
    static const int sizes[][2] = {{640, 480}, {400, 800}, {1024, 300}, {200, 200}};
    const int *size = sizes[s % 4];
    mh_.host().viewports().reset(size[0], size[1]);
    m->viewW = size[0];
    m->viewH = size[1];
}

// The model cannot work out text widths itself, so a temporary bank is created, drawn into a
// recorder and destroyed. The record comes in by value, which keeps the changes below out of the
// caller's bank.
bool InteractionDriver::measureLabels(BankRecordDesc desc, BankModel *m) {
    m->labelWidth = 0;
    if (desc.sliders.empty()) return true;
    // The probe must be expanded to draw tracks, and at x 0 the track's start is just the inset
    // plus the label width.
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
    // The first line drawn is taken for a slider track, so the result depends on the bank drawing
    // no other line before it.
    for (const DrawCall &call : recorder.calls())
        if (call.kind == DrawKind::Line) {
            m->labelWidth = call.pos[0][0] - TRACK_INSET;
            found = true;
            break;
        }
    if (!found) return ctx_.fail("an expanded bank with sliders drew no slider track");
    return mh_.destroy(probe);
}

void InteractionDriver::setTime(const BankModel &m) {
    double t = ctx_.pick(100) / 30.0;
    if (ctx_.chance(50))
        for (const BankModel::Slider &s : m.sliders) {
            HostEnvelope env = s.channel ? scene().channelEnvelope(s.channel) : nullptr;
            const std::vector<KeyValue> keys = env ? scene().keys(env) : std::vector<KeyValue>{};
            // An empty list must be skipped because a key index is drawn from its size. The first
            // slider with keys decides the time; if none has any, the whole-frame time stands.
            if (!keys.empty()) {
                t = keys[static_cast<size_t>(ctx_.pick(static_cast<int>(keys.size())))].time;
                break;
            }
        }
    else if (ctx_.chance(30))
        t += 0.5 / 30.0;
    scene().setTime(t);
}

int InteractionDriver::displacement() {
    switch (ctx_.pick(6)) {
        // A zero displacement is a case of its own: the model's resize button leaves the width
        // alone for it.
        case 0:
            return 0;
        case 1:
            return ctx_.pick(21) - 10;
        case 2:
        case 3:
            return ctx_.pick(601) - 300;
        case 4:
            // Far beyond any viewport, so the clamps on place, width and value must take hold.
            return ctx_.chance(50) ? 1000000 : -1000000;
        default:
            return ctx_.pick(4001) - 2000;
    }
}

void InteractionDriver::pressPixel(const BankModel &m, double *px, double *py) {
    const double x = m.x, y = m.y, w = m.width;
    switch (ctx_.pick(7)) {
        case 0:
        case 1:
        case 2: {
            // Inside the strip, a pixel clear of its edges.
            const double strip = w - (BUTTON_SIZE + RIGHT_BUTTONS_WIDTH + 2);
            // At least 1 keeps the draw valid when the bank is narrower than its buttons, and at
            // most 2000 bounds it for a width of 1e5.
            const int room = static_cast<int>(std::min(std::max(strip, 1.0), 2000.0));
            *px = floor(x) + (BUTTON_SIZE + 1) + ctx_.pick(room);
            *py = floor(y) + 1 + ctx_.pick(static_cast<int>(TITLE_HEIGHT) - 1);
            return;
        }
        // BankModel::onStrip compares strictly, so a pixel exactly on an edge is off the strip.
        case 3:  // the strip's left edge, then the buttons at the right
            *px = ctx_.chance(50) ? x + BUTTON_SIZE
                                  : x + w - RIGHT_BUTTONS_WIDTH +
                                        ctx_.pick(static_cast<int>(RIGHT_BUTTONS_WIDTH));
            *py = y + TITLE_HEIGHT / 2;
            return;
        case 4:  // the title bar's top edge and bottom edge
            *px = x + 50;
            *py = ctx_.chance(50) ? y : y + TITLE_HEIGHT;
            return;
        case 5:  // the body
            *px = x + ctx_.pick(static_cast<int>(std::min(std::max(w, 1.0), 2000.0)));
            *py = y + 20 + ctx_.pick(200);
            return;
        default:
            *px = ctx_.pick(static_cast<int>(m.viewW));
            *py = ctx_.pick(static_cast<int>(m.viewH));
            return;
    }
}

int InteractionDriver::chooseHandle(int sliders) {
    const int count = handleCount(sliders);
    // The rare branch gives count to count + 2, all past the last handle, which a step must
    // ignore.
    return ctx_.chance(3) ? count + ctx_.pick(3) : ctx_.pick(count);
}

ToolEvent InteractionDriver::event(double px, double py, int dx, int dy) {
    ToolEvent e{};
    mh_.host().viewports().unproject(0, px, py, 0.0, e.pos);
    e.dx = dx;
    e.dy = dy;
    e.view = 0;
    return e;
}

}  // namespace validate
}  // namespace hostsim
