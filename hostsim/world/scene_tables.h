// The scene's tables, shared by the files that implement Scene (scene.cpp
// for items and the channel tree, scene_envelopes.cpp, scene_clock.cpp,
// scene_events.cpp, scene_commands.cpp). Private to the world: nothing
// outside this folder includes it.
#ifndef HOSTSIM_WORLD_SCENE_TABLES_H
#define HOSTSIM_WORLD_SCENE_TABLES_H

#include <stdint.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "hostsim/world/scene.h"

namespace hostsim {

namespace scene_tables {

// Handle layout: a tag in the top bits of the low 32, a serial below it.
constexpr uintptr_t SERIAL_MASK = 0x0FFFFFFF;
constexpr uint32_t GROUP_TAG = 0x20000000;
constexpr uint32_t CHANNEL_TAG = 0x40000000;
constexpr uint32_t KEY_TAG = 0x60000000;
constexpr uint32_t ENVELOPE_TAG = 0xE0000000;
#if UINTPTR_MAX > 0xFFFFFFFFu
// Envelope handles of the 64-bit host carry high bits, so a module that
// passes on more or less than the low 32 bits is caught.
constexpr uintptr_t ENVELOPE_HIGH = uintptr_t(0x7F5E) << 32;
#else
constexpr uintptr_t ENVELOPE_HIGH = 0;
#endif

// A name the host may not have: null stays null.
struct Name {
    bool present = false;
    std::string text;
    Name() = default;
    explicit Name(const char *n) { set(n); }
    void set(const char *n) {
        present = n != nullptr;
        text = n ? n : "";
    }
    const char *c() const { return present ? text.c_str() : nullptr; }
    bool equals(const char *n) const { return n && present && text == n; }
};

struct Item {
    uint32_t id = 0;
    int type = ITEM_NONE;
    Name name;
    Item *parent = nullptr;
    Item *boneObject = nullptr;  // bones only
    uint32_t group = 0;          // channel group serial, 0 = none
    // Its place in the list `next` walks: the scene's objects, lights or
    // cameras, or for a bone its object's bones.
    uint32_t indexInKind = 0;
    std::vector<Item *> bones;  // an object's bones in host order
};

struct Group {
    Name name;
    uint32_t parent = 0;  // 0: the outermost group (or detached)
    uint32_t indexInParent = 0;
    std::vector<uint32_t> groups;    // child group serials in host order
    std::vector<uint32_t> channels;  // channel serials in host order
};

struct Callback {
    ChannelEventFunc *fn;
    void *data;
    bool orphaned;  // its instance was destroyed while it was installed
};

struct Channel {
    Name name;
    int type = CHANNEL_TYPE_NUMBER;
    uint32_t group = 0;  // 0: no parent group
    uint32_t indexInParent = 0;
    uint32_t envelope = 0;  // 0: none
    std::vector<Callback> callbacks;
};

struct Key {
    uint32_t serial;
    double time;
    double value;
};

struct Envelope {
    uint32_t channel = 0;
    std::vector<Key> keys;  // sorted by time, no two within the tolerance
};

template <typename T>
T *slot(const std::vector<std::unique_ptr<T>> &table, uint32_t serial) {
    return serial < table.size() ? table[serial].get() : nullptr;
}

template <typename T>
uint32_t serialOf(T handle, uint32_t tag) {
    uintptr_t v = reinterpret_cast<uintptr_t>(handle);
    if ((v & ~SERIAL_MASK) != tag) return 0;
    return static_cast<uint32_t>(v & SERIAL_MASK);
}

inline HostChanGroup groupHandle(uint32_t serial) {
    return serial ? reinterpret_cast<HostChanGroup>(uintptr_t(GROUP_TAG | serial)) : nullptr;
}
inline HostChannel channelHandle(uint32_t serial) {
    return serial ? reinterpret_cast<HostChannel>(uintptr_t(CHANNEL_TAG | serial)) : nullptr;
}
inline HostEnvelope envelopeHandle(uint32_t serial) {
    return serial ? reinterpret_cast<HostEnvelope>(ENVELOPE_HIGH | uintptr_t(ENVELOPE_TAG | serial))
                  : nullptr;
}
inline HostEnvKey keyHandle(uint32_t serial) {
    return serial ? reinterpret_cast<HostEnvKey>(uintptr_t(KEY_TAG | serial)) : nullptr;
}
inline HostItem itemHandle(const Item *item) {
    return item ? reinterpret_cast<HostItem>(uintptr_t(item->id)) : nullptr;
}

}  // namespace scene_tables

using namespace scene_tables;

struct Scene::Impl {
    std::vector<std::unique_ptr<Item>> items;  // host order; items[i]->id == i + 1
    // Objects, lights and cameras (by type) in host order, so that the item
    // walks of "LW Item Info" take one step per item, as a real host's lists
    // do; bones are listed by their object.
    std::vector<Item *> kinds[3];
    std::vector<std::unique_ptr<Group>> groups;  // by serial; [0] unused
    std::vector<std::unique_ptr<Channel>> channels;
    std::vector<std::unique_ptr<Envelope>> envelopes;
    uint32_t root = 0;
    uint32_t nextKeySerial = 1;
    int liveChannels = 0;
    int holdDepth = 0;
    bool heldItemChange = false;

    Item *item(HostItem h) const {
        uintptr_t id = reinterpret_cast<uintptr_t>(h);
        return id >= 1 && id <= items.size() ? items[id - 1].get() : nullptr;
    }
    // The list `next` walks for this item.
    const std::vector<Item *> *kindList(const Item *it) const {
        if (it->type == ITEM_BONE) return it->boneObject ? &it->boneObject->bones : nullptr;
        return it->type >= 0 && it->type < 3 ? &kinds[it->type] : nullptr;
    }
    // A new item, last in host order; a bone's object is given.
    Item *appendItem(int type, const char *name, Item *boneObject = nullptr) {
        auto item = std::make_unique<Item>();
        item->id = static_cast<uint32_t>(items.size() + 1);
        item->type = type;
        item->name.set(name);
        item->boneObject = boneObject;
        items.push_back(std::move(item));
        listItem(items.back().get());
        return items.back().get();
    }
    // Puts an item at the end of its list; items are listed in host order.
    void listItem(Item *it) {
        std::vector<Item *> *list = nullptr;
        if (it->type == ITEM_BONE && it->boneObject)
            list = &it->boneObject->bones;
        else if (it->type >= 0 && it->type < 3)
            list = &kinds[it->type];
        if (!list) return;
        it->indexInKind = static_cast<uint32_t>(list->size());
        list->push_back(it);
    }
    // Lists every item again, after items left the scene.
    void relistItems() {
        for (std::vector<Item *> &list : kinds) list.clear();
        for (const auto &it : items) it->bones.clear();
        for (const auto &it : items) listItem(it.get());
    }
    Group *group(HostChanGroup h) const { return slot(groups, serialOf(h, GROUP_TAG)); }
    Channel *channel(HostChannel h) const { return slot(channels, serialOf(h, CHANNEL_TAG)); }
    Envelope *envelope(HostEnvelope h) const {
        uintptr_t v = reinterpret_cast<uintptr_t>(h);
        if ((v & ~uintptr_t(0xFFFFFFFFu)) != ENVELOPE_HIGH) return nullptr;
        return slot(envelopes,
                    serialOf(reinterpret_cast<HostEnvelope>(v & 0xFFFFFFFFu), ENVELOPE_TAG));
    }

    uint32_t newGroup(uint32_t parent, const char *name) {
        if (groups.size() > SERIAL_MASK) return 0;
        uint32_t serial = static_cast<uint32_t>(groups.size());
        auto g = std::make_unique<Group>();
        g->name.set(name);
        g->parent = parent;
        if (Group *p = slot(groups, parent)) {
            g->indexInParent = static_cast<uint32_t>(p->groups.size());
            p->groups.push_back(serial);
        }
        groups.push_back(std::move(g));
        return serial;
    }

    uint32_t newChannel(uint32_t group, const char *name, int type, bool withEnvelope) {
        if (channels.size() > SERIAL_MASK || envelopes.size() > SERIAL_MASK) return 0;
        uint32_t serial = static_cast<uint32_t>(channels.size());
        auto c = std::make_unique<Channel>();
        c->name.set(name);
        c->type = type;
        if (Group *g = slot(groups, group)) {
            c->group = group;
            c->indexInParent = static_cast<uint32_t>(g->channels.size());
            g->channels.push_back(serial);
        }
        if (withEnvelope) {
            c->envelope = static_cast<uint32_t>(envelopes.size());
            auto e = std::make_unique<Envelope>();
            e->channel = serial;
            envelopes.push_back(std::move(e));
        }
        channels.push_back(std::move(c));
        ++liveChannels;
        return serial;
    }

    // Takes `serial` out of `list`, keeping the siblings' positions right.
    template <typename T>
    void unlink(std::vector<uint32_t> &list, uint32_t index,
                std::vector<std::unique_ptr<T>> &table) {
        list.erase(list.begin() + index);
        for (uint32_t i = index; i < list.size(); ++i) table[list[i]]->indexInParent = i;
    }

    void belowGroup(uint32_t serial, std::vector<uint32_t> &out) const {
        const Group *g = slot(groups, serial);
        if (!g) return;
        out.insert(out.end(), g->channels.begin(), g->channels.end());
        for (uint32_t child : g->groups) belowGroup(child, out);
    }

    void subtree(uint32_t serial, std::vector<uint32_t> &out) const {
        const Group *g = slot(groups, serial);
        if (!g) return;
        out.push_back(serial);
        for (uint32_t child : g->groups) subtree(child, out);
    }

    // Index of the first key at or after `time - tolerance`.
    static size_t lowerKey(const Envelope &e, double time) {
        return std::lower_bound(e.keys.begin(), e.keys.end(), time - KEY_TIME_TOLERANCE,
                                [](const Key &k, double t) { return k.time < t; }) -
               e.keys.begin();
    }
    static Key *keyIn(Envelope &e, HostEnvKey h) {
        uint32_t serial = serialOf(h, KEY_TAG);
        if (!serial) return nullptr;
        for (Key &k : e.keys)
            if (k.serial == serial) return &k;
        return nullptr;
    }
    void deliver(Host &host, uint32_t serial, int code);
    static double interpolate(const Envelope &e, double time);
    void removeChannel(std::vector<HostEnvelope> &graphEditor, uint32_t serial);
    void sortKeys(Envelope &e) {
        std::stable_sort(e.keys.begin(), e.keys.end(),
                         [](const Key &a, const Key &b) { return a.time < b.time; });
    }
};

}  // namespace hostsim

#endif
