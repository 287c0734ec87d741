#include "binding/binding_upkeep.h"

#include <string.h>

#include "binding/bind_pass.h"
#include "binding/channel_path.h"
#include "binding/scene_memo.h"
#include "binding/slider_titles.h"
#include "runtime/allocation.h"
#include "runtime/host_services.h"

namespace plinq {

namespace {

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
    bindUnboundSliders(bank, scene, nextPassStage(bank));
    bank->ownersPending = 0;
}

void bindLoadedSliders(SliderBank *bank) {
    if (!bank) return;
    // One walk of each group level and of the items serves every slider:
    // the scene does not change while the bank loads.
    SceneMemo scene;
    bindUnboundSliders(bank, scene, BindStage::LOAD);
    bank->ownersPending = 1;
}

bool channelWanted(const SliderBank *bank, HostChannel channel) {
    if (!bank || !channel) return false;
    SceneMemo scene;
    BindPlan plan;
    planBinding(bank, scene, nextPassStage(bank), &plan);
    const int count = usedSliders(bank);
    for (int i = 0; i < count; ++i)
        if ((plan.binds & sliderBit(i)) && plan.channel[i] == channel) return true;
    return false;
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

}  // namespace plinq
