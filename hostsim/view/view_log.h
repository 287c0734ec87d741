// What the window's log says, in words a person reads: built from the
// scene and the bank records, without a display, so the texts are tested
// on their own.
#ifndef HOSTSIM_VIEW_VIEW_LOG_H
#define HOSTSIM_VIEW_VIEW_LOG_H

#include <string>

#include "host/host_types.h"
#include "hostsim/module_adapter/bank_shape.h"
#include "hostsim/user/pointer_driver.h"
#include "hostsim/view/view_document.h"

namespace hostsim {

class Scene;

// A bank record's slider count held to its array: the record may come from
// a damaged scene file.
int sliderCountOf(const void *bank);

// The path text of the channel an envelope belongs to (channelPathText of
// module_adapter/path_rules.h).
std::string envelopePathText(Scene &scene, HostEnvelope envelope);

// A channel value in the units the bank shows it in, as its value text
// does: degrees for an angle ("45.00\xB0", Latin-1), percent for a
// fraction shown x100 ("35.00%"), else the number itself ("0.35").
std::string valueText(double value, bool angle, bool percent);

// What changed from `before` to `after`, in words, for an undo step's
// name: the channels whose keys changed, the banks added and removed, and
// for a bank whose record changed, the fields that did:
//   keys of Face/MorphGroup/Smile
//   label of slider 3 "Smile" -> "Grin"; range of slider 4 0.00%..100.00% -> 0.00%..50.00%
//   name "Face Rig" -> "Face"; slider 8 "Position.X" added (Face/Position.X)
// Sliders count from 1, the bank's top row, as hostsim's reports count
// them. With more than one bank changed, each bank's part starts with its
// name. The gizmo's press bookkeeping is left out (view_document.h).
std::string changeText(Scene &scene, const DocumentSnapshot &before, const DocumentSnapshot &after);

// What the bank under a press was like when the press began: enough to
// tell afterwards what the press did.
struct PressMemo {
    int handle = -1;         // the handle the press took (numbered as bank_shape.h says)
    int sliders = 0;         // sliderCount at the press
    int frame = 0;           // the scene's frame
    double value = 0;        // a knob's channel value at the press
    bool keyAtTime = false;  // a knob's channel had a key at the scene time
    bool collapsed = false;
    double x = 0, y = 0, width = 0;
};

// Notes the bank `bank` (a slider bank record) before a press.
PressMemo memoBeforePress(Scene &scene, const void *bank, int handle);

// One line for what a finished press did to `bank`, values in the units
// the bank shows (valueText):
//   knob drag: "Face Rig" / Smile (Face/MorphGroup/Smile): 10.00% -> 35.00% at frame 45, key
//   created knob drag: "Face Rig" / Smile (Face/MorphGroup/Smile): 10.00% at frame 0: nothing
//   changed next-key arrow: "Face Rig" / Smile: frame 15 -> 30 "Face Rig" collapsed / expanded /
//   moved to 130,30 / resized to 300 px wide
// and "" for a press that changed nothing.
std::string pressText(Scene &scene, const void *bank, const PressMemo &memo,
                      const DragReport &report);

// The log line when the bank's panel closes: OK or Cancel in words, and
// whether the bank changed.
std::string panelCloseText(bool ok, bool changed);

}  // namespace hostsim

#endif
