/*
 * Answers questions about channel paths and owners by reading the scene afresh each time, keeping
 * no state. Paths list group names from the outside in and end with the channel's name; one
 * function builds them and another follows them. Owners are found by matching an item's group
 * against the groups around a channel.
 */
#include "hostsim/validate/path_rules.h"

#include "host/item_info.h"
#include "hostsim/world/scene.h"

namespace hostsim {
namespace validate {

namespace {

std::string text(const char *name) {
    // A null name becomes an empty one, so that its level keeps its place in the path.
    return name ? name : "";
}

}  // namespace

Names channelPath(const Scene &scene, HostChannel channel) {
    // Gathered from the innermost group outwards, hence the reverse walk below.
    std::vector<HostChanGroup> chain;
    for (HostChanGroup g = scene.channelParent(channel); g; g = scene.groupParent(g))
        chain.push_back(g);
    // The topmost group is left out unless it is the only one: c in R > A > B gives A, B, c, but c
    // directly in R gives R, c.
    if (chain.size() > 1) chain.pop_back();
    Names names;
    for (auto g = chain.rbegin(); g != chain.rend(); ++g)
        names.push_back(text(scene.groupName(*g)));
    names.push_back(text(scene.channelName(channel)));
    return names;
}

HostChannel resolvePath(const Scene &scene, const Names &path) {
    // A path needs at least one group and the channel's name.
    if (path.size() < 2) return nullptr;
    HostChanGroup group = nullptr;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        HostChanGroup found = nullptr;
        for (HostChanGroup g : scene.childGroups(group)) {
            const char *name = scene.groupName(g);
            // An unnamed group matches nothing, not even an empty name. The first match wins and
            // is not revisited: if a later sibling of the same name holds the channel, the result
            // is still null.
            if (name && path[i] == name) {
                found = g;
                break;
            }
        }
        if (!found) return nullptr;
        group = found;
    }
    for (HostChannel c : scene.channels(group)) {
        const char *name = scene.channelName(c);
        if (name && path.back() == name) return c;
    }
    return nullptr;
}

HostItem itemOfGroup(const Scene &scene, HostChanGroup group) {
    if (!group) return nullptr;
    // The order decides when several items share a group: each object, then its bones, and after
    // all objects the lights, then the cameras.
    for (HostItem o = scene.firstItem(ITEM_OBJECT, nullptr); o; o = scene.nextItem(o)) {
        if (scene.itemChanGroup(o) == group) return o;
        for (HostItem b = scene.firstItem(ITEM_BONE, o); b; b = scene.nextItem(b))
            if (scene.itemChanGroup(b) == group) return b;
    }
    for (int type : {ITEM_LIGHT, ITEM_CAMERA})
        for (HostItem i = scene.firstItem(type, nullptr); i; i = scene.nextItem(i))
            if (scene.itemChanGroup(i) == group) return i;
    return nullptr;
}

HostItem channelOwner(const Scene &scene, HostChannel channel) {
    if (!channel) return nullptr;
    HostChanGroup g = scene.channelParent(channel);
    if (HostItem item = itemOfGroup(scene, g)) return item;
    // Climbs from the nearest outer group and stops short of the topmost: for R > A > B, B was
    // tried above, A is tried here and R is not.
    for (HostChanGroup p = scene.groupParent(g); p && scene.groupParent(p);
         p = scene.groupParent(p))
        if (HostItem item = itemOfGroup(scene, p)) return item;
    return nullptr;
}

// A bone answers with the name of its nearest ancestor that is not a bone, or null if there is
// none.
const char *ownerName(const Scene &scene, HostItem item) {
    while (item && scene.itemType(item) == ITEM_BONE) item = scene.itemParent(item);
    return item ? scene.itemName(item) : nullptr;
}

std::string channelTitle(const Scene &scene, HostChannel channel) {
    // Uses the innermost group only, so c in A > B is "B:c"; a missing name leaves its side of the
    // colon empty.
    return text(scene.groupName(scene.channelParent(channel))) + ":" +
           text(scene.channelName(channel));
}

}  // namespace validate
}  // namespace hostsim
