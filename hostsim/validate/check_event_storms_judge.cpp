// The event storm's judging: the model of the bank's bindings hears what
// the module hears, and after every step the bank must save what the model
// says and hold one callback on each channel the model binds a slider to.
#include <set>

#include "host/channel_info.h"
#include "host/master_handler.h"
#include "hostsim/validate/check_event_storms.h"
#include "hostsim/validate/expectations.h"

namespace hostsim {
namespace validate {

// The model's own callback on every live channel: it hears codes 0 and 9
// when the module does.
int StormCheck::onChannel(void *data, HostChannel channel, int code, void *) {
    BindingModel &model = *static_cast<StormCheck *>(data)->model_;
    if (code == CHANNEL_EVENT_DESTROY) model.channelDestroyed(channel);
    if (code == CHANNEL_EVENT_RENAME) model.channelRenamed(channel);
    return 0;
}

// Installs the model's callback on every channel made since the last call.
void StormCheck::listen() {
    Scene &s = mh_->scene();
    for (HostChannel c : s.channelsBelow(s.rootGroup()))
        if (listening_.insert(c).second) s.setChannelEvent(c, onChannel, this);
}

// What the host delivered to the bank since the last step, in its order:
// changeID pairs (sent before the event that follows them), then events.
void StormCheck::hear() {
    const auto &changes = mh_->instances().changeIDLog();
    for (; changes_ < changes.size(); ++changes_) model_->changeID(changes[changes_]);
    const auto &events = mh_->instances().eventLog();
    for (; logged_ < events.size(); ++logged_) {
        const DeliveredEvent &e = events[logged_];
        if (e.inst != bank_) continue;
        if (e.code == MASTER_EVENT_TIME || e.code == MASTER_EVENT_NOTIFY) model_->rebind();
        if (e.code == MASTER_EVENT_COMMAND && e.text == expect::QUIT_COMMAND) model_->quit();
    }
}

bool StormCheck::compare(const std::string &when) {
    const std::string d = firstDifference(model_->saved(), mh_->save(bank_).values);
    if (!d.empty()) return ctx_.fail("the bank differs from the path rules " + when + ": " + d);
    // Every live channel carries the model's callback and, when the model
    // binds a slider to it, exactly one of the bank's. (Counted over the
    // live channels: the host's own count walks every channel ever made.)
    const Scene &s = mh_->scene();
    std::set<HostChannel> bound;
    for (const ModelSlider &slider : model_->sliders())
        if (slider.channel) bound.insert(slider.channel);
    for (HostChannel c : s.channelsBelow(s.rootGroup())) {
        const int banks = s.callbackCountOn(c) - 1;
        const int expected = bound.count(c) ? 1 : 0;
        if (banks != expected) {
            std::string path;
            for (const std::string &name : channelPath(s, c)) path += "/" + name;
            return ctx_.fail("channel " + path + " carries " + std::to_string(banks) +
                             " callbacks of the bank " + when + ", the path rules bind " +
                             std::to_string(expected) + " slider(s) to it");
        }
    }
    return true;
}

}  // namespace validate
}  // namespace hostsim
