// Model-based test of the binding upkeep: seeded random sequences of what a
// scene goes through (channels destroyed and made again, items renamed in
// place or with their channels rebuilt, items deleted and renumbered, banks
// copied and destroyed, the clock moved) against banks of up to 64 sliders.
// After every time change each bank is checked against an oracle that reads
// the host's scene directly:
//   - a bound slider holds a live channel, and its path names that channel;
//   - an unbound slider's path, repaired to its owner's current name, names
//     no channel, unless another slider of the bank holds that channel;
//   - the host counts exactly one callback per bound slider of the bank.
// After every destroy no callback is left for the bank. The host's misuse
// log (callbacks left behind or sent to a destroyed bank, stale handles
// passed in) must stay empty throughout.
//
// PLINQ_MODEL_SEED=<n> in the environment replays one seed.
#include <stdlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "binding_fixture.h"
#include "hostsim/module_adapter/path_rules.h"
#include "support/seeds.h"

namespace {

using plinq_test::BindingWorld;
using plinq_test::pathNames;
using Names = std::vector<std::string>;
namespace rules = hostsim;  // the path rules (module_adapter/path_rules.h)

constexpr int SEEDS = 24;
constexpr int STEPS = 160;
constexpr int MAX_BANKS = 4;

// Few names, so that items often share one.
const char *const itemNames[] = {"Cube", "Ball", "Body", "Lamp", "Cube"};
const char *const boneNames[] = {"Arm", "Hand", "Leg"};

// ------------------------------------------------------------ oracle
//
// The path rules come from hostsim's own reading of the scene, the same
// oracle the validator holds modules to.

std::string text(const char *name) {
    return name ? name : "";
}
bool hasNullName(const plinq::SliderEntry &slider) {
    for (int n = 0; n < slider.pathCount; ++n)
        if (!slider.path[n]) return true;
    return false;
}

void checkBank(BindingWorld &world, plinq::SliderBank *bank) {
    const hostsim::Scene &s = world.scene();
    ASSERT_GE(bank->sliderCount, 0);
    ASSERT_LE(bank->sliderCount, plinq::MAX_SLIDERS);
    int bound = 0;
    for (int i = 0; i < bank->sliderCount; ++i) {
        SCOPED_TRACE(testing::Message() << "slider " << i);
        const plinq::SliderEntry &slider = bank->sliders[i];
        ASSERT_FALSE(hasNullName(slider));
        if (slider.channelItem) {
            EXPECT_TRUE(s.isLive(slider.channelItem));
        }
        if (slider.channel) {
            ++bound;
            ASSERT_TRUE(s.isLive(slider.channel)) << "bound to a destroyed channel";
            EXPECT_EQ(pathNames(slider), rules::channelPath(s, slider.channel));
            // A stored owner is never replaced by another item's.
            EXPECT_EQ(slider.channelItem, rules::channelOwner(s, slider.channel));
            for (int j = 0; j < i; ++j) EXPECT_NE(bank->sliders[j].channel, slider.channel);
            continue;
        }
        // Unbound: the pass has repaired the first name where it could...
        const char *owner = rules::ownerName(s, slider.channelItem);
        if (slider.channelItem && owner && *owner && slider.pathCount > 0) {
            EXPECT_STREQ(slider.path[0], owner) << "first name not repaired";
        }
        // ...and the path names no channel that the slider could have taken:
        // while its owner is in the scene, none of the owner's.
        bool ownerHere = false;
        HostChannel named =
            rules::resolveForOwner(s, pathNames(slider), slider.channelItem, &ownerHere);
        if (named) {
            bool held = false;
            for (int j = 0; j < bank->sliderCount; ++j) held |= bank->sliders[j].channel == named;
            EXPECT_TRUE(held) << "path names a free live channel but the slider is unbound";
        }
    }
    EXPECT_EQ(world.instances().callbacksInstalled(bank), bound);
}

// ------------------------------------------------------------ the run

class ModelRun {
public:
    ModelRun(BindingWorld &world, unsigned seed) : w(world), s(world.scene()), rng(seed) {}

    void build() {
        s.holdItemEvents();
        for (int i = 0; i < 6; ++i) addObject();
        s.addStandardChannels(s.addLight("Lamp"));
        s.releaseItemEvents();
        for (int i = 0; i < 2; ++i) fillBank(w.newBank());
    }

    void step() {
        switch (pick(10)) {
            case 0:
                destroyChannel();
                break;
            case 1:
                remakeChannel();
                break;
            case 2:
                renameInPlace();
                break;
            case 3:
                renameRebuild();
                break;
            case 4:
                deleteOrAddItem();
                break;
            case 5:
                copyBank();
                break;
            case 6:
                destroyBank();
                break;
            case 7:
                addLateChannel();
                break;
            default:
                timeChange();
                break;
        }
        ASSERT_TRUE(w.host.misuseLog().empty()) << w.host.misuseLog().front();
    }

    void timeChange() {
        w.timeChange(pick(100) / 10.0);
        for (void *inst : w.instances().live()) {
            SCOPED_TRACE(testing::Message() << "bank " << inst);
            checkBank(w, static_cast<plinq::SliderBank *>(inst));
        }
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    template <typename T>
    T pickFrom(const std::vector<T> &v) {
        return v[static_cast<size_t>(pick(static_cast<int>(v.size())))];
    }

    std::vector<HostChannel> allChannels() const { return s.channelsBelow(s.rootGroup()); }

    void addObject() {
        HostItem object = s.addObject(itemNames[pick(5)]);
        s.addStandardChannels(object);
        s.addMorphChannel(object, "smile");
        if (pick(2)) {
            HostItem upper = s.addBone(object, boneNames[pick(3)]);
            HostItem lower = s.addBone(object, boneNames[pick(3)], upper);
            s.addStandardChannels(upper);
            s.addStandardChannels(lower);
        }
    }

    // Binds distinct channels to a new bank, and adds a few sliders whose
    // channels do not exist yet.
    void fillBank(plinq::SliderBank *bank) {
        std::vector<HostChannel> channels = allChannels();
        std::shuffle(channels.begin(), channels.end(), rng);
        int want = 1 + pick(plinq::MAX_SLIDERS);
        for (HostChannel c : channels) {
            if (bank->sliderCount >= want) break;
            if (pick(8) == 0 && bank->sliderCount < want)
                w.addUnboundSlider(bank, {"Later", pick(2) ? "X" : "Y"});
            else
                w.addSlider(bank, c);
        }
    }

    void destroyChannel() {
        std::vector<HostChannel> channels = allChannels();
        if (channels.empty()) return;
        HostChannel c = pickFrom(channels);
        gone.push_back({s.channelParent(c), text(s.channelName(c)), s.channelType(c)});
        s.destroyChannel(c);
    }

    void remakeChannel() {
        if (gone.empty()) return;
        size_t i = static_cast<size_t>(pick(static_cast<int>(gone.size())));
        Gone g = gone[i];
        gone.erase(gone.begin() + static_cast<long>(i));
        if (s.isLive(g.group)) s.addChannel(g.group, g.name.c_str(), g.type);
    }

    void renameInPlace() {
        std::vector<HostItem> items = s.items();
        if (items.empty()) return;
        HostItem item = pickFrom(items);
        s.renameItem(item, s.itemType(item) == ITEM_BONE ? boneNames[pick(3)] : itemNames[pick(5)]);
    }

    void renameRebuild() {
        std::vector<HostItem> items = s.items();
        if (items.empty()) return;
        HostItem item = pickFrom(items);
        s.renameItemRebuild(
            item, s.itemType(item) == ITEM_BONE ? boneNames[pick(3)] : itemNames[pick(5)]);
    }

    void deleteOrAddItem() {
        std::vector<HostItem> items = s.items();
        if (items.size() < 6 || pick(3) == 0)
            addObject();
        else
            s.deleteItem(pickFrom(items));
    }

    void copyBank() {
        const std::vector<void *> &live = w.instances().live();
        if (live.empty()) return;
        void *from = pickFrom(live);
        void *to = live.size() < MAX_BANKS && pick(2) ? w.instances().create() : pickFrom(live);
        ASSERT_NE(to, nullptr);
        EXPECT_EQ(w.instances().copy(to, from), "");
    }

    void destroyBank() {
        const std::vector<void *> &live = w.instances().live();
        if (live.size() < 2) {
            fillBank(w.newBank());
            return;
        }
        void *bank = pickFrom(live);
        ASSERT_TRUE(w.instances().destroy(bank));
        EXPECT_EQ(s.callbackCount(bank), 0);
    }

    void addLateChannel() {
        HostChanGroup later = s.findGroup(nullptr, "Later");
        if (!later) later = s.addGroup(nullptr, "Later");
        const char *name = pick(2) ? "X" : "Y";
        if (!s.findChannel(later, name)) s.addChannel(later, name);
    }

    struct Gone {
        HostChanGroup group;
        std::string name;
        int type;
    };

    BindingWorld &w;
    hostsim::Scene &s;
    std::mt19937 rng;
    std::vector<Gone> gone;
};

std::vector<unsigned> seeds() {
    return testsupport::seeds(1000, 7919, SEEDS);
}

TEST(BindingModel, RandomScenesKeepEveryBankBoundRight) {
    for (unsigned seed : seeds()) {
        SCOPED_TRACE(testing::Message()
                     << "seed " << seed << " (replay with PLINQ_MODEL_SEED=" << seed << ")");
        BindingWorld world;
        ModelRun run(world, seed);
        run.build();
        for (int i = 0; i < STEPS && !testing::Test::HasFatalFailure(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            run.step();
        }
        if (!testing::Test::HasFatalFailure()) run.timeChange();
        world.instances().destroyAll();
        EXPECT_TRUE(world.host.misuseLog().empty());
        if (testing::Test::HasFailure()) break;  // one failing seed is enough to read
    }
}

}  // namespace
