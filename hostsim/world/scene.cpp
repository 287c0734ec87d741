#include "hostsim/world/scene.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "host/master_handler.h"
#include "hostsim/host/host.h"
#include "hostsim/world/instances.h"

namespace hostsim {

namespace {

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

HostChanGroup groupHandle(uint32_t serial) {
    return serial ? reinterpret_cast<HostChanGroup>(uintptr_t(GROUP_TAG | serial)) : nullptr;
}
HostChannel channelHandle(uint32_t serial) {
    return serial ? reinterpret_cast<HostChannel>(uintptr_t(CHANNEL_TAG | serial)) : nullptr;
}
HostEnvelope envelopeHandle(uint32_t serial) {
    return serial ? reinterpret_cast<HostEnvelope>(ENVELOPE_HIGH | uintptr_t(ENVELOPE_TAG | serial))
                  : nullptr;
}
HostEnvKey keyHandle(uint32_t serial) {
    return serial ? reinterpret_cast<HostEnvKey>(uintptr_t(KEY_TAG | serial)) : nullptr;
}
HostItem itemHandle(const Item *item) {
    return item ? reinterpret_cast<HostItem>(uintptr_t(item->id)) : nullptr;
}

// Parses a whole token as a 64-bit signed number.
bool parseNumber(const std::string &token, long long *out) {
    if (token.empty()) return false;
    errno = 0;
    char *end = nullptr;
    long long v = strtoll(token.c_str(), &end, 10);
    if (errno || *end) return false;
    *out = v;
    return true;
}

}  // namespace

struct Scene::Impl {
    std::vector<std::unique_ptr<Item>> items;    // host order; items[i]->id == i + 1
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

Scene::Scene(Host &host) : host_(host), impl_(new Impl) {
    impl_->groups.emplace_back();  // serial 0 is "none"
    impl_->channels.emplace_back();
    impl_->envelopes.emplace_back();
    impl_->root = impl_->newGroup(0, ROOT_GROUP_NAME);
}

Scene::~Scene() = default;

// ---------------------------------------------------------------- building

namespace {
Item *appendItem(std::vector<std::unique_ptr<Item>> &items, int type, const char *name) {
    auto item = std::make_unique<Item>();
    item->id = static_cast<uint32_t>(items.size() + 1);
    item->type = type;
    item->name.set(name);
    items.push_back(std::move(item));
    return items.back().get();
}
}  // namespace

HostItem Scene::addObject(const char *name) {
    Item *item = appendItem(impl_->items, ITEM_OBJECT, name);
    item->group = impl_->newGroup(impl_->root, name);
    notifyItemsChanged();
    return itemHandle(item);
}

HostItem Scene::addLight(const char *name) {
    Item *item = appendItem(impl_->items, ITEM_LIGHT, name);
    item->group = impl_->newGroup(impl_->root, name);
    notifyItemsChanged();
    return itemHandle(item);
}

HostItem Scene::addCamera(const char *name) {
    Item *item = appendItem(impl_->items, ITEM_CAMERA, name);
    item->group = impl_->newGroup(impl_->root, name);
    notifyItemsChanged();
    return itemHandle(item);
}

HostItem Scene::addBone(HostItem object, const char *name, HostItem parentBone) {
    Item *owner = impl_->item(object);
    if (!owner || owner->type != ITEM_OBJECT) return nullptr;
    Item *parent = impl_->item(parentBone);
    if (parent && (parent->type != ITEM_BONE || parent->boneObject != owner)) return nullptr;
    Item *bone = appendItem(impl_->items, ITEM_BONE, name);
    bone->boneObject = owner;
    bone->parent = parent ? parent : owner;
    bone->group = impl_->newGroup(owner->group ? owner->group : impl_->root, name);
    notifyItemsChanged();
    return itemHandle(bone);
}

HostChanGroup Scene::addGroup(HostChanGroup parent, const char *name) {
    uint32_t p = parent ? serialOf(parent, GROUP_TAG) : impl_->root;
    if (!slot(impl_->groups, p)) return nullptr;
    return groupHandle(impl_->newGroup(p, name));
}

HostChannel Scene::addChannel(HostChanGroup group, const char *name, int type, bool withEnvelope) {
    uint32_t g = 0;
    if (group) {
        g = serialOf(group, GROUP_TAG);
        if (!slot(impl_->groups, g)) return nullptr;
    }
    return channelHandle(impl_->newChannel(g, name, type, withEnvelope));
}

void Scene::addStandardChannels(HostItem item) {
    static const struct {
        const char *name;
        int type;
    } standard[] = {
        {"Position.X", CHANNEL_TYPE_DISTANCE},
        {"Position.Y", CHANNEL_TYPE_DISTANCE},
        {"Position.Z", CHANNEL_TYPE_DISTANCE},
        {"Rotation.H", LWET_ANGLE},
        {"Rotation.P", LWET_ANGLE},
        {"Rotation.B", LWET_ANGLE},
        {"Scale.X", CHANNEL_TYPE_NUMBER},
        {"Scale.Y", CHANNEL_TYPE_NUMBER},
        {"Scale.Z", CHANNEL_TYPE_NUMBER},
    };
    Item *it = impl_->item(item);
    if (!it || !it->group) return;
    for (const auto &s : standard) impl_->newChannel(it->group, s.name, s.type, true);
}

HostChanGroup Scene::morphGroup(HostItem object) {
    Item *it = impl_->item(object);
    if (!it || it->type != ITEM_OBJECT || !it->group) return nullptr;
    HostChanGroup own = groupHandle(it->group);
    if (HostChanGroup found = findGroup(own, MORPH_GROUP_NAME)) return found;
    return groupHandle(impl_->newGroup(it->group, MORPH_GROUP_NAME));
}

HostChannel Scene::addMorphChannel(HostItem object, const char *name) {
    HostChanGroup g = morphGroup(object);
    return g ? addChannel(g, name, LWET_PERCENT) : nullptr;
}

void Scene::setItemParent(HostItem item, HostItem parent) {
    if (Item *it = impl_->item(item)) it->parent = impl_->item(parent);
}

void Scene::setItemChanGroup(HostItem item, HostChanGroup group) {
    if (Item *it = impl_->item(item)) it->group = group ? serialOf(group, GROUP_TAG) : 0;
}

void Scene::holdItemEvents() {
    ++impl_->holdDepth;
}

void Scene::releaseItemEvents() {
    if (impl_->holdDepth == 0) return;
    if (--impl_->holdDepth == 0 && impl_->heldItemChange) {
        impl_->heldItemChange = false;
        notifyItemsChanged();
    }
}

// ------------------------------------------------------------------ queries

HostChanGroup Scene::rootGroup() const {
    return groupHandle(impl_->root);
}
bool Scene::isLive(HostItem item) const {
    return impl_->item(item) != nullptr;
}
bool Scene::isLive(HostChanGroup group) const {
    return impl_->group(group) != nullptr;
}
bool Scene::isLive(HostChannel channel) const {
    return impl_->channel(channel) != nullptr;
}
bool Scene::isLive(HostEnvelope envelope) const {
    return impl_->envelope(envelope) != nullptr;
}

int Scene::itemCount() const {
    return static_cast<int>(impl_->items.size());
}

std::vector<HostItem> Scene::items() const {
    std::vector<HostItem> out;
    for (const auto &it : impl_->items) out.push_back(itemHandle(it.get()));
    return out;
}

HostItem Scene::itemById(uint32_t id) const {
    return itemHandle(impl_->item(reinterpret_cast<HostItem>(uintptr_t(id))));
}

HostItem Scene::findItem(const char *name, int type) const {
    for (const auto &it : impl_->items)
        if ((type == ITEM_NONE || it->type == type) && it->name.equals(name))
            return itemHandle(it.get());
    return nullptr;
}

HostItem Scene::firstItem(int type, HostItem boneObject) const {
    const Item *owner = nullptr;
    if (type == ITEM_BONE) {
        owner = impl_->item(boneObject);
        if (!owner) return nullptr;
    }
    for (const auto &it : impl_->items)
        if (it->type == type && (type != ITEM_BONE || it->boneObject == owner))
            return itemHandle(it.get());
    return nullptr;
}

HostItem Scene::nextItem(HostItem item) const {
    const Item *from = impl_->item(item);
    if (!from) return nullptr;
    // Linear in the items between the two; items of one type are usually
    // adjacent, so a walk over all items stays close to linear.
    for (size_t i = from->id; i < impl_->items.size(); ++i) {
        const Item *it = impl_->items[i].get();
        if (it->type == from->type &&
            (from->type != ITEM_BONE || it->boneObject == from->boneObject))
            return itemHandle(it);
    }
    return nullptr;
}

int Scene::itemType(HostItem item) const {
    const Item *it = impl_->item(item);
    return it ? it->type : ITEM_NONE;
}

const char *Scene::itemName(HostItem item) const {
    const Item *it = impl_->item(item);
    return it ? it->name.c() : nullptr;
}

HostItem Scene::itemParent(HostItem item) const {
    const Item *it = impl_->item(item);
    return it ? itemHandle(it->parent) : nullptr;
}

HostItem Scene::boneObject(HostItem item) const {
    const Item *it = impl_->item(item);
    return it ? itemHandle(it->boneObject) : nullptr;
}

HostChanGroup Scene::itemChanGroup(HostItem item) const {
    const Item *it = impl_->item(item);
    return it && slot(impl_->groups, it->group) ? groupHandle(it->group) : nullptr;
}

HostChanGroup Scene::nextGroup(HostChanGroup parent, HostChanGroup prev) const {
    const Group *p = parent ? impl_->group(parent) : slot(impl_->groups, impl_->root);
    if (!p) return nullptr;
    if (!prev) return p->groups.empty() ? nullptr : groupHandle(p->groups[0]);
    uint32_t s = serialOf(prev, GROUP_TAG);
    const Group *g = slot(impl_->groups, s);
    // A previous group that is not a child of this parent ends the walk.
    if (!g || g->indexInParent >= p->groups.size() || p->groups[g->indexInParent] != s)
        return nullptr;
    uint32_t next = g->indexInParent + 1;
    return next < p->groups.size() ? groupHandle(p->groups[next]) : nullptr;
}

HostChannel Scene::nextChannel(HostChanGroup group, HostChannel prev) const {
    const Group *g = impl_->group(group);
    if (!g) return nullptr;
    if (!prev) return g->channels.empty() ? nullptr : channelHandle(g->channels[0]);
    uint32_t s = serialOf(prev, CHANNEL_TAG);
    const Channel *c = slot(impl_->channels, s);
    if (!c || c->indexInParent >= g->channels.size() || g->channels[c->indexInParent] != s)
        return nullptr;
    uint32_t next = c->indexInParent + 1;
    return next < g->channels.size() ? channelHandle(g->channels[next]) : nullptr;
}

std::vector<HostChanGroup> Scene::childGroups(HostChanGroup parent) const {
    std::vector<HostChanGroup> out;
    const Group *p = parent ? impl_->group(parent) : slot(impl_->groups, impl_->root);
    if (p)
        for (uint32_t s : p->groups) out.push_back(groupHandle(s));
    return out;
}

std::vector<HostChannel> Scene::channels(HostChanGroup group) const {
    std::vector<HostChannel> out;
    if (const Group *g = impl_->group(group))
        for (uint32_t s : g->channels) out.push_back(channelHandle(s));
    return out;
}

std::vector<HostChannel> Scene::channelsBelow(HostChanGroup group) const {
    std::vector<uint32_t> serials;
    impl_->belowGroup(serialOf(group, GROUP_TAG), serials);
    std::vector<HostChannel> out;
    for (uint32_t s : serials) out.push_back(channelHandle(s));
    return out;
}

const char *Scene::groupName(HostChanGroup group) const {
    const Group *g = impl_->group(group);
    return g ? g->name.c() : nullptr;
}

HostChanGroup Scene::groupParent(HostChanGroup group) const {
    const Group *g = impl_->group(group);
    return g ? groupHandle(g->parent) : nullptr;
}

HostChanGroup Scene::findGroup(HostChanGroup parent, const char *name) const {
    const Group *p = parent ? impl_->group(parent) : slot(impl_->groups, impl_->root);
    if (!p) return nullptr;
    for (uint32_t s : p->groups)
        if (impl_->groups[s]->name.equals(name)) return groupHandle(s);
    return nullptr;
}

const char *Scene::channelName(HostChannel channel) const {
    const Channel *c = impl_->channel(channel);
    return c ? c->name.c() : nullptr;
}

HostChanGroup Scene::channelParent(HostChannel channel) const {
    const Channel *c = impl_->channel(channel);
    return c ? groupHandle(c->group) : nullptr;
}

int Scene::channelType(HostChannel channel) const {
    const Channel *c = impl_->channel(channel);
    return c ? c->type : 0;
}

HostChannel Scene::findChannel(HostChanGroup group, const char *name) const {
    const Group *g = impl_->group(group);
    if (!g) return nullptr;
    for (uint32_t s : g->channels)
        if (impl_->channels[s]->name.equals(name)) return channelHandle(s);
    return nullptr;
}

HostChannel Scene::itemChannel(HostItem item, const char *name) const {
    return findChannel(itemChanGroup(item), name);
}

int Scene::channelCount() const {
    return impl_->liveChannels;
}

// ---------------------------------------------------------------- envelopes

HostEnvelope Scene::channelEnvelope(HostChannel channel) const {
    const Channel *c = impl_->channel(channel);
    return c ? envelopeHandle(c->envelope) : nullptr;
}

HostEnvelope Scene::envelopeFromLow32(uint32_t low32) const {
    uint32_t serial = serialOf(reinterpret_cast<HostEnvelope>(uintptr_t(low32)), ENVELOPE_TAG);
    return slot(impl_->envelopes, serial) ? envelopeHandle(serial) : nullptr;
}

double Scene::evaluate(HostEnvelope envelope, double time) const {
    double value = 0.0;
    evaluateLive(envelope, time, &value);
    return value;
}

bool Scene::channelEnvelopeLive(HostChannel channel, HostEnvelope *envelope) const {
    const Channel *c = impl_->channel(channel);
    if (!c) return false;
    *envelope = envelopeHandle(c->envelope);
    return true;
}

// Runs on every time change for every bound slider: one table lookup and a
// binary search over the keys.
bool Scene::evaluateLive(HostEnvelope envelope, double time, double *value) const {
    const Envelope *e = impl_->envelope(envelope);
    if (!e) return false;
    *value = Impl::interpolate(*e, time);
    return true;
}

double Scene::Impl::interpolate(const Envelope &e, double time) {
    if (e.keys.empty()) return 0.0;
    const std::vector<Key> &k = e.keys;
    if (!(time > k.front().time)) return k.front().value;  // NaN time: the first value
    if (time >= k.back().time) return k.back().value;
    // First key after `time`; the one before it is at or before `time`.
    size_t hi = std::upper_bound(k.begin(), k.end(), time,
                                 [](double t, const Key &key) { return t < key.time; }) -
                k.begin();
    const Key &a = k[hi - 1];
    const Key &b = k[hi];
    double span = b.time - a.time;
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}

std::vector<KeyValue> Scene::keys(HostEnvelope envelope) const {
    std::vector<KeyValue> out;
    if (const Envelope *e = impl_->envelope(envelope))
        for (const Key &k : e->keys) out.push_back({k.time, k.value});
    return out;
}

HostEnvKey Scene::setKey(HostEnvelope envelope, double time, double value) {
    Envelope *e = impl_->envelope(envelope);
    if (!e || !std::isfinite(time)) return nullptr;
    if (HostEnvKey found = findKey(envelope, time)) {
        Impl::keyIn(*e, found)->value = value;
        return found;
    }
    if (impl_->nextKeySerial > SERIAL_MASK) return nullptr;
    uint32_t serial = impl_->nextKeySerial++;
    size_t at = Impl::lowerKey(*e, time);
    e->keys.insert(e->keys.begin() + at, Key{serial, time, value});
    return keyHandle(serial);
}

HostEnvKey Scene::findKey(HostEnvelope envelope, double time) const {
    const Envelope *e = impl_->envelope(envelope);
    if (!e) return nullptr;
    size_t at = Impl::lowerKey(*e, time);
    if (at < e->keys.size() && std::fabs(e->keys[at].time - time) <= KEY_TIME_TOLERANCE)
        return keyHandle(e->keys[at].serial);
    return nullptr;
}

HostEnvKey Scene::nextKey(HostEnvelope envelope, HostEnvKey key) const {
    const Envelope *e = impl_->envelope(envelope);
    if (!e) return nullptr;
    if (!key) return e->keys.empty() ? nullptr : keyHandle(e->keys[0].serial);
    uint32_t serial = serialOf(key, KEY_TAG);
    for (size_t i = 0; i < e->keys.size(); ++i)
        if (e->keys[i].serial == serial)
            return i + 1 < e->keys.size() ? keyHandle(e->keys[i + 1].serial) : nullptr;
    return nullptr;
}

bool Scene::keyOf(HostEnvelope envelope, HostEnvKey key, KeyValue *out) const {
    Envelope *e = impl_->envelope(envelope);
    const Key *k = e ? Impl::keyIn(*e, key) : nullptr;
    if (!k) return false;
    if (out) *out = {k->time, k->value};
    return true;
}

bool Scene::setKeyTime(HostEnvelope envelope, HostEnvKey key, double time) {
    Envelope *e = impl_->envelope(envelope);
    Key *k = e ? Impl::keyIn(*e, key) : nullptr;
    if (!k || !std::isfinite(time)) return false;
    // A key moved onto another one replaces it, so no two keys share a time.
    uint32_t serial = k->serial;
    e->keys.erase(std::remove_if(e->keys.begin(), e->keys.end(),
                                 [&](const Key &o) {
                                     return o.serial != serial &&
                                            std::fabs(o.time - time) <= KEY_TIME_TOLERANCE;
                                 }),
                  e->keys.end());
    Impl::keyIn(*e, key)->time = time;
    impl_->sortKeys(*e);
    return true;
}

bool Scene::setKeyValue(HostEnvelope envelope, HostEnvKey key, double value) {
    Envelope *e = impl_->envelope(envelope);
    Key *k = e ? Impl::keyIn(*e, key) : nullptr;
    if (!k) return false;
    k->value = value;
    return true;
}

// ------------------------------------------------------------ graph editor

void Scene::editEnvelope(HostChanGroup group, HostEnvelope envelope, int flags, void *data) {
    editCalls_.push_back({group, envelope, flags, data});
    graphEditor_.clear();
    if (isLive(envelope)) graphEditor_.push_back(envelope);
}

// -------------------------------------------------------------------- clock

void Scene::setTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    timeInfo_.time = seconds;
    double f = std::floor(seconds * sceneInfo_.framesPerSecond + 0.5);
    timeInfo_.frame = f >= 2147483647.0 ? 2147483647 : f <= -2147483648.0 ? INT32_MIN : int(f);
    host_.instances().deliverEvent(MASTER_EVENT_TIME, nullptr);
}

void Scene::goToFrame(int frame) {
    timeInfo_.frame = frame;
    timeInfo_.time = frame / sceneInfo_.framesPerSecond;
    host_.instances().deliverEvent(MASTER_EVENT_TIME, nullptr);
}

void Scene::setFramesPerSecond(double fps) {
    if (std::isfinite(fps) && fps > 0) sceneInfo_.framesPerSecond = fps;
}

// ---------------------------------------------------------------- callbacks

int Scene::setChannelEvent(HostChannel channel, ChannelEventFunc *fn, void *data) {
    Channel *c = impl_->channel(channel);
    if (!c) return 0;
    auto it = std::find_if(c->callbacks.begin(), c->callbacks.end(),
                           [&](const Callback &cb) { return cb.data == data; });
    if (!fn) {
        if (it != c->callbacks.end()) c->callbacks.erase(it);
    } else if (it != c->callbacks.end()) {
        *it = {fn, data, false};
    } else {
        c->callbacks.push_back({fn, data, false});
    }
    return 1;
}

int Scene::callbackCount(void *data) const {
    int n = 0;
    for (const auto &c : impl_->channels)
        if (c)
            for (const Callback &cb : c->callbacks) n += cb.data == data && !cb.orphaned;
    return n;
}

int Scene::callbackCountOn(HostChannel channel) const {
    const Channel *c = impl_->channel(channel);
    if (!c) return 0;
    int n = 0;
    for (const Callback &cb : c->callbacks) n += !cb.orphaned;
    return n;
}

int Scene::orphanCallbacks(void *data) {
    int n = 0;
    for (auto &c : impl_->channels)
        if (c)
            for (Callback &cb : c->callbacks)
                if (cb.data == data && !cb.orphaned) {
                    cb.orphaned = true;
                    ++n;
                }
    return n;
}

namespace {
std::string hex(uintptr_t v) {
    char buf[32];
    snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

// Sends `code` to every callback of the channel. The list is copied first:
// a callback may install or withdraw callbacks while it runs, so each entry
// is looked up again before it is called and skipped once withdrawn.
void Scene::Impl::deliver(Host &host, uint32_t serial, int code) {
    Channel *c = slot(channels, serial);
    if (!c) return;
    std::vector<Callback> pending = c->callbacks;
    for (const Callback &p : pending) {
        c = slot(channels, serial);
        if (!c) return;  // a callback destroyed the channel
        auto it = std::find_if(c->callbacks.begin(), c->callbacks.end(),
                               [&](const Callback &cb) { return cb.data == p.data; });
        if (it == c->callbacks.end()) continue;
        if (it->orphaned) {
            host.misuse("channel callback: code " + std::to_string(code) + " for channel " +
                        hex(CHANNEL_TAG | serial) + " not delivered: its data " +
                        hex(reinterpret_cast<uintptr_t>(p.data)) +
                        " is an instance that was destroyed with the callback installed");
            continue;
        }
        it->fn(it->data, channelHandle(serial), code, nullptr);
    }
}

// ---------------------------------------------------------------- happenings

void Scene::Impl::removeChannel(std::vector<HostEnvelope> &graphEditor, uint32_t serial) {
    Channel *c = slot(channels, serial);
    if (!c) return;
    if (Group *g = slot(groups, c->group)) unlink(g->channels, c->indexInParent, channels);
    if (c->envelope) {
        HostEnvelope e = envelopeHandle(c->envelope);
        graphEditor.erase(std::remove(graphEditor.begin(), graphEditor.end(), e),
                          graphEditor.end());
        envelopes[c->envelope].reset();
    }
    channels[serial].reset();
    --liveChannels;
}

void Scene::destroyChannel(HostChannel channel) {
    uint32_t serial = serialOf(channel, CHANNEL_TAG);
    if (!slot(impl_->channels, serial)) return;
    impl_->deliver(host_, serial, CHANNEL_EVENT_DESTROY);
    impl_->removeChannel(graphEditor_, serial);
}

void Scene::renameChannel(HostChannel channel, const char *name) {
    Channel *c = impl_->channel(channel);
    if (!c) return;
    c->name.set(name);
    impl_->deliver(host_, serialOf(channel, CHANNEL_TAG), CHANNEL_EVENT_RENAME);
}

void Scene::renameGroup(HostChanGroup group, const char *name) {
    Group *g = impl_->group(group);
    if (!g) return;
    g->name.set(name);
    std::vector<uint32_t> below;
    impl_->belowGroup(serialOf(group, GROUP_TAG), below);
    for (uint32_t s : below) impl_->deliver(host_, s, CHANNEL_EVENT_RENAME);
}

void Scene::renameItem(HostItem item, const char *name) {
    Item *it = impl_->item(item);
    if (!it) return;
    Name old = it->name;
    it->name.set(name);
    Group *g = slot(impl_->groups, it->group);
    if (!g) return;
    if (g->name.present == old.present && g->name.text == old.text) g->name.set(name);
    std::vector<uint32_t> below;
    impl_->belowGroup(it->group, below);
    for (uint32_t s : below) impl_->deliver(host_, s, CHANNEL_EVENT_RENAME);
}

void Scene::renameItemRebuild(HostItem item, const char *name) {
    Item *it = impl_->item(item);
    if (!it) return;
    struct Saved {
        uint32_t group;
        Name name;
        int type;
        bool hasEnvelope;
        std::vector<Key> keys;
    };
    std::vector<uint32_t> below;
    impl_->belowGroup(it->group, below);
    std::vector<Saved> saved;
    for (uint32_t s : below) {
        const Channel *c = impl_->channels[s].get();
        const Envelope *e = slot(impl_->envelopes, c->envelope);
        saved.push_back(
            {c->group, c->name, c->type, e != nullptr, e ? e->keys : std::vector<Key>()});
    }
    for (uint32_t s : below) destroyChannel(channelHandle(s));

    it = impl_->item(item);  // a callback cannot delete items, but stay safe
    if (!it) return;
    Name old = it->name;
    it->name.set(name);
    if (Group *g = slot(impl_->groups, it->group))
        if (g->name.present == old.present && g->name.text == old.text) g->name.set(name);

    for (Saved &s : saved) {
        if (!slot(impl_->groups, s.group)) continue;
        uint32_t serial = impl_->newChannel(s.group, s.name.c(), s.type, s.hasEnvelope);
        if (!serial || !s.hasEnvelope) continue;
        Envelope *e = impl_->envelopes[impl_->channels[serial]->envelope].get();
        for (Key &k : s.keys) k.serial = impl_->nextKeySerial++;
        e->keys = std::move(s.keys);
    }
}

void Scene::deleteItem(HostItem item) {
    Item *victim = impl_->item(item);
    if (!victim) return;
    std::vector<Item *> doomed{victim};
    if (victim->type == ITEM_OBJECT)
        for (const auto &it : impl_->items)
            if (it->boneObject == victim) doomed.push_back(it.get());
    auto isDoomed = [&](const Item *it) {
        return std::find(doomed.begin(), doomed.end(), it) != doomed.end();
    };

    // Groups that go with the doomed items: each one's group, unless an
    // item that stays uses the same group.
    std::vector<uint32_t> goneGroups;
    for (Item *d : doomed) {
        if (!slot(impl_->groups, d->group) || d->group == impl_->root) continue;
        bool shared = false;
        for (const auto &it : impl_->items)
            if (!isDoomed(it.get()) && it->group == d->group) shared = true;
        if (!shared) goneGroups.push_back(d->group);
    }

    // Channels first, with code 0 to their callbacks.
    std::vector<uint32_t> channelsGone;
    for (uint32_t g : goneGroups) impl_->belowGroup(g, channelsGone);
    for (uint32_t s : channelsGone) destroyChannel(channelHandle(s));

    for (uint32_t g : goneGroups) {
        Group *top = slot(impl_->groups, g);
        if (!top) continue;  // inside a group removed before
        std::vector<uint32_t> sub;
        impl_->subtree(g, sub);
        // Channels a callback made meanwhile lose their group, not their life.
        for (uint32_t s : sub)
            for (uint32_t c : impl_->groups[s]->channels) impl_->channels[c]->group = 0;
        if (Group *p = slot(impl_->groups, top->parent))
            impl_->unlink(p->groups, top->indexInParent, impl_->groups);
        for (uint32_t s : sub) impl_->groups[s].reset();
    }

    // Children of a doomed item move up to its nearest surviving ancestor.
    for (const auto &it : impl_->items) {
        if (isDoomed(it.get())) continue;
        Item *p = it->parent;
        while (p && isDoomed(p)) p = p->parent;
        it->parent = p;
    }

    // Renumber: doomed items first leave (old, none), then each moved item
    // (old, new) in ascending order. Pairs are applied one after another, so
    // ascending order never lets a new handle be taken for an old one.
    std::vector<HostItem> pairs;
    std::vector<std::unique_ptr<Item>> kept;
    for (auto &it : impl_->items)
        if (isDoomed(it.get())) pairs.insert(pairs.end(), {itemHandle(it.get()), nullptr});
    for (auto &it : impl_->items) {
        if (isDoomed(it.get())) continue;
        HostItem old = itemHandle(it.get());
        it->id = static_cast<uint32_t>(kept.size() + 1);
        if (it->id != reinterpret_cast<uintptr_t>(old))
            pairs.insert(pairs.end(), {old, itemHandle(it.get())});
        kept.push_back(std::move(it));
    }
    impl_->items = std::move(kept);  // frees the doomed items

    host_.instances().deliverChangeID(pairs);
    notifyItemsChanged();
}

void Scene::notifyItemsChanged() {
    if (impl_->holdDepth > 0) {
        impl_->heldItemChange = true;
        return;
    }
    host_.instances().deliverEvent(MASTER_EVENT_NOTIFY, nullptr);
}

// ----------------------------------------------------------------- commands

int Scene::executeCommand(const char *line) {
    if (!line) {
        host_.misuse("command: null command line");
        commandLog_.push_back({"", 0, "bad arguments"});
        return 0;
    }
    std::string text = line;
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);

    enum { NONE, GO_TO_FRAME, SET_ENV, QUIT } what = NONE;
    std::string status = "ok";
    long long a = 0, b = 0;
    HostEnvelope env = nullptr;
    if (words.empty()) {
        status = "unknown command";
    } else if (words[0] == "GoToFrame") {
        if (words.size() == 2 && parseNumber(words[1], &a) && a >= INT32_MIN && a <= INT32_MAX)
            what = GO_TO_FRAME;
        else
            status = "bad arguments";
    } else if (words[0] == "GE_SetEnvID") {
        // The id is the envelope handle's low 32 bits, written signed or unsigned.
        if (words.size() == 3 && parseNumber(words[1], &a) && parseNumber(words[2], &b) &&
            a >= INT32_MIN && a <= UINT32_MAX && b >= INT32_MIN && b <= INT32_MAX) {
            env = envelopeFromLow32(static_cast<uint32_t>(a));
            if (env)
                what = SET_ENV;
            else
                status = "no such envelope";
        } else {
            status = "bad arguments";
        }
    } else if (words[0] == "Quit") {
        if (words.size() == 1)
            what = QUIT;
        else
            status = "bad arguments";
    } else {
        status = "unknown command";
    }
    int result = what == NONE ? 0 : 1;
    commandLog_.push_back({text, result, status});
    if (what == NONE) return 0;

    host_.instances().deliverEvent(MASTER_EVENT_COMMAND, text.c_str());
    switch (what) {
        case GO_TO_FRAME:
            goToFrame(static_cast<int>(a));
            break;
        case SET_ENV:
            if (!isLive(env)) break;  // destroyed while the event was delivered
            if (b == 0) graphEditor_.clear();
            if (std::find(graphEditor_.begin(), graphEditor_.end(), env) == graphEditor_.end())
                graphEditor_.push_back(env);
            break;
        default:
            break;
    }
    return 1;
}

}  // namespace hostsim
