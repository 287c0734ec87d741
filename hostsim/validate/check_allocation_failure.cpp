// Allocation failure, the way embedded databases test running out of
// memory: each allocation the module makes during create, load, copy,
// add-channel (the panel's "Add Channel") and the rebind pass is made to
// fail in turn, the N-th for N = 1, 2, ... until the operation completes
// with no failure injected; once failing that allocation alone and once it
// and every later one. The failure is injected from outside the module, by
// the allocation interception (alloc_intercept.h). Each time: no crash, no
// misuse, no leak, the documented result ("Tiny Allocation Failed" from
// create; a path name dropped, which leaves its slider's path incomplete:
// unbound, never bound to another channel, no names saved; a failed table of
// the scene's answers, which changes no binding), and the same operation
// then succeeds.
//
// Load and the rebind pass allocate, besides names, tables whose number
// depends on the scene. The model numbers only the names, so the walk that
// fails one allocation at a time learns which of the module's allocations
// is which name: each failure must leave the bank exactly as the model with
// the next name failing, or exactly as with nothing failing; every name must
// be met once, in order. The walk that fails for good from allocation N then
// expects every name from the first one met at or after N to fail.
#include "hostsim/user/scripted_user.h"
#include "hostsim/validate/alloc_intercept.h"
#include "hostsim/validate/binding_model.h"
#include "hostsim/validate/expectations.h"
#include "hostsim/validate/module_host.h"
#include "hostsim/validate/random_world.h"

namespace hostsim {
namespace validate {

namespace {

// An operation under injection: run(n) makes the n-th allocation fail (and
// later ones when persistent). It reports whether a failure was injected;
// when none was, the operation ran whole and the walk over n ends.
class AllocationCheck {
public:
    explicit AllocationCheck(CheckContext &ctx) : ctx_(ctx), mh_(ctx), user_(mh_.host()) {}

    void run() {
        if (!intercept::available()) {
            ctx_.skip(
                "this program's allocation functions are not the validator's own: no "
                "allocation can be made to fail");
            return;
        }
        ctx_.phase("opening the module");
        if (!mh_.open()) return;
        buildFixture();
        struct Op {
            const char *name;
            bool (AllocationCheck::*attempt)(long n, bool persistent, bool *injected);
        };
        const Op ops[] = {{"create", &AllocationCheck::create},
                          {"load", &AllocationCheck::load},
                          {"copy", &AllocationCheck::copy},
                          {"add-channel", &AllocationCheck::addChannel},
                          {"rebind", &AllocationCheck::rebind}};
        for (bool persistent : {false, true}) {
            for (const Op &op : ops) {
                mode_ = std::string(op.name) +
                        (persistent ? ", failing for good from" : ", failing only");
                bool injected = true;
                for (long n = 1; injected; ++n) {
                    ctx_.phase(mode_ + " allocation " + std::to_string(n));
                    if (!(this->*op.attempt)(n, persistent, &injected)) return;
                    if (!mh_.noMisuse("in " + mode_ + " allocation " + std::to_string(n)) ||
                        !mh_.noLeak("after " + mode_ + " allocation " + std::to_string(n)))
                        return;
                    if (n > 10000) {
                        ctx_.fail(std::string(op.name) +
                                  " still allocates after 10000 allocations");
                        return;
                    }
                }
            }
        }
        ctx_.phase("shutting the host down");
        mh_.finish();
    }

private:
    // Object "Face" with morph channels, a bone chain, and "Body" with a
    // chain of groups whose channel "Deep" has a 24-name path; a record of
    // sliders on them, and one whose paths carry the owner's old name.
    void buildFixture() {
        Scene &s = mh_.scene();
        s.holdItemEvents();
        face_ = s.addObject("Face");
        s.addStandardChannels(face_);
        const int morphs = static_cast<int>(ctx_.scaled(4) < 40 ? ctx_.scaled(4) : 40);
        for (int i = 0; i < morphs; ++i)
            s.addMorphChannel(face_, ("Morph" + std::to_string(i)).c_str());
        HostItem upper = s.addBone(face_, "Upper");
        s.addStandardChannels(upper);
        HostItem body = s.addObject("Body");
        HostChanGroup group = s.itemChanGroup(body);
        for (int depth = 1; depth < expect::PATH_SLOTS - 1; ++depth)
            group = s.addGroup(group, ("Level" + std::to_string(depth)).c_str());
        deepPath_ = channelPath(s, s.addChannel(group, "Deep"));
        // Past the levels that add morph channels, the level widens the
        // scene around the bank: more objects, each with a bone, for load
        // and the rebind pass to walk and tabulate (0 at level 1, 99 at 10).
        const long others = ctx_.scaled(1) - 1;
        for (long i = 0; i < others; ++i) {
            HostItem other = s.addObject(("Other" + std::to_string(i)).c_str());
            s.addStandardChannels(other);
            s.addMorphChannel(other, "Smile");
            s.addStandardChannels(s.addBone(other, "Upper"));
        }
        s.releaseItemEvents();

        std::vector<HostChannel> on = {deep()};
        for (HostChannel c : s.channels(s.morphGroup(face_))) on.push_back(c);
        on.push_back(s.itemChannel(upper, "Rotation.H"));
        on.push_back(s.itemChannel(face_, "Position.X"));
        for (HostChannel c : on) {
            BankRecordSlider slider;
            slider.path = channelPath(s, c);
            slider.item = storedItem(channelOwner(s, c));
            slider.label = "slider";
            bound_.sliders.push_back(slider);
        }
        // Paths filed under a name "Face" had before: the rebind pass repairs them.
        for (HostChannel c : s.channels(s.morphGroup(face_))) {
            BankRecordSlider slider;
            slider.path = channelPath(s, c);
            slider.path[0] = "OldFace";
            slider.item = storedItem(face_);
            renamed_.sliders.push_back(slider);
        }
    }

    InstanceRecord record(const BankRecordDesc &desc) {
        InstanceRecord r = recordOf(desc);
        r.server = mh_.server();
        return r;
    }

    // The failing allocations of an attempt, numbered as the model numbers them.
    Failing failing(long n, bool persistent) const {
        return [n, persistent](long k) { return k == n || (persistent && k > n); };
    }

    // Which of an operation's allocations, in the module's numbering, copy a
    // name the model knows (by its number from 1) and which are tables (0);
    // learnt by the walk that fails them one at a time.
    struct NameMap {
        std::vector<long> nameAt;  // [n - 1]: the name allocation n makes, or 0
        long names = 0;            // names met so far
        // Names the model numbers among the module's allocations before `n`.
        long namesBefore(long n) const {
            long count = 0;
            for (long i = 0; i + 1 < n && i < static_cast<long>(nameAt.size()); ++i)
                count += nameAt[static_cast<size_t>(i)] != 0;
            return count;
        }
    };

    // The module's bank against the model: the same record saved, and a
    // callback on exactly the channels the model binds.
    bool sameAs(const BindingModel &model, void *bank, const std::string &when,
                std::string *difference = nullptr) {
        const std::string d = firstDifference(model.saved(), mh_.save(bank).values);
        if (difference) {
            *difference = d;
            if (!d.empty()) return false;
        } else if (!d.empty()) {
            return ctx_.fail(when + ", the bank saves other values: " + d);
        }
        return sameBindings(model, when);
    }

    // Where the failure of allocation n (alone) left the bank: as the model
    // with the next name failing (it was that name's copy), or as the model
    // with nothing failing (a table). `load` fills a model; false fails the
    // check.
    template <typename Fill>
    bool classify(NameMap &map, void *bank, const std::string &what, const std::string &when,
                  Fill fill) {
        const long next = map.names + 1;
        BindingModel dropped(mh_.scene()), whole(mh_.scene());
        const long total = fill(dropped, failing(next, false));
        fill(whole, Failing());
        std::string asDropped, asWhole;
        if (next <= total && sameAs(dropped, bank, when, &asDropped)) {
            map.names = next;
            map.nameAt.push_back(next);
            return true;
        }
        if (next > total) asDropped = "every " + what + " was met before";
        if (!expect::SCENE_TABLES_CHANGE_NO_RESULT || !sameAs(whole, bank, when, &asWhole))
            return ctx_.fail(when + ", the bank is neither as with " + what + " " +
                             std::to_string(next) + " dropped (" + asDropped +
                             ") nor as with nothing failing (" + asWhole + ")");
        map.nameAt.push_back(0);
        return true;
    }

    // At the end of the one-at-a-time walk: every name was failed once.
    bool everyNameMet(const NameMap &map, long total, const std::string &what) {
        if (map.names == total) return true;
        return ctx_.fail("failing each allocation in turn met " + std::to_string(map.names) + " " +
                         what + " copies of the " + std::to_string(total) + " the operation makes");
    }

    bool sameBindings(const BindingModel &model, const std::string &when) {
        const std::vector<ModelSlider> &sliders = model.sliders();
        int calls = 0;
        for (size_t i = 0; i < sliders.size(); ++i) {
            const HostChannel c = sliders[i].channel;
            if (c && mh_.scene().callbackCountOn(c) != 1)
                return ctx_.fail(when + ": slider " + std::to_string(i) +
                                 " should be bound by its path and is not");
            calls += c != nullptr;
        }
        void *bank = mh_.instances().live().back();
        if (mh_.instances().callbacksInstalled(bank) != calls)
            return ctx_.fail(when + ": the bank holds " +
                             std::to_string(mh_.instances().callbacksInstalled(bank)) +
                             " callbacks, expected " + std::to_string(calls));
        return true;
    }

    // ---------------------------------------------------------- create

    bool create(long n, bool persistent, bool *injected) {
        intercept::arm(n, persistent);
        std::string error;
        void *bank = mh_.instances().create(&error);
        const long failed = intercept::disarm();
        *injected = failed > 0;
        ctx_.add(COUNT_ALLOCATIONS_FAILED, failed);
        if (!*injected) {
            if (!bank)
                return ctx_.fail("create made no bank with no allocation failing: \"" + error +
                                 "\"");
            mh_.destroy(bank);
            return true;
        }
        if (bank) {
            // It coped without the block: the bank must work.
            mh_.save(bank);
            mh_.destroy(bank);
        } else if (error != expect::CREATE_FAILED_TEXT) {
            return ctx_.fail("create with " + mode_ + " allocation " + std::to_string(n) +
                             " answered \"" + error + "\", expected \"" +
                             expect::CREATE_FAILED_TEXT + "\"");
        }
        void *next = mh_.create();
        if (!next) return false;
        mh_.destroy(next);
        return true;
    }

    // ------------------------------------------------------------ load

    // The map of names is learnt afresh by each walk, in the scene as it is
    // then (the other operations make channels again, which changes the
    // order the tables fill in): the walk that fails for good from N first
    // fails N alone.
    bool load(long n, bool persistent, bool *injected) {
        if (n == 1) loadNames_ = NameMap();
        bool probe = false;
        if (persistent && !loadAttempt(n, false, &probe)) return false;
        return loadAttempt(n, persistent, injected);
    }

    bool loadAttempt(long n, bool persistent, bool *injected) {
        void *bank = mh_.create();
        if (!bank) return false;
        intercept::arm(n, persistent);
        mh_.load(bank, record(bound_));
        const long calls = intercept::callsSinceArm();
        const long failed = intercept::disarm();
        *injected = failed > 0;
        ctx_.add(COUNT_ALLOCATIONS_FAILED, failed);

        const std::string when = "after load with " + mode_ + " allocation " + std::to_string(n);
        auto fill = [this](BindingModel &m, const Failing &f) { return m.load(bound_, f); };
        BindingModel model(mh_.scene());
        const long names = model.load(bound_);
        Failing chosen;  // the names that failed, in the model's numbering
        if (!*injected) {
            if (expect::LOAD_ALLOCATES_ONE_BLOCK_PER_NAME && calls < names)
                return ctx_.fail("load made " + std::to_string(calls) + " allocation calls for " +
                                 std::to_string(names) + " stored path names");
            if (!persistent && expect::LOAD_ALLOCATES_ONE_BLOCK_PER_NAME &&
                !everyNameMet(loadNames_, names, "path name"))
                return false;
        } else if (!persistent) {
            if (!classify(loadNames_, bank, "path name", when, fill)) return false;
            const long k = loadNames_.nameAt.back();
            if (k) chosen = failing(k, false);
        } else {
            // Every name whose copy comes at or after allocation n fails.
            const long before = loadNames_.namesBefore(n);
            chosen = [before](long k) { return k > before; };
        }
        model.load(bound_, chosen);
        if (!sameAs(model, bank, when)) return false;
        // A path that lost a name never resolves, not even at a later pass
        // where the shorter path would name another channel (the bone's
        // "Rotation.H" without the bone's name is its object's own).
        Scene &s = mh_.scene();
        s.setTime(s.time() + 1.0);
        model.rebind();
        if (!sameAs(model, bank, when + " and a time change")) return false;
        mh_.destroy(bank);
        return nextLoadWhole();
    }

    bool nextLoadWhole() {
        void *bank = mh_.createLoaded(record(bound_));
        if (!bank) return false;
        BindingModel model(mh_.scene());
        model.load(bound_);
        const std::string d = firstDifference(model.saved(), mh_.save(bank).values);
        mh_.destroy(bank);
        return d.empty() || ctx_.fail("a load after a failed one saves other values: " + d);
    }

    // ------------------------------------------------------------ copy

    // Destroys and makes again every channel the model's sliders hold, then
    // moves the clock: what binds again shows which names the copy kept.
    void remakeChannels(BindingModel &model) {
        Scene &s = mh_.scene();
        for (const ModelSlider &slider : model.sliders()) {
            HostChannel c = slider.channel;
            if (!c) continue;
            const std::string name = s.channelName(c);
            HostChanGroup group = s.channelParent(c);
            const int type = s.channelType(c);
            s.destroyChannel(c);
            model.channelDestroyed(c);
            s.addChannel(group, name.c_str(), type);
        }
        s.setTime(s.time() + 1.0);
        model.rebind();
    }

    bool copy(long n, bool persistent, bool *injected) {
        void *from = mh_.createLoaded(record(bound_));
        void *to = from ? mh_.create() : nullptr;
        if (!to) return false;
        BindingModel source(mh_.scene());
        source.load(bound_);
        intercept::arm(n, persistent);
        mh_.instances().copy(to, from);
        const long failed = intercept::disarm();
        *injected = failed > 0;
        ctx_.add(COUNT_ALLOCATIONS_FAILED, failed);
        BindingModel model(mh_.scene());
        model.copyFrom(source, failing(n, persistent));

        const std::string when = "after copy with " + mode_ + " allocation " + std::to_string(n);
        mh_.destroy(from);
        std::string d = firstDifference(model.saved(), mh_.save(to).values);
        if (!d.empty()) return ctx_.fail(when + ", the copy saves other values: " + d);
        if (!sameBindings(model, when)) return false;
        // The names the copy could not keep show when its channels are made
        // again: those sliders no longer find theirs.
        remakeChannels(model);
        d = firstDifference(model.saved(), mh_.save(to).values);
        if (!d.empty())
            return ctx_.fail(when +
                             ", its channels made again and the clock moved, the copy "
                             "saves other values: " +
                             d);
        if (!sameBindings(model, when + ", its channels made again")) return false;
        mh_.destroy(to);
        if (!mh_.noLeak(when)) return false;

        void *again = mh_.createLoaded(record(bound_));
        void *next = again ? mh_.create() : nullptr;
        if (!next) return false;
        mh_.instances().copy(next, again);
        d = firstDifference(mh_.save(again).values, mh_.save(next).values);
        mh_.destroy(next);
        mh_.destroy(again);
        return d.empty() || ctx_.fail("a copy after a failed one differs from its source: " + d);
    }

    // ------------------------------------------------------ add-channel

    // The deep channel added through the panel as a user does it: picked in
    // the channel browser, which adds it.
    std::string addScript() const {
        std::string path;
        for (const std::string &name : deepPath_) path += (path.empty() ? "" : "/") + name;
        return "pick \"All Channels\" " + path + "\nok\n";
    }

    // The deep channel as it is now (the checks destroy and remake it).
    HostChannel deep() { return resolvePath(mh_.scene(), deepPath_); }

    // Whether the bank's one slider, on the deep channel, binds it again
    // after the channel is destroyed and made again.
    bool rebindsDeep(bool *rebound) {
        Scene &s = mh_.scene();
        HostChannel channel = deep();
        if (s.callbackCountOn(channel) != 1)
            return ctx_.fail("the added slider is not bound to its channel");
        HostChanGroup group = s.channelParent(channel);
        s.destroyChannel(channel);
        channel = s.addChannel(group, "Deep");
        s.setTime(s.time() + 1.0);
        *rebound = s.callbackCountOn(channel) == 1;
        return true;
    }

    bool addChannel(long n, bool persistent, bool *injected) {
        void *bank = mh_.create();
        const InterfaceRecord *face = bank ? mh_.interface(bank) : nullptr;
        if (!face) return false;
        std::string error;
        if (!user_.addScript(addScript(), &error)) return ctx_.fail("the add script: " + error);
        intercept::arm(n, persistent);
        face->options(bank);
        const long failed = intercept::disarm();
        *injected = failed > 0;
        ctx_.add(COUNT_ALLOCATIONS_FAILED, failed);
        const std::string when =
            "after Add Channel with " + mode_ + " allocation " + std::to_string(n);
        if (!user_.failure().empty())
            return ctx_.fail(when + ": the user's script stopped: " + user_.failure());
        const InstanceRecord saved = mh_.save(bank);
        if (saved.values.size() < 3 || saved.values[2].asI4() != 1)
            return ctx_.fail(when + ", the bank does not hold one slider");
        bool rebound = false;
        if (!rebindsDeep(&rebound)) return false;
        if (rebound == *injected)
            return ctx_.fail(when + ", the slider " +
                             (rebound ? "binds again by its path, so no name was dropped"
                                      : "does not bind again by its path"));
        // A dropped name leaves the path incomplete: the unbound slider
        // writes no names and holds no other channel; a whole one writes its
        // path.
        BankRecordDesc desc;
        if (!readBankRecord(mh_.save(bank), &desc) || desc.sliders.size() != 1)
            return ctx_.fail(when +
                             ", the channel made again, the bank saves no one-slider record");
        const Names expected = *injected ? Names() : deepPath_;
        if (desc.sliders[0].path != expected)
            return ctx_.fail(when + ", the channel made again, the slider saves " +
                             std::to_string(desc.sliders[0].path.size()) +
                             " path names, expected " + std::to_string(expected.size()));
        const int held = mh_.instances().callbacksInstalled(bank);
        if (held != (rebound ? 1 : 0))
            return ctx_.fail(when + ", the channel made again, the bank holds " +
                             std::to_string(held) + " callbacks");
        mh_.destroy(bank);
        return true;
    }

    // ---------------------------------------------------------- rebind

    bool rebind(long n, bool persistent, bool *injected) {
        if (n == 1) rebindRepairs_ = NameMap();
        bool probe = false;
        if (persistent && !rebindAttempt(n, false, &probe)) return false;
        return rebindAttempt(n, persistent, injected);
    }

    bool rebindAttempt(long n, bool persistent, bool *injected) {
        void *bank = mh_.createLoaded(record(renamed_));
        if (!bank) return false;
        Scene &s = mh_.scene();
        intercept::arm(n, persistent);
        s.setTime(s.time() + 1.0);
        const long failed = intercept::disarm();
        *injected = failed > 0;
        ctx_.add(COUNT_ALLOCATIONS_FAILED, failed);
        const std::string when =
            "after a rebind pass with " + mode_ + " allocation " + std::to_string(n);
        auto fill = [this](BindingModel &m, const Failing &f) {
            m.load(renamed_);
            return m.rebind(f);
        };
        BindingModel model(mh_.scene());
        const long repairs = fill(model, Failing());
        if (!*injected) {
            if (!persistent && !everyNameMet(rebindRepairs_, repairs, "first name")) return false;
        } else if (!persistent) {
            if (!classify(rebindRepairs_, bank, "first name", when, fill)) return false;
            const long k = rebindRepairs_.nameAt.back();
            fill(model, k ? failing(k, false) : Failing());
        } else {
            const long before = rebindRepairs_.namesBefore(n);
            fill(model, [before](long k) { return k > before; });
        }
        if (!sameAs(model, bank, when)) return false;
        // The next pass repairs what this one could not.
        s.setTime(s.time() + 1.0);
        model.rebind();
        if (!sameAs(model, bank, when + " and the next pass")) return false;
        if (model.boundCount() != static_cast<int>(renamed_.sliders.size()))
            return ctx_.fail(when + ", the next pass does not bind every slider");
        mh_.destroy(bank);
        return true;
    }

    CheckContext &ctx_;
    ModuleHost mh_;
    ScriptedUser user_;
    std::string mode_;
    HostItem face_ = nullptr;
    Names deepPath_;
    BankRecordDesc bound_, renamed_;
    NameMap loadNames_, rebindRepairs_;
};

void checkAllocationFailure(CheckContext &ctx) {
    AllocationCheck(ctx).run();
}

}  // namespace

// From level 1: a tenth of a second there, and the smoke run must find an
// unchecked allocation (the planted faults of validate_test.cpp).
VALIDATE_CHECK(50, "allocation-failure", 1,
               "each allocation of create, load, copy, add-channel and rebind failed in turn",
               checkAllocationFailure);

}  // namespace validate
}  // namespace hostsim
