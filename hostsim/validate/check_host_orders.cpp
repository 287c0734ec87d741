// Host orders: the contract leaves to the host when a loaded scene's items
// exist beside its banks and whether their ids are remapped after the load,
// and what a numeric read of the load state answers. One scene file (items
// of repeated names, a bank whose sliders store their owners, none, ones
// the scene lacks, or an owner's old name) is loaded by a host of every
// order (items first, banks first, merged beside a copy of itself) and
// every reader (the count read, 0, the bytes read). Each must end with the
// bank saving the record the plain host saves, in the file's ids, and that
// one must be what the path rules say; each host's save, loaded and saved
// again, must give the same values.
#include <string>
#include <vector>

#include "hostsim/module_adapter/bank_record.h"
#include "hostsim/validate/binding_model.h"
#include "hostsim/validate/module_host.h"
#include "hostsim/validate/random_world.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {
namespace validate {

namespace {

// A slider as a trial states it: the item (a file id, from 1) whose channel
// it names, the path's first name, and the stored owner (0: none).
struct TrialSlider {
    uint32_t item;
    const char *channel;
    std::string first;
    uint32_t owner;
};

struct Trial {
    std::vector<std::string> items;  // objects, file ids 1, 2, ...
    bool versionOne = false;
    std::vector<TrialSlider> sliders;
};

// Arrangements where the order of the decision shows: an owner's old name
// beside a slider that names the channel by path alone, same-named items
// told apart by their owners, an owner the file lacks.
std::vector<Trial> fixedTrials() {
    const char *x = "Position.X";
    return {
        {{"Arm"}, false, {{1, x, "Leg", 1}, {1, x, "Arm", 0}}},
        {{"Arm"}, false, {{1, x, "Arm", 0}, {1, x, "Leg", 1}}},
        {{"Arm", "Leg"}, false, {{1, x, "Arm", 0}, {1, x, "Leg", 1}, {2, x, "Leg", 0}}},
        {{"Arm"}, false, {{1, x, "Leg", 1}, {1, x, "Arm", 1}}},
        {{"Arm", "Arm"}, false, {{2, x, "Arm", 2}, {1, x, "Arm", 1}}},
        {{"Arm", "Arm"}, false, {{2, x, "Leg", 2}, {1, x, "Arm", 1}, {2, x, "Arm", 2}}},
        {{"Arm", "Arm"}, false, {{1, x, "Arm", 9}, {1, x, "Arm", 0}}},
        {{"Arm", "Arm"}, true, {{1, x, "Arm", 0}, {2, x, "Arm", 0}}},
        // A stale owner beside a stored one: no merge can tell it apart.
        {{"Arm", "Leg"}, false, {{1, x, "Arm", 1}, {2, x, "Leg", 7}}},
    };
}

Trial randomTrial(CheckContext &ctx) {
    static const char *const names[] = {"Arm", "Leg"};
    static const char *const channels[] = {"Position.X", "Rotation.H", "Scale.Y"};
    Trial t;
    const int items = 1 + ctx.pick(4);
    for (int i = 0; i < items; ++i) t.items.push_back(names[ctx.pick(2)]);
    t.versionOne = ctx.chance(15);
    const int sliders = 1 + ctx.pick(6);
    for (int s = 0; s < sliders; ++s) {
        TrialSlider slider;
        slider.item = static_cast<uint32_t>(1 + ctx.pick(items));
        slider.channel = channels[ctx.pick(3)];
        const std::string &name = t.items[slider.item - 1];
        // Renamed since the file was saved: the path carries the old name.
        slider.first = ctx.chance(25) ? (name == "Arm" ? "Leg" : "Arm") : name;
        const int owner = ctx.pick(100);
        slider.owner = t.versionOne || owner < 25 ? 0
                       : owner < 85               ? slider.item
                                                  : static_cast<uint32_t>(items + 1 + ctx.pick(3));
        t.sliders.push_back(slider);
    }
    return t;
}

// Told apart in a merge, where the open scene holds items of the same
// names: only by the owner each slider stored. A slider without one binds
// by its path, to the open scene's first item of the name.
bool mergeable(const Trial &t) {
    if (t.versionOne) return false;
    for (const TrialSlider &s : t.sliders)
        if (s.owner < 1 || s.owner > t.items.size()) return false;
    return true;
}

class HostOrders {
public:
    explicit HostOrders(CheckContext &ctx) : ctx_(ctx) {}

    void run() {
        std::vector<Trial> trials = fixedTrials();
        for (long r = ctx_.scaled(4); r > 0; --r) trials.push_back(randomTrial(ctx_));
        for (size_t t = 0; t < trials.size(); ++t)
            if (!trial(trials[t], t)) return;
    }

private:
    bool trial(const Trial &t, size_t index) {
        ctx_.phase("trial " + std::to_string(index) + ": making its scene file");
        SceneDocument doc;
        if (!sceneFile(t, &doc)) return false;
        std::vector<RecordValue> plain;
        for (HostOrder order : ALL_HOST_ORDERS) {
            if (order == HostOrder::Merge && !mergeable(t)) continue;
            for (ReadAnswer reader : ALL_READ_ANSWERS) {
                const std::string host = std::string(hostOrderName(order)) + " host, " +
                                         readAnswerName(reader) + " reader";
                ctx_.phase("trial " + std::to_string(index) + ", " + host);
                std::vector<RecordValue> saved;
                if (!loadIn(doc, {order, reader}, plain.empty(), &saved)) return false;
                if (plain.empty()) {
                    plain = saved;
                    continue;
                }
                const std::string d = firstDifference(plain, saved);
                if (!d.empty())
                    return ctx_.fail("the " + host +
                                     " ends with another bank than the items-first host's "
                                     "(in the file's ids): " +
                                     d);
                ctx_.add(COUNT_ROUND_TRIPS);
            }
        }
        return true;
    }

    // The trial's scene and bank as a scene file: each object with the
    // standard channels, keyed so that values tell items apart.
    bool sceneFile(const Trial &t, SceneDocument *doc) {
        ModuleSession scratch;
        Scene &s = scratch.scene();
        s.holdItemEvents();
        for (size_t i = 0; i < t.items.size(); ++i) {
            HostItem item = s.addObject(t.items[i].c_str());
            s.addStandardChannels(item);
            s.setKey(s.channelEnvelope(s.itemChannel(item, "Position.X")), 0.0,
                     static_cast<double>(i + 1));
        }
        s.releaseItemEvents();
        std::string error;
        if (!scratch.saveScene(doc, &error))
            return ctx_.fail("the trial's scene cannot be captured: " + error);
        BankRecordDesc bank;
        bank.name = "orders";
        bank.width = 300.5f;
        for (const TrialSlider &ts : t.sliders) {
            BankRecordSlider slider;
            slider.path = {ts.first, ts.channel};
            slider.item = ts.owner;
            slider.rangeMin = -randomFiniteFloat(ctx_);
            slider.rangeMax = randomFiniteFloat(ctx_);
            for (float &c : slider.color) c = static_cast<float>(ctx_.pick(256)) / 255.0f;
            slider.label = ts.first + ":" + ts.channel;
            bank.sliders.push_back(slider);
        }
        InstanceRecord record = t.versionOne ? versionOneRecordOf(bank) : bankRecord(bank);
        record.server = BANK_SERVER;
        doc->instances.push_back(record);
        return true;
    }

    // Loads `doc` in a host making `choices` (a merge beside a copy of the
    // file's items), steps the clock once, and gives what the file's bank
    // saves with its owners in the file's ids. `judge`: the save is also
    // held to the path rules.
    bool loadIn(const SceneDocument &doc, const HostChoices &choices, bool judge,
                std::vector<RecordValue> *saved) {
        ModuleHost mh(ctx_);
        if (!mh.open()) return false;
        std::string error;
        size_t resident = 0;
        if (choices.order == HostOrder::Merge) {
            SceneDocument copy = doc;
            copy.instances.clear();
            if (!mh.session().loadScene(copy, &error))
                return ctx_.fail("the open scene does not load: " + error);
            resident = static_cast<size_t>(mh.scene().itemCount());
        }
        mh.session().setChoices(choices);
        const bool loaded = choices.order == HostOrder::Merge ? mh.session().mergeScene(doc, &error)
                                                              : mh.session().loadScene(doc, &error);
        if (!loaded) return ctx_.fail("the scene file does not load: " + error);
        if (!mh.noMisuse("loading the scene file")) return false;
        mh.scene().setTime(1.0);
        if (!mh.noMisuse("at the time change after the load")) return false;
        if (mh.instances().live().empty()) return ctx_.fail("the load made no bank");
        void *bank = mh.instances().live().back();
        const InstanceRecord once = mh.save(bank);
        if (ctx_.failed()) return false;

        if (judge) {
            BankRecordDesc desc;
            if (!readBankRecord(doc.instances.back(), &desc))
                return ctx_.fail("the trial's record does not follow the layout");
            BindingModel model(mh.scene());
            model.load(desc);
            model.rebind();  // the load's notification
            model.rebind();  // the time change
            const std::string d = firstDifference(model.saved(), once.values);
            if (!d.empty()) return ctx_.fail("the bank differs from the path rules: " + d);
        }

        // Saved, loaded into a fresh bank by this host and saved again.
        mh.session().setChoices({HostOrder::ItemsFirst, choices.reader});
        void *again = mh.createLoaded(once);
        if (!again) return false;
        mh.scene().notifyItemsChanged();
        const InstanceRecord twice = mh.save(again);
        const std::string d = firstDifference(once.values, twice.values);
        if (!d.empty()) return ctx_.fail("saved, loaded and saved again: " + d);
        if (!mh.noMisuse("reloading the saved bank")) return false;

        *saved = once.values;
        // The file's items follow the open scene's in a merge. Every slider
        // of a merged bank stores one of the file's items, so none may end
        // with one of the open scene's.
        for (RecordValue &v : *saved) {
            if (v.kind != ValueKind::U4 || !v.bits) continue;
            if (v.bits <= resident)
                return ctx_.fail("the merged bank holds item " + std::to_string(v.bits) +
                                 " of the open scene");
            v.bits -= static_cast<uint32_t>(resident);
        }
        return mh.finish();
    }

    CheckContext &ctx_;
};

void runHostOrders(CheckContext &ctx) {
    HostOrders(ctx).run();
}

}  // namespace

VALIDATE_CHECK(35, "host-orders", 1,
               "a scene file loaded with its items first, its banks first and merged, and each "
               "read answered three ways, gives one bank, as the path rules say",
               runHostOrders);

}  // namespace validate
}  // namespace hostsim
