// The rebind pass of the binding upkeep with each slider's path resolved and
// each owner searched on its own, as the pass was before it kept what the
// scene answered: the oracle the memoised pass is compared with, and the
// reference its cost is measured against. Header-only, for tests and
// benchmarks.
#ifndef PLINQ_TESTS_PATH_BY_PATH_PASS_H
#define PLINQ_TESTS_PATH_BY_PATH_PASS_H

#include <string.h>

#include "runtime/allocation.h"
#include "bank/slider_bank.h"
#include "binding/binding_upkeep.h"
#include "binding/channel_path.h"
#include "binding/item_walk.h"

namespace plinq_test {

inline bool channelHeldByAnother(const plinq::SliderBank *bank, int self, HostChannel channel) {
    for (int i = 0; i < plinq::usedSliders(bank); ++i)
        if (i != self && bank->sliders[i].channel == channel) return true;
    return false;
}

// The path's channel, held to the stored owner while the scene holds it.
inline HostChannel slidersChannel(const plinq::SliderEntry &slider, int count, bool *ownerHere) {
    *ownerHere = plinq::itemInScene(slider.channelItem);
    if (*ownerHere)
        return plinq::resolveChannelPathHeldBy(slider.path, count, slider.channelItem);
    return plinq::resolveChannelPath(slider.path, count);
}

inline void rebindPathByPath(plinq::SliderBank *bank, double time) {
    bank->currentTime = time;
    for (int i = 0; i < plinq::usedSliders(bank); ++i) {
        plinq::SliderEntry &slider = bank->sliders[i];
        if (slider.channel || (slider.incomplete && !slider.firstNameLost)) continue;
        int count = plinq::usedNames(slider);
        bool ownerHere = false;
        HostChannel channel = nullptr;
        if (slider.incomplete)
            ownerHere = plinq::itemInScene(slider.channelItem);
        else
            channel = slidersChannel(slider, count, &ownerHere);
        if (channel && !channelHeldByAnother(bank, i, channel)) {
            slider.channel = channel;
            plinq::installChannelCallback(bank, channel);
            if (!ownerHere) slider.channelItem = plinq::findChannelOwner(channel);
            continue;
        }
        if (!ownerHere || count < 1 || !slider.path[0]) continue;
        const char *name = plinq::ownerItemName(slider.channelItem);
        if (!name || !name[0] || strcmp(name, slider.path[0]) == 0) continue;
        char *first = plinq::copyName(name);
        if (!first) continue;
        plinq::releaseMemory(slider.path[0]);
        slider.path[0] = first;
        slider.incomplete = slider.firstNameLost = false;
        channel = plinq::resolveChannelPathHeldBy(slider.path, count, slider.channelItem);
        if (!channel || channelHeldByAnother(bank, i, channel)) continue;
        slider.channel = channel;
        plinq::installChannelCallback(bank, channel);
        plinq::refreshSliderLabel(bank, i);
    }
}

}  // namespace plinq_test

#endif
