// The event storm's steps: one seeded happening each, to channels, groups,
// items, the clock, the command line or the bank itself, told by the
// words the step's phase (and any finding at the step) names it by.
#include <algorithm>

#include "host/channel_info.h"
#include "hostsim/validate/check_event_storms.h"
#include "hostsim/validate/expectations.h"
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

}  // namespace

// One seeded happening, told as the step's phase names it.
std::string StormCheck::happening() {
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
std::string StormCheck::followUp() {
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
std::string StormCheck::channelHappening(int what, const std::vector<HostChannel> &channels) {
    Scene &s = mh_->scene();
    switch (what) {
        case 3: {
            if (channels.empty()) return "";
            HostChannel c = any(channels);
            destroyed_.push_back(
                {s.channelParent(c), s.channelName(c) ? s.channelName(c) : "", s.channelType(c)});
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
std::string StormCheck::itemHappening(int what, const std::vector<HostItem> &items) {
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
std::string StormCheck::deleteAndRefill(const std::vector<HostItem> &items) {
    if (items.size() < MIN_ITEMS) return "";
    const HostItem last = items.back();
    const HostItem victim = ctx_.chance(50) ? last : anOwnerOrAny(items);
    followUp_.kind = FollowUp::ADD_OBJECT;
    followUp_.name = nameOf(ctx_.chance(50) ? victim : last);
    const std::string line = "DeleteItem " + std::to_string(storedItem(victim));
    command(line);
    return "\"" + line + "\" (an object named \"" + followUp_.name + "\" follows in the freed id)";
}

// Happenings 15 to 17, to the bank itself; some of its bound channels
// may then be made again.
std::string StormCheck::bankHappening(int what) {
    switch (what) {
        case 15:
            mh_->instances().copy(bank_, bank_);
            return "the bank copied onto itself" + remakeBoundChannels();
        case 16:
            copyOntoAnother();
            return "the bank copied onto another bank, which carries on" + remakeBoundChannels();
        default:
            saveAndLoadIntoAFreshBank();
            return "the bank saved and loaded into a fresh bank, which carries on" +
                   remakeBoundChannels();
    }
}

// A command line the host must take: a refusal is a finding.
void StormCheck::command(const std::string &line) {
    Scene &s = mh_->scene();
    if (s.executeCommand(line.c_str()) != 1)
        ctx_.fail("the host refused the command \"" + line + "\": " + s.commandLog().back().status);
}

// The item's name for a command line (the words a name of the pools has).
std::string StormCheck::nameOf(HostItem item) {
    const char *name = mh_->scene().itemName(item);
    return name && *name ? name : itemNames[ctx_.pick(6)];
}

// An item that is a slider's stored owner, when the scene has one; else
// any item.
HostItem StormCheck::anOwnerOrAny(const std::vector<HostItem> &items) {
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
std::string StormCheck::addChannelLine(const std::vector<HostItem> &items) {
    Scene &s = mh_->scene();
    if (!destroyed_.empty() && ctx_.chance(60)) {
        const DestroyedChannel &d = any(destroyed_);
        const char *word = channelTypeWord(d.type);
        for (HostItem item : items)
            if (word && !d.name.empty() && s.itemChanGroup(item) == d.group)
                return "AddChannel " + std::to_string(storedItem(item)) + " " + d.name + " " + word;
    }
    return "AddChannel " + std::to_string(storedItem(any(items))) + " " +
           channelNames[ctx_.pick(6)] + " " + channelTypeWord(channelTypes[ctx_.pick(5)]);
}

// Some of the bank's bound channels destroyed and made again where they
// were: the sliders keep the names they stored until a time change binds
// them again. Returns the words for the step's phase.
std::string StormCheck::remakeBoundChannels() {
    if (ctx_.failed() || ctx_.chance(40)) return "";
    Scene &s = mh_->scene();
    std::vector<HostChannel> bound;
    for (const ModelSlider &slider : model_->sliders())
        if (slider.channel && std::find(bound.begin(), bound.end(), slider.channel) == bound.end())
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
    return ", then " + std::to_string(remade) + " of its bound channel(s) destroyed and made again";
}

}  // namespace validate
}  // namespace hostsim
