// Event storms: one bank of up to 64 sliders (bound ones, ones whose
// channel appears only later, ones filed under an owner's old name, two on
// one path each storing its own item of that name) through seeded random
// happenings: channels renamed in place, groups and items renamed, items
// renamed with their channels rebuilt, items deleted (a slider's owner
// among them; the items after them renumbered), channels destroyed and
// made again, objects added, and the user's item commands: "AddObject"
// with the name of an item the scene has, "DeleteItem" followed by an
// "AddObject" that takes the id the deletion freed, "AddChannel" on any
// item; with time changes, "GoToFrame" commands and now and then a "Quit"
// that the host carries on after (a cancelled quit), often followed at
// once by a time change, in between. The bank itself is copied onto
// itself, copied onto another bank that carries on in its place, and saved
// and loaded into a fresh bank that carries on; each time some of its
// bound channels may then be destroyed and made again, so that what the
// bank stored (not the live channel's names) decides what it saves and
// what the next time change binds. Now and then the whole scene is saved
// to a scene file (text or binary) and loaded by a fresh host, where the
// bank is loaded from the file and carries on. A model of
// the bank's bindings (binding_model.h) hears what the module hears: the
// per-channel codes through a callback of its own on every channel, the
// handler events and changeID pairs from the host's delivery logs. After
// every step the bank must save what the model says and hold exactly one
// callback per slider the model has bound: every slider bound exactly
#include "hostsim/validate/check_event_storms.h"

#include "hostsim/validate/check.h"

namespace hostsim {
namespace validate {

void StormCheck::run() {
    ctx_.phase("opening the module");
    if (!mh_->open()) return;
    const std::vector<HostChannel> channels = buildRandomScene(ctx_, mh_->scene(), stormScene());
    model_.reset(new BindingModel(mh_->scene()));

    BankShape bankShape;
    bankShape.unboundPercent = 10;
    BankRecordDesc desc = randomBank(ctx_, mh_->scene(), channels, bankShape);
    waitingSliders(&desc);
    InstanceRecord record = recordOf(desc);
    record.server = mh_->server();
    ctx_.phase("loading the bank");
    bank_ = mh_->createLoaded(record);
    if (!bank_) return;
    model_->load(desc);
    logged_ = mh_->instances().eventLog().size();
    changes_ = mh_->instances().changeIDLog().size();
    listen();
    if (!compare("after loading")) return;

    const long steps = ctx_.scaled(10000);
    for (long step = 0; step < steps; ++step) {
        if (step > 0 && step % STEPS_PER_HOST == 0 && !carryOverIntoAFreshHost(step)) return;
        const std::string what = happening();
        if (ctx_.failed()) return;  // e.g. a fresh host that did not open
        ctx_.phase("step " + std::to_string(step) + ": " + what);
        hear();
        listen();
        ctx_.add(COUNT_STEPS);
        if (!mh_->noMisuse("at step " + std::to_string(step) + " (" + what + ")")) return;
        if (!compare("at step " + std::to_string(step) + " (" + what + ")")) return;
    }
    ctx_.phase("shutting the host down");
    mh_->finish();
}

// Some sliders wait: for a channel that appears later, or under their
// owner's old name with the owner stored.
void StormCheck::waitingSliders(BankRecordDesc *desc) {
    Scene &s = mh_->scene();
    std::vector<HostItem> items = s.items();
    for (BankRecordSlider &slider : desc->sliders) {
        if (!ctx_.chance(25) || items.empty()) continue;
        HostItem item = items[static_cast<size_t>(ctx_.pick(static_cast<int>(items.size())))];
        const char *name = ownerName(s, item);
        if (!name) continue;
        if (ctx_.chance(50)) {
            slider.path = {name, "MorphGroup", "Later"};
            slider.item = 0;
        } else {
            std::vector<HostChannel> own = s.channels(s.itemChanGroup(item));
            if (own.empty()) continue;
            slider.path =
                channelPath(s, own[static_cast<size_t>(ctx_.pick(static_cast<int>(own.size())))]);
            slider.path[0] = std::string("Old") + name;
            slider.item = storedItem(item);
        }
    }
    competingSliders(desc);
}

// Two sliders on one path, each storing its own item: same-named items
// whose channels of one name share the path, so that the path alone
// finds the first item's channel for both. Taken from two channels
// with one path and different owners, when the scene has such.
void StormCheck::competingSliders(BankRecordDesc *desc) {
    Scene &s = mh_->scene();
    const std::vector<HostChannel> all = s.channelsBelow(s.rootGroup());
    if (desc->sliders.size() < 2 || all.empty()) return;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const HostChannel a = any(all);
        const Names path = channelPath(s, a);
        for (HostChannel b : all) {
            if (b == a || channelPath(s, b) != path || channelOwner(s, b) == channelOwner(s, a))
                continue;
            const size_t n = desc->sliders.size();
            const size_t first = static_cast<size_t>(ctx_.pick(static_cast<int>(n)));
            const size_t second =
                (first + 1 + static_cast<size_t>(ctx_.pick(static_cast<int>(n - 1)))) % n;
            desc->sliders[first].path = path;
            desc->sliders[first].item = storedItem(channelOwner(s, a));
            desc->sliders[second].path = path;
            desc->sliders[second].item = storedItem(channelOwner(s, b));
            return;
        }
    }
}

SceneShape StormCheck::stormScene() {
    SceneShape shape;
    shape.objects = 5;
    shape.boneChains = 3;
    shape.deepChain = false;
    return shape;
}

namespace {

void checkEventStorms(CheckContext &ctx) {
    StormCheck(ctx).run();
}

}  // namespace

// From level 1: under a second there, and the smoke run must find a self-copy
// that drops names and sliders bound in index order (the planted faults of
// validate_test.cpp).
VALIDATE_CHECK(
    60, "event-storms", 1,
    "renames, rebuilds, deletions, remade channels, copies and reloads of the bank and time "
    "changes against the path rules",
    checkEventStorms);

}  // namespace validate
}  // namespace hostsim
