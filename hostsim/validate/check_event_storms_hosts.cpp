// The event storm's bank carried on: copied onto another bank, saved and
// loaded into a fresh one, saved with its scene to a scene file that a
// fresh host loads, and moved into a fresh host every STEPS_PER_HOST steps.
#include <memory>

#include "hostsim/validate/check_event_storms.h"

namespace hostsim {
namespace validate {

// Another bank, empty or loaded with a bank of its own, takes a copy of
// the storm's bank; the copy carries on and the original is destroyed.
void StormCheck::copyOntoAnother() {
    Scene &s = mh_->scene();
    void *other = nullptr;
    if (ctx_.chance(50)) {
        other = mh_->create();
    } else {
        InstanceRecord record =
            recordOf(randomBank(ctx_, s, s.channelsBelow(s.rootGroup()), BankShape{ctx_.pick(65)}));
        record.server = mh_->server();
        other = mh_->createLoaded(record);
    }
    if (!other) return;
    const std::string error = mh_->instances().copy(other, bank_);
    if (!error.empty()) {
        ctx_.fail("copy returned the error text \"" + error + "\"");
        return;
    }
    std::unique_ptr<BindingModel> copied(new BindingModel(s));
    copied->copyFrom(*model_);
    carryOn(other, std::move(copied));
}

// The bank's saved record loaded into a fresh bank, which binds by the
// path rules from what was stored; the fresh bank carries on.
void StormCheck::saveAndLoadIntoAFreshBank() {
    const InstanceRecord saved = mh_->save(bank_);
    BankRecordDesc desc;
    if (!readBankRecord(saved, &desc)) {
        ctx_.fail("the bank saved a record that does not follow the layout");
        return;
    }
    void *fresh = mh_->createLoaded(saved);
    if (!fresh) return;
    std::unique_ptr<BindingModel> loaded(new BindingModel(mh_->scene()));
    loaded->load(desc);
    carryOn(fresh, std::move(loaded));
}

// The scene with its bank saved to a scene file and loaded by a fresh
// host, as a user reloads a scene: the old host is shut down and
// judged, the file's items, groups, channels and keys are made again
// (the same item ids, new channel handles), the bank is made and loaded
// from its block, and the load's event 278 binds it (heard with the
// step). Saved again, the fresh host's scene must be the file's.
void StormCheck::reloadTheScene(SceneEncoding encoding) {
    std::string error;
    SceneDocument saved;
    if (!mh_->session().saveScene(&saved, &error)) {
        ctx_.fail("the scene cannot be saved: " + error);
        return;
    }
    const std::string bytes = writeScene(saved, encoding);
    SceneDocument file;
    BankRecordDesc desc;
    if (!parseScene(bytes, &file, &error)) {
        ctx_.fail("the saved scene file cannot be read: " + error);
        return;
    }
    if (file.instances.size() != 1 || !readBankRecord(file.instances[0], &desc)) {
        ctx_.fail("the saved scene file does not hold the bank's record as its one block");
        return;
    }
    if (!enterAFreshHost()) return;
    ctx_.phase("loading the saved scene file into a fresh host");
    if (!mh_->loadScene(file, "the saved scene file")) return;
    const std::vector<void *> banks = mh_->instances().live();
    if (banks.size() != 1) {
        ctx_.fail("the saved scene file loads " + std::to_string(banks.size()) + " banks");
        return;
    }
    bank_ = banks[0];
    model_->load(desc);
    model_->rebind();  // the notification that ends the load
    SceneDocument again;
    if (!mh_->session().saveScene(&again, &error)) {
        ctx_.fail("the loaded scene cannot be saved: " + error);
        return;
    }
    // The bank's block may change (the load binds anew); the scene may not.
    again.instances.clear();
    file.instances.clear();
    if (writeScene(again, encoding) != writeScene(file, encoding))
        ctx_.fail("the loaded scene saves other bytes than the file it was loaded from");
    ctx_.add(COUNT_RELOADS);
}

// Shuts the host down (judged) and opens the module in a fresh one,
// with an empty scene, a model over it and nothing heard yet. The
// old host steps down before the new one takes its place; the new host
// may hand out the old one's channel handles again.
bool StormCheck::enterAFreshHost() {
    if (!mh_->finish()) return false;
    bank_ = nullptr;
    model_.reset();
    mh_.reset();
    listening_.clear();
    destroyed_.clear();
    followUp_ = FollowUp();
    mh_.reset(new ModuleHost(ctx_));
    ctx_.phase("opening the module again in a fresh host");
    if (!mh_->open()) return false;
    model_.reset(new BindingModel(mh_->scene()));
    logged_ = 0;
    changes_ = 0;
    return true;
}

void StormCheck::carryOn(void *bank, std::unique_ptr<BindingModel> model) {
    mh_->destroy(bank_);
    bank_ = bank;
    model_ = std::move(model);
}

// Every STEPS_PER_HOST steps the storm moves into a fresh host: a scene
// keeps every channel it ever made (and the storm destroys and remakes
// many), so that a walk over them would make each step dearer than the
// one before. The bank's saved record goes with it: the old host is shut
// down and judged, a fresh scene is built, and a fresh bank loaded from
// the record carries on, bound by the path rules in the new scene.
bool StormCheck::carryOverIntoAFreshHost(long step) {
    const std::string when = "before step " + std::to_string(step);
    const InstanceRecord saved = mh_->save(bank_);
    BankRecordDesc desc;
    if (!readBankRecord(saved, &desc))
        return ctx_.fail("the bank saved a record that does not follow the layout " + when);
    ctx_.phase("shutting the host down " + when);
    if (!enterAFreshHost()) return false;
    buildRandomScene(ctx_, mh_->scene(), stormScene());
    InstanceRecord record = saved;
    record.server = mh_->server();
    ctx_.phase("loading the bank's record into the fresh host " + when);
    bank_ = mh_->createLoaded(record);
    if (!bank_) return false;
    model_->load(desc);
    logged_ = mh_->instances().eventLog().size();
    changes_ = mh_->instances().changeIDLog().size();
    listen();
    return compare("after it was carried over into a fresh host " + when);
}

}  // namespace validate
}  // namespace hostsim
