// Lifecycle: create and destroy (of none too); copy in every direction
// (empty and full banks, a bank onto itself); how long a description from
// descln stays; changeID with random pairs; then seeded random sequences of
// create, copy, save, load, destroy and scene happenings, each ended by
// destroying every bank: no callback may stay installed for a destroyed
// bank, no stale handle may reach the host (its misuse log stays empty),
// and the module may hold no heap block once its banks are gone.
#include <string.h>

#include <algorithm>
#include <memory>

#include "host/channel_info.h"
#include "hostsim/validate/binding_model.h"
#include "hostsim/validate/expectations.h"
#include "hostsim/validate/module_host.h"
#include "hostsim/validate/random_world.h"

namespace hostsim {
namespace validate {

namespace {

class LifecycleCheck {
public:
    explicit LifecycleCheck(CheckContext &ctx) : ctx_(ctx), mh_(new ModuleHost(ctx)) {}

    void run() {
        ctx_.phase("opening the module");
        if (!mh_->open()) return;
        channels_ = buildRandomScene(ctx_, mh_->scene(), SceneShape{});
        if (!createAndDestroy()) return;
        if (!copies()) return;
        if (!descriptions()) return;
        if (!changeIDs()) return;
        const long sequences = ctx_.scaled(1000);
        for (long s = 0; s < sequences; ++s) {
            if (s > 0 && s % SEQUENCES_PER_HOST == 0 && !freshHost()) return;
            if (!sequence(s)) return;
            ctx_.add(COUNT_SEQUENCES);
        }
        ctx_.phase("shutting the host down");
        mh_->finish();
    }

private:
    bool createAndDestroy() {
        ctx_.phase("create and destroy");
        void *bank = mh_->create();
        if (!bank) return false;
        if (mh_->instances().callbacksInstalled(bank) != 0)
            return ctx_.fail("a new bank has per-channel callbacks installed");
        mh_->destroy(bank);
        mh_->instances().funcs().destroy(nullptr);  // none: nothing to do
        return mh_->noMisuse("creating and destroying a bank") &&
               mh_->noLeak("after a new bank was destroyed");
    }

    InstanceRecord randomRecord(int sliders = -1) {
        BankShape shape;
        shape.sliders = sliders;
        InstanceRecord r = recordOf(randomBank(ctx_, mh_->scene(), channels_, shape));
        r.server = mh_->server();
        return r;
    }

    // Copies in every direction; afterwards the destination saves what the
    // source saves and holds one callback per bound slider, and the two stay
    // independent: destroying the source leaves the destination whole.
    bool copies() {
        struct Case {
            const char *what;
            int toSliders, fromSliders;  // -1: an empty bank; else a loaded one
        };
        const Case cases[] = {{"empty onto empty", -1, -1},
                              {"full onto empty", -1, 64},
                              {"empty onto full", 64, -1},
                              {"full onto full", 20, 64},
                              {"full onto smaller", 64, 3}};
        for (const Case &c : cases) {
            ctx_.phase(std::string("copy ") + c.what);
            void *to =
                c.toSliders < 0 ? mh_->create() : mh_->createLoaded(randomRecord(c.toSliders));
            void *from =
                c.fromSliders < 0 ? mh_->create() : mh_->createLoaded(randomRecord(c.fromSliders));
            if (!to || !from) return false;
            const InstanceRecord source = mh_->save(from);
            const int sourceCallbacks = mh_->instances().callbacksInstalled(from);
            const std::string error = mh_->instances().copy(to, from);
            if (!error.empty()) return ctx_.fail("copy returned the error text \"" + error + "\"");
            if (!sameSave(to, source, std::string("after copy ") + c.what)) return false;
            if (!sameSave(from, source, std::string("of the source after copy ") + c.what))
                return false;
            if (mh_->instances().callbacksInstalled(to) != sourceCallbacks ||
                mh_->instances().callbacksInstalled(from) != sourceCallbacks)
                return ctx_.fail(std::string("after copy ") + c.what + " the banks hold " +
                                 std::to_string(mh_->instances().callbacksInstalled(to)) + " and " +
                                 std::to_string(mh_->instances().callbacksInstalled(from)) +
                                 " callbacks, expected " + std::to_string(sourceCallbacks) +
                                 " each");
            mh_->destroy(from);
            if (!mh_->noMisuse(std::string("after copy ") + c.what)) return false;
            if (!sameSave(to, source,
                          std::string("after the source of copy ") + c.what + " was destroyed"))
                return false;
            mh_->destroy(to);
            if (!mh_->noMisuse(std::string("after copy ") + c.what) ||
                !mh_->noLeak(std::string("after copy ") + c.what + " and both banks destroyed"))
                return false;
        }

        ctx_.phase("copy of a bank onto itself");
        void *self = mh_->createLoaded(randomRecord(64));
        if (!self) return false;
        const InstanceRecord before = mh_->save(self);
        const int callbacks = mh_->instances().callbacksInstalled(self);
        const std::string error = mh_->instances().copy(self, self);
        if (!error.empty()) return ctx_.fail("copy onto itself returned \"" + error + "\"");
        if (!sameSave(self, before, "after a copy onto itself")) return false;
        if (mh_->instances().callbacksInstalled(self) != callbacks)
            return ctx_.fail("a copy onto itself changed the bank's callbacks");
        mh_->destroy(self);

        // Both banks bound to one channel both hear of its rename.
        ctx_.phase("a rename of a channel two copies hold");
        void *a = mh_->createLoaded(randomRecord(64));
        void *b = a ? mh_->create() : nullptr;
        if (!b) return false;
        mh_->instances().copy(b, a);
        HostChannel shared = nullptr;
        for (HostChannel c : channels_)
            if (mh_->scene().callbackCountOn(c) == 2) shared = c;
        if (shared) {
            mh_->scene().renameChannel(shared, "Renamed.Once");
            const InstanceRecord sa = mh_->save(a), sb = mh_->save(b);
            const std::string d = firstDifference(sa.values, sb.values);
            if (!d.empty()) return ctx_.fail("a renamed channel reached one copy only: " + d);
            bool named = false;
            for (const RecordValue &v : sa.values)
                named |= v.kind == ValueKind::Str && v.text == "Renamed.Once";
            if (!named) return ctx_.fail("a renamed channel's new name is not in the copies' save");
        }
        mh_->destroy(a);
        mh_->destroy(b);
        return mh_->noMisuse("after two copies heard a rename") &&
               mh_->noLeak("after copies were destroyed");
    }

    bool sameSave(void *bank, const InstanceRecord &expected, const std::string &when) {
        const InstanceRecord saved = mh_->save(bank);
        const std::string d = firstDifference(expected.values, saved.values);
        return d.empty() || ctx_.fail("the bank saves other values " + when + ": " + d);
    }

    // descln's text stays as it was until the next descln, whatever else
    // the host calls in between, and it holds the whole name.
    bool descriptions() {
        ctx_.phase("descln");
        BankRecordDesc desc = randomBank(ctx_, mh_->scene(), channels_, BankShape{3, true, 20});
        InstanceRecord record = recordOf(desc);
        void *bank = mh_->createLoaded(record);
        void *other = mh_->createLoaded(randomRecord(5));
        if (!bank || !other) return false;
        const char *text = mh_->instances().funcs().descln(bank);
        if (!text) return ctx_.fail("descln returned null");
        const std::string expected = expect::DESCRIPTION_PREFIX + desc.name;
        if (std::string(text) != expected)
            return ctx_.fail("descln of a bank with a " + std::to_string(desc.name.size()) +
                             "-byte name gave " + std::to_string(strlen(text)) + " bytes, not \"" +
                             std::string(expect::DESCRIPTION_PREFIX) + "\" and the whole name");
        // Other calls in between: the text stays.
        mh_->save(other);
        mh_->load(other, record);
        mh_->scene().setTime(1.0);
        mh_->instances().copy(other, bank);
        if (std::string(text) != expected)
            return ctx_.fail("descln's text changed before the next descln call");
        const char *second = mh_->instances().funcs().descln(other);
        if (!second || std::string(second) != expected)
            return ctx_.fail("descln of a copy differs from its source's");
        mh_->destroy(bank);
        mh_->destroy(other);
        return mh_->noMisuse("describing banks");
    }

    // changeID: the pairs apply in order, each to every slider; a bound
    // slider without a typed label takes its channel's title.
    bool changeIDs() {
        const int rounds = static_cast<int>(ctx_.scaled(20));
        for (int r = 0; r < rounds; ++r) {
            ctx_.phase("changeID round " + std::to_string(r));
            const BankRecordDesc desc =
                randomBank(ctx_, mh_->scene(), channels_, BankShape{ctx_.pick(65), false, 20});
            InstanceRecord record = recordOf(desc);
            record.server = mh_->server();
            void *bank = mh_->createLoaded(record);
            if (!bank) return false;
            BindingModel model(mh_->scene());
            model.load(desc);

            // Old handles from the bank's own items and one at random; a null
            // old handle would end the list, so none is sent.
            std::vector<HostItem> ids = {
                reinterpret_cast<HostItem>(static_cast<uintptr_t>(ctx_.bits32() | 1u))};
            for (const ModelSlider &s : model.sliders())
                if (s.item) ids.push_back(s.item);
            auto anyId = [&]() {
                return ids[static_cast<size_t>(ctx_.pick(static_cast<int>(ids.size())))];
            };
            std::vector<HostItem> pairs;
            for (int k = ctx_.pick(6); k > 0; --k) {
                pairs.push_back(anyId());
                pairs.push_back(ctx_.chance(20) ? nullptr
                                                : reinterpret_cast<HostItem>(
                                                      reinterpret_cast<uintptr_t>(anyId()) +
                                                      static_cast<uintptr_t>(ctx_.pick(2))));
            }
            model.changeID(pairs);
            pairs.push_back(nullptr);
            pairs.push_back(nullptr);
            mh_->instances().itemFuncs().changeID(bank, pairs.data());
            const std::string d = firstDifference(model.saved(), mh_->save(bank).values);
            if (!d.empty())
                return ctx_.fail("after changeID with " + std::to_string(pairs.size() / 2 - 1) +
                                 " pair(s): " + d);
            mh_->destroy(bank);
            if (!mh_->noMisuse("after changeID")) return false;
        }
        return true;
    }

    // One random sequence over a few banks, ended by destroying them all.
    bool sequence(long index) {
        std::vector<void *> banks;
        const int steps = 4 + ctx_.pick(12);
        for (int step = 0; step < steps; ++step) {
            const int op = banks.empty() ? 0 : ctx_.pick(10);
            static const char *const opNames[] = {
                "create",        "copy",   "save and load", "load a random record",
                "destroy",       "a time change", "a scene happening", "descln", "save", "save"};
            const std::string where =
                "sequence " + std::to_string(index) + ", step " + std::to_string(step) + ", ";
            ctx_.phase(where + opNames[op]);
            void *bank =
                banks.empty()
                    ? nullptr
                    : banks[static_cast<size_t>(ctx_.pick(static_cast<int>(banks.size())))];
            switch (op) {
                case 0: {  // create, loaded or not
                    void *made =
                        ctx_.chance(50) ? mh_->create() : mh_->createLoaded(randomRecord());
                    if (!made) return false;
                    banks.push_back(made);
                    break;
                }
                case 1: {  // copy onto any bank, itself included
                    void *from =
                        banks[static_cast<size_t>(ctx_.pick(static_cast<int>(banks.size())))];
                    ctx_.phase(where + (from == bank ? "copy onto itself" : "copy onto another bank"));
                    mh_->instances().copy(bank, from);
                    break;
                }
                case 2: {  // save one bank and load it into another (or itself)
                    const InstanceRecord saved = mh_->save(bank);
                    void *into =
                        banks[static_cast<size_t>(ctx_.pick(static_cast<int>(banks.size())))];
                    ctx_.phase(where + (into == bank ? "save and load into itself"
                                                     : "save and load into another bank"));
                    if (!mh_->load(into, saved)) return false;
                    break;
                }
                case 3:
                    if (!mh_->load(bank, randomRecord())) return false;
                    break;
                case 4:
                    mh_->destroy(bank);
                    banks.erase(std::find(banks.begin(), banks.end(), bank));
                    break;
                case 5:
                    mh_->scene().setTime(ctx_.pick(100) / 10.0);
                    break;
                case 6:
                    sceneHappening();
                    break;
                case 7: {
                    const char *text = mh_->instances().funcs().descln(bank);
                    if (!text || strncmp(text, expect::DESCRIPTION_PREFIX,
                                         strlen(expect::DESCRIPTION_PREFIX)) != 0)
                        return ctx_.fail("descln of a live bank does not start with \"" +
                                         std::string(expect::DESCRIPTION_PREFIX) + "\"");
                    break;
                }
                default:
                    mh_->save(bank);
                    break;
            }
            if (!mh_->noMisuse("in a random sequence")) return false;
        }
        ctx_.phase("sequence " + std::to_string(index) + ": destroying its banks");
        for (void *bank : banks) {
            mh_->destroy(bank);
            if (mh_->instances().callbacksInstalled(bank) != 0)
                return ctx_.fail("a destroyed bank still has callbacks installed");
        }
        return mh_->noMisuse("destroying the banks of a random sequence") &&
               mh_->noLeak("after every bank of a random sequence was destroyed");
    }

    // Channels destroyed and made again, and renames: bound sliders lose
    // their channels and find them again, and no stale handle may be used.
    void sceneHappening() {
        Scene &s = mh_->scene();
        std::vector<HostChannel> live = s.channelsBelow(s.rootGroup());
        if (live.empty()) return;
        HostChannel c = live[static_cast<size_t>(ctx_.pick(static_cast<int>(live.size())))];
        const std::string name = s.channelName(c) ? s.channelName(c) : "";
        HostChanGroup group = s.channelParent(c);
        const int type = s.channelType(c);
        switch (ctx_.pick(3)) {
            case 0:
                s.destroyChannel(c);
                s.addChannel(group, name.c_str(), type);
                break;
            case 1:
                s.renameChannel(c, (name + "x").c_str());
                s.renameChannel(c, name.c_str());
                break;
            default: {
                std::vector<HostItem> items = s.items();
                HostItem item =
                    items[static_cast<size_t>(ctx_.pick(static_cast<int>(items.size())))];
                const std::string old = s.itemName(item) ? s.itemName(item) : "";
                s.renameItemRebuild(item, (old + "2").c_str());
                s.renameItem(item, old.c_str());
                break;
            }
        }
        channels_.clear();
        for (HostChannel k : s.channelsBelow(s.rootGroup()))
            if (resolvePath(s, channelPath(s, k)) == k) channels_.push_back(k);
    }

    // The host, the scene and the module file are made afresh every
    // SEQUENCES_PER_HOST sequences: a scene keeps every channel it ever
    // made, and a walk over them would make each sequence dearer than the
    // one before.
    bool freshHost() {
        ctx_.phase("shutting the host down");
        if (!mh_->finish()) return false;
        // The old host steps down before the new one takes its place.
        mh_.reset();
        mh_.reset(new ModuleHost(ctx_));
        ctx_.phase("opening the module again in a fresh host");
        if (!mh_->open()) return false;
        channels_ = buildRandomScene(ctx_, mh_->scene(), SceneShape{});
        return true;
    }

    static constexpr long SEQUENCES_PER_HOST = 250;

    CheckContext &ctx_;
    std::unique_ptr<ModuleHost> mh_;
    std::vector<HostChannel> channels_;
};

void checkLifecycle(CheckContext &ctx) {
    LifecycleCheck(ctx).run();
}

}  // namespace

// From level 1: under a second there, and the smoke run must find a leaked
// name and a callback left installed (the planted faults of validate_test.cpp).
VALIDATE_CHECK(
    20, "lifecycle", 1,
    "create, destroy, copy, descln, changeID; random sequences leave no callback, misuse or "
    "leak",
    checkLifecycle);

}  // namespace validate
}  // namespace hostsim
