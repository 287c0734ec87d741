#include "binding/binding_upkeep.h"

#include <stdio.h>
#include <string.h>

#include "runtime/allocation.h"
#include "binding/bind_pass.h"
#include "binding/channel_path.h"
#include "binding/scene_memo.h"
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

// "Quit": the host is shutting down, or asking whether to save first. The
// callbacks go, and with them the handles they kept true; the paths and
// owners stay, so that a save after the event keeps every binding and a
// host that carries on (the user cancelled) binds them again at its next
// time change.
void letGoOfChannels(SliderBank *bank) {
    int count = usedSliders(bank);
    for (int i = 0; i < count; ++i) {
        SliderEntry &slider = bank->sliders[i];
        if (!slider.channel) continue;
        withdrawChannelCallback(bank, slider.channel);
        // Without its callback the slider would not hear of the channel's
        // end, so it lets go of the handle too.
        slider.channel = nullptr;
    }
}

}  // namespace

bool heldByAnother(const SliderBank *bank, int self, HostChannel channel) {
    int count = usedSliders(bank);
    for (int i = 0; i < count; ++i)
        if (i != self && bank->sliders[i].channel == channel) return true;
    return false;
}

void installChannelCallback(SliderBank *bank, HostChannel channel) {
    const ChannelInfo *ci = hostServices.channelInfo;
    if (channel && ci && ci->setChannelEvent) ci->setChannelEvent(channel, onChannelEvent, bank);
}

void withdrawChannelCallback(SliderBank *bank, HostChannel channel) {
    const ChannelInfo *ci = hostServices.channelInfo;
    if (channel && ci && ci->setChannelEvent) ci->setChannelEvent(channel, nullptr, bank);
}

double onHandlerEvent(SliderBank *bank, const MasterAccess *access) {
    if (!bank || !access) return 0.0;
    switch (access->eventCode) {
        case MASTER_EVENT_TIME:
        case MASTER_EVENT_NOTIFY: {
            const TimeInfo *timeInfo = hostServices.timeInfo;
            double time = timeInfo ? timeInfo->time : bank->currentTime;
            rebindSliders(bank, time);

            const ChannelInfo *ci = hostServices.channelInfo;
            const EnvelopeFuncs *envelopes = hostServices.envelopes;
            if (!ci || !ci->channelEnvelope) break;
            // The per-frame cost: one envelope lookup and one evaluation per
            // bound slider; unbound sliders keep their value.
            int count = usedSliders(bank);
            for (int i = 0; i < count; ++i) {
                SliderEntry &slider = bank->sliders[i];
                if (!slider.channel) continue;
                HostEnvelope envelope = ci->channelEnvelope(slider.channel);
                slider.value = envelope && envelopes && envelopes->evaluate
                                   ? envelopes->evaluate(envelope, time)
                                   : 0.0;
            }
            break;
        }
        case MASTER_EVENT_COMMAND: {
            const char *command = static_cast<const char *>(access->eventData);
            if (command && strcmp(command, "Quit") == 0) letGoOfChannels(bank);
            break;
        }
        default:
            break;
    }
    return 0.0;
}

void rebindSliders(SliderBank *bank, double time) {
    if (!bank) return;
    bank->currentTime = time;
    // Each group level and the item list are walked once for all sliders
    // of the pass, not once per slider; the scene cannot change within it.
    // The memo allocates only when a slider asks, so a bank whose sliders
    // are all bound pays nothing for it.
    SceneMemo scene;
    bindUnboundSliders(bank, scene, BindRepair::OWNER_RENAMED);
}

int onChannelEvent(void *data, HostChannel channel, int code, void *) {
    SliderBank *bank = static_cast<SliderBank *>(data);
    if (!bank || !channel) return 0;
    if (code != CHANNEL_EVENT_DESTROY && code != CHANNEL_EVENT_RENAME) return 0;

    // A bank binds a channel to one slider at most, so this handles the first
    // match; going on past it costs little and leaves no slider holding the
    // handle of a destroyed channel should that ever not hold.
    int count = usedSliders(bank);
    for (int i = 0; i < count; ++i) {
        SliderEntry &slider = bank->sliders[i];
        if (slider.channel != channel) continue;
        if (code == CHANNEL_EVENT_DESTROY) {
            // Path, owner and label stay for the next rebind pass.
            slider.channel = nullptr;
        } else {
            freeChannelPath(slider.path, usedNames(slider));
            slider.pathCount = buildChannelPath(channel, slider.path, PATH_SLOTS,
                                                &slider.incomplete, &slider.firstNameLost);
            refreshSliderLabel(bank, i);
        }
    }
    return 0;
}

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
