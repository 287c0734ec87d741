// The scene's items and channel tree: building them and reading them.
#include "hostsim/world/scene.h"

#include "hostsim/world/scene_tables.h"

namespace hostsim {

Scene::Scene(Host &host) : host_(host), impl_(new Impl) {
    impl_->groups.emplace_back();  // serial 0 is "none"
    impl_->channels.emplace_back();
    impl_->envelopes.emplace_back();
    // Made after the empty slots, so the root cannot take serial 0. A null parent in addGroup,
    // findGroup, nextGroup and childGroups means this group.
    impl_->root = impl_->newGroup(0, ROOT_GROUP_NAME);
}

Scene::~Scene() = default;

// ---------------------------------------------------------------- building

HostItem Scene::addObject(const char *name) {
    Item *item = impl_->appendItem(ITEM_OBJECT, name);
    // The group is set before the notice goes out, so an instance that reacts to the new item can
    // already ask for its group. Lights, cameras and bones keep the same order.
    item->group = impl_->newGroup(impl_->root, name);
    notifyItemsChanged();
    return itemHandle(item);
}

HostItem Scene::addLight(const char *name) {
    Item *item = impl_->appendItem(ITEM_LIGHT, name);
    item->group = impl_->newGroup(impl_->root, name);
    notifyItemsChanged();
    return itemHandle(item);
}

HostItem Scene::addCamera(const char *name) {
    Item *item = impl_->appendItem(ITEM_CAMERA, name);
    item->group = impl_->newGroup(impl_->root, name);
    notifyItemsChanged();
    return itemHandle(item);
}

// Null, with nothing made, when `object` is not a live object or the parent is not a bone of that
// same object. A null or dead parent handle is accepted and hangs the bone on the object itself.
HostItem Scene::addBone(HostItem object, const char *name, HostItem parentBone) {
    Item *owner = impl_->item(object);
    if (!owner || owner->type != ITEM_OBJECT) return nullptr;
    Item *parent = impl_->item(parentBone);
    if (parent && (parent->type != ITEM_BONE || parent->boneObject != owner)) return nullptr;
    Item *bone = impl_->appendItem(ITEM_BONE, name, owner);
    bone->parent = parent ? parent : owner;
    // The group goes below the object's group even when the bone has a parent bone, so the groups
    // of an object's bones are siblings. An object without a group gets them below the root.
    bone->group = impl_->newGroup(owner->group ? owner->group : impl_->root, name);
    notifyItemsChanged();
    return itemHandle(bone);
}

HostChanGroup Scene::addGroup(HostChanGroup parent, const char *name) {
    uint32_t p = parent ? serialOf(parent, GROUP_TAG) : impl_->root;
    if (!slot(impl_->groups, p)) return nullptr;
    return groupHandle(impl_->newGroup(p, name));
}

// A null group is not the root here, as it is in addGroup: the channel is made with group serial
// 0, in no group. A handle that is not null must be live.
HostChannel Scene::addChannel(HostChanGroup group, const char *name, int type, bool withEnvelope) {
    uint32_t g = 0;
    if (group) {
        g = serialOf(group, GROUP_TAG);
        if (!slot(impl_->groups, g)) return nullptr;
    }
    return channelHandle(impl_->newChannel(g, name, type, withEnvelope));
}

namespace {

// An item's standard channels, in the order they are made, with the value
// each has on an item a person has just added.
const struct {
    const char *name;
    int type;
    // Only addObjectAsUser writes this, as a key at time 0. The scales rest at 1, since 0 would
    // shrink the item to nothing.
    double rest;
} standardChannels[] = {
    {"Position.X", CHANNEL_TYPE_DISTANCE, 0.0},
    {"Position.Y", CHANNEL_TYPE_DISTANCE, 0.0},
    {"Position.Z", CHANNEL_TYPE_DISTANCE, 0.0},
    {"Rotation.H", LWET_ANGLE, 0.0},
    {"Rotation.P", LWET_ANGLE, 0.0},
    {"Rotation.B", LWET_ANGLE, 0.0},
    {"Scale.X", CHANNEL_TYPE_NUMBER, 1.0},
    {"Scale.Y", CHANNEL_TYPE_NUMBER, 1.0},
    {"Scale.Z", CHANNEL_TYPE_NUMBER, 1.0},
};

}  // namespace

// The envelopes get no keys here, unlike in addObjectAsUser. Nothing happens for an item that is
// unknown or has no group. Channels already in the group are not looked for.
void Scene::addStandardChannels(HostItem item) {
    Item *it = impl_->item(item);
    if (!it || !it->group) return;
    for (const auto &s : standardChannels) impl_->newChannel(it->group, s.name, s.type, true);
}

HostItem Scene::addObjectAsUser(const char *name) {
    // The item and its channels first, then one event 278: an instance
    // that looks at the new item then finds its channels already there.
    holdItemEvents();
    HostItem object = addObject(name);
    // No group when the group table is full: then no channels either.
    const uint32_t group = impl_->item(object)->group;
    for (size_t i = 0; group && i < sizeof standardChannels / sizeof standardChannels[0]; ++i) {
        const uint32_t serial =
            impl_->newChannel(group, standardChannels[i].name, standardChannels[i].type, true);
        // Serial 0 means no channel was made, so there is no envelope to put a key on.
        if (serial)
            setKey(envelopeHandle(impl_->channels[serial]->envelope), 0.0,
                   standardChannels[i].rest);
    }
    // The notice held back since addObject goes out here, unless a caller holds events too; then
    // it waits for that caller's release.
    releaseItemEvents();
    return object;
}

// Looks for the group before making one, so repeated calls share it. Null for anything but an
// object with a group of its own.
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

// A null or dead parent handle clears the parent. No notice is sent from here.
void Scene::setItemParent(HostItem item, HostItem parent) {
    if (Item *it = impl_->item(item)) it->parent = impl_->item(parent);
}

// The serial is stored without a check that the group is live; itemChanGroup checks when reading
// and gives null for a dead one. A null group clears it.
void Scene::setItemChanGroup(HostItem item, HostChanGroup group) {
    if (Item *it = impl_->item(item)) it->group = group ? serialOf(group, GROUP_TAG) : 0;
}

// Holds nest: each one needs its own release, and only the last release lets the notice out.
void Scene::holdItemEvents() {
    ++impl_->holdDepth;
}

// Two holds, three items added and two releases give a single notice, at the second release. A
// release without a hold is ignored and does not take the depth below zero.
void Scene::releaseItemEvents() {
    if (impl_->holdDepth == 0) return;
    if (--impl_->holdDepth == 0 && impl_->heldItemChange) {
        // Cleared before the notice, so a hold and release made while it is handled does not send
        // it again.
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

// A list of its own, so the caller may add items while walking it.
std::vector<HostItem> Scene::items() const {
    std::vector<HostItem> out;
    for (const auto &it : impl_->items) out.push_back(itemHandle(it.get()));
    return out;
}

// An item's handle is its id in pointer form, so the id goes through the same lookup as a handle.
HostItem Scene::itemById(uint32_t id) const {
    return itemHandle(impl_->item(reinterpret_cast<HostItem>(uintptr_t(id))));
}

// ITEM_NONE matches items of every type. With equal names, the first in the scene's item order is
// found.
HostItem Scene::findItem(const char *name, int type) const {
    for (const auto &it : impl_->items)
        if ((type == ITEM_NONE || it->type == type) && it->name.equals(name))
            return itemHandle(it.get());
    return nullptr;
}

// Bones are listed per object, so boneObject matters only for them; the other three kinds have one
// list each for the scene. An unknown type or an empty list gives null.
HostItem Scene::firstItem(int type, HostItem boneObject) const {
    const std::vector<Item *> *list = nullptr;
    if (type == ITEM_BONE) {
        const Item *owner = impl_->item(boneObject);
        if (!owner) return nullptr;
        list = &owner->bones;  // none for an item that is not an object
    } else if (type >= 0 && type < 3) {
        list = &impl_->kinds[type];
    }
    return list && !list->empty() ? itemHandle(list->front()) : nullptr;
}

// Stays in the list the item belongs to, a bone among its object's bones. The position is stored
// in the item, so no search is needed: after index 2 of three items, next is 3 and the walk ends.
HostItem Scene::nextItem(HostItem item) const {
    const Item *from = impl_->item(item);
    if (!from) return nullptr;
    const std::vector<Item *> *list = impl_->kindList(from);
    size_t next = from->indexInKind + size_t(1);
    return list && next < list->size() ? itemHandle((*list)[next]) : nullptr;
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

// A group that has died since it was set reads as null here, so callers need no check of their
// own.
HostChanGroup Scene::itemChanGroup(HostItem item) const {
    const Item *it = impl_->item(item);
    return it && slot(impl_->groups, it->group) ? groupHandle(it->group) : nullptr;
}

// A null `prev` starts the walk and null ends it. The place among the siblings is kept in each
// group, so a step does not search.
HostChanGroup Scene::nextGroup(HostChanGroup parent, HostChanGroup prev) const {
    const Group *p = parent ? impl_->group(parent) : slot(impl_->groups, impl_->root);
    if (!p) return nullptr;
    if (!prev) return p->groups.empty() ? nullptr : groupHandle(p->groups[0]);
    uint32_t s = serialOf(prev, GROUP_TAG);
    const Group *g = slot(impl_->groups, s);
    // A previous group that is not a child of this parent ends the walk.
    if (!g || g->indexInParent >= p->groups.size() || p->groups[g->indexInParent] != s)
        return nullptr;
    // From the child at index 0 of two, next is 1 and is returned; from index 1, next is 2 and the
    // walk ends.
    uint32_t next = g->indexInParent + 1;
    return next < p->groups.size() ? groupHandle(p->groups[next]) : nullptr;
}

// The same walk as nextGroup, over channels, but a null group does not stand for the root.
HostChannel Scene::nextChannel(HostChanGroup group, HostChannel prev) const {
    const Group *g = impl_->group(group);
    if (!g) return nullptr;
    if (!prev) return g->channels.empty() ? nullptr : channelHandle(g->channels[0]);
    uint32_t s = serialOf(prev, CHANNEL_TAG);
    const Channel *c = slot(impl_->channels, s);
    // Comparing serials catches a channel of another group: one at index 1 there does not match
    // the serial at index 1 here, and the walk ends.
    if (!c || c->indexInParent >= g->channels.size() || g->channels[c->indexInParent] != s)
        return nullptr;
    uint32_t next = c->indexInParent + 1;
    return next < g->channels.size() ? channelHandle(g->channels[next]) : nullptr;
}

// Direct children only; a dead parent gives an empty list.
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
    // Collected as serials first, since the tables refer to channels that way, and turned into
    // handles afterwards.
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

// Searches the direct children, not deeper, and returns the first when names repeat.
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

// A group handle that is not live finds nothing, which itemChannel relies on.
HostChannel Scene::findChannel(HostChanGroup group, const char *name) const {
    const Group *g = impl_->group(group);
    if (!g) return nullptr;
    for (uint32_t s : g->channels)
        if (impl_->channels[s]->name.equals(name)) return channelHandle(s);
    return nullptr;
}

HostChannel Scene::itemChannel(HostItem item, const char *name) const {
    // An unknown item or one without a group gives a null group, and the search then returns null.
    return findChannel(itemChanGroup(item), name);
}

// A separate count is kept because the channel table also holds the empty slot 0.
int Scene::channelCount() const {
    return impl_->liveChannels;
}

}  // namespace hostsim
