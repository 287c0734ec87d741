// The binding pass with each slider's path resolved and each owner searched
// on its own, as the pass was before it kept what the scene answered: the
// oracle the memoised pass is compared with, and the reference its cost is
// measured against. Header-only, for tests and benchmarks.
#ifndef PLINQ_TESTS_PATH_BY_PATH_PASS_H
#define PLINQ_TESTS_PATH_BY_PATH_PASS_H

#include "bank/slider_bank.h"
#include "binding/bind_pass.h"
#include "binding/channel_path.h"
#include "binding/item_walk.h"

namespace plinq_test {

// The scene's answers as the plain operations give them, one question at a
// time: what SceneMemo must answer.
struct PathByPathScene {
    HostChannel resolveFor(char *const *names, int count, HostItem owner, bool *ownerHere) {
        *ownerHere = plinq::itemInScene(owner);
        if (*ownerHere) return plinq::resolveChannelPathHeldBy(names, count, owner);
        return plinq::resolveChannelPath(names, count);
    }
    HostChannel resolveHeld(char *const *names, int count, HostItem owner) {
        return plinq::resolveChannelPathHeldBy(names, count, owner);
    }
    HostItem owner(HostChannel channel) { return plinq::findChannelOwner(channel); }
    bool hasItem(HostItem item) { return plinq::itemInScene(item); }
};

inline void rebindPathByPath(plinq::SliderBank *bank, double time) {
    bank->currentTime = time;
    PathByPathScene scene;
    plinq::bindUnboundSliders(bank, scene, plinq::nextPassStage(bank));
    bank->ownersPending = 0;
}

// A loaded bank's sliders bound again from scratch, as load binds them once
// every slider is read: `stored[i]` is the owner the record gave slider i,
// kept whether or not the scene holds it.
inline void rebindLoadedPathByPath(plinq::SliderBank *bank, const HostItem *stored) {
    for (int i = 0; i < plinq::usedSliders(bank); ++i) {
        plinq::SliderEntry &slider = bank->sliders[i];
        if (slider.channel) plinq::withdrawChannelCallback(bank, slider.channel);
        slider.channel = nullptr;
        slider.channelItem = stored[i];
    }
    PathByPathScene scene;
    plinq::bindUnboundSliders(bank, scene, plinq::BindStage::LOAD);
    bank->ownersPending = 1;
}

}  // namespace plinq_test

#endif
