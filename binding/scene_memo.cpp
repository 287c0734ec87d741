#include "binding/scene_memo.h"

#include <stdint.h>
#include <string.h>

#include "runtime/allocation.h"
#include "runtime/host_services.h"
#include "binding/channel_path.h"

namespace plinq {

namespace {

constexpr uint32_t FIRST_CAPACITY = 16;
// Tables never hold more entries than this, so that no size computation
// overflows in the 32-bit build; a scene that needs more is answered by the
// plain operations.
constexpr uint32_t MAX_ENTRIES = 1u << 24;

uint32_t mixPointer(const void *p, uint32_t seed) {
    uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) ^ seed;
    v *= 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(v >> 32);
}

// FNV-1a over the name's bytes, started from the level's own value so that
// equal names at different levels spread apart.
uint32_t hashName(uint32_t level, const char *name) {
    uint32_t h = 2166136261u ^ (level * 0x9E3779B9u);
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(name); *c; ++c)
        h = (h ^ *c) * 16777619u;
    return h;
}

const void *nextChild(const ChannelInfo *ci, bool channels, const void *parent, const void *prev) {
    if (channels)
        return ci->nextChannel(static_cast<HostChanGroup>(const_cast<void *>(parent)),
                               static_cast<HostChannel>(const_cast<void *>(prev)));
    return ci->nextGroup(static_cast<HostChanGroup>(const_cast<void *>(parent)),
                         static_cast<HostChanGroup>(const_cast<void *>(prev)));
}

const char *childName(const ChannelInfo *ci, bool channels, const void *child) {
    if (channels) return ci->channelName(static_cast<HostChannel>(const_cast<void *>(child)));
    return ci->groupName(static_cast<HostChanGroup>(const_cast<void *>(child)));
}

}  // namespace

// ---------------------------------------------------------------- the table

template <typename Entry>
bool MemoTable<Entry>::append(const Entry &entry) {
    if (count >= MAX_ENTRIES) return false;
    if (count == capacity) {
        uint32_t grown = capacity ? capacity * 2 : FIRST_CAPACITY;
        // Entries are written before they are read: no need to clear them.
        Entry *moved = static_cast<Entry *>(allocateBlock(sizeof(Entry) * grown));
        if (!moved) return false;
        if (count) memcpy(moved, entries, sizeof(Entry) * count);
        releaseMemory(entries);
        entries = moved;
        capacity = grown;
    }
    entries[count++] = entry;
    return true;
}

template <typename Entry>
bool MemoTable<Entry>::index(uint32_t at) {
    if (2 * (indexed + 1) > slotCount) {
        // Rebuilt from the old index: each key is there once, so the order
        // the slots are filled in does not matter.
        uint32_t grown = slotCount ? slotCount * 2 : 2 * FIRST_CAPACITY;
        uint32_t *fresh = static_cast<uint32_t *>(allocateZeroed(sizeof(uint32_t) * grown));
        if (!fresh) return false;
        for (uint32_t old = 0; old < slotCount; ++old) {
            if (!slots[old]) continue;
            uint32_t i = entries[slots[old] - 1].hash & (grown - 1);
            while (fresh[i]) i = (i + 1) & (grown - 1);
            fresh[i] = slots[old];
        }
        releaseMemory(slots);
        slots = fresh;
        slotCount = grown;
    }
    uint32_t i = entries[at].hash & (slotCount - 1);
    while (slots[i]) i = (i + 1) & (slotCount - 1);
    slots[i] = at + 1;
    ++indexed;
    return true;
}

template <typename Entry>
void MemoTable<Entry>::release() {
    releaseMemory(entries);
    releaseMemory(slots);
    *this = MemoTable();
}

// ---------------------------------------------------------------- the memo

void SceneMemo::fail() {
    release();
    failed_ = true;
}

void SceneMemo::release() {
    levels_.release();
    children_.release();
    owners_.release();
    walked_.release();
    items_ = ItemWalk();
    itemsDone_ = false;
}

int32_t SceneMemo::level(bool channels, const void *parent) {
    uint32_t hash = mixPointer(parent, channels ? 0x5bd1e995u : 0u);
    int32_t found = levels_.find(hash, [&](const Level &l) {
        return l.parent == parent && l.channels == (channels ? 1 : 0);
    });
    if (found >= 0) return found;
    Level fresh{};
    fresh.parent = parent;
    fresh.hash = hash;
    fresh.channels = channels ? 1 : 0;
    if (!levels_.add(fresh)) return -1;
    return static_cast<int32_t>(levels_.count - 1);
}

int32_t SceneMemo::indexedChild(uint32_t level, const char *name, uint32_t hash) const {
    return children_.find(
        hash, [&](const Child &c) { return c.level == level && strcmp(c.name, name) == 0; });
}

bool SceneMemo::indexLevel(uint32_t level) {
    // In host order, so that of equal names the first is the one indexed.
    for (uint32_t c = levels_.entries[level].first; c; c = children_.entries[c - 1].next) {
        Child &child = children_.entries[c - 1];
        child.hash = hashName(level, child.name);
        if (indexedChild(level, child.name, child.hash) >= 0) continue;
        if (!children_.index(c - 1)) return false;
    }
    levels_.entries[level].indexed = 1;
    return true;
}

const void *SceneMemo::child(bool channels, const void *parent, const char *name, bool &ok) {
    ok = false;
    int32_t at = level(channels, parent);
    if (at < 0) return nullptr;
    uint32_t index = static_cast<uint32_t>(at);
    // Most levels are asked once (a slider's own group and its channels):
    // they are walked like a single path's walk, and the hashing is spent
    // only on levels asked again, such as the top level.
    const Level &before = levels_.entries[index];
    if (!before.indexed && before.asked && !indexLevel(index)) return nullptr;
    levels_.entries[index].asked = 1;
    const bool indexed = levels_.entries[index].indexed;
    uint32_t hash = 0;
    if (indexed) {
        hash = hashName(index, name);
        int32_t known = indexedChild(index, name, hash);
        if (known >= 0) {
            ok = true;
            return children_.entries[known].child;
        }
    }

    // Not among the children walked so far: walk on from there. Only the
    // first child of each name is indexed, so a later sibling of the same
    // name never shadows it, and the first match met on the walk is the
    // host's first.
    const ChannelInfo *ci = hostServices.channelInfo;
    while (!levels_.entries[index].complete) {
        const void *next = nextChild(ci, channels, parent, levels_.entries[index].cursor);
        if (!next) {
            levels_.entries[index].complete = 1;
            break;
        }
        levels_.entries[index].cursor = next;
        const char *text = childName(ci, channels, next);
        if (!text) continue;  // an unnamed child matches no name
        if (indexed) {
            uint32_t textHash = hashName(index, text);
            if (indexedChild(index, text, textHash) >= 0) continue;  // an earlier sibling's name
            if (!children_.add(Child{next, text, index, textHash, 0})) return nullptr;
            if (textHash == hash && strcmp(text, name) == 0) {
                ok = true;
                return next;
            }
        } else {
            if (!children_.append(Child{next, text, index, 0, 0})) return nullptr;
            Level &l = levels_.entries[index];
            uint32_t added = children_.count;  // its index + 1
            if (l.last)
                children_.entries[l.last - 1].next = added;
            else
                l.first = added;
            l.last = added;
            // The level's first question: nothing was walked before, so the
            // first match is the host's first child of the name.
            if (strcmp(text, name) == 0) {
                ok = true;
                return next;
            }
        }
    }
    ok = true;
    return nullptr;
}

const void *SceneMemo::walkPath(const void *group, char *const *names, int count, bool &ok) {
    ok = true;
    const void *current = group;
    for (int i = 0; i < count; ++i) {
        if (!names[i]) return nullptr;  // a missing name matches nothing
        // Groups for every name but the last, which names a channel.
        current = child(i == count - 1, current, names[i], ok);
        if (!ok || !current) return nullptr;
    }
    return current;
}

HostChannel SceneMemo::resolve(char *const *names, int count) {
    if (!names || count < 2) return nullptr;
    const ChannelInfo *ci = hostServices.channelInfo;
    if (!ci || !ci->nextGroup || !ci->groupName || !ci->nextChannel || !ci->channelName)
        return nullptr;
    if (failed_) return resolveChannelPath(names, count);

    bool ok = true;
    const void *found = walkPath(nullptr, names, count, ok);
    if (!ok) {
        fail();
        return resolveChannelPath(names, count);
    }
    return static_cast<HostChannel>(const_cast<void *>(found));
}

HostChannel SceneMemo::resolveHeld(char *const *names, int count, HostItem owner) {
    const ChannelInfo *ci = hostServices.channelInfo;
    if (!ci || !ci->nextGroup || !ci->groupName || !ci->nextChannel || !ci->channelName)
        return nullptr;
    if (failed_) return resolveChannelPathHeldBy(names, count, owner);

    // The owner's own groups are few and asked for one slider: they are
    // read directly; the levels below go through the tables.
    HostChanGroup group = nullptr;
    int prefix = ownerPathPrefix(owner, names, count, &group);
    if (prefix < 0) return nullptr;
    bool ok = true;
    HostChannel channel = static_cast<HostChannel>(
        const_cast<void *>(walkPath(group, names + prefix, count - prefix, ok)));
    if (!ok) {
        fail();
        return resolveChannelPathHeldBy(names, count, owner);
    }
    // A nearer item (a bone below an object) may own what lies below.
    return channel && this->owner(channel) == owner ? channel : nullptr;
}

HostChannel SceneMemo::resolveFor(char *const *names, int count, HostItem owner,
                                  bool *ownerHere) {
    HostChannel channel = resolve(names, count);
    *ownerHere = false;
    if (!owner) return channel;
    // The common case, no item of the owner's name before it: the path's
    // channel is the owner's, and the owner search has found it.
    if (channel && this->owner(channel) == owner) {
        *ownerHere = true;
        return channel;
    }
    if (!hasItem(owner)) return channel;
    *ownerHere = true;
    return resolveHeld(names, count, owner);
}

HostItem SceneMemo::walkItem(bool &ok) {
    ok = true;
    if (itemsDone_) return nullptr;
    HostItem item = items_.step();
    if (!item) {
        itemsDone_ = true;
        return nullptr;
    }
    if (!walked_.add(Walked{item, mixPointer(item, 0x27d4eb2du)})) {
        ok = false;
        return nullptr;
    }
    const ItemInfo *items = hostServices.itemInfo;
    HostChanGroup g = items && items->chanGroup ? items->chanGroup(item) : nullptr;
    if (!g) return item;
    // The first item of each group is kept.
    uint32_t h = mixPointer(g, 0);
    if (owners_.find(h, [&](const Owner &o) { return o.group == g; }) >= 0) return item;
    if (!owners_.add(Owner{g, item, h})) {
        ok = false;
        return nullptr;
    }
    return item;
}

HostItem SceneMemo::itemByGroup(HostChanGroup group, bool &ok) {
    ok = true;
    const ItemInfo *items = hostServices.itemInfo;
    if (!group || !items || !items->chanGroup) return nullptr;
    int32_t at =
        owners_.find(mixPointer(group, 0), [&](const Owner &o) { return o.group == group; });
    if (at >= 0) return owners_.entries[at].item;

    // Walk on through the items until one takes this group.
    while (!itemsDone_) {
        const uint32_t before = owners_.count;
        HostItem item = walkItem(ok);
        if (!ok || !item) return nullptr;
        if (owners_.count > before && owners_.entries[before].group == group) return item;
    }
    return nullptr;
}

bool SceneMemo::hasItem(HostItem item) {
    if (!item || !hostServices.itemInfo) return false;
    if (failed_) return itemInScene(item);
    const uint32_t hash = mixPointer(item, 0x27d4eb2du);
    if (walked_.find(hash, [&](const Walked &w) { return w.item == item; }) >= 0) return true;
    bool ok = true;
    while (!itemsDone_) {
        HostItem walked = walkItem(ok);
        if (!ok) {
            fail();
            return itemInScene(item);
        }
        if (walked == item) return true;
    }
    return false;
}

HostItem SceneMemo::owner(HostChannel channel) {
    const ChannelInfo *ci = hostServices.channelInfo;
    if (!channel || !ci || !ci->channelParent || !ci->groupParent) return nullptr;
    if (failed_) return findChannelOwner(channel);

    // The order of findChannelOwner: the channel's own group, then outward,
    // but never into the outermost group.
    bool ok = true;
    HostChanGroup g = ci->channelParent(channel);
    HostItem found = itemByGroup(g, ok);
    for (HostChanGroup p = g ? ci->groupParent(g) : nullptr; ok && !found && p;) {
        HostChanGroup above = ci->groupParent(p);
        if (!above) break;
        found = itemByGroup(p, ok);
        p = above;
    }
    if (!ok) {
        fail();
        return findChannelOwner(channel);
    }
    return found;
}

}  // namespace plinq
