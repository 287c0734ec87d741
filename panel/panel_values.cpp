/*
 * Carries values between the bank and the panel's controls. A setter fills the record of its kind
 * and passes it to the control's set; a getter first resets the answer to zero, null or empty
 * text, then lets the control's get fill it. Since the records are shared, a getter hands back a
 * copy or fills the caller's buffer, and a value left in a record lasts only until the next
 * exchange of that kind.
 */
#include "panel/panel_values.h"

namespace plinq {

namespace {

// The helpers write only the value part, so the kind set here must stay as it is.
LWValue intValue = {LWT_INTEGER, {}};
LWValue vintValue = {LWT_VINT, {}};
LWValue floatValue = {LWT_FLOAT, {}};
LWValue stringValue = {LWT_STRING, {}};
LWValue pointerValue = {LWT_POINTER, {}};

bool canGet(PanelControl *control) {
    return control && control->get;
}
bool canSet(PanelControl *control) {
    return control && control->set;
}

}  // namespace

int getControlInt(PanelControl *control, int attr) {
    if (!canGet(control)) return 0;
    // Without this, a get that writes nothing would return the value of an earlier exchange.
    intValue.v.intv = 0;
    control->get(control, attr, &intValue);
    return intValue.v.intv;
}

void setControlInt(PanelControl *control, int attr, int value) {
    if (!canSet(control)) return;
    intValue.v.intv = value;
    control->set(control, attr, &intValue);
}

void getControlColor(PanelControl *control, int out[3]) {
    for (int k = 0; k < 3; ++k) vintValue.v.vint[k] = 0;
    if (canGet(control)) control->get(control, CTL_VALUE, &vintValue);
    for (int k = 0; k < 3; ++k) out[k] = vintValue.v.vint[k];
}

void setControlColor(PanelControl *control, const float color[3]) {
    if (!canSet(control)) return;
    for (int k = 0; k < 3; ++k) vintValue.v.vint[k] = shownComponent(color[k]);
    control->set(control, CTL_VALUE, &vintValue);
}

double getControlFloat(PanelControl *control) {
    if (!canGet(control)) return 0.0;
    floatValue.v.fltv = 0.0;
    control->get(control, CTL_VALUE, &floatValue);
    return floatValue.v.fltv;
}

void setControlFloat(PanelControl *control, double value) {
    if (!canSet(control)) return;
    floatValue.v.fltv = value;
    control->set(control, CTL_VALUE, &floatValue);
}

void getControlText(PanelControl *control, char *buf, int bufLen) {
    // Done before the control is checked, so the caller can read the buffer even when there is no
    // control.
    buf[0] = '\0';
    if (!canGet(control)) return;
    stringValue.v.str.buf = buf;
    stringValue.v.str.bufLen = bufLen;
    control->get(control, CTL_VALUE, &stringValue);
    // Whatever the service wrote, the text ends inside the buffer.
    buf[bufLen] = '\0';
}

void setControlText(PanelControl *control, const char *text, int bufLen) {
    if (!canSet(control)) return;
    // The service only reads a set's buffer.
    stringValue.v.str.buf = const_cast<char *>(text);
    stringValue.v.str.bufLen = bufLen;
    control->set(control, CTL_VALUE, &stringValue);
}

void *getControlPointer(PanelControl *control) {
    if (!canGet(control)) return nullptr;
    pointerValue.v.ptr = nullptr;
    control->get(control, CTL_VALUE, &pointerValue);
    return pointerValue.v.ptr;
}

void setControlPointer(PanelControl *control, int attr, void *value) {
    if (!canSet(control)) return;
    pointerValue.v.ptr = value;
    control->set(control, attr, &pointerValue);
}

void redrawControl(PanelControl *control) {
    if (control && control->draw) control->draw(control, DR_RENDER);
}

int shownComponent(float c) {
    // A colour from a scene file may lie far outside 0 to 1 (it is kept as
    // loaded); it is shown held to 0..255, where a plain conversion of 1e30
    // would not even be defined.
    const double shown = 255.0 * c + 0.5;
    // Every comparison with NaN is false, so the negated test catches it before the conversion
    // below.
    if (!(shown >= 0)) return 0;  // NaN as well
    if (shown >= 255) return 255;
    return static_cast<int>(shown);
}

// Undoes shownComponent: 48 is stored as 48 / 255, which is shown as the integer part of 48.5,
// again 48.
float storedComponent(int v) {
    return static_cast<float>(v / 255.0);
}

// The result points into the bank's own slot array, so it names another slider once slots are
// moved or removed.
SliderEntry *currentEntry(SliderBank *bank) {
    if (!bank) return nullptr;
    int count = usedSliders(bank);
    if (bank->currentSlider < 0 || bank->currentSlider >= count) return nullptr;
    return &bank->sliders[bank->currentSlider];
}

}  // namespace plinq
