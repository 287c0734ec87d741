// Value exchange with panel controls. The module keeps one LWValue per kind,
// its kind preset, and reuses it for every exchange of that kind; the
// helpers below go through those records. Every helper accepts a null
// control (a panel that is not built) and then does nothing or gives 0.
#ifndef PLINQ_PANEL_PANEL_VALUES_H
#define PLINQ_PANEL_PANEL_VALUES_H

#include "bank/slider_bank.h"
#include "host/panel_services.h"

namespace plinq {

int getControlInt(PanelControl *control, int attr);
void setControlInt(PanelControl *control, int attr, int value);
// Colour swatches: three integers 0..255.
void getControlColor(PanelControl *control, int out[3]);
void setControlColor(PanelControl *control, const float color[3]);
double getControlFloat(PanelControl *control);
void setControlFloat(PanelControl *control, double value);
// Text fields: `bufLen` is the most characters exchanged; `buf` holds
// bufLen + 1 bytes on a get.
void getControlText(PanelControl *control, char *buf, int bufLen);
void setControlText(PanelControl *control, const char *text, int bufLen);
void *getControlPointer(PanelControl *control);
void setControlPointer(PanelControl *control, int attr, void *value);
void redrawControl(PanelControl *control);

// A colour component as the panel shows it: the integer part of 255 c + 0.5.
int shownComponent(float c);
// A component entered in the panel, stored as a fraction.
float storedComponent(int v);

// The current slider, or null when currentSlider names no slider in use
// (no slider at all, or a bank loaded or copied with a stale index).
SliderEntry *currentEntry(SliderBank *bank);

}  // namespace plinq

#endif
