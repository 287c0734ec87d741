// The built-in demonstration: a small face rig and a slider bank on it, and
// the bank as the record its module reads with `load`
// (module_adapter/bank_record.h).
//
// The rig: object "Face" with the morph channels "Smile", "Blink_L",
// "Blink_R" and "JawOpen" in its "MorphGroup"; bone "Head" and bone "Jaw"
// under it, each with the standard position, rotation and scale channels;
// keys on several channels so that two scene times show different values.
// The bank "Face Rig" holds sliders on morph, rotation and position channels.
#ifndef HOSTSIM_DEMO_SCENE_H
#define HOSTSIM_DEMO_SCENE_H

#include "hostsim/module_adapter/bank_record.h"

namespace hostsim {

class Scene;

// Builds the face rig into `scene` (which should be empty).
void buildFaceRig(Scene &scene);

// The demonstration bank on the face rig.
BankRecordDesc faceRigBank();

}  // namespace hostsim

#endif
