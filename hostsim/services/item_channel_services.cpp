// "LW Item Info 6" and "Channel Info 2" over the current host's scene.
#include <stdio.h>

#include "host/channel_info.h"
#include "host/item_info.h"
#include "host/service_names.h"
#include "hostsim/host/host.h"
#include "hostsim/services/scene_services.h"
#include "hostsim/world/scene.h"

namespace hostsim {

std::string handleText(const void *handle) {
    char buf[32];
    snprintf(buf, sizeof buf, "%p", handle);
    return buf;
}

namespace {

// The scene when `handle` is live; null (and misuse recorded for a
// non-null stale handle) otherwise.
template <typename H>
Scene *sceneFor(H handle, const char *member) {
    Host *host = Host::current();
    if (!host || !handle) return nullptr;
    if (host->scene().isLive(handle)) return &host->scene();
    host->misuse(std::string(member) + ": handle " + handleText(handle) + " is not live");
    return nullptr;
}

HostItem itemFirst(int type, HostItem boneObject) {
    Host *host = Host::current();
    if (!host) return nullptr;
    if (type == ITEM_BONE && !sceneFor(boneObject, "LW Item Info 6 first")) return nullptr;
    if (type < ITEM_OBJECT || type > ITEM_BONE) {
        host->misuse("LW Item Info 6 first: unknown item type " + std::to_string(type));
        return nullptr;
    }
    return host->scene().firstItem(type, boneObject);
}

HostItem itemNext(HostItem item) {
    Scene *s = sceneFor(item, "LW Item Info 6 next");
    return s ? s->nextItem(item) : nullptr;
}

int itemType(HostItem item) {
    Scene *s = sceneFor(item, "LW Item Info 6 type");
    return s ? s->itemType(item) : ITEM_NONE;
}

HostItem itemParent(HostItem item) {
    Scene *s = sceneFor(item, "LW Item Info 6 parent");
    return s ? s->itemParent(item) : nullptr;
}

const char *itemName(HostItem item) {
    Scene *s = sceneFor(item, "LW Item Info 6 name");
    return s ? s->itemName(item) : nullptr;
}

HostChanGroup itemChanGroup(HostItem item) {
    Scene *s = sceneFor(item, "LW Item Info 6 chanGroup");
    return s ? s->itemChanGroup(item) : nullptr;
}

HostChanGroup nextGroup(HostChanGroup parent, HostChanGroup prev) {
    Host *host = Host::current();
    if (!host) return nullptr;
    if (parent && !sceneFor(parent, "Channel Info 2 nextGroup")) return nullptr;
    if (prev && !sceneFor(prev, "Channel Info 2 nextGroup")) return nullptr;
    return host->scene().nextGroup(parent, prev);
}

HostChannel nextChannel(HostChanGroup group, HostChannel prev) {
    Scene *s = sceneFor(group, "Channel Info 2 nextChannel");
    if (!s || (prev && !sceneFor(prev, "Channel Info 2 nextChannel"))) return nullptr;
    return s->nextChannel(group, prev);
}

const char *groupName(HostChanGroup group) {
    Scene *s = sceneFor(group, "Channel Info 2 groupName");
    return s ? s->groupName(group) : nullptr;
}

const char *channelName(HostChannel channel) {
    Scene *s = sceneFor(channel, "Channel Info 2 channelName");
    return s ? s->channelName(channel) : nullptr;
}

HostChanGroup groupParent(HostChanGroup group) {
    Scene *s = sceneFor(group, "Channel Info 2 groupParent");
    return s ? s->groupParent(group) : nullptr;
}

HostChanGroup channelParent(HostChannel channel) {
    Scene *s = sceneFor(channel, "Channel Info 2 channelParent");
    return s ? s->channelParent(channel) : nullptr;
}

int channelType(HostChannel channel) {
    Scene *s = sceneFor(channel, "Channel Info 2 channelType");
    return s ? s->channelType(channel) : 0;
}

double channelEvaluate(HostChannel channel, double time) {
    Scene *s = sceneFor(channel, "Channel Info 2 channelEvaluate");
    return s ? s->evaluate(s->channelEnvelope(channel), time) : 0.0;
}

// Called for every bound slider on every time change: one lookup on the
// good path, the misuse check only for a stale handle.
HostEnvelope channelEnvelope(HostChannel channel) {
    Host *host = Host::current();
    HostEnvelope envelope = nullptr;
    if (!host || !channel || host->scene().channelEnvelopeLive(channel, &envelope)) return envelope;
    sceneFor(channel, "Channel Info 2 channelEnvelope");
    return nullptr;
}

int setChannelEvent(HostChannel channel, ChannelEventFunc *fn, void *data) {
    Scene *s = sceneFor(channel, "Channel Info 2 setChannelEvent");
    return s ? s->setChannelEvent(channel, fn, data) : 0;
}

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
