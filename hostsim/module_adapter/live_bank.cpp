/*
 * Reads the module's own SliderBank structure field by field for hostsim, changing nothing.
 * LiveBank covers the bank and hands out a LiveSlider for a slider by its index. Numbers pass
 * through as stored, apart from the path and slider counts, which are held first so that callers
 * can loop by them.
 */
#include "hostsim/module_adapter/live_bank.h"

#include <string.h>

#include "bank/slider_bank.h"

namespace hostsim {

std::string LiveSlider::label() const {
    // The bound lets a label that fills its array without a closing zero be read whole and no
    // further.
    return std::string(s_.label, strnlen(s_.label, sizeof s_.label));
}
uint32_t LiveSlider::flags() const {
    return s_.flags;
}
bool LiveSlider::angle() const {
    return (s_.flags & plinq::SLIDER_ANGLE) != 0;
}
bool LiveSlider::percent() const {
    return (s_.flags & plinq::SLIDER_PERCENT) != 0;
}
bool LiveSlider::typedLabel() const {
    return (s_.flags & plinq::SLIDER_CUSTOM_LABEL) != 0;
}
HostChannel LiveSlider::channel() const {
    return s_.channel;
}
HostItem LiveSlider::owner() const {
    return s_.channelItem;
}
int LiveSlider::pathNames() const {
    // Held to 0 .. PATH_SLOTS: a stored -1 reads as 0, and PATH_SLOTS + 1 as PATH_SLOTS.
    return s_.pathCount < 0                   ? 0
           : s_.pathCount > plinq::PATH_SLOTS ? plinq::PATH_SLOTS
                                              : s_.pathCount;
}
const char *LiveSlider::pathName(int k) const {
    // k is not checked here; keep it from 0 to below pathNames().
    return s_.path[k];
}
double LiveSlider::rangeMin() const {
    return s_.rangeMin;
}
double LiveSlider::rangeMax() const {
    return s_.rangeMax;
}
double LiveSlider::value() const {
    return s_.value;
}
const float *LiveSlider::color() const {
    return s_.color;
}

// The cast checks nothing: instance must be non-null and point to a SliderBank.
LiveBank::LiveBank(const void *instance) : b_(*static_cast<const plinq::SliderBank *>(instance)) {}

std::string LiveBank::name() const {
    return std::string(b_.bankName, strnlen(b_.bankName, sizeof b_.bankName));
}
uint32_t LiveBank::flags() const {
    return b_.bankFlags;
}
int32_t LiveBank::collapsed() const {
    return b_.collapsed;
}
double LiveBank::x() const {
    return b_.x;
}
double LiveBank::y() const {
    return b_.y;
}
double LiveBank::width() const {
    return b_.width;
}
double LiveBank::height() const {
    return b_.height;
}
int16_t LiveBank::savedX() const {
    return b_.savedX;
}
int16_t LiveBank::savedY() const {
    return b_.savedY;
}
const float *LiveBank::color() const {
    return b_.panelColor;
}
int LiveBank::labelWidth() const {
    return b_.labelWidth;
}
int32_t LiveBank::dirty() const {
    return b_.dirty;
}
double LiveBank::time() const {
    return b_.currentTime;
}
int LiveBank::currentSlider() const {
    return b_.currentSlider;
}
int32_t LiveBank::storedSliderCount() const {
    // The count exactly as stored; sliderCount() passes it through the module's heldSliderCount
    // first.
    return b_.sliderCount;
}
int LiveBank::sliderCount() const {
    return plinq::heldSliderCount(b_.sliderCount);
}
LiveSlider LiveBank::slider(int i) const {
    // i is not checked here; keep it from 0 to below sliderCount(), not storedSliderCount().
    return LiveSlider(b_.sliders[i]);
}

}  // namespace hostsim
