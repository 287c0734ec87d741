#include "binding/channel_path.h"

#include <string.h>

#include "runtime/allocation.h"
#include "runtime/host_services.h"
#include "bank/slider_bank.h"
#include "binding/item_walk.h"

namespace plinq {

namespace {

// A name the host gives as null compares as the empty text, the same text
// that buildChannelPath stores for it.
bool sameName(const char *a, const char *b) {
    return strcmp(a ? a : "", b ? b : "") == 0;
}

// Stores a copy of `name` in the next free slot. A copy that cannot be
// allocated leaves the name out; the next one takes the same slot. Returns
// true when the name is lost to the path: left out, or not given by the
// host (it is stored as the empty text, which no host name matches).
bool storeName(char **slots, int &stored, const char *name) {
    char *copy = copyName(name);
    slots[stored] = copy;
    if (!copy) return true;
    ++stored;
    return !name || !name[0];
}

// True when `item`'s channel group is `group`.
bool ownsGroup(const ItemInfo *items, HostItem item, HostChanGroup group) {
    return items->chanGroup && items->chanGroup(item) == group;
}

}  // namespace

int channelPathNames(HostChannel channel, const char **names, int capacity) {
    const ChannelInfo *ci = hostServices.channelInfo;
    if (!channel || !ci || !ci->channelParent || !ci->groupParent || !ci->groupName ||
        !ci->channelName)
        return -1;

    HostChanGroup parent = ci->channelParent(channel);
    int depth = 0;
    for (HostChanGroup g = parent; g; g = ci->groupParent(g)) ++depth;
    // The outermost group is named only when it holds the channel directly.
    if (depth > 1) --depth;

    // Outermost level first. Each level is reached by climbing from the
    // channel again: chains are a few groups deep, and keeping no list of
    // them means no limit on the depth that can be walked. Levels past the
    // capacity are only counted.
    int n = 0;
    for (int level = depth; level >= 1; --level, ++n) {
        if (n >= capacity) continue;
        HostChanGroup g = parent;
        for (int step = 1; step < level; ++step) g = ci->groupParent(g);
        names[n] = ci->groupName(g);
    }
    if (n < capacity) names[n] = ci->channelName(channel);
    return n + 1;
}

int buildChannelPath(HostChannel channel, char **slots, int capacity, bool *incomplete,
                     bool *firstNameLost) {
    bool lost = true;
    bool onlyFirst = false;
    int stored = 0;
    if (slots && capacity > 0) {
        const char *names[PATH_SLOTS];
        const int held = capacity < PATH_SLOTS ? capacity : PATH_SLOTS;
        const int count = channelPathNames(channel, names, held);
        // A chain deeper than the slots loses its innermost names, the
        // channel's own among them.
        lost = count < 0 || count > held;
        bool lostBeyondFirst = lost;
        for (int i = 0; i < count && i < held; ++i) {
            const int before = stored;
            if (!storeName(slots, stored, names[i])) continue;
            lost = true;
            // The first name stored as the empty text keeps its slot; a
            // copy that failed does not, and shifts every later name.
            if (i > 0 || stored == before) lostBeyondFirst = true;
        }
        onlyFirst = lost && !lostBeyondFirst && count >= 2;
        if (stored < capacity) slots[stored] = nullptr;
    }
    if (incomplete) *incomplete = lost;
    if (firstNameLost) *firstNameLost = onlyFirst;
    return stored;
}

HostChannel resolveBelow(HostChanGroup group, char *const *names, int count) {
    const ChannelInfo *ci = hostServices.channelInfo;
    if (!names || count < 1 || !ci || !ci->nextGroup || !ci->groupName || !ci->nextChannel ||
        !ci->channelName)
        return nullptr;

    HostChanGroup current = group;
    for (int i = 0; i < count - 1; ++i) {
        const char *name = names[i];
        if (!name) return nullptr;  // a missing name matches nothing
        HostChanGroup match = nullptr;
        for (HostChanGroup g = ci->nextGroup(current, nullptr); g; g = ci->nextGroup(current, g)) {
            const char *groupName = ci->groupName(g);
            // Equal sibling names are not told apart: the first one wins.
            if (groupName && strcmp(groupName, name) == 0) {
                match = g;
                break;
            }
        }
        if (!match) return nullptr;
        current = match;
    }

    const char *channelName = names[count - 1];
    if (!channelName) return nullptr;
    for (HostChannel c = ci->nextChannel(current, nullptr); c; c = ci->nextChannel(current, c)) {
        const char *name = ci->channelName(c);
        if (name && strcmp(name, channelName) == 0) return c;
    }
    return nullptr;
}

HostChannel resolveChannelPath(char *const *names, int count) {
    // A path names at least one group and the channel; it starts at the
    // top level, below the outermost group.
    if (!names || count < 2) return nullptr;
    return resolveBelow(nullptr, names, count);
}

int ownerPathPrefix(HostItem owner, char *const *names, int count, HostChanGroup *group) {
    const ItemInfo *items = hostServices.itemInfo;
    const ChannelInfo *ci = hostServices.channelInfo;
    if (!owner || !names || count < 2 || !items || !items->chanGroup || !ci || !ci->groupParent ||
        !ci->groupName)
        return -1;
    HostChanGroup own = items->chanGroup(owner);
    if (!own) return -1;

    // The owner's group and those above it, innermost first. A chain that
    // the path cannot hold is not walked further.
    HostChanGroup chain[PATH_SLOTS + 1];
    int depth = 0;
    for (HostChanGroup g = own; g; g = ci->groupParent(g)) {
        if (depth == PATH_SLOTS + 1) return -1;
        chain[depth++] = g;
    }
    // The outermost group is named only when it is the owner's own group.
    const int prefix = depth > 1 ? depth - 1 : 1;
    if (prefix >= count) return -1;
    for (int k = 0; k < prefix; ++k) {
        const char *name = ci->groupName(chain[prefix - 1 - k]);
        if (!name || !names[k] || strcmp(name, names[k]) != 0) return -1;
    }
    *group = own;
    return prefix;
}

HostChannel resolveChannelPathHeldBy(char *const *names, int count, HostItem owner) {
    HostChanGroup group = nullptr;
    int prefix = ownerPathPrefix(owner, names, count, &group);
    if (prefix < 0) return nullptr;
    HostChannel channel = resolveBelow(group, names + prefix, count - prefix);
    // A nearer item (a bone below an object) may own what lies below.
    return channel && findChannelOwner(channel) == owner ? channel : nullptr;
}

int sameChannelPath(HostChannel a, HostChannel b) {
    if (a == b) return 1;
    if (!a || !b) return 0;
    const ChannelInfo *ci = hostServices.channelInfo;
    if (!ci || !ci->channelName || !ci->channelParent || !ci->groupName || !ci->groupParent)
        return 0;
    if (!sameName(ci->channelName(a), ci->channelName(b))) return 0;

    HostChanGroup ga = ci->channelParent(a);
    HostChanGroup gb = ci->channelParent(b);
    while (ga && gb) {
        if (ga == gb) return 1;  // the rest of the chains is shared
        if (!sameName(ci->groupName(ga), ci->groupName(gb))) return 0;
        ga = ci->groupParent(ga);
        gb = ci->groupParent(gb);
    }
    return !ga && !gb ? 1 : 0;
}

void freeChannelPath(char **slots, int count) {
    if (!slots) return;
    for (int i = 0; i < count; ++i) {
        if (!slots[i]) continue;
        releaseMemory(slots[i]);
        slots[i] = nullptr;
    }
}

HostItem findItemByGroup(HostChanGroup group) {
    const ItemInfo *items = hostServices.itemInfo;
    if (!group || !items) return nullptr;

    // Objects first, each followed by its bones, so an object's own group
    // wins over its bones' and over a light or camera sharing the group.
    ItemWalk walk;
    while (HostItem item = walk.step())
        if (ownsGroup(items, item, group)) return item;
    return nullptr;
}

HostItem findChannelOwner(HostChannel channel) {
    const ChannelInfo *ci = hostServices.channelInfo;
    if (!channel || !ci || !ci->channelParent || !ci->groupParent) return nullptr;

    HostChanGroup g = ci->channelParent(channel);
    if (HostItem owner = findItemByGroup(g)) return owner;
    // Outward, but never into the outermost group: it belongs to no item.
    HostChanGroup p = g ? ci->groupParent(g) : nullptr;
    while (p) {
        HostChanGroup above = ci->groupParent(p);
        if (!above) break;
        if (HostItem owner = findItemByGroup(p)) return owner;
        p = above;
    }
    return nullptr;
}

const char *ownerItemName(HostItem item) {
    const ItemInfo *items = hostServices.itemInfo;
    if (!item || !items || !items->type || !items->name) return nullptr;
    if (items->type(item) != ITEM_BONE) return items->name(item);

    // A bone's channels are filed under the object above its bone chain.
    if (!items->parent) return nullptr;
    HostItem ancestor = items->parent(item);
    while (ancestor && items->type(ancestor) == ITEM_BONE) ancestor = items->parent(ancestor);
    return ancestor ? items->name(ancestor) : nullptr;
}

}  // namespace plinq
