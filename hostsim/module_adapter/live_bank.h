// A live bank of this module, read: what hostsim's reports and tests show
// of an instance the module's handler created. A host proper never looks
// inside an instance; hostsim is built from the module's own source, so its
// reports may, and this is the one place that knows the instance's fields.
// Everything here reads; nothing changes the bank.
//
// Counts are held to the record's arrays (a damaged scene record may state
// any count), so no loop over them reads past the end.
#ifndef HOSTSIM_MODULE_ADAPTER_LIVE_BANK_H
#define HOSTSIM_MODULE_ADAPTER_LIVE_BANK_H

#include <stdint.h>

#include <string>

#include "host/host_types.h"

namespace plinq {
struct SliderBank;
struct SliderEntry;
}  // namespace plinq

namespace hostsim {

// One slider of a live bank.
class LiveSlider {
public:
    std::string label() const;          // its title, as shown
    uint32_t flags() const;             // the flag bits, whole
    bool angle() const;                 // radians kept, degrees shown
    bool percent() const;               // a fraction kept, x100 shown
    bool typedLabel() const;            // a typed label, which automatic titles leave alone
    HostChannel channel() const;        // bound channel, or null
    HostItem owner() const;             // the stored owner item (kept while unbound)
    int pathNames() const;              // names in the path, held to its slots
    const char *pathName(int k) const;  // name k, 0 <= k < pathNames(); may be null
    double rangeMin() const;            // channel units at the track's left end
    double rangeMax() const;            // channel units at the track's right end
    double value() const;               // channel value at the bank's time
    const float *color() const;         // knob and track colour: three components 0..1

private:
    friend class LiveBank;
    explicit LiveSlider(const plinq::SliderEntry &entry) : s_(entry) {}
    const plinq::SliderEntry &s_;
};

class LiveBank {
public:
    // `instance`: an instance the module's master handler created and has
    // not yet destroyed.
    explicit LiveBank(const void *instance);

    std::string name() const;    // "Panel Name"
    uint32_t flags() const;      // the bank flag bits, whole
    int32_t collapsed() const;   // as stored: 1 shows the title bar only
    double x() const;            // left edge, viewport pixels
    double y() const;            // top edge, viewport pixels
    double width() const;        // pixels
    double height() const;       // pixels as last drawn
    int16_t savedX() const;      // x as last saved or loaded
    int16_t savedY() const;      // y as last saved or loaded
    const float *color() const;  // background: three components 0..1
    int labelWidth() const;      // pixels, the widest label
    int32_t dirty() const;       // the gizmo's redraw answer
    double time() const;         // seconds, as of the last time change or notification
    int currentSlider() const;   // panel selection / last dragged slider, from 0

    int32_t storedSliderCount() const;  // the count as the bank holds it, whatever it is
    int sliderCount() const;            // sliders in use, held to the array
    // Slider i, 0 <= i < the most a bank holds; those from sliderCount() on
    // are clear slots.
    LiveSlider slider(int i) const;

private:
    const plinq::SliderBank &b_;
};

}  // namespace hostsim

#endif
