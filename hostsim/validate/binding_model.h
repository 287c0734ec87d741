// A model of one bank's bindings, kept beside the module's bank and driven
// by the same happenings: what `load` binds, what the rebind pass of a time
// change binds or repairs, what a destroyed or renamed channel and a
// changeID do. It follows the path rules (path_rules.h) on the host's own
// scene, and gives the record the module's `save` must write, so that a
// check holds the module to it through the module file only.
#ifndef HOSTSIM_VALIDATE_BINDING_MODEL_H
#define HOSTSIM_VALIDATE_BINDING_MODEL_H

#include <functional>
#include <string>
#include <vector>

#include "host/host_types.h"
#include "hostsim/files/instance_record.h"
#include "hostsim/module_adapter/bank_record.h"
#include "hostsim/module_adapter/path_rules.h"

namespace hostsim {

class Scene;

namespace validate {

// A name slot whose copy could not be made (the slot holds no name).
extern const std::string MISSING_NAME;

struct ModelSlider {
    Names path;                     // stored names; MISSING_NAME for an empty slot
    bool incomplete = false;        // the path lost a name: never resolved, never written
    bool firstNameLost = false;     // the only lost name is the first (given empty): the
                                    // owner's name can put it back
    HostItem item = nullptr;        // channelItem
    HostChannel channel = nullptr;  // bound channel, or null
    std::string label;
    uint32_t flags = 0;
    float range[2] = {0, 0};
    float color[3] = {0, 0, 0};
};

// Decides whether allocation number k (from 1) fails. The model numbers
// only the allocations it knows the purpose of (path names, repaired first
// names); the module's other allocations (its per-call scene tables) change
// no result when they fail, so a check maps the module's numbering onto
// this one.
using Failing = std::function<bool(long k)>;

class BindingModel {
public:
    explicit BindingModel(const Scene &scene) : scene_(scene) {}

    // The bank as `load` leaves it after reading `desc`. Each name that is
    // copied into a slot is one allocation; those `failing` picks are
    // dropped and leave the path incomplete, as does a name past the slots.
    // Then each repaired first name is one more. Returns the number of
    // allocations.
    long load(const BankRecordDesc &desc, const Failing &failing = {});
    // The bank as `copy` leaves a destination: the same sliders, each stored
    // name one allocation, a failed one leaving its slot empty and the path
    // incomplete.
    long copyFrom(const BindingModel &source, const Failing &failing = {});
    // The rebind pass of a time change or notification; each repaired first
    // name is one allocation. Incomplete paths are passed over. Returns the
    // number of repair allocations.
    long rebind(const Failing &failing = {});
    void channelDestroyed(HostChannel channel);
    void channelRenamed(HostChannel channel);
    // "Quit": every slider lets go of its channel, keeping path and owner.
    void quit();
    // changeID: pairs old, new, ... applied in order.
    void changeID(const std::vector<HostItem> &pairs);

    const std::vector<ModelSlider> &sliders() const { return sliders_; }
    int boundCount() const;

    // What `save` writes for the bank.
    std::vector<RecordValue> saved() const;

private:
    // Where the bank stands: the pass at the end of load, the first pass
    // after it, or any later one (the module's BindStage).
    enum class Stage { LOAD, FIRST, LATER };
    bool heldByOther(size_t self, HostChannel channel) const;
    long bindUnbound(Stage stage, const Failing &failing, long before);
    void refreshLabel(ModelSlider &slider) const;

    const Scene &scene_;
    BankRecordDesc head_;  // the bank's own values (sliders unused)
    std::vector<ModelSlider> sliders_;
    bool ownersPending_ = false;  // loaded, and no rebind pass since
};

}  // namespace validate
}  // namespace hostsim

#endif
