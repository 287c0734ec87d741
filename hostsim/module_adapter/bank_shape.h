// The bank's shape as a host meets it: how many sliders it holds, the flag
// bits its record carries, how its gizmo numbers its handles and where it
// lays them out. The one place hostsim states these; the verbs, the
// pointer's reports, the window and the validator's expectations read them
// here (bank_shape.cpp holds them to the module's own headers).
//
// Handles: for a bank of n sliders `count` answers 3n + 4. Handle 3i is
// slider i's knob, 3i + 1 and 3i + 2 its previous-key and next-key arrows;
// then the title buttons: 3n resize, 3n + 1 move, 3n + 2 collapse, 3n + 3
// graph editor.
#ifndef HOSTSIM_MODULE_ADAPTER_BANK_SHAPE_H
#define HOSTSIM_MODULE_ADAPTER_BANK_SHAPE_H

#include <stdint.h>

#include <string>

namespace hostsim {

// ------------------------------------------------------------ sliders

// The most sliders a bank holds; `load` holds a larger count to it.
constexpr int MAX_SLIDERS = 64;

// ------------------------------------------------------------ flag bits

// Slider flag bits as the module stores them (the record carries them whole).
constexpr int32_t RECORD_SLIDER_ACTIVE = 0x01;       // being dragged
constexpr int32_t RECORD_SLIDER_VALUE_READY = 0x02;  // value read from the channel once
constexpr int32_t RECORD_SLIDER_ANGLE = 0x04;        // radians kept, degrees shown
constexpr int32_t RECORD_SLIDER_PERCENT = 0x08;      // a fraction kept, x100 shown
constexpr int32_t RECORD_SLIDER_CUSTOM_LABEL =
    0x10;  // a typed label, which automatic titles leave alone

// Bank flag bits, likewise.
constexpr int32_t RECORD_BANK_AUTO_KEY = 0x01;        // a knob drag makes the key it misses
constexpr int32_t RECORD_BANK_UNCLAMPED = 0x02;       // knob values not held to the range
constexpr int32_t RECORD_BANK_PRESS_MARK = 0x04;      // set by each press
constexpr int32_t RECORD_BANK_PRESS_CLEAR = 0x08;     // cleared by each press
constexpr int32_t RECORD_BANK_COLLAPSE_LATCH = 0x20;  // collapse toggled during this press
// Each gizmo activation sets this bit (saved with the others).
constexpr int32_t RECORD_BANK_GIZMO_ACTIVATED = 0x40;

// The gizmo's bookkeeping of presses, which the record carries with the
// other bits: the bank's "pressed", "not pressed", "collapsed during this
// press" and "gizmo activated" marks, a slider's "being dragged" and "value
// read". Presses and activations set and clear them whether or not they
// change anything, and a bank loaded with them either way behaves the same
// (the next press sets them anew; a slider's value is read from its channel
// at the load's notification). They say nothing of the scene.
constexpr int32_t RECORD_BANK_PRESS_BITS = RECORD_BANK_PRESS_MARK | RECORD_BANK_PRESS_CLEAR |
                                           RECORD_BANK_COLLAPSE_LATCH | RECORD_BANK_GIZMO_ACTIVATED;
constexpr int32_t RECORD_SLIDER_PRESS_BITS = RECORD_SLIDER_ACTIVE | RECORD_SLIDER_VALUE_READY;

// ------------------------------------------------------------ handles

constexpr int HANDLES_PER_SLIDER = 3;  // knob, previous-key arrow, next-key arrow
constexpr int TITLE_BUTTONS = 4;       // resize, move, collapse, graph editor

enum class HandleKind {
    None,  // below 0, or at or past the count
    Knob,
    PreviousKey,
    NextKey,
    Resize,
    Move,
    Collapse,
    GraphEditor,
};

// What a handle index stands for on a bank of a given slider count.
struct BankHandle {
    HandleKind kind = HandleKind::None;
    int slider = -1;  // the knob's or arrow's slider, from 0; -1 for the others

    bool onSlider() const {
        return kind == HandleKind::Knob || kind == HandleKind::PreviousKey ||
               kind == HandleKind::NextKey;
    }
};

// What `count` answers for a bank of `sliders` sliders.
constexpr int handleCount(int sliders) {
    return HANDLES_PER_SLIDER * sliders + TITLE_BUTTONS;
}
// The slider count a `count` answer stands for, as the reports read it
// back (an answer that is no 3n + 4 gives the count's division as is).
constexpr int slidersOfHandleCount(int count) {
    return (count - TITLE_BUTTONS) / HANDLES_PER_SLIDER;
}

// Handle `index` of a bank of `sliders` sliders.
BankHandle decodeHandle(int index, int sliders);
// The index of title button `kind` on a bank of `sliders` sliders; -1 for
// a kind that is no title button.
int buttonHandle(HandleKind kind, int sliders);

// Handle `index` in words: "knob of slider 2", "previous-key arrow of
// slider 0", "resize button", ...; "no handle" below 0; at or past the
// count "handle past the last", or with `countPast` the index and the
// count: "handle 10 (there are 10)".
std::string handleKindName(int index, int sliders, bool countPast = false);

// ------------------------------------------------------------ layout

// Viewport pixels from the bank's corner (x, y) and width w.
constexpr double TITLE_HEIGHT = 16;  // the title bar; all of a collapsed bank
constexpr double BUTTON_SIZE = 16;   // each title button's side; the move button at x .. x + 16
// The graph-editor, collapse and resize buttons at the title bar's right
// end, from x + w - 48 on. Between x + 16 and them lies the title strip,
// where `down` answers 1.
constexpr double RIGHT_BUTTONS_WIDTH = 48;
// The track: trackX = x + TRACK_INSET + labelWidth, trackLength = w -
// TRACK_MARGINS - labelWidth - VALUE_ROOM (in that order), or TRACK_FLOOR
// when that is 0 or less.
constexpr double TRACK_INSET = 20;
constexpr double TRACK_MARGINS = 40;
constexpr double VALUE_ROOM = 90;
constexpr double TRACK_FLOOR = 0.1;
// The smallest width a resize leaves on a bank made by create and load.
constexpr double MIN_BANK_WIDTH = 256;

}  // namespace hostsim

#endif
