// Presses and drags on a drawn bank: moving, resizing and collapsing it,
// setting and keying channel values with the knobs, stepping through keys
// with the arrows and opening the graph editor.
//
// A press runs down, then either move events (the title strip) or start and
// adjust events (a handle), then up. The first drag event of a press
// captures the start values and sets dragLatch; later events work from those
// start values and the event's total displacement.
#include <math.h>

#include "runtime/host_services.h"
#include "gizmo/host_commands.h"
#include "gizmo/bank_gizmo.h"

namespace plinq {

namespace {

HostEnvelope sliderEnvelope(const SliderEntry &slider) {
    const ChannelInfo *channels = hostServices.channelInfo;
    if (!slider.channel || !channels || !channels->channelEnvelope) return nullptr;
    return channels->channelEnvelope(slider.channel);
}

// Time of `key`, or false when the host cannot say.
bool keyTime(const EnvelopeFuncs *env, HostEnvelope envelope, HostEnvKey key, double *time) {
    double t = 0;
    if (!env->keyGet(envelope, key, KEY_TAG_TIME, &t)) return false;
    *time = t;
    return true;
}

bool keyWalkPresent(const EnvelopeFuncs *env) {
    return env && env->nextKey && env->keyGet;
}

// Bank moves have only an upper bound here; the next draw's layout pass
// applies the full clamps.
void moveBank(SliderBank *bank, const ToolEvent *event) {
    bank->x = bank->moveX + event->dx;
    bank->y = bank->moveY + event->dy;
    // To the viewport's edge itself, not a button's width inside it: the
    // next draw's layout pass brings the bank back within the viewport.
    if (bank->x + BUTTON_SIZE > bank->viewW) bank->x = bank->viewW;
    if (bank->y + BUTTON_SIZE > bank->viewH) bank->y = bank->viewH;
}

// Each envelope member is asked for only where it is used: a host that
// lacks one loses that step alone (a knob without createKey still moves
// existing keys, one without keySet still creates missing ones; the arrows
// need only nextKey and keyGet).
void dragKnob(SliderBank *bank, SliderEntry &slider, HostEnvelope envelope, int dx) {
    const EnvelopeFuncs *env = hostServices.envelopes;
    if (!env->findKey) return;  // where a key lies decides between set and create
    // The drag is measured from the channel's value; a host that cannot
    // give it would have the knob key a value never read from the channel.
    if (!env->evaluate) return;
    // The layout pass keeps trackLength above 0; a bank never laid out may not.
    const double track = bank->trackLength > 0 ? bank->trackLength : 0.1;
    const double unitsPerPixel = (slider.rangeMax - slider.rangeMin) / track;
    if (!bank->dragLatch) {
        // A value that is no number shows its knob at the track's start; the
        // drag starts from there rather than keying NaN.
        const double from = isnan(slider.value) ? slider.rangeMin : slider.value;
        // Divided by the track length once more than later steps are, on
        // purpose: the first step moves the value far less than the pointer
        // moved. It is the knob's rule, and the values that saved drags
        // hold follow from it.
        bank->dragValue = from + dx * unitsPerPixel / track;
        bank->dragLatch = 1;
    }
    double v = bank->dragValue + dx * unitsPerPixel;
    if (!(bank->bankFlags & BANK_UNCLAMPED)) {
        if (v < slider.rangeMin)
            v = slider.rangeMin;
        else if (v > slider.rangeMax)
            v = slider.rangeMax;
    }
    if (HostEnvKey key = env->findKey(envelope, bank->currentTime)) {
        if (!env->keySet) return;
        slider.value = v;
        env->keySet(envelope, key, KEY_TAG_VALUE, &v);
    } else if ((bank->bankFlags & BANK_AUTO_KEY) && env->createKey) {
        slider.value = v;
        env->createKey(envelope, bank->currentTime, v);
    }
}

void adjustSlider(SliderBank *bank, const ToolEvent *event, int index) {
    const int i = index / 3;
    SliderEntry &slider = bank->sliders[i];
    slider.flags |= SLIDER_ACTIVE;

    const EnvelopeFuncs *env = hostServices.envelopes;
    HostEnvelope envelope = sliderEnvelope(slider);
    // Without an envelope (or the service that reads one) nothing more happens.
    if (!envelope || !env) return;

    if (!(slider.flags & SLIDER_VALUE_READY) && env->evaluate) {
        slider.value = env->evaluate(envelope, bank->currentTime);
        slider.flags |= SLIDER_VALUE_READY;
    }
    if (bank->currentSlider != i) {
        // A current slider from a damaged scene may lie outside the array.
        if (bank->currentSlider >= 0 && bank->currentSlider < MAX_SLIDERS)
            bank->sliders[bank->currentSlider].flags &= ~SLIDER_ACTIVE;
        bank->currentSlider = i;
    }
    bank->dirty = 1;

    switch (index % 3) {
        case 0:
            dragKnob(bank, slider, envelope, event->dx);
            break;
        case 1: {
            const double t = previousKeyTime(envelope, bank->currentTime);
            if (bank->currentTime > t) commandGoToFrame(t);
            break;
        }
        default: {
            const double t = nextKeyTime(envelope, bank->currentTime);
            if (t > bank->currentTime) commandGoToFrame(t);
            break;
        }
    }
}

void openGraphEditor(SliderBank *bank) {
    const int n = usedSliders(bank);
    if (n == 0) return;
    const EnvelopeFuncs *env = hostServices.envelopes;
    HostEnvelope first = sliderEnvelope(bank->sliders[0]);
    if (first && env && env->edit) env->edit(nullptr, first, 0, bank);
    for (int i = 1; i < n; ++i) {
        if (HostEnvelope envelope = sliderEnvelope(bank->sliders[i])) commandSetEnvID(envelope, 1);
    }
}

}  // namespace

int gizmoDown(SliderBank *bank, const ToolEvent *event) {
    if (!bank) return 0;
    bank->bankFlags |= BANK_PRESS_MARK;
    bank->bankFlags &= ~(BANK_PRESS_CLEAR | BANK_COLLAPSE_LATCH);
    bank->dirty = 1;
    bank->dragLatch = 0;

    const ViewportInfo *viewports = hostServices.viewportInfo;
    if (!event || !viewports || !viewports->project) return 0;
    double px = 0, py = 0, depth = 0;
    if (!viewports->project(event->view, event->pos, &px, &py, &depth)) return 0;
    // The title strip lies between the move button and the graph-editor
    // button; the buttons themselves are handles.
    const bool inStrip = bank->x + BUTTON_SIZE < px && px < bank->x + bank->width - 48 &&
                         bank->y < py && py < bank->y + TITLE_HEIGHT;
    return inStrip ? 1 : 0;
}

void gizmoMove(SliderBank *bank, const ToolEvent *event) {
    if (!bank || !event) return;
    if (!bank->dragLatch) {
        bank->moveX = bank->x;
        bank->moveY = bank->y;
        bank->dragLatch = 1;
    }
    moveBank(bank, event);
}

int gizmoStart(SliderBank *bank) {
    if (bank) bank->dragLatch = 0;
    return 0;
}

int gizmoAdjust(SliderBank *bank, const ToolEvent *event, int index) {
    if (!bank || !event || index < 0) return index;
    const int n = usedSliders(bank);
    if (index < 3 * n) {
        adjustSlider(bank, event, index);
        return index;
    }

    if (!bank->dragLatch) {
        bank->moveX = bank->x;
        bank->moveY = bank->y;
        bank->dragWidth = bank->width;
        bank->dragLatch = 1;
    }
    switch (index - 3 * n) {
        case HANDLE_RESIZE:
            if (event->dx != 0) {
                bank->width = bank->dragWidth + event->dx;
                if (bank->width < bank->minWidth) bank->width = bank->minWidth;
            }
            break;
        case HANDLE_MOVE:
            moveBank(bank, event);
            break;
        case HANDLE_COLLAPSE:
            // Once per press, however many drag steps it has: the latch is
            // cleared only by the next down.
            if (!(bank->bankFlags & BANK_COLLAPSE_LATCH)) {
                bank->bankFlags |= BANK_COLLAPSE_LATCH;
                bank->collapsed = bank->collapsed == 1 ? 0 : 1;
            }
            break;
        case HANDLE_GRAPH_EDITOR:
            openGraphEditor(bank);
            break;
        default:
            break;
    }
    return index;
}

void gizmoUp(SliderBank *bank) {
    if (bank) bank->dragLatch = 0;
}

int gizmoDirty(const SliderBank *bank) {
    return bank ? bank->dirty : 0;
}

double previousKeyTime(HostEnvelope envelope, double t) {
    const EnvelopeFuncs *env = hostServices.envelopes;
    if (!envelope || !keyWalkPresent(env)) return t;
    double before = t;  // no key before t yet
    for (HostEnvKey key = env->nextKey(envelope, nullptr); key; key = env->nextKey(envelope, key)) {
        double time;
        if (!keyTime(env, envelope, key, &time)) continue;
        if (time >= t) return before;
        before = time;
    }
    // Every key lies before t: the last one's time.
    return before;
}

double nextKeyTime(HostEnvelope envelope, double t) {
    const EnvelopeFuncs *env = hostServices.envelopes;
    if (!envelope || !keyWalkPresent(env)) return t;
    for (HostEnvKey key = env->nextKey(envelope, nullptr); key; key = env->nextKey(envelope, key)) {
        double time;
        if (keyTime(env, envelope, key, &time) && time > t) return time;
    }
    return t;
}

}  // namespace plinq
