// The bank's modal editing panel: its controls, their layout and run, and the
// handlers behind every control.
#ifndef PLINQ_PANEL_BANK_PANEL_H
#define PLINQ_PANEL_BANK_PANEL_H

#include "bank/slider_bank.h"
#include "host/panel_services.h"

namespace plinq {

// What openBankPanel answers when a control could not be made or the panel
// was closed without confirming.
constexpr const char *PANEL_NOT_CONFIRMED = "Yow!";

// The master interface's options callback: builds, runs and destroys the
// panel. Null after a confirmed close or when no panel could be made, else
// "Yow!".
const char *openBankPanel(SliderBank *bank);

// Loads slider currentSlider into the list selection, the range fields, the
// slider colour swatch and the label field, and redraws them. Does nothing
// when currentSlider names no slider in use. The panel calls it as it
// opens, so its fields show the slider they edit.
void showCurrentSlider(SliderBank *bank);

// Turns `channel` into a new slider at the end of the bank. 1 when added;
// 0 for no channel, a full bank or a duplicate (which is shown as a warning).
int addSliderChannel(SliderBank *bank, HostChannel channel);

// Control event handlers: `control` is the control that changed, `data` the
// bank (the control's user data). The handlers that act on the current
// slider do nothing while currentSlider names no slider in use.
void onPanelNameEdit(PanelControl *control, void *data);
void onPanelColorEdit(PanelControl *control, void *data);
void onChannelPick(PanelControl *control, void *data);
void onAddChannel(PanelControl *control, void *data);
void onSliderSelect(PanelControl *control, void *data);
void onMoveUp(PanelControl *control, void *data);
void onMoveDown(PanelControl *control, void *data);
void onRemoveChannel(PanelControl *control, void *data);
void onRangeMinEdit(PanelControl *control, void *data);
void onRangeMaxEdit(PanelControl *control, void *data);
void onLabelEdit(PanelControl *control, void *data);
void onColorPreset(PanelControl *control, void *data);
void onSliderColorEdit(PanelControl *control, void *data);

}  // namespace plinq

#endif
