// Event storms: one bank of up to 64 sliders (bound ones, ones whose
// channel appears only later, ones filed under an owner's old name, two on
// one path each storing its own item of that name) through seeded random
// happenings: channels renamed in place, groups and items renamed, items
// renamed with their channels rebuilt, items deleted (a slider's owner
// among them; the items after them renumbered), channels destroyed and
// made again, objects added, and the user's item commands: "AddObject"
// with the name of an item the scene has, "DeleteItem" followed by an
// "AddObject" that takes the id the deletion freed, "AddChannel" on any
// item; with time changes, "GoToFrame" commands and now and then a "Quit"
// that the host carries on after (a cancelled quit), often followed at
// once by a time change, in between. The bank itself is copied onto
// itself, copied onto another bank that carries on in its place, and saved
// and loaded into a fresh bank that carries on; each time some of its
// bound channels may then be destroyed and made again, so that what the
// bank stored (not the live channel's names) decides what it saves and
// what the next time change binds. Now and then the whole scene is saved
// to a scene file (text or binary) and loaded by a fresh host, where the
// bank is loaded from the file and carries on. A model of
// the bank's bindings (binding_model.h) hears what the module hears: the
// per-channel codes through a callback of its own on every channel, the
// handler events and changeID pairs from the host's delivery logs. After
// every step the bank must save what the model says and hold exactly one
// callback per slider the model has bound: every slider bound exactly
// where its path says.
#include <algorithm>
#include <memory>
#include <set>

#include "host/channel_info.h"
#include "host/master_handler.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/validate/binding_model.h"
#include "hostsim/validate/expectations.h"
#include "hostsim/validate/module_host.h"
#include "hostsim/validate/random_world.h"
#include "hostsim/world/type_words.h"

namespace hostsim {
namespace validate {

namespace {

const char *const itemNames[] = {"Face", "Arm", "Body", "Lamp", "Cam", "Head"};
const char *const channelNames[] = {"Smile", "Blink", "Frown", "Position.X", "Rotation.H", "Later"};
const char *const groupNames[] = {"MorphGroup", "Face", "Arm", "Extra"};

// The scene's size is held between these, so that every step costs about
// the same however long the storm.
constexpr size_t MIN_ITEMS = 4;
constexpr size_t MAX_ITEMS = 14;
// Channels the storm's own commands add stop here.
constexpr int MAX_CHANNELS = 300;

const int channelTypes[] = {CHANNEL_TYPE_NUMBER, CHANNEL_TYPE_DISTANCE, CHANNEL_TYPE_TIME,
                            LWET_PERCENT, LWET_ANGLE};

struct DestroyedChannel {
    HostChanGroup group;
    std::string name;
    int type;
};

class StormCheck {
public:
    explicit StormCheck(CheckContext &ctx) : ctx_(ctx), mh_(new ModuleHost(ctx)) {}

    void run() {
        ctx_.phase("opening the module");
        if (!mh_->open()) return;
        const std::vector<HostChannel> channels =
            buildRandomScene(ctx_, mh_->scene(), stormScene());
        model_.reset(new BindingModel(mh_->scene()));

        BankShape bankShape;
        bankShape.unboundPercent = 10;
        BankRecordDesc desc = randomBank(ctx_, mh_->scene(), channels, bankShape);
        waitingSliders(&desc);
        InstanceRecord record = recordOf(desc);
        record.server = mh_->server();
        ctx_.phase("loading the bank");
        bank_ = mh_->createLoaded(record);
        if (!bank_) return;
        model_->load(desc);
        logged_ = mh_->instances().eventLog().size();
        changes_ = mh_->instances().changeIDLog().size();
        listen();
        if (!compare("after loading")) return;

        const long steps = ctx_.scaled(10000);
        for (long step = 0; step < steps; ++step) {
            if (step > 0 && step % STEPS_PER_HOST == 0 && !carryOverIntoAFreshHost(step)) return;
            const std::string what = happening();
            if (ctx_.failed()) return;  // e.g. a fresh host that did not open
            ctx_.phase("step " + std::to_string(step) + ": " + what);
            hear();
            listen();
            ctx_.add(COUNT_STEPS);
            if (!mh_->noMisuse("at step " + std::to_string(step) + " (" + what + ")")) return;
            if (!compare("at step " + std::to_string(step) + " (" + what + ")")) return;
        }
        ctx_.phase("shutting the host down");
        mh_->finish();
    }

private:
    // Some sliders wait: for a channel that appears later, or under their
    // owner's old name with the owner stored.
    void waitingSliders(BankRecordDesc *desc) {
        Scene &s = mh_->scene();
        std::vector<HostItem> items = s.items();
        for (BankRecordSlider &slider : desc->sliders) {
            if (!ctx_.chance(25) || items.empty()) continue;
            HostItem item = items[static_cast<size_t>(ctx_.pick(static_cast<int>(items.size())))];
            const char *name = ownerName(s, item);
            if (!name) continue;
            if (ctx_.chance(50)) {
                slider.path = {name, "MorphGroup", "Later"};
                slider.item = 0;
            } else {
                std::vector<HostChannel> own = s.channels(s.itemChanGroup(item));
                if (own.empty()) continue;
                slider.path = channelPath(
                    s, own[static_cast<size_t>(ctx_.pick(static_cast<int>(own.size())))]);
                slider.path[0] = std::string("Old") + name;
                slider.item = storedItem(item);
            }
        }
        competingSliders(desc);
    }

    // Two sliders on one path, each storing its own item: same-named items
    // whose channels of one name share the path, so that the path alone
    // finds the first item's channel for both. Taken from two channels
    // with one path and different owners, when the scene has such.
    void competingSliders(BankRecordDesc *desc) {
        Scene &s = mh_->scene();
        const std::vector<HostChannel> all = s.channelsBelow(s.rootGroup());
        if (desc->sliders.size() < 2 || all.empty()) return;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const HostChannel a = any(all);
            const Names path = channelPath(s, a);
            for (HostChannel b : all) {
                if (b == a || channelPath(s, b) != path || channelOwner(s, b) == channelOwner(s, a))
                    continue;
                const size_t n = desc->sliders.size();
                const size_t first = static_cast<size_t>(ctx_.pick(static_cast<int>(n)));
                const size_t second =
                    (first + 1 + static_cast<size_t>(ctx_.pick(static_cast<int>(n - 1)))) % n;
                desc->sliders[first].path = path;
                desc->sliders[first].item = storedItem(channelOwner(s, a));
                desc->sliders[second].path = path;
                desc->sliders[second].item = storedItem(channelOwner(s, b));
                return;
            }
        }
    }

    // The model's own callback on every live channel: it hears codes 0 and 9
    // when the module does.
    static int onChannel(void *data, HostChannel channel, int code, void *) {
        BindingModel &model = *static_cast<StormCheck *>(data)->model_;
        if (code == CHANNEL_EVENT_DESTROY) model.channelDestroyed(channel);
        if (code == CHANNEL_EVENT_RENAME) model.channelRenamed(channel);
        return 0;
    }

    // Installs the model's callback on every channel made since the last call.
    void listen() {
        Scene &s = mh_->scene();
        for (HostChannel c : s.channelsBelow(s.rootGroup()))
            if (listening_.insert(c).second) s.setChannelEvent(c, onChannel, this);
    }

    // What the host delivered to the bank since the last step, in its order:
    // changeID pairs (sent before the event that follows them), then events.
    void hear() {
        const auto &changes = mh_->instances().changeIDLog();
        for (; changes_ < changes.size(); ++changes_) model_->changeID(changes[changes_]);
        const auto &events = mh_->instances().eventLog();
        for (; logged_ < events.size(); ++logged_) {
            const DeliveredEvent &e = events[logged_];
            if (e.inst != bank_) continue;
            if (e.code == MASTER_EVENT_TIME || e.code == MASTER_EVENT_NOTIFY) model_->rebind();
            if (e.code == MASTER_EVENT_COMMAND && e.text == expect::QUIT_COMMAND) model_->quit();
        }
    }

    bool compare(const std::string &when) {
        const std::string d = firstDifference(model_->saved(), mh_->save(bank_).values);
        if (!d.empty()) return ctx_.fail("the bank differs from the path rules " + when + ": " + d);
        // Every live channel carries the model's callback and, when the model
        // binds a slider to it, exactly one of the bank's. (Counted over the
        // live channels: the host's own count walks every channel ever made.)
        const Scene &s = mh_->scene();
        std::set<HostChannel> bound;
        for (const ModelSlider &slider : model_->sliders())
            if (slider.channel) bound.insert(slider.channel);
        for (HostChannel c : s.channelsBelow(s.rootGroup())) {
            const int banks = s.callbackCountOn(c) - 1;
            const int expected = bound.count(c) ? 1 : 0;
            if (banks != expected) {
                std::string path;
                for (const std::string &name : channelPath(s, c)) path += "/" + name;
                return ctx_.fail("channel " + path + " carries " + std::to_string(banks) +
                                 " callbacks of the bank " + when + ", the path rules bind " +
                                 std::to_string(expected) + " slider(s) to it");
            }
        }
        return true;
    }

    template <typename T>
    T any(const std::vector<T> &v) {
        return v[static_cast<size_t>(ctx_.pick(static_cast<int>(v.size())))];
    }

    // One seeded happening, told as the step's phase names it.
    std::string happening() {
        if (followUp_.kind != FollowUp::NONE) return followUp();
        Scene &s = mh_->scene();
        const std::vector<HostChannel> channels = s.channelsBelow(s.rootGroup());
        const std::vector<HostItem> items = s.items();
        const int what = ctx_.pick(24);
        std::string done;
        switch (what) {
            case 0:
            case 1:
            case 2:
                s.setTime(ctx_.pick(200) / 20.0);
                return "time change";
            case 3:
            case 4:
            case 5:
            case 6:
                done = channelHappening(what, channels);
                break;
            case 7:
            case 8:
            case 9:
            case 10:
            case 11:
            case 12:
            case 13:
                done = itemHappening(what, items);
                break;
            case 14:
                // The user cancels the quit: the next time change binds again.
                s.executeCommand(expect::QUIT_COMMAND);
                if (ctx_.chance(50)) followUp_.kind = FollowUp::TIME_CHANGE;
                return "Quit";
            case 15:
            case 16:
            case 17:
                return bankHappening(what);
            case 18:
            case 19: {
                if (items.empty() || s.channelCount() >= MAX_CHANNELS) break;
                const std::string line = addChannelLine(items);
                command(line);
                return "\"" + line + "\"";
            }
            case 20:
                // About once in a hundred steps: each reload opens the
                // module file again.
                if (ctx_.chance(25)) {
                    const bool binary = ctx_.chance(50);
                    reloadTheScene(binary ? SceneEncoding::Binary : SceneEncoding::Text);
                    return std::string("the scene saved to a ") + (binary ? "binary" : "text") +
                           " scene file and loaded by a fresh host, where the bank carries on";
                }
                [[fallthrough]];
            default:
                s.executeCommand(("GoToFrame " + std::to_string(ctx_.pick(300))).c_str());
                return "GoToFrame";
        }
        if (!done.empty()) return done;
        s.setTime(s.time());
        return "a time change at the same time";
    }

    // What the happening before asked to follow it at once.
    std::string followUp() {
        Scene &s = mh_->scene();
        const FollowUp f = followUp_;
        followUp_ = FollowUp();
        if (f.kind == FollowUp::TIME_CHANGE) {
            s.setTime(ctx_.pick(200) / 20.0);
            return "a time change right after \"Quit\"";
        }
        // Items are renumbered to close the gap, so the next id is the
        // one the deletion freed.
        const std::string id = std::to_string(s.items().size() + 1);
        command("AddObject " + f.name);
        return "\"AddObject " + f.name + "\", which takes the freed id " + id;
    }

    // Happenings 3 to 6, to channels and groups; "" when there was nothing
    // to do it to.
    std::string channelHappening(int what, const std::vector<HostChannel> &channels) {
        Scene &s = mh_->scene();
        switch (what) {
            case 3: {
                if (channels.empty()) return "";
                HostChannel c = any(channels);
                destroyed_.push_back({s.channelParent(c), s.channelName(c) ? s.channelName(c) : "",
                                      s.channelType(c)});
                s.destroyChannel(c);
                return "a channel destroyed";
            }
            case 4: {
                if (destroyed_.empty()) return "";
                const DestroyedChannel d = destroyed_.back();
                destroyed_.pop_back();
                if (!s.isLive(d.group)) return "";
                s.addChannel(d.group, d.name.c_str(), d.type);
                return "a destroyed channel made again";
            }
            case 5:
                if (channels.empty()) return "";
                s.renameChannel(any(channels), channelNames[ctx_.pick(6)]);
                return "a channel renamed";
            default: {
                std::vector<HostChanGroup> groups;
                for (HostChannel c : channels) groups.push_back(s.channelParent(c));
                if (groups.empty()) return "";
                s.renameGroup(any(groups), groupNames[ctx_.pick(4)]);
                return "a group renamed";
            }
        }
    }

    // Happenings 7 to 13, to items: renamed, deleted, added, and the
    // user's item commands; "" when the scene has too few or too many.
    std::string itemHappening(int what, const std::vector<HostItem> &items) {
        Scene &s = mh_->scene();
        switch (what) {
            case 7:
                if (items.empty()) return "";
                s.renameItem(any(items), itemNames[ctx_.pick(6)]);
                return "an item renamed";
            case 8:
                if (items.empty()) return "";
                s.renameItemRebuild(any(items), itemNames[ctx_.pick(6)]);
                return "an item renamed, its channels rebuilt";
            case 9: {
                if (items.size() < MIN_ITEMS) return "";
                const bool owner = ctx_.chance(50);
                s.deleteItem(owner ? anOwnerOrAny(items) : any(items));
                return owner ? "an item deleted (a slider's owner when the bank has one)"
                             : "an item deleted";
            }
            case 10:
            case 11: {
                if (items.size() >= MAX_ITEMS) return "";
                // One event 278 once the object has its channels.
                s.holdItemEvents();
                HostItem object = s.addObject(itemNames[ctx_.pick(6)]);
                s.addStandardChannels(object);
                s.addMorphChannel(object, channelNames[ctx_.pick(6)]);
                if (ctx_.chance(50)) s.addStandardChannels(s.addBone(object, "Jaw"));
                s.releaseItemEvents();
                return "an object added";
            }
            case 12: {
                // Same-named items: the new one's channels have the paths of
                // the older one's.
                if (items.size() >= MAX_ITEMS) return "";
                const std::string line = "AddObject " + nameOf(any(items));
                command(line);
                return "\"" + line + "\", the name of an item the scene has";
            }
            default:
                return deleteAndRefill(items);
        }
    }

    // The next step adds an object, which takes the last id the scene had
    // before this deletion: the deleted item's when it was the last (a
    // slider's owner, maybe, with its name), else the id the last item
    // moved away from.
    std::string deleteAndRefill(const std::vector<HostItem> &items) {
        if (items.size() < MIN_ITEMS) return "";
        const HostItem last = items.back();
        const HostItem victim = ctx_.chance(50) ? last : anOwnerOrAny(items);
        followUp_.kind = FollowUp::ADD_OBJECT;
        followUp_.name = nameOf(ctx_.chance(50) ? victim : last);
        const std::string line = "DeleteItem " + std::to_string(storedItem(victim));
        command(line);
        return "\"" + line + "\" (an object named \"" + followUp_.name +
               "\" follows in the freed id)";
    }

    // Happenings 15 to 17, to the bank itself; some of its bound channels
    // may then be made again.
    std::string bankHappening(int what) {
        switch (what) {
            case 15:
                mh_->instances().copy(bank_, bank_);
                return "the bank copied onto itself" + remakeBoundChannels();
            case 16:
                copyOntoAnother();
                return "the bank copied onto another bank, which carries on" +
                       remakeBoundChannels();
            default:
                saveAndLoadIntoAFreshBank();
                return "the bank saved and loaded into a fresh bank, which carries on" +
                       remakeBoundChannels();
        }
    }

    // A command line the host must take: a refusal is a finding.
    void command(const std::string &line) {
        Scene &s = mh_->scene();
        if (s.executeCommand(line.c_str()) != 1)
            ctx_.fail("the host refused the command \"" + line +
                      "\": " + s.commandLog().back().status);
    }

    // The item's name for a command line (the words a name of the pools has).
    std::string nameOf(HostItem item) {
        const char *name = mh_->scene().itemName(item);
        return name && *name ? name : itemNames[ctx_.pick(6)];
    }

    // An item that is a slider's stored owner, when the scene has one; else
    // any item.
    HostItem anOwnerOrAny(const std::vector<HostItem> &items) {
        std::vector<HostItem> owners;
        for (const ModelSlider &slider : model_->sliders())
            if (slider.item && std::find(items.begin(), items.end(), slider.item) != items.end())
                owners.push_back(slider.item);
        return owners.empty() ? any(items) : any(owners);
    }

    // "AddChannel ID NAME TYPE": more often than not a channel destroyed
    // earlier, by its name and type, back into the group of the item that
    // held it (so that a slider that lost it finds it again), else a name
    // of the pool on any item, with any type.
    std::string addChannelLine(const std::vector<HostItem> &items) {
        Scene &s = mh_->scene();
        if (!destroyed_.empty() && ctx_.chance(60)) {
            const DestroyedChannel &d = any(destroyed_);
            const char *word = channelTypeWord(d.type);
            for (HostItem item : items)
                if (word && !d.name.empty() && s.itemChanGroup(item) == d.group)
                    return "AddChannel " + std::to_string(storedItem(item)) + " " + d.name + " " +
                           word;
        }
        return "AddChannel " + std::to_string(storedItem(any(items))) + " " +
               channelNames[ctx_.pick(6)] + " " + channelTypeWord(channelTypes[ctx_.pick(5)]);
    }

    // Another bank, empty or loaded with a bank of its own, takes a copy of
    // the storm's bank; the copy carries on and the original is destroyed.
    void copyOntoAnother() {
        Scene &s = mh_->scene();
        void *other = nullptr;
        if (ctx_.chance(50)) {
            other = mh_->create();
        } else {
            InstanceRecord record = recordOf(
                randomBank(ctx_, s, s.channelsBelow(s.rootGroup()), BankShape{ctx_.pick(65)}));
            record.server = mh_->server();
            other = mh_->createLoaded(record);
        }
        if (!other) return;
        const std::string error = mh_->instances().copy(other, bank_);
        if (!error.empty()) {
            ctx_.fail("copy returned the error text \"" + error + "\"");
            return;
        }
        std::unique_ptr<BindingModel> copied(new BindingModel(s));
        copied->copyFrom(*model_);
        carryOn(other, std::move(copied));
    }

    // The bank's saved record loaded into a fresh bank, which binds by the
    // path rules from what was stored; the fresh bank carries on.
    void saveAndLoadIntoAFreshBank() {
        const InstanceRecord saved = mh_->save(bank_);
        BankRecordDesc desc;
        if (!readBankRecord(saved, &desc)) {
            ctx_.fail("the bank saved a record that does not follow the layout");
            return;
        }
        void *fresh = mh_->createLoaded(saved);
        if (!fresh) return;
        std::unique_ptr<BindingModel> loaded(new BindingModel(mh_->scene()));
        loaded->load(desc);
        carryOn(fresh, std::move(loaded));
    }

    // The scene with its bank saved to a scene file and loaded by a fresh
    // host, as a user reloads a scene: the old host is shut down and
    // judged, the file's items, groups, channels and keys are made again
    // (the same item ids, new channel handles), the bank is made and loaded
    // from its block, and the load's event 278 binds it (heard with the
    // step). Saved again, the fresh host's scene must be the file's.
    void reloadTheScene(SceneEncoding encoding) {
        std::string error;
        SceneDocument saved;
        if (!mh_->session().saveScene(&saved, &error)) {
            ctx_.fail("the scene cannot be saved: " + error);
            return;
        }
        const std::string bytes = writeScene(saved, encoding);
        SceneDocument file;
        BankRecordDesc desc;
        if (!parseScene(bytes, &file, &error)) {
            ctx_.fail("the saved scene file cannot be read: " + error);
            return;
        }
        if (file.instances.size() != 1 || !readBankRecord(file.instances[0], &desc)) {
            ctx_.fail("the saved scene file does not hold the bank's record as its one block");
            return;
        }
        if (!enterAFreshHost()) return;
        ctx_.phase("loading the saved scene file into a fresh host");
        if (!mh_->loadScene(file, "the saved scene file")) return;
        const std::vector<void *> banks = mh_->instances().live();
        if (banks.size() != 1) {
            ctx_.fail("the saved scene file loads " + std::to_string(banks.size()) + " banks");
            return;
        }
        bank_ = banks[0];
        model_->load(desc);
        model_->rebind();  // the notification that ends the load
        SceneDocument again;
        if (!mh_->session().saveScene(&again, &error)) {
            ctx_.fail("the loaded scene cannot be saved: " + error);
            return;
        }
        // The bank's block may change (the load binds anew); the scene may not.
        again.instances.clear();
        file.instances.clear();
        if (writeScene(again, encoding) != writeScene(file, encoding))
            ctx_.fail("the loaded scene saves other bytes than the file it was loaded from");
        ctx_.add(COUNT_RELOADS);
    }

    // Shuts the host down (judged) and opens the module in a fresh one,
    // with an empty scene, a model over it and nothing heard yet. The
    // old host steps down before the new one takes its place; the new host
    // may hand out the old one's channel handles again.
    bool enterAFreshHost() {
        if (!mh_->finish()) return false;
        bank_ = nullptr;
        model_.reset();
        mh_.reset();
        listening_.clear();
        destroyed_.clear();
        followUp_ = FollowUp();
        mh_.reset(new ModuleHost(ctx_));
        ctx_.phase("opening the module again in a fresh host");
        if (!mh_->open()) return false;
        model_.reset(new BindingModel(mh_->scene()));
        logged_ = 0;
        changes_ = 0;
        return true;
    }

    void carryOn(void *bank, std::unique_ptr<BindingModel> model) {
        mh_->destroy(bank_);
        bank_ = bank;
        model_ = std::move(model);
    }

    // Some of the bank's bound channels destroyed and made again where they
    // were: the sliders keep the names they stored until a time change binds
    // them again. Returns the words for the step's phase.
    std::string remakeBoundChannels() {
        if (ctx_.failed() || ctx_.chance(40)) return "";
        Scene &s = mh_->scene();
        std::vector<HostChannel> bound;
        for (const ModelSlider &slider : model_->sliders())
            if (slider.channel &&
                std::find(bound.begin(), bound.end(), slider.channel) == bound.end())
                bound.push_back(slider.channel);
        if (bound.empty()) return "";
        const int n = 1 + ctx_.pick(3);
        int remade = 0;
        for (int k = 0; k < n && !bound.empty(); ++k) {
            const size_t at = static_cast<size_t>(ctx_.pick(static_cast<int>(bound.size())));
            const HostChannel c = bound[at];
            bound.erase(bound.begin() + static_cast<long>(at));
            const HostChanGroup group = s.channelParent(c);
            const std::string name = s.channelName(c) ? s.channelName(c) : "";
            const int type = s.channelType(c);
            s.destroyChannel(c);
            s.addChannel(group, name.c_str(), type);
            ++remade;
        }
        return ", then " + std::to_string(remade) +
               " of its bound channel(s) destroyed and made again";
    }

    // Every STEPS_PER_HOST steps the storm moves into a fresh host: a scene
    // keeps every channel it ever made (and the storm destroys and remakes
    // many), so that a walk over them would make each step dearer than the
    // one before. The bank's saved record goes with it: the old host is shut
    // down and judged, a fresh scene is built, and a fresh bank loaded from
    // the record carries on, bound by the path rules in the new scene.
    bool carryOverIntoAFreshHost(long step) {
        const std::string when = "before step " + std::to_string(step);
        const InstanceRecord saved = mh_->save(bank_);
        BankRecordDesc desc;
        if (!readBankRecord(saved, &desc))
            return ctx_.fail("the bank saved a record that does not follow the layout " + when);
        ctx_.phase("shutting the host down " + when);
        if (!enterAFreshHost()) return false;
        buildRandomScene(ctx_, mh_->scene(), stormScene());
        InstanceRecord record = saved;
        record.server = mh_->server();
        ctx_.phase("loading the bank's record into the fresh host " + when);
        bank_ = mh_->createLoaded(record);
        if (!bank_) return false;
        model_->load(desc);
        logged_ = mh_->instances().eventLog().size();
        changes_ = mh_->instances().changeIDLog().size();
        listen();
        return compare("after it was carried over into a fresh host " + when);
    }

    static SceneShape stormScene() {
        SceneShape shape;
        shape.objects = 5;
        shape.boneChains = 3;
        shape.deepChain = false;
        return shape;
    }

    static constexpr long STEPS_PER_HOST = 1000;

    // A happening that the next step brings, whatever it draws.
    struct FollowUp {
        enum Kind { NONE, TIME_CHANGE, ADD_OBJECT } kind = NONE;
        std::string name;  // ADD_OBJECT: the object's name
    };

    CheckContext &ctx_;
    std::unique_ptr<ModuleHost> mh_;
    std::unique_ptr<BindingModel> model_;
    void *bank_ = nullptr;
    size_t logged_ = 0, changes_ = 0;
    std::vector<DestroyedChannel> destroyed_;
    std::set<HostChannel> listening_;  // channel handles are never used twice
    FollowUp followUp_;
};

void checkEventStorms(CheckContext &ctx) {
    StormCheck(ctx).run();
}

}  // namespace

// From level 1: under a second there, and the smoke run must find a self-copy
// that drops names and sliders bound in index order (the planted faults of
// validate_test.cpp).
VALIDATE_CHECK(
    60, "event-storms", 1,
    "renames, rebuilds, deletions, remade channels, copies and reloads of the bank and time "
    "changes against the path rules",
    checkEventStorms);

}  // namespace validate
}  // namespace hostsim
