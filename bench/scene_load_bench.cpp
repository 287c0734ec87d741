// Loading a scene: the module session's loadScene of a scene document with 16 banks of
// 64 sliders, bound to channels spread over 1,000, 5,000 or 10,000 objects,
// against the same document without its banks. Each object has 20 keyed
// channels (the standard nine, eleven morphs); every tenth has a chain of
// two bones with channels of their own, and some sliders are on them.
//
// SceneLoad/<objects>/<banks>: CPU time of loadScene alone (the host is
// made and torn down outside the timing). The module's host calls of one
// load are counted and reported per bank.
//
// `--load-once=<objects>:<banks>` builds the document and loads it once,
// for callgrind (scripts/bench counts the instructions of loadScene with
// and without banks).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bank/slider_bank.h"
#include "bench/figures.h"
#include "bench/handler_host.h"
#include "binding/binding_upkeep.h"
#include "binding/slider_titles.h"
#include "binding/channel_path.h"
#include "host/master_handler.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/core/host.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "module/activation.h"
#include "tests/support/host_call_counter.h"

namespace {

constexpr const char *SERVER = "plinq_Sliders";
constexpr int BANKS = 16;
constexpr int SLIDERS = 64;
constexpr int MORPHS = 11;

using LoadHost = plinq_bench::HandlerHost;

void keyChannels(hostsim::Scene &s, HostChanGroup group, int o) {
    for (HostChannel c : s.channels(group)) {
        s.setKey(s.channelEnvelope(c), 0.0, o % 7);
        s.setKey(s.channelEnvelope(c), 1.0, (o + 3) % 5);
    }
}

// The document of the scene, with `banks` banks of 64 bound sliders.
hostsim::SceneDocument makeDocument(int objects, int banks) {
    LoadHost h;
    hostsim::Scene &s = h.host.scene();
    s.holdItemEvents();
    std::vector<HostItem> bones;  // the lower bone of each chain
    for (int o = 0; o < objects; ++o) {
        HostItem object = s.addObject(("Object" + std::to_string(o)).c_str());
        s.addStandardChannels(object);
        for (int m = 0; m < MORPHS; ++m)
            s.addMorphChannel(object, ("Morph" + std::to_string(m)).c_str());
        keyChannels(s, s.itemChanGroup(object), o);
        keyChannels(s, s.morphGroup(object), o);
        if (o % 10) continue;
        HostItem upper = s.addBone(object, "Upper");
        HostItem lower = s.addBone(object, "Lower", upper);
        for (HostItem bone : {upper, lower}) {
            s.addStandardChannels(bone);
            keyChannels(s, s.itemChanGroup(bone), o);
        }
        bones.push_back(lower);
    }
    s.releaseItemEvents();

    std::vector<HostItem> items = s.items();
    std::vector<HostItem> objectItems;
    for (HostItem item : items)
        if (s.itemType(item) == ITEM_OBJECT) objectItems.push_back(item);
    for (int k = 0; k < banks; ++k) {
        auto *bank = static_cast<plinq::SliderBank *>(h.host.instances().create());
        for (int i = 0; i < SLIDERS; ++i) {
            // Spread over the whole scene, so that owners lie anywhere in
            // the item list; every eighth slider on a bone.
            long spread = (k * SLIDERS + i) * 7919L;
            HostChannel c;
            HostItem owner;
            if (i % 8 == 7) {
                owner = bones[static_cast<size_t>(spread % static_cast<long>(bones.size()))];
                c = s.channels(s.itemChanGroup(owner))[static_cast<size_t>(i % 9)];
            } else {
                owner = objectItems[static_cast<size_t>(spread % objects)];
                c = i % 20 < 9 ? s.channels(s.itemChanGroup(owner))[static_cast<size_t>(i % 20)]
                               : s.channels(s.morphGroup(owner))[static_cast<size_t>(i % 20 - 9)];
            }
            plinq::SliderEntry &slider = bank->sliders[i];
            slider.pathCount = plinq::buildChannelPath(c, slider.path, plinq::PATH_SLOTS);
            slider.channel = c;
            slider.channelItem = owner;  // what the owner search gives, without its cost here
            slider.rangeMax = 1.0;
            plinq::installChannelCallback(bank, c);
            plinq::refreshSliderLabel(bank, i);
        }
        bank->sliderCount = SLIDERS;
    }
    hostsim::SceneDocument doc;
    std::string error;
    h.session.setServer(SERVER);
    if (!h.session.saveScene(&doc, &error))
        fprintf(stderr, "capture failed: %s\n", error.c_str());
    return doc;
}

// Documents are built once per size and kept for every run.
const hostsim::SceneDocument &document(int objects, int banks) {
    static std::map<std::pair<int, int>, hostsim::SceneDocument> made;
    auto key = std::make_pair(objects, banks);
    auto found = made.find(key);
    if (found == made.end()) found = made.emplace(key, makeDocument(objects, banks)).first;
    return found->second;
}

double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

bool loadInto(LoadHost &h, const hostsim::SceneDocument &doc) {
    std::string error;
    h.session.setServer(SERVER);
    if (h.session.loadScene(doc, &error)) return true;
    fprintf(stderr, "load failed: %s\n", error.c_str());
    return false;
}

// Every slider of every loaded bank bound, as it was saved.
bool allBound(LoadHost &h) {
    for (void *inst : h.host.instances().live()) {
        const auto *bank = static_cast<const plinq::SliderBank *>(inst);
        for (int i = 0; i < bank->sliderCount; ++i)
            if (!bank->sliders[i].channel) return false;
    }
    return true;
}

void SceneLoad(benchmark::State &state) {
    const int objects = static_cast<int>(state.range(0));
    const int banks = static_cast<int>(state.range(1));
    const hostsim::SceneDocument &doc = document(objects, banks);

    long calls = 0;
    {
        LoadHost h;
        plinq_test::HostCallCounter counter;
        if (!loadInto(h, doc)) state.SkipWithError("load failed");
        calls = counter.count();
        if (!allBound(h)) state.SkipWithError("a slider did not bind");
    }
    for (auto _ : state) {
        LoadHost h;
        double start = threadSeconds();
        loadInto(h, doc);
        state.SetIterationTime(threadSeconds() - start);
    }
    if (banks > 0) state.counters["host_calls_per_bank"] = static_cast<double>(calls) / banks;
}

std::string loadName(int objects, int banks) {
    return "SceneLoad/" + std::to_string(objects) + "/" + std::to_string(banks);
}

void printFigures(const plinq_bench::FigureReporter &r, plinq_bench::Gate &gate) {
    for (int objects : {1000, 5000, 10000}) {
        double with = r.time(loadName(objects, BANKS)) / 1e6;  // ms
        double without = r.time(loadName(objects, 0)) / 1e6;
        std::string figure = "load, 16 banks x 64 sliders, " + std::to_string(objects) +
                             " objects, time against no banks";
        if (with > 0 && without > 0) {
            printf("(load of %d objects: %.1f ms with 16 banks, %.1f ms without)\n", objects, with,
                   without);
            gate.figure(figure, with / without, "ratio", 2.0, false, 2);
        } else {
            gate.missing(figure, false);
        }
    }
    // One bank's load reads the top level once and walks the items once
    // (about three calls per object, two per bone), plus what each slider
    // asks of its own groups and owner.
    constexpr int OBJECTS = 10000;
    constexpr int BONES = 2 * OBJECTS / 10;
    const double walks = (2.0 * OBJECTS + 1) + (3.0 * OBJECTS + 2.0 * BONES + 2);
    std::string figure = "load, 16 banks x 64 sliders, 10000 objects";
    double calls = r.counter(loadName(OBJECTS, BANKS), "host_calls_per_bank");
    if (calls < 0)
        gate.missing(figure, true);
    else
        gate.figure(figure, calls, "host calls per bank", 1.1 * walks + SLIDERS * 64.0, true);
}

}  // namespace

BENCHMARK(SceneLoad)
    ->ArgsProduct({{1000, 5000, 10000}, {0, BANKS}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        int objects = 0, banks = 0;
        if (sscanf(argv[i], "--load-once=%d:%d", &objects, &banks) != 2) continue;
        const hostsim::SceneDocument &doc = document(objects, banks);
        LoadHost h;
        return loadInto(h, doc) && allBound(h) ? 0 : 1;
    }
    return plinq_bench::runBenchmarks(argc, argv, printFigures);
}
