// One pass that binds a bank's unbound sliders: the binding at the end of a
// load and the rebind pass of every time change or notification are the
// same decision, made by the same code.
//
// Two sliders of a bank may want one channel: two sliders on same-named
// items after a reload, one whose stored owner has gone and one whose owner
// is still there, a slider kept across a "Quit". The host keeps one
// per-channel callback per (channel, bank), so only one of them can bind
// it, and which one is decided from the whole bank, not slider by slider:
//
//   1. A slider whose stored owner the scene holds binds the channel that
//      owner holds under its path. When the owner holds nothing there, the
//      path's first name takes the owner's present name (it was renamed
//      since the path was stored) and the slider binds what the owner
//      holds under the mended path. Lower indexes go first.
//   2. Then a slider that binds by its path alone (no owner, or one the
//      scene does not hold) takes the path's channel if no slider holds it
//      by then; it takes the channel's owner as its own. Lower indexes go
//      first here too.
//
// A slider that loses keeps its path and its stored owner for a later
// pass: nothing is saved that the user did not store. Without the order, an
// ownerless slider of a lower index would take the channel whose owner
// another slider stores, and a save and load would swap the two.
//
// When the host places a loaded scene's items, and when it remaps their
// ids, is the host's choice: it may load a bank before its items exist, or
// merge another file's items and send changeID pairs after the load. So a
// stored owner the scene does not hold is kept through the load and waits
// for the first pass after it, which decides with the scene as it then
// stands; only that pass drops such an owner (a later item that receives
// the freed id then takes nothing over). Until then the bank holds no id
// the record did not give: a slider that load binds by its path alone
// takes its channel's owner at the first pass, and what load bound to an
// item other than a slider's remapped owner is bound again then.
//
// The decision is made first, as a plan, and only then carried out: the
// panel asks the same plan whether a channel is spoken for (a slider would
// bind it at the next pass), without changing anything.
//
// The pass is written once for two scenes: the module runs it over a
// SceneMemo (what the host answered, kept for the call); the tests run it
// over the plain per-path operations, to hold the memo to them. A scene
// gives resolveFor, resolveHeld, owner and hasItem with the meaning
// SceneMemo's header gives them.
#ifndef PLINQ_BINDING_BIND_PASS_H
#define PLINQ_BINDING_BIND_PASS_H

#include <stdint.h>
#include <string.h>

#include "bank/slider_bank.h"
#include "binding/binding_upkeep.h"
#include "binding/channel_path.h"
#include "binding/slider_titles.h"
#include "runtime/allocation.h"

namespace plinq {

// Where in a bank's life a pass runs: it decides what a stored owner that
// the scene does not hold means.
enum class BindStage {
    LOAD,   // end of load: the owner waits, its slider unbound; no owner is taken
    FIRST,  // first pass after a load: the owner is dropped, the slider binds by path
    LATER,  // every other pass: the slider binds by path, its owner kept until it binds
};

// The stage of a bank's next rebind pass.
inline BindStage nextPassStage(const SliderBank *bank) {
    return bank->ownersPending ? BindStage::FIRST : BindStage::LATER;
}

// What one pass does, decided for the whole bank before anything changes.
// An array entry is read only where its bit is set.
struct BindPlan {
    uint64_t unbinds = 0;     // slider i lets go of its channel first
    uint64_t binds = 0;       // slider i binds channel[i]
    uint64_t takesOwner = 0;  // owner[i] becomes slider i's owner (its channel's)
    uint64_t renames = 0;     // the path's first name becomes ownerName[i] (bound or not)
    uint64_t dropsOwner = 0;  // the stored owner, which the scene does not hold, goes
    uint64_t reserves = 0;    // load: channel[i] is kept for slider i, which waits for
                              // its owner, from the sliders after it that bind by path
    HostChannel channel[MAX_SLIDERS];
    HostItem owner[MAX_SLIDERS];
    const char *ownerName[MAX_SLIDERS];  // the host's text, valid for the call
};

static_assert(MAX_SLIDERS <= 64, "one bit per slider in a plan");

inline uint64_t sliderBit(int i) {
    return uint64_t{1} << i;
}

// True when `channel` is bound to a slider other than `self`, or the plan
// gives it to one.
inline bool spokenFor(const SliderBank *bank, const BindPlan &plan, int self, HostChannel channel) {
    const int count = usedSliders(bank);
    for (int i = 0; i < count; ++i) {
        if (i == self) continue;
        if (bank->sliders[i].channel == channel && !(plan.unbinds & sliderBit(i))) return true;
        if (((plan.binds | plan.reserves) & sliderBit(i)) && plan.channel[i] == channel)
            return true;
    }
    return false;
}

// The owner's present name for the path's first slot, when the owner has
// taken another one since the path was stored; null when there is nothing
// to mend.
inline const char *renamedOwnersName(const SliderEntry &slider, int names) {
    if (names < 1 || !slider.path[0]) return nullptr;
    const char *name = ownerItemName(slider.channelItem);
    // An owner with no name, or the empty one, gives nothing to file under.
    if (!name || !name[0] || strcmp(name, slider.path[0]) == 0) return nullptr;
    return name;
}

template <typename Scene>
void planBinding(const SliderBank *bank, Scene &scene, BindStage stage, BindPlan *plan) {
    const int count = usedSliders(bank);
    // Sliders that bind by path alone, and the channel each path names.
    uint64_t byPath = 0;
    uint64_t waits = 0;  // of those, the ones whose absent owner waits (load)
    HostChannel pathChannel[MAX_SLIDERS];

    // What load bound, it bound to the items that held the stored ids then.
    // A host that merges another file's items places them under new ids and
    // remaps the bank's owners after the load: a slider whose channel is
    // not its (remapped) owner's binds again by that owner. One that load
    // bound by its path alone takes its channel's owner only now: until the
    // host has remapped its ids, a bank holds the file's ids and no other.
    if (stage == BindStage::FIRST)
        for (int i = 0; i < count; ++i) {
            const SliderEntry &slider = bank->sliders[i];
            if (!slider.channel) continue;
            const HostItem owner = scene.owner(slider.channel);
            if (!slider.channelItem) {
                plan->takesOwner |= sliderBit(i);
                plan->owner[i] = owner;
            } else if (owner != slider.channelItem) {
                plan->unbinds |= sliderBit(i);
            }
        }

    for (int i = 0; i < count; ++i) {
        const SliderEntry &slider = bank->sliders[i];
        // Bound sliders cost nothing here.
        if (slider.channel && !(plan->unbinds & sliderBit(i))) continue;
        // A path that lost a name never resolves; one that lost only its
        // first name may still get its owner's name back.
        if (slider.incomplete && !slider.firstNameLost) continue;

        const int names = usedNames(slider);
        bool ownerHere = false;
        HostChannel channel = nullptr;
        if (!slider.incomplete)
            channel = scene.resolveFor(slider.path, names, slider.channelItem, &ownerHere);
        else if (slider.channelItem)
            ownerHere = scene.hasItem(slider.channelItem);
        if (!ownerHere) {
            if (slider.channelItem) {
                // The host may not have placed the owner yet, or may give
                // it its id later: only the first pass after the load
                // knows that it is gone. Till then the slider waits, and
                // keeps its path's channel from the sliders after it, as
                // it would take it first should its owner be gone.
                if (stage == BindStage::LOAD) waits |= sliderBit(i);
                if (stage == BindStage::FIRST) plan->dropsOwner |= sliderBit(i);
            }
            if (channel) {
                byPath |= sliderBit(i);
                pathChannel[i] = channel;
            }
            continue;
        }
        if (!channel) {
            // Nothing under the path: the owner may have taken another
            // name, under which its channels are now filed. The mended
            // path is asked for without changing the stored one.
            const char *name = renamedOwnersName(slider, names);
            if (!name) continue;
            plan->renames |= sliderBit(i);
            plan->ownerName[i] = name;
            char *mended[PATH_SLOTS];
            memcpy(mended, slider.path, sizeof mended);
            mended[0] = const_cast<char *>(name);
            channel = scene.resolveHeld(mended, names, slider.channelItem);
            if (!channel) continue;
        }
        if (spokenFor(bank, *plan, i, channel)) continue;
        plan->binds |= sliderBit(i);
        plan->channel[i] = channel;
    }

    for (int i = 0; i < count; ++i) {
        if (!(byPath & sliderBit(i)) || spokenFor(bank, *plan, i, pathChannel[i])) continue;
        if (waits & sliderBit(i)) {
            plan->reserves |= sliderBit(i);
            plan->channel[i] = pathChannel[i];
            continue;
        }
        plan->binds |= sliderBit(i);
        plan->channel[i] = pathChannel[i];
        if (stage == BindStage::LOAD) continue;  // its owner comes with the first pass
        plan->takesOwner |= sliderBit(i);
        plan->owner[i] = scene.owner(pathChannel[i]);
    }
}

// The owner's present name in place of the path's first name. False when
// its copy cannot be had: the path stays as it was, and the pass tries
// again next time.
inline bool takeOwnersName(SliderEntry &slider, const char *name) {
    char *first = copyName(name);
    if (!first) return false;
    releaseMemory(slider.path[0]);
    slider.path[0] = first;
    slider.incomplete = false;  // the only lost name is back
    slider.firstNameLost = false;
    return true;
}

inline void applyBinding(SliderBank *bank, const BindPlan &plan) {
    const int count = usedSliders(bank);
    for (int i = 0; i < count; ++i) {
        const uint64_t bit = sliderBit(i);
        SliderEntry &slider = bank->sliders[i];
        if (plan.unbinds & bit) {
            withdrawChannelCallback(bank, slider.channel);
            slider.channel = nullptr;
        }
        if (plan.dropsOwner & bit) slider.channelItem = nullptr;
        if (plan.takesOwner & bit) slider.channelItem = plan.owner[i];
        if ((plan.renames & bit) && !takeOwnersName(slider, plan.ownerName[i])) continue;
        if (!(plan.binds & bit)) continue;
        slider.channel = plan.channel[i];
        installChannelCallback(bank, slider.channel);
        if (plan.renames & bit) refreshSliderLabel(bank, i);  // the title names the owner anew
    }
}

template <typename Scene>
void bindUnboundSliders(SliderBank *bank, Scene &scene, BindStage stage) {
    BindPlan plan;
    planBinding(bank, scene, stage, &plan);
    applyBinding(bank, plan);
}

}  // namespace plinq

#endif
