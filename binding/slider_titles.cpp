#include "binding/slider_titles.h"

#include <stdio.h>
#include <string.h>

#include "host/channel_info.h"
#include "runtime/host_services.h"

namespace plinq {

namespace {

// Title and list texts: one buffer per operation shared by every bank, valid
// until the next call of the same operation (the host calls one at a time).
constexpr int TITLE_SIZE = 255;
char titleBuffer[TITLE_SIZE];
char listTextBuffer[TITLE_SIZE];

const char *orEmpty(const char *text) {
    return text ? text : "";
}

// "%s:%s" of the channel's innermost group and the channel; the host may
// name neither, which prints as the empty text.
void formatTitle(char *buffer, int size, const SliderEntry &slider) {
    const ChannelInfo *ci = hostServices.channelInfo;
    const char *group = nullptr;
    const char *channel = nullptr;
    if (ci) {
        if (ci->channelParent && ci->groupName)
            group = ci->groupName(ci->channelParent(slider.channel));
        if (ci->channelName) channel = ci->channelName(slider.channel);
    }
    snprintf(buffer, static_cast<size_t>(size), "%s:%s", orEmpty(group), orEmpty(channel));
}

const SliderEntry *boundSlider(const SliderBank *bank, int index) {
    if (!bank || index < 0 || index >= usedSliders(bank)) return nullptr;
    const SliderEntry &slider = bank->sliders[index];
    return slider.channel ? &slider : nullptr;
}

}  // namespace

const char *sliderTitle(const SliderBank *bank, int index) {
    const SliderEntry *slider = boundSlider(bank, index);
    if (!slider) {
        titleBuffer[0] = '\0';
        return titleBuffer;
    }
    formatTitle(titleBuffer, TITLE_SIZE, *slider);
    return titleBuffer;
}

const char *sliderListText(const SliderBank *bank, int index) {
    const SliderEntry *slider = boundSlider(bank, index);
    if (!slider) {
        listTextBuffer[0] = '\0';
        return listTextBuffer;
    }
    formatTitle(listTextBuffer, TITLE_SIZE, *slider);
    if (strcmp(listTextBuffer, slider->label) != 0) {
        size_t used = strlen(listTextBuffer);
        snprintf(listTextBuffer + used, TITLE_SIZE - used, " : %s", slider->label);
    }
    return listTextBuffer;
}

int sliderListCount(const SliderBank *bank) {
    return bank ? usedSliders(bank) : 0;
}

void refreshSliderLabel(SliderBank *bank, int index) {
    const SliderEntry *slider = boundSlider(bank, index);
    if (!slider || (slider->flags & SLIDER_CUSTOM_LABEL)) return;
    SliderEntry &entry = bank->sliders[index];
    copyText(entry.label, LABEL_SIZE, sliderTitle(bank, index));
    raiseLabelWidth(bank, entry.label);
}

void raiseLabelWidth(SliderBank *bank, const char *text) {
    if (!bank) return;
    int width = panelTextWidth(text);
    if (width > INT16_MAX) width = INT16_MAX;  // the field is 16 bits wide
    if (width > bank->labelWidth) bank->labelWidth = static_cast<int16_t>(width);
}

void recomputeLabelWidth(SliderBank *bank) {
    if (!bank) return;
    bank->labelWidth = 0;
    int count = usedSliders(bank);
    for (int i = 0; i < count; ++i) raiseLabelWidth(bank, bank->sliders[i].label);
}

}  // namespace plinq
