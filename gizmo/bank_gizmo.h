// The bank's viewport gizmo: geometry and handles, drawing, interaction.
//
// Every operation takes the bank the host hands back (null is accepted and
// does nothing) and keeps all of its state in that bank. Every host service
// it uses may be missing; the operation then leaves out what needs it.
#ifndef PLINQ_GIZMO_BANK_GIZMO_H
#define PLINQ_GIZMO_BANK_GIZMO_H

#include "bank/slider_bank.h"
#include "host/gizmo.h"

namespace plinq {

// Stores the gizmo operations in the host's table (members done .. up).
void fillGizmoFuncs(GizmoFuncs *funcs);

// ---- icons
constexpr int ICON_COUNT = 6;
constexpr int ICON_SIZE = 16;  // texels per row and rows per icon

enum IconNumber {
    ICON_MOVE = 0,          // four-way cross: move button
    ICON_RESIZE = 1,        // two outward triangles: resize button
    ICON_COLLAPSE = 2,      // triangle down: collapse button while expanded
    ICON_EXPAND = 3,        // triangle right: collapse button while collapsed, key arrows
    ICON_GRAPH_EDITOR = 4,  // letter E: graph-editor button
    ICON_KNOB = 5           // groove: slider knob
};

// One built-in icon: RGBA bytes, rows top first, alpha 0xFF everywhere.
struct IconEntry {
    int width;                    // texels per row (16)
    int height;                   // rows (16)
    const unsigned char *pixels;  // width * height * 4 bytes (plus the tool's trailing 0x00)
};

extern const IconEntry iconTable[ICON_COUNT];

// ---- geometry and handles
constexpr double TITLE_HEIGHT = 16.0;  // title bar and buttons
constexpr double BUTTON_SIZE = 16.0;
constexpr double ROW_TOP = 36.0;       // first row baseline below y
constexpr double ROW_STEP = 20.0;      // baseline to baseline
constexpr double HANDLE_DEPTH = 0.03;  // depth of the slider handles

// The title handles follow the 3n slider handles.
enum TitleHandle {
    HANDLE_RESIZE = 0,
    HANDLE_MOVE = 1,
    HANDLE_COLLAPSE = 2,
    HANDLE_GRAPH_EDITOR = 3
};

// Runs at the start of every draw: viewport size of `view`, clamps of x and
// y, height, track. Without the viewport service, or for a viewport the
// host does not know, the last known viewport size stays in use; while no
// size was ever known, x and y are only held at 0 from below.
void layoutBank(SliderBank *bank, int view);

// Left edge of slider's knob: the value limited to the range, mapped onto
// the track, less half the knob's width. Meaningful only for a range > 0.
double knobLeft(const SliderBank *bank, const SliderEntry *slider);

// 3 * sliderCount + 4.
int gizmoCount(const SliderBank *bank);

// Pixel position and depth of handle `index`; false for no such handle.
bool handlePixel(const SliderBank *bank, int index, double *px, double *py, double *depth);

// World position of handle `index` into pos through the viewport of
// `event`; returns index + 1, or -1 (pos untouched) for no such handle or
// when the viewport service cannot convert it.
int gizmoHandle(const SliderBank *bank, const ToolEvent *event, int index, double pos[3]);

// ---- drawing
constexpr double DEPTH_NAME = 0.02;
constexpr double DEPTH_CONTROLS = 0.03;
constexpr double DEPTH_TEXT = 0.05;
constexpr double DEPTH_BODY = 0.09;
constexpr double DEPTH_TITLE_BAR = 0.95;
constexpr int VALUE_TEXT_SIZE = 64;  // value text buffer; an absurdly large value is cut

// Value text of a slider from its cached value: degrees with 0xB0 for an
// angle channel, "%" for a percent channel, else three decimals.
void formatValueText(const SliderEntry *slider, char *buf, int size);

// The three icon-quad routines: icon 0..5 at top-left (px, py) and depth;
// bit 0 of flag picks the mapping variant. Larger icon numbers draw nothing.
void drawButtonQuad(const CustomObjAccess *access, int icon, double px, double py, double depth,
                    int flag);
void drawKnobQuad(const CustomObjAccess *access, int icon, double px, double py, double depth,
                  int flag);
void drawArrowQuad(const CustomObjAccess *access, int icon, double px, double py, double depth,
                   int flag);

// Lays the bank out and paints it. Allocates nothing.
void gizmoDraw(SliderBank *bank, const CustomObjAccess *access);

// ---- interaction
// One fixed text whatever lies under the pointer, on purpose: it is the
// text this gizmo has always given hosts, not a description of a handle.
constexpr const char *GIZMO_HELP = "GizmoTests";

int gizmoDown(SliderBank *bank, const ToolEvent *event);
void gizmoMove(SliderBank *bank, const ToolEvent *event);
int gizmoStart(SliderBank *bank);
int gizmoAdjust(SliderBank *bank, const ToolEvent *event, int index);
void gizmoUp(SliderBank *bank);
int gizmoDirty(const SliderBank *bank);

// Time of the last key before t (t itself when there is none), and of the
// first key after t (t when there is none). Without the envelope service
// both give t.
double previousKeyTime(HostEnvelope envelope, double t);
double nextKeyTime(HostEnvelope envelope, double t);

}  // namespace plinq

#endif
