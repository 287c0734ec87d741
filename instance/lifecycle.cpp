#include <stdio.h>
#include <string.h>

#include "runtime/allocation.h"
#include "bank/bank_geometry.h"
#include "bank/slider_bank.h"
#include "instance/bank_instance.h"
#include "binding/binding_upkeep.h"
#include "binding/slider_titles.h"
#include "binding/channel_path.h"

namespace plinq {

namespace {

// The host describes one bank at a time and copies the text before its
// next call; one buffer serves every bank.
char descriptionBuffer[DESCLN_SIZE];

}  // namespace

void releaseSliders(SliderBank *bank) {
    int count = usedSliders(bank);
    for (int i = 0; i < count; ++i) {
        SliderEntry &slider = bank->sliders[i];
        if (slider.channel) withdrawChannelCallback(bank, slider.channel);
        freeChannelPath(slider.path, usedNames(slider));
    }
}

SliderBank *create(void *, void *, const char **error) {
    SliderBank *bank = static_cast<SliderBank *>(allocateZeroed(sizeof(SliderBank)));
    if (!bank) {
        if (error) *error = ALLOCATION_FAILED;
        return nullptr;
    }
    bank->currentSlider = 0;
    bank->sliderCount = 0;
    bank->bankFlags = BANK_AUTO_KEY;
    bank->height = 12.0;
    bank->width = 256.0;
    bank->minWidth = 256;
    bank->panelColor[0] = bank->panelColor[1] = bank->panelColor[2] = 1.0f;
    copyText(bank->bankName, BANK_NAME_SIZE, DEFAULT_BANK_NAME);
    updateTrackGeometry(bank);
    return bank;
}

void destroy(SliderBank *bank) {
    if (!bank) return;
    releaseSliders(bank);
    releaseMemory(bank);
}

const char *copy(SliderBank *to, const SliderBank *from) {
    // Copying a bank over itself would free the names it is about to copy.
    if (!to || !from || to == from) return nullptr;
    releaseSliders(to);
    memcpy(to, from, sizeof(SliderBank));

    // Every name slot of the destination gets its own copy or null, so that
    // the two banks never share a name, not even in slots out of use.
    int count = usedSliders(to);
    for (int i = 0; i < MAX_SLIDERS; ++i) {
        SliderEntry &slider = to->sliders[i];
        int names = i < count ? usedNames(slider) : 0;
        for (int s = 0; s < PATH_SLOTS; ++s) {
            const char *name = s < names ? from->sliders[i].path[s] : nullptr;
            slider.path[s] = name ? copyName(name) : nullptr;
            // The path without this name could name another channel.
            if (name && !slider.path[s]) slider.incomplete = true;
            // A name dropped here shifts the later ones: more than the
            // first name is then lost.
            if (name && !slider.path[s]) slider.firstNameLost = false;
        }
    }
    for (int i = 0; i < count; ++i)
        if (to->sliders[i].channel) installChannelCallback(to, to->sliders[i].channel);
    return nullptr;
}

const char *descln(const SliderBank *bank) {
    if (!bank) {
        descriptionBuffer[0] = '\0';
        return descriptionBuffer;
    }
    snprintf(descriptionBuffer, sizeof descriptionBuffer, "Slider_%.*s", BANK_NAME_SIZE - 1,
             bank->bankName);
    return descriptionBuffer;
}

void changeID(SliderBank *bank, const HostItem *pairs) {
    if (!bank || !pairs) return;
    int count = usedSliders(bank);
    // Pairs apply in order, each to every slider, so (a, b) then (b, c)
    // carries a slider from a to c.
    for (const HostItem *pair = pairs; pair[0]; pair += 2) {
        for (int i = 0; i < count; ++i) {
            SliderEntry &slider = bank->sliders[i];
            if (slider.channelItem != pair[0]) continue;
            slider.channelItem = pair[1];
            // Only bound sliders without a typed label; labelWidth only grows.
            refreshSliderLabel(bank, i);
        }
    }
}

}  // namespace plinq
