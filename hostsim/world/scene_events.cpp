// Happenings in the scene and whom they are told to: the per-channel
// callbacks, and the instances through event 278 and changeID.
#include <stdio.h>

#include <algorithm>

#include "host/master_handler.h"
#include "hostsim/core/host.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "hostsim/world/scene_tables.h"

namespace hostsim {

// ---------------------------------------------------------------- callbacks

int Scene::setChannelEvent(HostChannel channel, ChannelEventFunc *fn, void *data) {
    // Entries are matched by `data` alone, so installing a second function with the same data
    // replaces the first instead of adding to it. The answer is 0 only for a handle that names no
    // live channel; withdrawing something that was not installed still answers 1.
    Channel *c = impl_->channel(channel);
    if (!c) return 0;
    auto it = std::find_if(c->callbacks.begin(), c->callbacks.end(),
                           [&](const Callback &cb) { return cb.data == data; });
    // Installing over an orphaned entry rewrites it whole, which clears the mark, so codes reach
    // that data again.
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
    // Destroyed channels leave null slots in the table, hence the check before their callbacks are
    // counted.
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

// Marks entries instead of erasing them, so that deliver() can still report a code that would have
// gone to the destroyed instance. Entries already marked are passed over, so a second call with
// the same data returns 0. `where` may be null; it is appended to, once per entry marked, and not
// cleared.
int Scene::orphanCallbacks(void *data, std::vector<HostChannel> *where) {
    int n = 0;
    for (uint32_t serial = 0; serial < impl_->channels.size(); ++serial) {
        Channel *c = impl_->channels[serial].get();
        if (!c) continue;
        for (Callback &cb : c->callbacks)
            if (cb.data == data && !cb.orphaned) {
                cb.orphaned = true;
                ++n;
                if (where) where->push_back(channelHandle(serial));
            }
    }
    return n;
}

namespace {
std::string hex(uintptr_t v) {
    // The longest result is "0x", 16 digits and the terminator, 19 bytes.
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
    // Callbacks installed during this round are not in the copy and do not get this code.
    std::vector<Callback> pending = c->callbacks;
    for (const Callback &p : pending) {
        // Fetched afresh on every pass, since removeChannel() frees the channel and would leave
        // the earlier pointer dangling.
        c = slot(channels, serial);
        if (!c) return;  // a callback destroyed the channel
        // Only the data comes from the copy. If an earlier callback replaced this entry's
        // function, the new function is the one called.
        auto it = std::find_if(c->callbacks.begin(), c->callbacks.end(),
                               [&](const Callback &cb) { return cb.data == p.data; });
        if (it == c->callbacks.end()) continue;
        if (it->orphaned) {
            // The message shows the handle as the module knows it: serial 5 is printed as
            // 0x40000005.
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
    // Tells no callback; destroyChannel() does that first. The slot is emptied, not erased, and
    // newChannel() only appends, so other serials stay valid and an old handle finds nothing.
    Channel *c = slot(channels, serial);
    if (!c) return;
    // With channels [4, 7, 9], taking out index 1 leaves [4, 9] and moves 9's indexInParent from 2
    // to 1.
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
    // Delivered while the channel still exists, so callbacks can query it. If one of them destroys
    // the channel, removeChannel() finds an empty slot and liveChannels is not lowered twice.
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
    // Serials are collected before any callback runs, because callbacks may change the tree;
    // deliver() skips those that are gone by then.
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
    // The group follows only while it still bears the item's old name: renaming "Null" to "Arm"
    // also renames a group "Null", but leaves a group "Rig". A null name and an empty one count as
    // different.
    if (g->name.present == old.present && g->name.text == old.text) g->name.set(name);
    std::vector<uint32_t> below;
    impl_->belowGroup(it->group, below);
    for (uint32_t s : below) impl_->deliver(host_, s, CHANNEL_EVENT_RENAME);
}

// Renames by destroying and recreating the channels below the item's group. Callbacks see a
// destroy code, not a rename, and the new channels have new handles and no callbacks.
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
    // Copied out by value, since destroying the channels frees their names and keys.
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
        // Fresh serials keep key handles from before the rebuild from matching; times and values
        // are unchanged, so the keys stay sorted.
        for (Key &k : s.keys) k.serial = impl_->nextKeySerial++;
        e->keys = std::move(s.keys);
    }
}

void Scene::deleteItem(HostItem item) {
    Item *victim = impl_->item(item);
    if (!victim) return;
    // An object takes its bones with it. Deleting a bone removes that bone alone, and its children
    // are moved up below.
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
    // A serial can be listed twice, when doomed items share a group or one group lies inside
    // another; destroyChannel() ignores the second.
    for (uint32_t s : channelsGone) destroyChannel(channelHandle(s));

    for (uint32_t g : goneGroups) {
        Group *top = slot(impl_->groups, g);
        if (!top) continue;  // inside a group removed before
        std::vector<uint32_t> sub;
        // The whole subtree is listed before any slot is emptied, since the walk reads the groups
        // themselves.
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
        // Doomed items are still allocated here, so the walk may pass through them: a child of a
        // deleted object's bone ends at the object's surviving parent, or at none.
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
        // Taken before the id changes. Deleting item 2 of 4 gives the pairs (2, none), (3, 2), (4,
        // 3); item 1 keeps its id and is not listed.
        HostItem old = itemHandle(it.get());
        it->id = static_cast<uint32_t>(kept.size() + 1);
        if (it->id != reinterpret_cast<uintptr_t>(old))
            pairs.insert(pairs.end(), {old, itemHandle(it.get())});
        kept.push_back(std::move(it));
    }
    impl_->items = std::move(kept);  // frees the doomed items
    // The kind and bone lists hold raw pointers, some now to freed items, so they are rebuilt
    // before instances are told and may walk them.
    impl_->relistItems();

    host_.instances().deliverChangeID(pairs);
    notifyItemsChanged();
}

void Scene::notifyItemsChanged() {
    // While held, any number of changes collapse into one flag. The changeID pairs from
    // deleteItem() are not held back.
    if (impl_->holdDepth > 0) {
        impl_->heldItemChange = true;
        return;
    }
    host_.instances().deliverEvent(MASTER_EVENT_NOTIFY, nullptr);
}

}  // namespace hostsim
