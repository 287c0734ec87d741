// The event-storms check (check_event_storms.cpp says what a storm is).
// One class over four files: the storm's run and the bank it starts with
// (check_event_storms.cpp); its seeded steps, each told by the words the
// step's phase and a finding name it by (check_event_storms_steps.cpp); the
// bank carried on into other banks, scene files and fresh hosts
// (check_event_storms_hosts.cpp); and the judging, which feeds the model
// of the bank's bindings what the module hears and holds the bank to it
// after every step (check_event_storms_judge.cpp).
#ifndef HOSTSIM_VALIDATE_CHECK_EVENT_STORMS_H
#define HOSTSIM_VALIDATE_CHECK_EVENT_STORMS_H

#include <stddef.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/host_types.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/validate/binding_model.h"
#include "hostsim/validate/check.h"
#include "hostsim/validate/module_host.h"
#include "hostsim/validate/random_world.h"

namespace hostsim {
namespace validate {

class StormCheck {
public:
    explicit StormCheck(CheckContext &ctx) : ctx_(ctx), mh_(new ModuleHost(ctx)) {}

    void run();

private:
    // A channel the storm destroyed, to be made again where it was.
    struct DestroyedChannel {
        HostChanGroup group;
        std::string name;
        int type;
    };

    // A happening that the next step brings, whatever it draws.
    struct FollowUp {
        enum Kind { NONE, TIME_CHANGE, ADD_OBJECT } kind = NONE;
        std::string name;  // ADD_OBJECT: the object's name
    };

    static constexpr long STEPS_PER_HOST = 1000;

    // The bank the storm starts with (check_event_storms.cpp).
    void waitingSliders(BankRecordDesc *desc);
    void competingSliders(BankRecordDesc *desc);
    static SceneShape stormScene();

    // The steps (check_event_storms_steps.cpp).
    std::string happening();
    std::string followUp();
    std::string channelHappening(int what, const std::vector<HostChannel> &channels);
    std::string itemHappening(int what, const std::vector<HostItem> &items);
    std::string deleteAndRefill(const std::vector<HostItem> &items);
    std::string bankHappening(int what);
    void command(const std::string &line);
    std::string nameOf(HostItem item);
    HostItem anOwnerOrAny(const std::vector<HostItem> &items);
    std::string addChannelLine(const std::vector<HostItem> &items);
    std::string remakeBoundChannels();

    // The bank carried on (check_event_storms_hosts.cpp).
    void copyOntoAnother();
    void saveAndLoadIntoAFreshBank();
    void reloadTheScene(SceneEncoding encoding);
    bool enterAFreshHost();
    void carryOn(void *bank, std::unique_ptr<BindingModel> model);
    bool carryOverIntoAFreshHost(long step);

    // The judging (check_event_storms_judge.cpp).
    static int onChannel(void *data, HostChannel channel, int code, void *);
    void listen();
    void hear();
    bool compare(const std::string &when);

    template <typename T>
    T any(const std::vector<T> &v) {
        return v[static_cast<size_t>(ctx_.pick(static_cast<int>(v.size())))];
    }

    CheckContext &ctx_;
    std::unique_ptr<ModuleHost> mh_;
    std::unique_ptr<BindingModel> model_;
    void *bank_ = nullptr;
    size_t logged_ = 0, changes_ = 0;
    std::vector<DestroyedChannel> destroyed_;
    std::set<HostChannel> listening_;  // channel handles are never used twice
    FollowUp followUp_;
};

}  // namespace validate
}  // namespace hostsim

#endif
