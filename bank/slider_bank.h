// The slider bank: the master handler's instance record, shared by the
// handler, the editing panel and the viewport gizmo, and its pure
// operations. What works on a bank as the host's instance (its lifecycle
// and scene record) is in instance/bank_instance.h.
#ifndef PLINQ_BANK_SLIDER_BANK_H
#define PLINQ_BANK_SLIDER_BANK_H

#include <stdint.h>

#include "host/host_types.h"
#include "host/panel_services.h"

namespace plinq {

constexpr int MAX_SLIDERS = 64;       // sliders a bank holds
constexpr int PATH_SLOTS = 24;        // names in a slider's channel path
constexpr int LABEL_SIZE = 80;        // slider label bytes, NUL included (79 characters)
constexpr int BANK_NAME_SIZE = 256;   // bank name bytes, NUL included (255 characters)
constexpr int DESCLN_SIZE = 263;      // "Slider_" + 255-byte name + NUL

constexpr const char *DEFAULT_BANK_NAME = "plinq_MasterPanel";
constexpr const char *ALLOCATION_FAILED = "Tiny Allocation Failed";

// Slider flag bits (SliderEntry::flags). All bits travel with the scene.
constexpr uint32_t SLIDER_ACTIVE = 0x01;        // the slider being dragged; no reader
constexpr uint32_t SLIDER_VALUE_READY = 0x02;   // value was read from the envelope once
constexpr uint32_t SLIDER_ANGLE = 0x04;         // radians kept, degrees shown
constexpr uint32_t SLIDER_PERCENT = 0x08;       // fraction kept, x100 shown
constexpr uint32_t SLIDER_CUSTOM_LABEL = 0x10;  // typed label: automatic titles leave it

// Bank flag bits (SliderBank::bankFlags). All bits travel with the scene.
constexpr uint32_t BANK_AUTO_KEY = 0x01;        // knob drags create missing keys
constexpr uint32_t BANK_UNCLAMPED = 0x02;       // knob values not held in range
constexpr uint32_t BANK_PRESS_MARK = 0x04;      // set by each gizmo press; no reader
constexpr uint32_t BANK_PRESS_CLEAR = 0x08;     // cleared by each gizmo press; no reader
constexpr uint32_t BANK_COLLAPSE_LATCH = 0x20;  // collapse toggled during this press
constexpr uint32_t BANK_GIZMO_ACTIVATED = 0x40; // set by each gizmo activation; no reader

// One slider. A zero-filled entry is a clear slot.
struct SliderEntry {
    HostChannel channel;         // bound channel; null = unbound
    HostItem channelItem;        // owner item; kept while unbound for path repair
    int32_t pathCount;           // names in path, 0..PATH_SLOTS
    bool incomplete;             // run-time: the path lost a name; never resolved, never saved
    bool firstNameLost;          // run-time: of the names only the first, which the host gave
                                 // empty, is lost; the owner's name can restore it
    char *path[PATH_SLOTS];      // owned copies: groups outside-in, then the channel
                                 // name; slot pathCount is null when < PATH_SLOTS
    double rangeMin;             // channel units at the track's left end
    double rangeMax;             // channel units at the track's right end
    double value;                // channel value at currentTime; never saved
    float color[3];              // knob and track colour, 0..1
    uint32_t flags;              // SLIDER_* bits
    char label[LABEL_SIZE];      // title, NUL-terminated
};

// One bank: a fixed-size block of plain data, allocated zero-filled by
// create and freed by destroy. Its only owned resources are path names.
struct SliderBank {
    // Editing panel controls, written each time the panel is built; they
    // mean nothing once the panel has closed.
    PanelControl *ctlChannelTree;   // " All Channels" browser
    PanelControl *ctlSelectedList;  // "Selected Channels" list
    PanelControl *ctlRangeMin;      // "Range Min"
    PanelControl *ctlRangeMax;      // "Range Max"
    PanelControl *ctlSliderColor;   // slider colour swatch
    PanelControl *ctlLabel;         // "Label"
    PanelControl *ctlColorPreset;   // "Color Preset"
    PanelControl *ctlPanelName;     // "Panel Name"
    PanelControl *ctlPanelColor;    // bank colour swatch

    SliderEntry sliders[MAX_SLIDERS];  // the first sliderCount are in use

    double currentTime;      // seconds, as of the last time change or notification
    double width;            // pixels; 256
    double height;           // pixels as last drawn: 16 collapsed, else expandedHeight; 12
    double dragWidth;        // width when a resize drag began
    double expandedHeight;   // 36 + 20 * sliderCount as of the last draw
    int32_t currentSlider;   // panel selection / last dragged slider
    uint32_t bankFlags;      // BANK_* bits; BANK_AUTO_KEY
    int32_t sliderCount;     // 0..MAX_SLIDERS
    int32_t dirty;           // gizmo redraw answer: 1 from the first press on
    int16_t labelWidth;      // pixels, widest label (raised, recomputed on load / edit)
    int16_t savedX;          // x as last saved or loaded
    int16_t savedY;          // y as last saved or loaded
    double x;                // left edge, pixels
    double y;                // top edge, pixels
    float panelColor[3];     // background colour, 0..1; white
    double moveX;            // x when a move drag began
    double moveY;            // y when a move drag began
    char bankName[BANK_NAME_SIZE];  // "Panel Name"; "plinq_MasterPanel"
    int32_t collapsed;       // 1: title bar only
    int32_t dragLatch;       // 1 once the running drag captured its start values
    int32_t minWidth;        // smallest width a resize leaves; 256
    double dragValue;        // value the running knob drag is measured from
    double trackX;           // x + 20 + labelWidth; 20 at creation
    double trackLength;      // width - 40 - labelWidth - 90, or 0.1; 126 at creation
    double viewW;            // viewport width at the last draw
    double viewH;            // viewport height at the last draw
    int32_t ownersPending;   // 1 from a load until the next rebind pass: stored owners
                             // the scene does not hold yet wait for the host's items
};

// A slider count held to the array: the count may come from a damaged
// scene record, and no loop goes past the array whatever it says.
inline int heldSliderCount(int32_t count) {
    return count < 0 ? 0 : count > MAX_SLIDERS ? MAX_SLIDERS : count;
}

// Sliders in use (none without a bank) and names stored, held to the
// arrays: every loop over a bank's sliders or a path's names is bounded by
// these, whatever a damaged scene stored.
inline int usedSliders(const SliderBank *bank) {
    return bank ? heldSliderCount(bank->sliderCount) : 0;
}
int usedNames(const SliderEntry &slider);


// Copies `text` into a fixed array of `size` bytes, cut to size - 1 bytes
// and always NUL-terminated; null copies as the empty text.
void copyText(char *dst, int size, const char *text);

}  // namespace plinq

#endif
