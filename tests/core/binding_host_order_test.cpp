// One bank record loaded by hosts that make different choices, each of
// which the contract allows: when the scene's items are placed (before the
// banks load, or after), whether ids are remapped after the load (a second
// file's items merged into an open scene of the same names), and what the
// numeric reads answer (the count read, 0, or the bytes read). Every host
// must end with the same bindings, owners, paths and values, and the same
// saved record, as the plain one that places its items first.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "hostsim/core/host_choices.h"
#include "persistence_fixture.h"
#include "support/param_name.h"

namespace {

using namespace persistence_test;

using Order = hostsim::HostOrder;
using hostsim::ReadAnswer;

// A fresh bank of `world` that has loaded `values`, each numeric read
// answered as `answer` says.
SliderBank *loadedBank(BindingWorld &world, const std::vector<RecordValue> &values,
                       ReadAnswer answer = ReadAnswer::Count) {
    InstanceRecord record;
    record.server = "plinq_Sliders";
    record.values = values;
    SliderBank *bank = world.newBank();
    RecordReader reader(record, answer);
    EXPECT_EQ(world.instances().funcs().load(bank, reader.state()), nullptr);
    return bank;
}

// A stored slider: the path's first name (then "Position.X"), the stored
// owner as a file id (0: none), and a version-1 record leaves it out.
struct StoredSlider {
    const char *first;
    uint32_t owner;
};
// What a slider ends with, in file ids: the item whose channel it binds
// (0: unbound), its owner, and its path's first name.
struct Outcome {
    uint32_t boundTo;
    uint32_t owner;
    const char *first;
};

struct OrderCase {
    const char *title;
    std::vector<const char *> items;  // objects, file ids 1, 2, ...
    int32_t version;
    std::vector<StoredSlider> sliders;
    std::vector<Outcome> outcome;
};

const std::vector<OrderCase> &orderCases() {
    static const std::vector<OrderCase> cases = {
        // Arm was Leg when the scene was saved. The owner's slider is
        // repaired and wins; the by-path slider keeps "no owner".
        {"renamed owner, by-path slider above",
         {"Arm"},
         2,
         {{"Leg", 1}, {"Arm", 0}},
         {{1, 1, "Arm"}, {0, 0, "Arm"}}},
        {"renamed owner, by-path slider below",
         {"Arm"},
         2,
         {{"Arm", 0}, {"Leg", 1}},
         {{0, 0, "Arm"}, {1, 1, "Arm"}}},
        // The repair leads to Arm, which the lower by-path slider names;
        // the by-path slider on Leg takes Leg's channel and Leg as owner.
        {"repair to a name a by-path slider holds",
         {"Arm", "Leg"},
         2,
         {{"Arm", 0}, {"Leg", 1}, {"Leg", 0}},
         {{0, 0, "Arm"}, {1, 1, "Arm"}, {2, 2, "Leg"}}},
        // Two sliders of one owner: the lower, with the old name, wins.
        {"one owner, the lower with the old name",
         {"Arm"},
         2,
         {{"Leg", 1}, {"Arm", 1}},
         {{1, 1, "Arm"}, {0, 1, "Arm"}}},
        {"same-named items, each its own",
         {"Arm", "Arm"},
         2,
         {{"Arm", 2}, {"Arm", 1}},
         {{2, 2, "Arm"}, {1, 1, "Arm"}}},
        // The second Arm was Leg when saved: repaired, on its own channel.
        {"same-named items, one renamed",
         {"Arm", "Arm"},
         2,
         {{"Leg", 2}, {"Arm", 1}, {"Arm", 2}},
         {{2, 2, "Arm"}, {1, 1, "Arm"}, {0, 2, "Arm"}}},
        // An owner the file's scene does not hold is dropped at the first
        // pass; its slider then binds by path, before the ownerless one.
        {"stale owner below an ownerless slider",
         {"Arm", "Arm"},
         2,
         {{"Arm", 9}, {"Arm", 0}},
         {{1, 1, "Arm"}, {0, 0, "Arm"}}},
        {"version 1: by path, the first of the name",
         {"Arm", "Arm"},
         1,
         {{"Arm", 0}, {"Arm", 0}},
         {{1, 1, "Arm"}, {0, 0, "Arm"}}},
    };
    return cases;
}

struct OrderParam {
    size_t row;
    Order order;
    ReadAnswer answer;
};

std::string paramName(const ::testing::TestParamInfo<OrderParam> &info) {
    return testsupport::underscored(std::to_string(info.param.row) + "_" +
                                    hostsim::hostOrderName(info.param.order) + "_" +
                                    hostsim::readAnswerName(info.param.answer));
}

std::vector<RecordValue> recordOf(const OrderCase &c) {
    std::vector<RecordValue> v = header(static_cast<int32_t>(c.sliders.size()), c.version);
    // Each label is the title the slider had when saved.
    for (const StoredSlider &s : c.sliders)
        appendSlider(v, {s.first, "Position.X"}, c.version > 1, s.owner,
                     (std::string(s.first) + ":Position.X").c_str(), 5.5f);
    return v;
}

// A host of one order with the case's items, and what its bank ended with.
class OrderedHost {
public:
    OrderedHost(const OrderCase &c, Order order, ReadAnswer answer) : c_(c), answer_(answer) {
        if (order == Order::Merge) {
            // The open scene already holds a copy of the character, under
            // the ids the file's items have in the file.
            resident_ = placeItems(0);
        }
        if (order != Order::BanksFirst) fileItems_ = placeItems(10);
        bank_ = load(recordOf(c));
        if (order == Order::BanksFirst) {
            world_.scene().holdItemEvents();  // no event while the scene loads
            fileItems_ = placeItems(10);
            world_.scene().releaseItemEvents();
        }
        if (order == Order::Merge) {
            // File id to live id, highest first, so no slider moves twice.
            std::vector<HostItem> pairs;
            for (size_t k = c.items.size(); k >= 1; --k) {
                pairs.push_back(reinterpret_cast<HostItem>(static_cast<uintptr_t>(k)));
                pairs.push_back(fileItems_[k - 1]);
            }
            pairs.push_back(nullptr);
            pairs.push_back(nullptr);
            world_.instances().itemFuncs().changeID(bank_, pairs.data());
        }
        world_.scene().notifyItemsChanged();  // the load is finished
        world_.timeChange(1.0);
    }

    SliderBank *bank() { return bank_; }
    BindingWorld &world() { return world_; }

    HostItem fileItem(uint32_t id) const { return id ? fileItems_.at(id - 1) : nullptr; }
    HostChannel fileChannel(uint32_t id) {
        return id ? world_.scene().itemChannel(fileItem(id), "Position.X") : nullptr;
    }

    // The bank's record with every live id of the file's items given as
    // its file id, so that hosts of each order can be compared.
    std::vector<RecordValue> savedInFileIds() {
        InstanceRecord r;
        r.server = "plinq_Sliders";
        RecordWriter writer(r);
        EXPECT_EQ(world_.instances().funcs().save(bank_, writer.state()), nullptr);
        for (RecordValue &v : r.values) {
            if (v.kind != ValueKind::U4 || !v.bits) continue;
            for (size_t k = 0; k < fileItems_.size(); ++k)
                if (low32(fileItems_[k]) == v.bits) {
                    v = RecordValue::u4(static_cast<uint32_t>(k + 1));
                    break;
                }
        }
        return r.values;
    }

    // A fresh bank of this host loads `values` (live ids), as the host's
    // own reload does, and saves them again.
    std::vector<RecordValue> reloadedAndSaved(const std::vector<RecordValue> &values) {
        SliderBank *again = load(values);
        world_.scene().notifyItemsChanged();
        InstanceRecord r;
        r.server = "plinq_Sliders";
        RecordWriter writer(r);
        EXPECT_EQ(world_.instances().funcs().save(again, writer.state()), nullptr);
        return r.values;
    }

    std::vector<RecordValue> savedLive() {
        InstanceRecord r;
        r.server = "plinq_Sliders";
        RecordWriter writer(r);
        EXPECT_EQ(world_.instances().funcs().save(bank_, writer.state()), nullptr);
        return r.values;
    }

private:
    // The case's objects, each with "Position.X" keyed at base + its file
    // id, so that a value tells whose channel a slider reads.
    std::vector<HostItem> placeItems(int base) {
        std::vector<HostItem> made;
        hostsim::Scene &s = world_.scene();
        for (size_t k = 0; k < c_.items.size(); ++k) {
            HostItem item = s.addObject(c_.items[k]);
            s.addStandardChannels(item);
            s.setKey(s.channelEnvelope(s.itemChannel(item, "Position.X")), 0.0,
                     base + static_cast<double>(k + 1));
            made.push_back(item);
        }
        return made;
    }

    SliderBank *load(const std::vector<RecordValue> &values) {
        return loadedBank(world_, values, answer_);
    }

    BindingWorld world_;
    const OrderCase &c_;
    ReadAnswer answer_;
    std::vector<HostItem> resident_, fileItems_;
    SliderBank *bank_ = nullptr;
};

class HostOrder : public ::testing::TestWithParam<OrderParam> {};

TEST_P(HostOrder, EveryHostEndsWithTheSameBindingsOwnersAndRecord) {
    const OrderCase &c = orderCases()[GetParam().row];
    SCOPED_TRACE(testing::Message() << c.title << ", " << hostsim::hostOrderName(GetParam().order)
                                    << ", " << hostsim::readAnswerName(GetParam().answer));
    auto made = std::make_unique<OrderedHost>(c, GetParam().order, GetParam().answer);
    OrderedHost &host = *made;
    SliderBank *bank = host.bank();
    ASSERT_EQ(bank->sliderCount, static_cast<int>(c.sliders.size()));
    EXPECT_STREQ(bank->bankName, "Bank");
    EXPECT_EQ(bank->width, 300);
    for (size_t i = 0; i < c.outcome.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "slider " << i);
        const plinq::SliderEntry &s = bank->sliders[i];
        const Outcome &o = c.outcome[i];
        EXPECT_EQ(s.channel, host.fileChannel(o.boundTo));
        EXPECT_EQ(s.channelItem, host.fileItem(o.owner));
        EXPECT_EQ(pathNames(s), (Names{o.first, "Position.X"}));
        if (o.boundTo) {
            EXPECT_EQ(s.value, 10.0 + o.boundTo) << "the file's item's value";
        }
        EXPECT_EQ(s.rangeMax, 5.5);
        EXPECT_FLOAT_EQ(s.color[2], 0.3f);
    }
    int bound = 0;
    for (const Outcome &o : c.outcome) bound += o.boundTo != 0;
    EXPECT_EQ(host.world().scene().callbackCount(bank), bound);

    // Saved, loaded and saved again by this host: the same bytes. And the
    // same record as the plain host's, in file ids. (The module serves one
    // host at a time: the plain one is made once this one is done.)
    const std::vector<RecordValue> once = host.savedLive();
    EXPECT_EQ(host.reloadedAndSaved(once), once);
    const std::vector<RecordValue> inFileIds = host.savedInFileIds();
    made.reset();
    OrderedHost plain(c, Order::ItemsFirst, ReadAnswer::Count);
    EXPECT_EQ(inFileIds, plain.savedInFileIds());
}

// A merge puts the file's items beside same-named ones: a slider that
// stores no owner of the file binds by its path alone, and so the first
// item of the name, which is the open scene's. Only banks whose every
// slider stores one of the file's items are told apart there.
bool everyOwnerStored(const OrderCase &c) {
    for (const StoredSlider &s : c.sliders)
        if (c.version < 2 || s.owner < 1 || s.owner > c.items.size()) return false;
    return true;
}

std::vector<OrderParam> allOrders() {
    std::vector<OrderParam> params;
    for (size_t row = 0; row < orderCases().size(); ++row)
        for (Order o : hostsim::ALL_HOST_ORDERS) {
            if (o == Order::Merge && !everyOwnerStored(orderCases()[row])) continue;
            for (ReadAnswer a : hostsim::ALL_READ_ANSWERS) params.push_back({row, o, a});
        }
    return params;
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostOrder, ::testing::ValuesIn(allOrders()), paramName);

// Before the first pass a bank holds only the ids its record gave: a save
// made then writes them as they were stored, "no owner" included, and a
// slider whose owner the scene lacks stays unbound with it.
TEST(HostOrderLoad, BeforeTheFirstPassTheBankSavesWhatWasStored) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem arm = s.addObject("Arm");
    s.addStandardChannels(arm);
    std::vector<RecordValue> v = header(2);
    appendSlider(v, {"Arm", "Position.X"}, true, 0, "by path");
    appendSlider(v, {"Arm", "Position.X"}, true, 7, "waits");
    SliderBank *bank = loadedBank(world, v);
    EXPECT_EQ(bank->sliders[0].channel, s.itemChannel(arm, "Position.X"));
    EXPECT_EQ(bank->sliders[0].channelItem, nullptr);
    EXPECT_EQ(bank->sliders[1].channel, nullptr);
    EXPECT_EQ(low32(bank->sliders[1].channelItem), 7u);
    InstanceRecord out;
    out.server = "plinq_Sliders";
    RecordWriter writer(out);
    world.instances().funcs().save(bank, writer.state());
    EXPECT_EQ(out.values, v);

    // The first pass gives the by-path slider its owner and drops the
    // owner the scene does not hold; a later item with that id takes
    // nothing over.
    world.timeChange(1.0);
    EXPECT_EQ(bank->sliders[0].channelItem, arm);
    EXPECT_EQ(bank->sliders[1].channelItem, nullptr);
    for (int k = 0; k < 6; ++k) s.addObject("Other");  // ids 2 to 7
    world.timeChange(2.0);
    EXPECT_EQ(bank->sliders[1].channelItem, nullptr);
    EXPECT_EQ(bank->sliders[1].channel, nullptr);
}

// changeID before the first pass remaps stored owners as always; after it
// the bound channel stays where it is (the ids of live items changed, not
// the items).
TEST(HostOrderLoad, RenumberingAfterTheFirstPassKeepsTheChannel) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem gone = s.addObject("Gone");
    HostItem arm = s.addObject("Arm");
    s.addStandardChannels(arm);
    HostChannel x = s.itemChannel(arm, "Position.X");
    std::vector<RecordValue> v = header(1);
    appendSlider(v, {"Arm", "Position.X"}, true, low32(arm), "arm");
    SliderBank *bank = loadedBank(world, v);
    world.timeChange(1.0);
    ASSERT_EQ(bank->sliders[0].channel, x);
    s.deleteItem(gone);  // Arm becomes item 1; changeID (2, 1)
    EXPECT_EQ(bank->sliders[0].channel, x);
    EXPECT_EQ(low32(bank->sliders[0].channelItem), 1u);
    world.timeChange(2.0);
    EXPECT_EQ(bank->sliders[0].channel, x);
}

}  // namespace

namespace {

// The first pass after a merge: what load bound to the open scene's item
// under the file's id is let go of, and in the same pass the channel is
// free for a slider that names it by path alone.
TEST(HostOrderLoad, AChannelLetGoOfAtTheFirstPassIsFreeInThatPass) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem open = s.addObject("Arm");  // id 1, as the file's Arm was
    s.addStandardChannels(open);
    HostItem merged = s.addObject("Arm");  // the file's Arm, placed as id 2
    s.addStandardChannels(merged);
    std::vector<RecordValue> v = header(2);
    appendSlider(v, {"Arm", "Position.X"}, true, 1, "Arm:Position.X");
    appendSlider(v, {"Arm", "Position.X"}, true, 0, "Arm:Position.X");
    SliderBank *bank = loadedBank(world, v);
    ASSERT_EQ(bank->sliders[0].channel, s.itemChannel(open, "Position.X"));
    ASSERT_EQ(bank->sliders[1].channel, nullptr);
    const HostItem pairs[] = {reinterpret_cast<HostItem>(uintptr_t{1}), merged, nullptr, nullptr};
    world.instances().itemFuncs().changeID(bank, pairs);
    s.notifyItemsChanged();
    EXPECT_EQ(bank->sliders[0].channel, s.itemChannel(merged, "Position.X"));
    EXPECT_EQ(bank->sliders[0].channelItem, merged);
    // No owner stored: by its path, the first Arm's, freed in this pass.
    EXPECT_EQ(bank->sliders[1].channel, s.itemChannel(open, "Position.X"));
    EXPECT_EQ(bank->sliders[1].channelItem, open);
    EXPECT_EQ(s.callbackCount(bank), 2);
}

}  // namespace
