// The interaction check's model of a bank under presses: what the press
// protocol reads and writes of the bank (place, width, collapse, the start
// values a press captures, the track), and what one handle step must do to
// the scene, predicted before the step is made (check_interaction.cpp).
#ifndef HOSTSIM_VALIDATE_CHECK_INTERACTION_MODEL_H
#define HOSTSIM_VALIDATE_CHECK_INTERACTION_MODEL_H

#include <stdint.h>

#include <string>
#include <vector>

#include "host/host_types.h"
#include "hostsim/module_adapter/bank_record.h"
#include "hostsim/module_adapter/bank_shape.h"
#include "hostsim/world/scene.h"

namespace hostsim {
namespace validate {

class BindingModel;

// What a handle step must leave behind.
struct StepPrediction {
    double time = 0;                          // the scene time the step starts at
    std::vector<std::vector<KeyValue>> keys;  // every slider channel's keys afterwards
    std::vector<std::string> commands;        // the command lines sent, in order
    std::vector<HostEnvelope> added;          // envelopes of "GE_SetEnvID", in order
    HostEnvelope opened = nullptr;            // the envelope `edit` opens, or none
    double newTime = 0;                       // the scene time afterwards
};

struct BankModel {
    double x = 0, y = 0, width = 0;
    int32_t collapsed = 0;
    int32_t flags = 0;
    double labelWidth = 0;
    double trackLength = TRACK_FLOOR;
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

    // The bank `desc` states as loaded, its sliders bound as `binding`
    // (loaded from the same record) binds them.
    void load(const BankRecordDesc &desc, const BindingModel &binding);
    // The layout pass of a draw.
    void layout();
    // A move of the bank by (dx, dy) from the place the press captured.
    void moveBy(int dx, int dy);
    // True where `down` must take the press itself: the title strip between
    // the move button and the buttons at the right.
    bool onStrip(double px, double py) const;
    // Keys of every slider's channel (none for an unbound slider or one
    // without an envelope).
    std::vector<std::vector<KeyValue>> allKeys(const Scene &scene) const;
    // An adjust step of `handle` by (dx, dy), taken into the model, and
    // what it must do to the scene.
    StepPrediction step(const Scene &scene, const BankHandle &handle, int dx, int dy);

private:
    void knobStep(const Scene &scene, const Slider &slider, int dx, StepPrediction *p,
                  std::vector<KeyValue> *keys);
    void arrowStep(const Scene &scene, bool previous, const std::vector<KeyValue> &keys,
                   StepPrediction *p) const;
    void buttonStep(const Scene &scene, HandleKind kind, int dx, int dy, StepPrediction *p);
};

// Previous and next key times of the interaction's key walk: the last key
// before t and the first after it, t itself when there is none.
double previousKeyTime(const std::vector<KeyValue> &keys, double t);
double nextKeyTime(const std::vector<KeyValue> &keys, double t);

}  // namespace validate
}  // namespace hostsim

#endif
