// The built-in demonstration: a small face rig and a slider bank on it, and
// a way to state any bank as the record its module reads with `load`.
//
// The rig: object "Face" with the morph channels "Smile", "Blink_L",
// "Blink_R" and "JawOpen" in its "MorphGroup"; bone "Head" and bone "Jaw"
// under it, each with the standard position, rotation and scale channels;
// keys on several channels so that two scene times show different values.
// The bank "Face Rig" holds sliders on morph, rotation and position channels.
#ifndef HOSTSIM_DEMO_SCENE_H
#define HOSTSIM_DEMO_SCENE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "hostsim/files/instance_record.h"

namespace hostsim {

class Scene;

// One slider as the bank's scene record states it.
struct BankRecordSlider {
    std::vector<std::string> path;  // group names outside-in (without the outermost), then channel
    uint32_t item = 0;              // stored owner item id; 0: found from the channel
    float rangeMin = 0, rangeMax = 1;
    float color[3] = {0, 0, 0};
    int32_t flags = 0;  // the slider flag bits
    std::string label;
};

// A bank as its version-2 scene record states it.
struct BankRecordDesc {
    std::string name = "plinq_MasterPanel";
    int32_t bankFlags = 1;
    int32_t collapsed = 0;
    float width = 256;
    int16_t x = 0, y = 0;
    float color[3] = {1, 1, 1};
    std::vector<BankRecordSlider> sliders;
};

// The values the module's `save` writes for such a bank, in its order.
InstanceRecord bankRecord(const BankRecordDesc &desc);

// Builds the face rig into `scene` (which should be empty).
void buildFaceRig(Scene &scene);

// The demonstration bank on the face rig.
BankRecordDesc faceRigBank();

// Slider flag bits as the module stores them (the record carries them whole).
constexpr int32_t RECORD_SLIDER_ANGLE = 0x04;
constexpr int32_t RECORD_SLIDER_PERCENT = 0x08;
constexpr int32_t RECORD_SLIDER_CUSTOM_LABEL = 0x10;

}  // namespace hostsim

#endif
