#include <float.h>
#include <math.h>
#include <string.h>

#include "binding/binding_upkeep.h"
#include "binding/channel_path.h"
#include "binding/slider_titles.h"
#include "panel/bank_panel.h"
#include "panel/color_presets.h"
#include "panel/panel_values.h"
#include "runtime/host_services.h"

namespace plinq {

namespace {

constexpr double TURN = 6.283185307179586;  // one turn, radians
constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;

SliderBank *asBank(void *data) {
    return static_cast<SliderBank *>(data);
}

const char *channelNameOf(HostChannel channel) {
    const ChannelInfo *channels = hostServices.channelInfo;
    return channels && channels->channelName ? channels->channelName(channel) : nullptr;
}

// A slider already on the channel, or on one of the same name chain and
// owner. An unbound slider counts when the next rebind pass would bind it
// to the channel, by the pass's own decision (after a "Quit" every slider
// is unbound): a second slider on it would then be left without it.
bool isDuplicate(const SliderBank *bank, HostChannel channel, HostItem owner) {
    const int count = usedSliders(bank);
    for (int i = 0; i < count; ++i) {
        const SliderEntry &s = bank->sliders[i];
        if (s.channel == channel) return true;
        if (s.channel && s.channelItem == owner && sameChannelPath(s.channel, channel) != 0)
            return true;
    }
    return channelWanted(bank, channel);
}

// An entered range bound in the slider's stored units.
double storedBound(const SliderEntry &s, double entered) {
    if (s.flags & SLIDER_ANGLE) return entered * RADIANS_PER_DEGREE;
    if (s.flags & SLIDER_PERCENT) return entered * 0.01;
    return entered;
}

void copyColor(float to[3], const float from[3]) {
    for (int k = 0; k < 3; ++k) to[k] = from[k];
}

}  // namespace

int addSliderChannel(SliderBank *bank, HostChannel channel) {
    if (!bank || !channel) return 0;
    if (bank->sliderCount >= MAX_SLIDERS || bank->sliderCount < 0) return 0;

    // The question is asked on every addition and its answer is not used.
    const MessageFuncs *messages = hostServices.messages;
    if (messages && messages->okCancel) messages->okCancel("Been Here", "Been Here", nullptr);

    HostItem owner = findChannelOwner(channel);
    if (isDuplicate(bank, channel, owner)) {
        if (messages && messages->warning)
            messages->warning("Duplicate channel ID or channel name", channelNameOf(channel));
        return 0;
    }

    const int n = bank->sliderCount;
    SliderEntry &s = bank->sliders[n];
    // Slots past sliderCount own no names (removal clears the slot it frees),
    // so clearing drops nothing; the new slider's flags start from its type
    // flag alone.
    memset(&s, 0, sizeof s);
    s.channel = channel;
    s.pathCount = buildChannelPath(channel, s.path, PATH_SLOTS, &s.incomplete, &s.firstNameLost);
    s.rangeMin = 0.0;

    const ChannelInfo *channels = hostServices.channelInfo;
    int type = channels && channels->channelType ? channels->channelType(channel) : 0;
    if (type == LWET_ANGLE) {
        s.rangeMin = -TURN;
        s.rangeMax = TURN;
        s.flags |= SLIDER_ANGLE;
    } else {
        s.rangeMax = 1.0;
        if (type == LWET_PERCENT) s.flags |= SLIDER_PERCENT;
    }

    bank->currentSlider = n;
    bank->sliderCount = n + 1;
    installChannelCallback(bank, channel);
    s.channelItem = owner;

    copyText(s.label, LABEL_SIZE, sliderTitle(bank, n));
    // Decided by the title, not the channel type, on purpose: a slider whose
    // title names the morph group starts with a range from -1.
    if (strncmp(s.label, "MorphGroup", 10) == 0) s.rangeMin = -1.0;
    raiseLabelWidth(bank, s.label);

    const int preset = defaultPresetFor(n);
    copyColor(s.color, colorPresets[preset].color);
    setControlInt(bank->ctlColorPreset, CTL_VALUE, preset);
    redrawControl(bank->ctlSelectedList);
    return 1;
}

void onChannelPick(PanelControl *control, void *data) {
    SliderBank *bank = asBank(data);
    if (!bank) return;
    addSliderChannel(bank, static_cast<HostChannel>(getControlPointer(control)));
    showCurrentSlider(bank);
}

void onAddChannel(PanelControl *, void *data) {
    SliderBank *bank = asBank(data);
    if (!bank) return;
    addSliderChannel(bank, static_cast<HostChannel>(getControlPointer(bank->ctlChannelTree)));
    showCurrentSlider(bank);
}

void onSliderSelect(PanelControl *control, void *data) {
    SliderBank *bank = asBank(data);
    if (!bank) return;
    int row = getControlInt(control, CTL_VALUE);
    if (row < 0 || row >= usedSliders(bank)) return;
    if (row == bank->currentSlider) {
        // The fields may show another slider (the first one removed keeps
        // them as they were): the row picked again shows its own values,
        // and nothing else moves.
        showCurrentSlider(bank);
        return;
    }
    bank->currentSlider = row;
    setControlInt(bank->ctlColorPreset, CTL_VALUE, PRESET_NONE);
    showCurrentSlider(bank);
    setControlPointer(bank->ctlChannelTree, CTL_VALUE, bank->sliders[row].channel);
}

void onMoveUp(PanelControl *, void *data) {
    SliderBank *bank = asBank(data);
    if (!currentEntry(bank) || bank->currentSlider == 0) return;
    const int i = bank->currentSlider;
    // Whole slots travel: binding, path names, range, value, colour, flags
    // and label. The channel callbacks find sliders by channel, not place.
    SliderEntry held = bank->sliders[i - 1];
    bank->sliders[i - 1] = bank->sliders[i];
    bank->sliders[i] = held;
    bank->currentSlider = i - 1;
    setControlInt(bank->ctlSelectedList, CTL_VALUE, bank->currentSlider);
}

void onMoveDown(PanelControl *, void *data) {
    SliderBank *bank = asBank(data);
    if (!currentEntry(bank) || bank->currentSlider + 1 >= bank->sliderCount) return;
    const int i = bank->currentSlider;
    SliderEntry held = bank->sliders[i + 1];
    bank->sliders[i + 1] = bank->sliders[i];
    bank->sliders[i] = held;
    bank->currentSlider = i + 1;
    setControlInt(bank->ctlSelectedList, CTL_VALUE, bank->currentSlider);
}

void onRemoveChannel(PanelControl *, void *data) {
    SliderBank *bank = asBank(data);
    SliderEntry *s = currentEntry(bank);
    if (!s) return;
    if (s->channel) {
        const ChannelInfo *channels = hostServices.channelInfo;
        if (channels && channels->setChannelEvent)
            channels->setChannelEvent(s->channel, nullptr, bank);
    }
    // All slots, not just pathCount: a slot never holds a name past its count,
    // and freeing what is null costs nothing.
    freeChannelPath(s->path, PATH_SLOTS);

    const int i = bank->currentSlider;
    const int last = bank->sliderCount - 1;
    memmove(&bank->sliders[i], &bank->sliders[i + 1],
            sizeof(SliderEntry) * static_cast<size_t>(last - i));
    // The freed slot's names now belong to the slot before it.
    memset(&bank->sliders[last], 0, sizeof(SliderEntry));
    bank->sliderCount = last;

    if (bank->currentSlider != 0) {
        bank->currentSlider -= 1;
        setControlInt(bank->ctlColorPreset, CTL_VALUE, PRESET_NONE);
        showCurrentSlider(bank);
    }
    redrawControl(bank->ctlSelectedList);
}

// The scene record keeps a range bound as a float, and a load takes only
// finite values: an entry that is no finite number changes nothing, and one
// beyond the float range is held at the range's end, so that the bank the
// user leaves is the bank the scene file gives back.
void enterBound(double *bound, const SliderEntry &s, PanelControl *control) {
    const double stored = storedBound(s, getControlFloat(control));
    if (!isfinite(stored)) return;
    *bound = stored > FLT_MAX ? FLT_MAX : stored < -FLT_MAX ? -FLT_MAX : stored;
}

void onRangeMinEdit(PanelControl *control, void *data) {
    SliderEntry *s = currentEntry(asBank(data));
    if (s) enterBound(&s->rangeMin, *s, control);
}

void onRangeMaxEdit(PanelControl *control, void *data) {
    SliderEntry *s = currentEntry(asBank(data));
    if (s) enterBound(&s->rangeMax, *s, control);
}

void onLabelEdit(PanelControl *control, void *data) {
    SliderBank *bank = asBank(data);
    SliderEntry *s = currentEntry(bank);
    if (!s) return;
    char text[LABEL_SIZE];
    getControlText(control, text, LABEL_SIZE - 1);
    if (strncmp(text, s->label, LABEL_SIZE - 1) == 0) return;
    s->flags |= SLIDER_CUSTOM_LABEL;
    copyText(s->label, LABEL_SIZE, text);
    recomputeLabelWidth(bank);
    redrawControl(bank->ctlSelectedList);
}

void onPanelNameEdit(PanelControl *control, void *data) {
    SliderBank *bank = asBank(data);
    if (!bank) return;
    char text[BANK_NAME_SIZE];
    getControlText(control, text, BANK_NAME_SIZE - 1);
    copyText(bank->bankName, BANK_NAME_SIZE, text);
}

void onPanelColorEdit(PanelControl *control, void *data) {
    SliderBank *bank = asBank(data);
    if (!bank) return;
    int v[3];
    getControlColor(control, v);
    for (int k = 0; k < 3; ++k) bank->panelColor[k] = storedComponent(v[k]);
}

void onColorPreset(PanelControl *control, void *data) {
    SliderBank *bank = asBank(data);
    SliderEntry *s = currentEntry(bank);
    if (!s) return;
    int preset = getControlInt(control, CTL_VALUE);
    if (preset >= 0 && preset < PRESET_COUNT) copyColor(s->color, colorPresets[preset].color);
    setControlColor(bank->ctlSliderColor, s->color);
}

void onSliderColorEdit(PanelControl *control, void *data) {
    SliderBank *bank = asBank(data);
    SliderEntry *s = currentEntry(bank);
    if (!s) return;
    int v[3];
    getControlColor(control, v);
    for (int k = 0; k < 3; ++k) s->color[k] = storedComponent(v[k]);
    setControlInt(bank->ctlColorPreset, CTL_VALUE, PRESET_NONE);
}

}  // namespace plinq
