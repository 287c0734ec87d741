// What the window's log says, in words a person reads: built from the
// scene and the bank records, without a display, so the texts are tested
// on their own.
#ifndef HOSTSIM_VIEW_VIEW_LOG_H
#define HOSTSIM_VIEW_VIEW_LOG_H

#include <string>

#include "host/host_types.h"
#include "hostsim/user/pointer_driver.h"

namespace hostsim {

class Scene;

// A bank record's slider count held to its array: the record may come from
// a damaged scene file.
int sliderCountOf(const void *bank);

// "Face/MorphGroup/Smile" for a channel (its groups below the outermost
// one, then its name); "" for none.
std::string channelPathText(Scene &scene, HostChannel channel);
// The same for the channel an envelope belongs to.
std::string envelopePathText(Scene &scene, HostEnvelope envelope);

// What the bank under a press was like when the press began: enough to
// tell afterwards what the press did.
struct PressMemo {
    int handle = -1;         // the handle the press took
    int sliders = 0;         // sliderCount at the press
    int frame = 0;           // the scene's frame
    double value = 0;        // a knob's channel value at the press
    bool keyAtTime = false;  // a knob's channel had a key at the scene time
    bool collapsed = false;
    double x = 0, y = 0, width = 0;
};

// Notes the bank `bank` (a slider bank record) before a press.
PressMemo memoBeforePress(Scene &scene, const void *bank, int handle);

// One line for what a finished press did to `bank`:
//   knob drag: "Face Rig" / Smile (Face/MorphGroup/Smile): 0.1 -> 0.35 at frame 45, key created
//   next-key arrow: "Face Rig" / Smile: frame 15 -> 30
//   "Face Rig" collapsed / expanded / moved to 130,30 / resized to 300 px wide
// and "" for a press that changed nothing.
std::string pressText(Scene &scene, const void *bank, const PressMemo &memo,
                      const DragReport &report);

// The log line when the bank's panel closes: OK or Cancel in words, and
// whether the bank changed.
std::string panelCloseText(bool ok, bool changed);

}  // namespace hostsim

#endif
