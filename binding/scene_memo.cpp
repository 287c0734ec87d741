#include "binding/scene_memo.h"

#include <stdint.h>
#include <string.h>

#include "bank/allocation.h"
#include "bank/host_services.h"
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

HostChannel SceneMemo::resolve(char *const *names, int count) {
    if (!names || count < 2) return nullptr;
    const ChannelInfo *ci = hostServices.channelInfo;
    if (!ci || !ci->nextGroup || !ci->groupName || !ci->nextChannel || !ci->channelName)
        return nullptr;
    if (failed_) return resolveChannelPath(names, count);

    const void *current = nullptr;  // the top level
    for (int i = 0; i < count; ++i) {
        if (!names[i]) return nullptr;  // a missing name matches nothing
        bool ok = false;
        // Groups for every name but the last, which names a channel.
        current = child(i == count - 1, current, names[i], ok);
        if (!ok) {
            fail();
            return resolveChannelPath(names, count);
        }
        if (!current) return nullptr;
    }
    return static_cast<HostChannel>(const_cast<void *>(current));
}

HostItem SceneMemo::itemByGroup(HostChanGroup group, bool &ok) {
    ok = true;
    const ItemInfo *items = hostServices.itemInfo;
    if (!group || !items || !items->chanGroup) return nullptr;
    uint32_t hash = mixPointer(group, 0);
    auto known = [&](HostChanGroup g, uint32_t h) {
        return owners_.find(h, [&](const Owner &o) { return o.group == g; });
    };
    int32_t at = known(group, hash);
    if (at >= 0) return owners_.entries[at].item;

    // Walk on through the items; the first item of each group is kept.
    while (!itemsDone_) {
        HostItem item = items_.step();
        if (!item) {
            itemsDone_ = true;
            break;
        }
        HostChanGroup g = items->chanGroup(item);
        if (!g) continue;
        uint32_t h = mixPointer(g, 0);
        if (known(g, h) >= 0) continue;
        if (!owners_.add(Owner{g, item, h})) {
            ok = false;
            return nullptr;
        }
        if (g == group) return item;
    }
    return nullptr;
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
