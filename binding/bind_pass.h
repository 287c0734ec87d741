// One pass that binds a bank's unbound sliders: the rebind pass of a time
// change or notification, and the binding at the end of a load.
//
// Two sliders of a bank may want one channel: two sliders on same-named
// items after a reload, one whose stored owner has gone and one whose owner
// is still there, a slider kept across a "Quit". The host keeps one
// per-channel callback per (channel, bank), so only one of them can bind
// it, and which one is decided from the whole bank, not slider by slider:
//
//   1. A slider whose stored owner the scene holds binds the channel that
//      owner holds under its path. Lower indexes go first.
//   2. Then a slider that binds by its path alone (no owner, or one the
//      scene does not hold) takes the path's channel if no slider holds it
//      by then; it takes the channel's owner as its own. Lower indexes go
//      first here too.
//
// A slider that loses keeps its path and its stored owner for a later
// pass. Without the order, an ownerless slider of a lower index would take
// the channel whose owner another slider stores, and a save and load would
// swap the two.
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

enum class BindRepair {
    NONE,           // load: a slider whose owner holds nothing under its path waits
    OWNER_RENAMED,  // rebind: such a slider takes its owner's present name first
};

// The owner's present name in place of the path's first name, when the
// owner (which the scene holds) has taken another one since the path was
// stored. False when there is nothing to repair or no memory for the name;
// the pass tries again next time.
inline bool takeOwnersName(SliderEntry &slider, int names) {
    if (names < 1 || !slider.path[0]) return false;
    const char *name = ownerItemName(slider.channelItem);
    // An owner with no name, or the empty one, gives nothing to file under.
    if (!name || !name[0] || strcmp(name, slider.path[0]) == 0) return false;
    char *first = copyName(name);
    if (!first) return false;
    releaseMemory(slider.path[0]);
    slider.path[0] = first;
    slider.incomplete = false;  // the only lost name is back
    slider.firstNameLost = false;
    return true;
}

inline void bindSlider(SliderBank *bank, int index, HostChannel channel) {
    bank->sliders[index].channel = channel;
    installChannelCallback(bank, channel);
}

template <typename Scene>
void bindUnboundSliders(SliderBank *bank, Scene &scene, BindRepair repair) {
    static_assert(MAX_SLIDERS <= 64, "one bit per slider below");
    const int count = usedSliders(bank);
    // Sliders that bind by path alone, and the channel each path names;
    // an entry is read only where its bit is set.
    uint64_t byPath = 0;
    HostChannel pathChannel[MAX_SLIDERS];

    for (int i = 0; i < count; ++i) {
        SliderEntry &slider = bank->sliders[i];
        if (slider.channel) continue;  // bound sliders cost nothing here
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
            if (channel) {
                byPath |= uint64_t{1} << i;
                pathChannel[i] = channel;
            }
            continue;
        }
        if (channel) {
            if (!heldByAnother(bank, i, channel)) bindSlider(bank, i, channel);
            continue;
        }
        // Nothing under the path: the owner may have taken another name,
        // under which its channels are now filed.
        if (repair != BindRepair::OWNER_RENAMED || !takeOwnersName(slider, names)) continue;
        channel = scene.resolveHeld(slider.path, names, slider.channelItem);
        if (!channel || heldByAnother(bank, i, channel)) continue;
        bindSlider(bank, i, channel);
        refreshSliderLabel(bank, i);  // the title names the owner anew
    }

    for (int i = 0; byPath; ++i, byPath >>= 1) {
        if (!(byPath & 1) || heldByAnother(bank, i, pathChannel[i])) continue;
        bindSlider(bank, i, pathChannel[i]);
        bank->sliders[i].channelItem = scene.owner(pathChannel[i]);
    }
}

}  // namespace plinq

#endif
