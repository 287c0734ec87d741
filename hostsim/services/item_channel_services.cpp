// "LW Item Info 6" and "Channel Info 2" over the current host's scene.
#include <stdio.h>

#include "host/channel_info.h"
#include "host/item_info.h"
#include "hostsim/core/host.h"
#include "hostsim/core/quote.h"
#include "hostsim/services/scene_services.h"
#include "hostsim/world/scene.h"

namespace hostsim {

// Answers the module's questions about items, channel groups and channels from the current host's
// scene, through two tables of C functions. An entry typically passes its handle to liveScene with
// the service and member name for the misuse text, and asks the scene only when that gives one
// back. Otherwise it returns null, 0, 0.0 or ITEM_NONE. The tables hold no host of their own: the
// current one is looked up at each call. The handle text used in misuse messages is made here too.
std::string handleText(const void *handle) { return pointerText(handle); }

namespace {

constexpr const char *ITEM_INFO = "LW Item Info 6";
constexpr const char *CHANNEL_INFO = "Channel Info 2";

HostItem itemFirst(int type, HostItem boneObject) {
    Host *host = Host::current();
    if (!host) return nullptr;
    // Only bones are listed per object, so `boneObject` is checked for that type alone and may be
    // anything for the others.
    if (type == ITEM_BONE && !liveScene(boneObject, ITEM_INFO, "first")) return nullptr;
    // The range test relies on ITEM_OBJECT and ITEM_BONE being the lowest and highest item types.
    if (type < ITEM_OBJECT || type > ITEM_BONE) {
        host->misuse("LW Item Info 6 first: unknown item type " + std::to_string(type));
        return nullptr;
    }
    return host->scene().firstItem(type, boneObject);
}

HostItem itemNext(HostItem item) {
    Scene *s = liveScene(item, ITEM_INFO, "next");
    return s ? s->nextItem(item) : nullptr;
}

int itemType(HostItem item) {
    Scene *s = liveScene(item, ITEM_INFO, "type");
    return s ? s->itemType(item) : ITEM_NONE;
}

HostItem itemParent(HostItem item) {
    Scene *s = liveScene(item, ITEM_INFO, "parent");
    return s ? s->itemParent(item) : nullptr;
}

const char *itemName(HostItem item) {
    Scene *s = liveScene(item, ITEM_INFO, "name");
    return s ? s->itemName(item) : nullptr;
}

HostChanGroup itemChanGroup(HostItem item) {
    Scene *s = liveScene(item, ITEM_INFO, "chanGroup");
    return s ? s->itemChanGroup(item) : nullptr;
}

HostChanGroup nextGroup(HostChanGroup parent, HostChanGroup prev) {
    Host *host = Host::current();
    if (!host) return nullptr;
    // Null is a legal value for both handles and goes on to the scene, so each is checked only
    // when given.
    if (parent && !liveScene(parent, CHANNEL_INFO, "nextGroup")) return nullptr;
    if (prev && !liveScene(prev, CHANNEL_INFO, "nextGroup")) return nullptr;
    return host->scene().nextGroup(parent, prev);
}

HostChannel nextChannel(HostChanGroup group, HostChannel prev) {
    Scene *s = liveScene(group, CHANNEL_INFO, "nextChannel");
    // The group must be live in any case, while a null `prev` is accepted and passed on.
    if (!s || (prev && !liveScene(prev, CHANNEL_INFO, "nextChannel"))) return nullptr;
    return s->nextChannel(group, prev);
}

const char *groupName(HostChanGroup group) {
    Scene *s = liveScene(group, CHANNEL_INFO, "groupName");
    return s ? s->groupName(group) : nullptr;
}

const char *channelName(HostChannel channel) {
    Scene *s = liveScene(channel, CHANNEL_INFO, "channelName");
    return s ? s->channelName(channel) : nullptr;
}

HostChanGroup groupParent(HostChanGroup group) {
    Scene *s = liveScene(group, CHANNEL_INFO, "groupParent");
    return s ? s->groupParent(group) : nullptr;
}

HostChanGroup channelParent(HostChannel channel) {
    Scene *s = liveScene(channel, CHANNEL_INFO, "channelParent");
    return s ? s->channelParent(channel) : nullptr;
}

int channelType(HostChannel channel) {
    Scene *s = liveScene(channel, CHANNEL_INFO, "channelType");
    return s ? s->channelType(channel) : 0;
}

double channelEvaluate(HostChannel channel, double time) {
    Scene *s = liveScene(channel, CHANNEL_INFO, "channelEvaluate");
    // A channel has no value of its own here: its envelope is looked up first and evaluated at
    // `time`.
    return s ? s->evaluate(s->channelEnvelope(channel), time) : 0.0;
}

// Called for every bound slider on every time change: one lookup on the
// good path, the misuse check only for a stale handle.
HostEnvelope channelEnvelope(HostChannel channel) {
    Host *host = Host::current();
    HostEnvelope envelope = nullptr;
    if (!host || !channel || host->scene().channelEnvelopeLive(channel, &envelope)) return envelope;
    // Called only to record the misuse; its result is not needed, as the lookup has already
    // failed.
    liveScene(channel, CHANNEL_INFO, "channelEnvelope");
    return nullptr;
}

int setChannelEvent(HostChannel channel, ChannelEventFunc *fn, void *data) {
    Scene *s = liveScene(channel, CHANNEL_INFO, "setChannelEvent");
    return s ? s->setChannelEvent(channel, fn, data) : 0;
}

// Both tables are filled by position, so a new entry must go where the struct declares it. Several
// members share a signature, and swapping those would still compile.
ItemInfo itemInfo{itemFirst, itemNext, itemType, itemParent, itemName, itemChanGroup};
ChannelInfo channelInfo{nextGroup,       nextChannel,    groupName,   channelName,
                        groupParent,     channelParent,  channelType, channelEvaluate,
                        channelEnvelope, setChannelEvent};

}  // namespace

void registerItemChannelServices(Host &host) {
    host.services().add(SERVICE_ITEM_INFO, &itemInfo);
    host.services().add(SERVICE_CHANNEL_INFO, &channelInfo);
}

}  // namespace hostsim
