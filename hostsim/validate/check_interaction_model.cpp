/*
 * Predicts what a bank does to itself and to the scene, without calling the bank. load takes over
 * the record, and layout then needs the view size and label width to set trackLength, which
 * knobStep divides by. step reads the scene, so it must run before the real step changes it; it
 * returns the expected keys, commands, edits and time, and updates the model's own place, width
 * and collapse state. The first step of a drag latches its starting values, and later steps
 * measure from those.
 */
#include "hostsim/validate/check_interaction_model.h"

#include <math.h>

#include <algorithm>

#include "hostsim/validate/binding_model.h"

namespace hostsim {
namespace validate {

// Ranges come from the record but channels from the binding model, so binding must hold at least
// as many sliders in the same order. The view size, label width, track length and latches are left
// as they were.
void BankModel::load(const BankRecordDesc &desc, const BindingModel &binding) {
    x = desc.x;
    y = desc.y;
    width = desc.width;
    collapsed = desc.collapsed;
    flags = desc.bankFlags;
    sliders.clear();
    for (size_t i = 0; i < desc.sliders.size(); ++i) {
        Slider slider;
        slider.channel = binding.sliders()[i].channel;
        slider.rangeMin = desc.sliders[i].rangeMin;
        slider.rangeMax = desc.sliders[i].rangeMax;
        sliders.push_back(slider);
    }
}

void BankModel::layout() {
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // Keeps one button's width in view: in a 400 pixel viewport a bank at x 669 moves to 400 -
    // BUTTON_SIZE.
    if (x + BUTTON_SIZE > viewW) x = viewW - BUTTON_SIZE;
    if (y + BUTTON_SIZE > viewH) y = viewH - BUTTON_SIZE;
    trackLength = width - TRACK_MARGINS - labelWidth - VALUE_ROOM;
    // Takes over when the margins, labels and value text leave no room, since knobStep divides by
    // this length.
    if (trackLength <= 0) trackLength = TRACK_FLOOR;
}

// dx and dy are totals since the press, not increments: steps of 10 and then 15 end at moveX + 15.
void BankModel::moveBy(int dx, int dy) {
    x = moveX + dx;
    y = moveY + dy;
    if (x + BUTTON_SIZE > viewW) x = viewW;
    if (y + BUTTON_SIZE > viewH) y = viewH;
}

bool BankModel::onStrip(double px, double py) const {
    return x + BUTTON_SIZE < px && px < x + width - RIGHT_BUTTONS_WIDTH && y < py &&
           py < y + TITLE_HEIGHT;
}

std::vector<std::vector<KeyValue>> BankModel::allKeys(const Scene &scene) const {
    std::vector<std::vector<KeyValue>> all;
    for (const Slider &s : sliders) {
        // An unbound slider still gets an empty entry, so an index into the result remains the
        // slider's index.
        HostEnvelope env = s.channel ? scene.channelEnvelope(s.channel) : nullptr;
        all.push_back(env ? scene.keys(env) : std::vector<KeyValue>{});
    }
    return all;
}

StepPrediction BankModel::step(const Scene &scene, const BankHandle &handle, int dx, int dy) {
    StepPrediction p;
    // Starts from a prediction that nothing changes; the handlers below alter only what their
    // handle affects.
    p.time = scene.time();
    p.keys = allKeys(scene);
    p.newTime = p.time;
    // The title buttons, and the indexes past them, start from the place
    // and width the press began with.
    if (!handle.onSlider() && !latch) {
        moveX = x;
        moveY = y;
        dragWidth = width;
        latch = true;
    }
    if (!handle.onSlider()) {
        buttonStep(scene, handle.kind, dx, dy, &p);
        return p;
    }
    const size_t i = static_cast<size_t>(handle.slider);
    const Slider &slider = sliders[i];
    HostEnvelope env = slider.channel ? scene.channelEnvelope(slider.channel) : nullptr;
    // Without an envelope, knob and arrows do nothing, and no drag is latched.
    if (!env) return p;
    if (handle.kind == HandleKind::Knob)
        knobStep(scene, slider, dx, &p, &p.keys[i]);
    else
        arrowStep(scene, handle.kind == HandleKind::PreviousKey, p.keys[i], &p);
    return p;
}

void BankModel::knobStep(const Scene &scene, const Slider &slider, int dx, StepPrediction *p,
                         std::vector<KeyValue> *keys) {
    const double time = p->time;
    const double value = scene.evaluate(scene.channelEnvelope(slider.channel), time);
    // The value one pixel is worth: for a range of -1 to 1 on a track of 200 it is 0.01, so a dx
    // of 30 adds 0.3 to dragValue.
    const double u = (slider.rangeMax - slider.rangeMin) / trackLength;
    if (!latch) {
        dragValue = value + dx * u / trackLength;
        latch = true;
    }
    double v = dragValue + dx * u;
    // The order of the tests matters for a reversed range, which std::clamp does not allow: with
    // {1, -1}, 0 becomes 1 and 1.5 becomes -1.
    if (!(flags & RECORD_BANK_UNCLAMPED)) {
        if (v < slider.rangeMin)
            v = slider.rangeMin;
        else if (v > slider.rangeMax)
            v = slider.rangeMax;
    }
    // A key within the tolerance counts as being at the current time. It takes the new value and
    // keeps its own time; with no such key, only the auto-key flag lets the drag add one, at its
    // sorted place.
    auto at = std::find_if(keys->begin(), keys->end(), [&](const KeyValue &kv) {
        return fabs(kv.time - time) <= Scene::KEY_TIME_TOLERANCE;
    });
    if (at != keys->end())
        at->value = v;
    else if (flags & RECORD_BANK_AUTO_KEY)
        keys->insert(std::upper_bound(keys->begin(), keys->end(), time,
                                      [](double t, const KeyValue &kv) { return t < kv.time; }),
                     KeyValue{time, v});
}

void BankModel::arrowStep(const Scene &scene, bool previous, const std::vector<KeyValue> &keys,
                          StepPrediction *p) const {
    const double time = p->time;
    const double t = previous ? previousKeyTime(keys, time) : nextKeyTime(keys, time);
    // The key lookups return the current time when there is no key on that side, and the strict
    // comparison then sends nothing.
    if (previous ? time > t : t > time) {
        // Rounds to the nearest frame, so the clock may miss the key: at 30 frames per second a
        // key at 1.513 gives 45.39, frame 45 and time 1.5.
        const int frame = static_cast<int>(t * scene.framesPerSecond() + 0.5);
        p->commands.push_back("GoToFrame " + std::to_string(frame));
        p->newTime = frame / scene.framesPerSecond();
    }
}

void BankModel::buttonStep(const Scene &scene, HandleKind kind, int dx, int dy, StepPrediction *p) {
    switch (kind) {
        case HandleKind::Resize:
            // A press without sideways movement must not raise a narrow width from the record to
            // the minimum.
            if (dx != 0) {
                width = dragWidth + dx;
                if (width < MIN_BANK_WIDTH) width = MIN_BANK_WIDTH;
            }
            break;
        case HandleKind::Move:
            moveBy(dx, dy);
            break;
        case HandleKind::Collapse:
            // The latch lets a held button toggle once, however many steps the press has.
            if (!collapseLatch) {
                collapseLatch = true;
                collapsed = collapsed == 1 ? 0 : 1;
            }
            break;
        case HandleKind::GraphEditor:
            for (size_t i = 0; i < sliders.size(); ++i) {
                HostChannel c = sliders[i].channel;
                HostEnvelope env = c ? scene.channelEnvelope(c) : nullptr;
                // Slider 0's envelope opens the editor and the later ones are added to it, even
                // when slider 0 has none.
                if (i == 0 && env) p->opened = env;
                if (i > 0 && env) p->added.push_back(env);
            }
            break;
        default:
            break;  // no handle: nothing happens
    }
}

// Relies on keys in ascending time: it stops at the first one not before t, so a key exactly at t
// is not its own predecessor.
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

}  // namespace validate
}  // namespace hostsim
