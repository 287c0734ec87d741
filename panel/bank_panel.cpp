#include "panel/bank_panel.h"

#include "binding/binding_upkeep.h"
#include "binding/slider_titles.h"
#include "panel/color_presets.h"
#include "panel/panel_values.h"
#include "runtime/host_services.h"

namespace plinq {

namespace {

constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

int listRowCount(void *data) {
    return sliderListCount(static_cast<const SliderBank *>(data));
}

const char *listRowText(void *data, int row) {
    return sliderListText(static_cast<const SliderBank *>(data), row);
}

// Adds one control and wires it to the bank; null when the service refuses.
PanelControl *addWired(const PanelServices *panels, HostPanel panel, const char *typeName,
                       const LWPanControlDesc &desc, const char *label, SliderBank *bank,
                       ControlEventFunc *handler) {
    PanelControl *control = panels->addControl(panel, typeName, &desc, label);
    if (!control) return nullptr;
    setControlPointer(control, CTL_USERDATA, bank);
    setControlPointer(control, CTL_USEREVENT, reinterpret_cast<void *>(handler));
    return control;
}

void place(PanelControl *control, int x, int y) {
    setControlInt(control, CTL_X, x);
    setControlInt(control, CTL_Y, y);
}

int X(PanelControl *c) {
    return getControlInt(c, CTL_X);
}
int Y(PanelControl *c) {
    return getControlInt(c, CTL_Y);
}
int W(PanelControl *c) {
    return getControlInt(c, CTL_W);
}
int H(PanelControl *c) {
    return getControlInt(c, CTL_H);
}
int LW(PanelControl *c) {
    return getControlInt(c, CTL_LABELWIDTH);
}

LWPanControlDesc textDesc() {
    LWPanControlDesc d{};
    d.type = LWT_STRING;
    d.d.string.width = 45;
    return d;
}

LWPanControlDesc plainDesc(int type) {
    LWPanControlDesc d{};
    d.type = type;
    return d;
}

LWPanControlDesc areaDesc(int width, int height) {
    LWPanControlDesc d{};
    d.type = LWT_AREA;
    d.d.area.width = width;
    d.d.area.height = height;
    return d;
}

// The thirteen controls, created, wired, given their first values and laid
// out in order. False as soon as the service refuses one.
bool buildControls(const PanelServices *panels, HostPanel panel, SliderBank *bank) {
    PanelControl *c;

    c = addWired(panels, panel, "EditControl", textDesc(), "Panel Name", bank, onPanelNameEdit);
    if (!c) return false;
    bank->ctlPanelName = c;
    setControlText(c, bank->bankName, BANK_NAME_SIZE - 1);
    place(c, 0, 0);

    c = addWired(panels, panel, "MiniRGBControl", plainDesc(LWT_VINT), " ", bank, onPanelColorEdit);
    if (!c) return false;
    bank->ctlPanelColor = c;
    setControlColor(c, bank->panelColor);
    place(c, W(bank->ctlPanelName) + 2, 0);

    c = addWired(panels, panel, "ChannelControl", areaDesc(256, 190), " All Channels", bank,
                 onChannelPick);
    if (!c) return false;
    bank->ctlChannelTree = c;
    place(c, 0, H(bank->ctlPanelName) + 2);
    PanelControl *browser = c;

    // Left where the service puts it.
    c = addWired(panels, panel, "ButtonControl", areaDesc(256, 0), "Add Channel", bank,
                 onAddChannel);
    if (!c) return false;

    // The right column: list, buttons under it, then the slider fields with
    // their labels hanging left of the column.
    const int colX = X(browser) + W(browser) + 4;
    int y = Y(browser);

    LWPanControlDesc list{};
    list.type = LWT_POPUP;
    list.d.popup.width = 252;
    list.d.popup.visItems = 11;
    list.d.popup.top = 0;
    list.d.popup.countFn = listRowCount;
    list.d.popup.nameFn = listRowText;
    c = addWired(panels, panel, "ListBoxControl", list, "Selected Channels", bank, onSliderSelect);
    if (!c) return false;
    bank->ctlSelectedList = c;
    place(c, colX, y);
    const int listW = W(c);
    y += H(c) - 6;

    PanelControl *moveUp = addWired(panels, panel, "ButtonControl", areaDesc(listW / 2 - 2, 0),
                                    "Move Up", bank, onMoveUp);
    if (!moveUp) return false;
    place(moveUp, colX, y);

    c = addWired(panels, panel, "ButtonControl", areaDesc(listW / 2 - 2, 0), "Move Down", bank,
                 onMoveDown);
    if (!c) return false;
    place(c, colX + W(moveUp), y);
    y += H(moveUp);

    c = addWired(panels, panel, "ButtonControl", areaDesc(listW, 0), "Remove Channel", bank,
                 onRemoveChannel);
    if (!c) return false;
    place(c, colX, y);
    y += H(c);

    c = addWired(panels, panel, "FloatControl", plainDesc(LWT_FLOAT), "Range Min", bank,
                 onRangeMinEdit);
    if (!c) return false;
    bank->ctlRangeMin = c;
    place(c, colX - LW(c), y);
    y += H(c);

    c = addWired(panels, panel, "FloatControl", plainDesc(LWT_FLOAT), "Range Max", bank,
                 onRangeMaxEdit);
    if (!c) return false;
    bank->ctlRangeMax = c;
    place(c, colX - LW(c), y);
    y += H(c);

    c = addWired(panels, panel, "EditControl", textDesc(), "Label", bank, onLabelEdit);
    if (!c) return false;
    bank->ctlLabel = c;
    place(c, colX - LW(c), y);
    y += H(c);

    LWPanControlDesc choice{};
    choice.type = LWT_CHOICE;
    choice.d.choice.items = const_cast<const char **>(colorPresetItems);
    choice.d.choice.style = CHOICE_STYLE_POPDOWN;
    c = addWired(panels, panel, "PopDownControl", choice, "Color Preset", bank, onColorPreset);
    if (!c) return false;
    bank->ctlColorPreset = c;
    setControlInt(c, CTL_VALUE, PRESET_NONE);
    place(c, colX - W(c) - 8, y);

    c = addWired(panels, panel, "MiniRGBControl", plainDesc(LWT_VINT), " ", bank,
                 onSliderColorEdit);
    if (!c) return false;
    bank->ctlSliderColor = c;
    place(c, colX - LW(c), y);
    return true;
}

// The list selection, range fields, slider colour and label set to `s`,
// without a redraw.
void setSliderFields(SliderBank *bank, const SliderEntry &s) {
    setControlInt(bank->ctlSelectedList, CTL_VALUE, bank->currentSlider);
    double scale = 1.0;
    if (s.flags & SLIDER_ANGLE)
        scale = DEGREES_PER_RADIAN;
    else if (s.flags & SLIDER_PERCENT)
        scale = 100.0;
    setControlFloat(bank->ctlRangeMax, s.rangeMax * scale);
    setControlFloat(bank->ctlRangeMin, s.rangeMin * scale);
    setControlColor(bank->ctlSliderColor, s.color);
    setControlText(bank->ctlLabel, s.label, LABEL_SIZE);
}

// A confirmed close leaves every bound slider showing its channel's value at
// the current time; without the services needed for that nothing changes.
void refreshSliderValues(SliderBank *bank) {
    const ChannelInfo *channels = hostServices.channelInfo;
    const EnvelopeFuncs *envelopes = hostServices.envelopes;
    const TimeInfo *timeInfo = hostServices.timeInfo;
    if (!channels || !envelopes || !timeInfo) return;
    int count = usedSliders(bank);
    for (int i = 0; i < count; ++i) {
        SliderEntry &s = bank->sliders[i];
        if (!s.channel) continue;
        HostEnvelope envelope = channels->channelEnvelope(s.channel);
        s.value = envelope ? envelopes->evaluate(envelope, timeInfo->time) : 0.0;
    }
}

}  // namespace

const char *openBankPanel(SliderBank *bank) {
    const PanelServices *panels = hostServices.panels;
    // A service table without the members the panel needs counts as a
    // panel that cannot be made.
    if (!bank || !panels || !panels->create || !panels->addControl || !panels->destroy ||
        !panels->open || !panels->set)
        return nullptr;
    HostPanel panel = panels->create("Sliders", nullptr);
    if (!panel) return nullptr;

    if (!buildControls(panels, panel, bank)) {
        // Destroying the panel takes the controls made so far with it.
        panels->destroy(panel);
        return PANEL_NOT_CONFIRMED;
    }
    int height = 0;
    panels->set(panel, PAN_H, &height);
    // The slider fields edit the current slider, so they open showing it;
    // a bank without sliders opens with them as the service makes them.
    // Only set, not drawn: nothing is drawn on a panel before it opens,
    // and opening draws every control with its value.
    if (const SliderEntry *current = currentEntry(bank)) setSliderFields(bank, *current);

    if (!panels->open(panel, PANF_BLOCKING)) {
        // The edits made while open stay: the panel works on the bank itself.
        panels->destroy(panel);
        return PANEL_NOT_CONFIRMED;
    }
    refreshSliderValues(bank);
    panels->destroy(panel);
    return nullptr;
}

void showCurrentSlider(SliderBank *bank) {
    if (!bank) return;
    // With no slider (the last one removed) the fields show none, rather
    // than the slider that went.
    const SliderEntry none{};
    const SliderEntry *s = currentEntry(bank);
    setSliderFields(bank, s ? *s : none);
    redrawControl(bank->ctlSelectedList);
    redrawControl(bank->ctlLabel);
    redrawControl(bank->ctlSliderColor);
}

}  // namespace plinq
