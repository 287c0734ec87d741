/*
 * Turns a channel into the names that lead to it and finds a channel again from such names,
 * reading only the host's scene. Paths are built by climbing from the channel's group outwards and
 * resolved by walking down, taking the first name match at each level. A slider's stored owner
 * chooses between two ways down: a search from the top level, or one confined to the owner's group
 * and confirmed by asking who owns the result. Groups are tied to items by a linear search.
 */
#include "hostsim/module_adapter/path_rules.h"

#include "host/item_info.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

std::string text(const char *name) {
    return name ? name : "";
}

}  // namespace

Names channelPath(const Scene &scene, HostChannel channel) {
    std::vector<HostChanGroup> chain;
    for (HostChanGroup g = scene.channelParent(channel); g; g = scene.groupParent(g))
        chain.push_back(g);
    // A chain {Morph, Face, Root}, innermost first, loses Root and gives the path Face, Morph,
    // channel. A lone group is kept, so its channels still have the two names that resolving
    // needs.
    if (chain.size() > 1) chain.pop_back();
    Names names;
    for (auto g = chain.rbegin(); g != chain.rend(); ++g)
        names.push_back(text(scene.groupName(*g)));
    names.push_back(text(scene.channelName(channel)));
    return names;
}

std::string channelPathText(const Scene &scene, HostChannel channel, const char *unnamed) {
    if (!channel) return "";
    auto named = [unnamed](const char *name) { return std::string(name ? name : unnamed); };
    std::string text = named(scene.channelName(channel));
    // A channel directly in the root group comes out as its bare name, with no slash.
    for (HostChanGroup g = scene.channelParent(channel); g && g != scene.rootGroup();
         g = scene.groupParent(g))
        text = named(scene.groupName(g)) + "/" + text;
    return text;
}

namespace {

// The names from `from` on, resolved below `group` (null: the top level).
HostChannel resolveBelow(const Scene &scene, HostChanGroup group, const Names &path, size_t from) {
    if (from >= path.size()) return nullptr;
    // The last name is left for the channel. The first group that matches is final: if the rest
    // fails below it, a later sibling of the same name is not tried.
    for (size_t i = from; i + 1 < path.size(); ++i) {
        HostChanGroup found = nullptr;
        for (HostChanGroup g : scene.childGroups(group)) {
            const char *name = scene.groupName(g);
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

}  // namespace

HostChannel resolvePath(const Scene &scene, const Names &path) {
    if (path.size() < 2) return nullptr;
    return resolveBelow(scene, nullptr, path, 0);
}

bool itemInScene(const Scene &scene, HostItem item) {
    if (!item) return false;
    for (HostItem o = scene.firstItem(ITEM_OBJECT, nullptr); o; o = scene.nextItem(o)) {
        if (o == item) return true;
        for (HostItem b = scene.firstItem(ITEM_BONE, o); b; b = scene.nextItem(b))
            if (b == item) return true;
    }
    for (int type : {ITEM_LIGHT, ITEM_CAMERA})
        for (HostItem i = scene.firstItem(type, nullptr); i; i = scene.nextItem(i))
            if (i == item) return true;
    return false;
}

HostChannel resolvePathHeldBy(const Scene &scene, const Names &path, HostItem owner) {
    HostChanGroup own = owner ? scene.itemChanGroup(owner) : nullptr;
    if (!own || path.size() < 2) return nullptr;
    std::vector<HostChanGroup> chain;  // innermost first
    for (HostChanGroup g = own; g; g = scene.groupParent(g)) chain.push_back(g);
    // A chain of three gives a prefix of two, as the outermost group is not part of the path.
    // Index prefix - 1 - k then reads the chain from the outside in, the way the path is written.
    const size_t prefix = chain.size() > 1 ? chain.size() - 1 : 1;
    // At least one name must be left over for the channel.
    if (prefix >= path.size()) return nullptr;
    for (size_t k = 0; k < prefix; ++k) {
        const char *name = scene.groupName(chain[prefix - 1 - k]);
        if (!name || path[k] != name) return nullptr;
    }
    HostChannel channel = resolveBelow(scene, own, path, prefix);
    // A group below the owner's may belong to another item, such as a bone; a channel found there
    // is not the owner's.
    return channel && channelOwner(scene, channel) == owner ? channel : nullptr;
}

HostChannel resolveForOwner(const Scene &scene, const Names &path, HostItem owner,
                            bool *ownerHere) {
    *ownerHere = itemInScene(scene, owner);
    return *ownerHere ? resolvePathHeldBy(scene, path, owner) : resolvePath(scene, path);
}

HostItem itemOfGroup(const Scene &scene, HostChanGroup group) {
    if (!group) return nullptr;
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
    // Stops short of the outermost group, which has no parent. That group's item counts only for
    // channels lying directly in it.
    for (HostChanGroup p = scene.groupParent(g); p && scene.groupParent(p);
         p = scene.groupParent(p))
        if (HostItem item = itemOfGroup(scene, p)) return item;
    return nullptr;
}

const char *ownerName(const Scene &scene, HostItem item) {
    while (item && scene.itemType(item) == ITEM_BONE) item = scene.itemParent(item);
    return item ? scene.itemName(item) : nullptr;
}

std::string channelTitle(const Scene &scene, HostChannel channel) {
    return text(scene.groupName(scene.channelParent(channel))) + ":" +
           text(scene.channelName(channel));
}

}  // namespace hostsim
