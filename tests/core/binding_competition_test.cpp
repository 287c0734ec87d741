// Sliders of one bank that want one channel: two objects "Arm", sliders on
// "Arm/Position.X" with various stored owners. The slider whose owner the
// scene holds and holds the channel binds it; sliders that bind by path
// alone take what is left; lower indexes first within each. The same in
// the rebind pass, in load, after "Quit" and in a bank's copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_fixture.h"
#include "instance/bank_instance.h"
#include "persistence_fixture.h"
#include "support/param_name.h"

namespace {

using persistence_test::appendSlider;
using persistence_test::header;
using persistence_test::low32;
using plinq::SliderBank;
using plinq_test::BindingWorld;

// One letter per slider: 'F' the first Arm, 'S' the second, 'G' an item
// that was deleted (its handle is no longer the scene's), '-' none.
struct CompetitionCase {
    const char *title;
    const char *owners;       // each slider's stored owner
    const char *channels;     // each slider's channel afterwards ('-': unbound)
    const char *kept;         // each slider's owner after the rebind pass
    const char *loadedOwner;  // each slider's owner after a load and its first pass
    const char *atLoad;       // each slider's channel right after the load, its
                              // stored owner kept: one the scene lacks waits
};

void PrintTo(const CompetitionCase &c, std::ostream *os) {
    *os << c.title;
}

struct Arms {
    HostItem first, second, gone;
    HostChannel firstX, secondX;
    explicit Arms(hostsim::Scene &s) {
        const plinq_test::SameNamedObjects pair(s, "Arm");
        first = pair.first;
        second = pair.second;
        gone = s.addObject("Gone");
        s.deleteItem(gone);  // the last item: no other item takes its handle
        firstX = s.itemChannel(first, "Position.X");
        secondX = s.itemChannel(second, "Position.X");
    }
    HostItem item(char c) const {
        return c == 'F' ? first : c == 'S' ? second : c == 'G' ? gone : nullptr;
    }
    HostChannel channel(char c) const { return c == 'F' ? firstX : c == 'S' ? secondX : nullptr; }
};

class BindingCompetition : public ::testing::TestWithParam<CompetitionCase> {
protected:
    void expectSliders(const SliderBank *bank, const Arms &arms, const char *owners,
                       const char *channels = nullptr) {
        const CompetitionCase &c = GetParam();
        if (!channels) channels = c.channels;
        const int n = static_cast<int>(strlen(c.owners));
        ASSERT_EQ(bank->sliderCount, n);
        int bound = 0;
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(testing::Message() << "slider " << i);
            const plinq::SliderEntry &s = bank->sliders[i];
            EXPECT_EQ(s.channel, arms.channel(channels[i]));
            EXPECT_EQ(s.channelItem, arms.item(owners[i]));
            // A slider that lost keeps its path for a later pass.
            EXPECT_EQ(plinq_test::pathNames(s), (std::vector<std::string>{"Arm", "Position.X"}));
            bound += s.channel != nullptr;
        }
        EXPECT_EQ(world.scene().callbackCount(const_cast<SliderBank *>(bank)), bound);
    }

    // A bank of unbound sliders with the case's paths and owners.
    SliderBank *unboundBank(const Arms &arms) {
        SliderBank *bank = world.newBank();
        for (const char *o = GetParam().owners; *o; ++o)
            world.addUnboundSlider(bank, {"Arm", "Position.X"}, arms.item(*o));
        return bank;
    }

    BindingWorld world;
};

TEST_P(BindingCompetition, RebindPass) {
    const Arms arms(world.scene());
    SliderBank *bank = unboundBank(arms);
    world.timeChange(1.0);
    expectSliders(bank, arms, GetParam().kept);
}

TEST_P(BindingCompetition, Load) {
    const CompetitionCase &c = GetParam();
    const Arms arms(world.scene());
    const int n = static_cast<int>(strlen(c.owners));
    std::vector<hostsim::RecordValue> v = header(n);
    for (int i = 0; i < n; ++i)
        appendSlider(v, {"Arm", "Position.X"}, true, low32(arms.item(c.owners[i])), "arm");
    hostsim::InstanceRecord record;
    record.values = v;
    SliderBank *bank = world.newBank();
    hostsim::RecordReader reader(record);
    ASSERT_EQ(world.instances().funcs().load(bank, reader.state()), nullptr);
    {
        SCOPED_TRACE("right after the load");
        // Stored owners are kept, and none taken: a slider without one
        // that binds by its path takes its channel's owner at the first
        // pass, once the host has given its items their ids.
        expectSliders(bank, arms, c.owners, c.atLoad);
    }
    world.timeChange(1.0);
    expectSliders(bank, arms, c.loadedOwner);
    // A second pass changes nothing more.
    world.timeChange(2.0);
    expectSliders(bank, arms, c.loadedOwner);
}

// "Quit" lets go of every channel and keeps paths and owners: the next time
// change decides as a first binding would, whichever slider held what.
TEST_P(BindingCompetition, QuitThenTimeChange) {
    const Arms arms(world.scene());
    SliderBank *bank = unboundBank(arms);
    // Bound first in reverse order, so that what they held says nothing.
    for (int i = bank->sliderCount - 1; i >= 0; --i) {
        plinq::SliderEntry &s = bank->sliders[i];
        for (HostChannel c : {arms.firstX, arms.secondX})
            if (!plinq::heldByAnother(bank, i, c)) {
                s.channel = c;
                plinq::installChannelCallback(bank, c);
                break;
            }
    }
    world.scene().executeCommand("Quit");
    EXPECT_EQ(world.scene().callbackCount(bank), 0);
    world.timeChange(1.0);
    expectSliders(bank, arms, GetParam().kept);
}

TEST_P(BindingCompetition, CopyThenTimeChange) {
    const Arms arms(world.scene());
    SliderBank *from = unboundBank(arms);
    SliderBank *to = world.newBank();
    ASSERT_EQ(world.instances().copy(to, from), "");
    world.timeChange(1.0);
    expectSliders(to, arms, GetParam().kept);
    expectSliders(from, arms, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, BindingCompetition,
    ::testing::Values(
        // The stored owner's deletion cleared the lower slider's owner.
        CompetitionCase{"ownerless lower slider, owner above", "-F", "-F", "-F", "-F", "-F"},
        CompetitionCase{"deleted owner lower, owner above", "GF", "-F", "GF", "-F", "-F"},
        CompetitionCase{"owner lower, ownerless above", "F-", "F-", "F-", "F-", "F-"},
        CompetitionCase{"both ownerless: the lower", "--", "F-", "F-", "F-", "F-"},
        CompetitionCase{"both the same owner: the lower", "FF", "F-", "FF", "FF", "F-"},
        CompetitionCase{"each its own arm", "SF", "SF", "SF", "SF", "SF"},
        CompetitionCase{"by path, then the second arm's own", "-S", "FS", "FS", "FS", "FS"},
        // The waiting slider keeps the channel from the ownerless one above
        // it until the first pass, which gives it to the lower index.
        CompetitionCase{"deleted owner binds by path", "G-", "F-", "F-", "F-", "--"},
        CompetitionCase{"the owner's among three", "-GF", "--F", "-GF", "--F", "--F"},
        CompetitionCase{"two owners, two left over", "-SGF", "-S-F", "-SGF", "-S-F", "-S-F"}),
    testsupport::LettersOf<testsupport::CaseTitle>());

// An owner that took another name counts as the owner once its name is in
// the path: its slider wins over a lower one that names the channel by
// the new name alone.
TEST(BindingCompetitionRepair, RepairedOwnerWinsOverThePathAlone) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    const Arms arms(s);
    SliderBank *bank = world.newBank();
    int byPath = world.addUnboundSlider(bank, {"Leg", "Position.X"});
    int owned = world.addUnboundSlider(bank, {"Arm", "Position.X"}, arms.first);
    s.renameItem(arms.first, "Leg");

    world.timeChange(1.0);
    EXPECT_EQ(bank->sliders[owned].channel, arms.firstX);
    EXPECT_EQ(bank->sliders[owned].channelItem, arms.first);
    EXPECT_EQ(plinq_test::pathNames(bank->sliders[owned]),
              (std::vector<std::string>{"Leg", "Position.X"}));
    EXPECT_EQ(bank->sliders[byPath].channel, nullptr);
    EXPECT_EQ(bank->sliders[byPath].channelItem, nullptr);
}

// A slider whose owner the scene holds but which holds nothing under the
// path is repaired at load as the rebind pass repairs it: the owner's new
// name goes into the path and the slider binds at once, owner kept.
TEST(BindingCompetitionRepair, LoadRepairsAsTheRebindPassDoes) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    const Arms arms(s);
    s.renameItem(arms.first, "Leg");
    std::vector<hostsim::RecordValue> v = header(1);
    appendSlider(v, {"Arm", "Position.X"}, true, low32(arms.first), "arm");
    hostsim::InstanceRecord record;
    record.values = v;
    SliderBank *bank = world.newBank();
    hostsim::RecordReader reader(record);
    world.instances().funcs().load(bank, reader.state());
    EXPECT_EQ(bank->sliders[0].channel, arms.firstX);
    EXPECT_EQ(bank->sliders[0].channelItem, arms.first);
    EXPECT_EQ(plinq_test::pathNames(bank->sliders[0]),
              (std::vector<std::string>{"Leg", "Position.X"}));
    EXPECT_EQ(s.callbackCountOn(arms.firstX), 1);
}

}  // namespace

namespace {

// The name repair may lead to a channel another slider of the bank holds:
// the repaired slider keeps its mended path and waits, unbound.
TEST(BindingCompetitionRepair, RepairToAChannelAnotherSliderHoldsWaits) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem arm = s.addObject("Arm");
    s.addStandardChannels(arm);
    HostChannel x = s.itemChannel(arm, "Position.X");
    SliderBank *bank = world.newBank();
    int stale = world.addUnboundSlider(bank, {"Arm", "Position.X"}, arm);
    s.renameItem(arm, "Leg");
    int bound = world.addSlider(bank, x);

    world.timeChange(1.0);
    EXPECT_EQ(bank->sliders[bound].channel, x);
    EXPECT_EQ(bank->sliders[stale].channel, nullptr);
    EXPECT_EQ(plinq_test::pathNames(bank->sliders[stale]),
              (std::vector<std::string>{"Leg", "Position.X"}));
    EXPECT_EQ(s.callbackCountOn(x), 1);
}

}  // namespace
