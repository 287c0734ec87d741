// The substitute host's world with a small recording handler: a host whose
// instances write down every event, changeID pair and per-channel callback
// they get, so that a test sees exactly what the host sends.
#ifndef HOSTSIM_TESTS_HOST_WORLD_H
#define HOSTSIM_TESTS_HOST_WORLD_H

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "host/channel_info.h"
#include "host/command.h"
#include "host/envelopes.h"
#include "host/item_info.h"
#include "host/master_handler.h"
#include "host/time_info.h"
#include "hostsim/core/host.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace host_world {

// ------------------------------------------------------------ recording handler

struct Heard {
    int code;
    std::string text;  // event 1's command line
    double time;       // "LW Time Info" time when the event arrived
    int channels;      // live channels in the scene when the event arrived
};

struct Recorder {
    std::vector<Heard> events;
    std::vector<std::vector<HostItem>> changes;  // changeID pairs, end marker excluded
    unsigned flags = 2;
    bool *destroyed = nullptr;
};

inline const TimeInfo *timeInfoSeen = nullptr;
inline const hostsim::Scene *sceneSeen = nullptr;

inline void *recCreate(void *, void *, const char **) {
    return new Recorder;
}
inline void recDestroy(void *inst) {
    Recorder *r = static_cast<Recorder *>(inst);
    if (r && r->destroyed) *r->destroyed = true;
    delete r;
}
inline const char *recCopy(void *, void *) {
    return nullptr;
}
inline const char *recDescln(void *) {
    return "Recorder";
}
inline double recEvent(void *inst, const MasterAccess *access) {
    Recorder *r = static_cast<Recorder *>(inst);
    r->events.push_back(
        {access->eventCode,
         access->eventCode == MASTER_EVENT_COMMAND ? static_cast<const char *>(access->eventData)
                                                   : "",
         timeInfoSeen ? timeInfoSeen->time : -1, sceneSeen ? sceneSeen->channelCount() : -1});
    return 0.0;
}
inline unsigned recFlags(void *inst) {
    return static_cast<Recorder *>(inst)->flags;
}
inline void recChangeID(void *inst, const HostItem *pairs) {
    std::vector<HostItem> got;
    // Pairs until the null old handle; a guard against a missing marker.
    for (int i = 0; pairs[i] && i < 1000; i += 2) {
        got.push_back(pairs[i]);
        got.push_back(pairs[i + 1]);
    }
    static_cast<Recorder *>(inst)->changes.push_back(got);
}

// Per-channel callback that records (data, channel, code).
struct ChannelHeard {
    void *data;
    HostChannel channel;
    int code;
};
inline std::vector<ChannelHeard> channelHeard;
inline int recordChannel(void *data, HostChannel channel, int code, void *) {
    channelHeard.push_back({data, channel, code});
    return 0;
}

inline HostItem item(uintptr_t id) {
    return reinterpret_cast<HostItem>(id);
}

class HostWorld : public ::testing::Test {
protected:
    hostsim::Host host;
    hostsim::Scene &scene = host.scene();
    const ItemInfo *items = nullptr;
    const ChannelInfo *chans = nullptr;
    const EnvelopeFuncs *envs = nullptr;
    InstanceFuncs inst{};
    ItemFuncs itemFuncs{};
    MasterHandlerRecord record{};

    void SetUp() override {
        items = static_cast<const ItemInfo *>(host.globalLookup(SERVICE_ITEM_INFO, 0));
        chans = static_cast<const ChannelInfo *>(host.globalLookup(SERVICE_CHANNEL_INFO, 0));
        envs = static_cast<const EnvelopeFuncs *>(host.globalLookup(SERVICE_ENVELOPES, 0));
        timeInfoSeen = static_cast<const TimeInfo *>(host.globalLookup(SERVICE_TIME_INFO, 0));
        ASSERT_TRUE(items && chans && envs && timeInfoSeen);
        sceneSeen = &scene;
        inst = {nullptr, recCreate, recDestroy, recCopy, nullptr, nullptr, recDescln};
        itemFuncs = {nullptr, recChangeID};
        record = {&inst, &itemFuncs, MASTER_TYPE_SCENE, recEvent, recFlags};
        host.instances().setHandler(record);
        channelHeard.clear();
    }
    void TearDown() override {
        host.instances().destroyAll();
        timeInfoSeen = nullptr;
        sceneSeen = nullptr;
    }
    Recorder *newInstance() { return static_cast<Recorder *>(host.instances().create()); }
    // A command line the host refuses: answered 0, logged alone with result
    // 0 and `status`, and nothing sent to the instance `heard`.
    void expectRefused(const char *line, const char *status, const Recorder *heard) {
        auto *command = reinterpret_cast<CommandFunc *>(host.globalLookup(SERVICE_COMMAND, 0));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command(line), 0);
        ASSERT_EQ(scene.commandLog().size(), 1u);
        EXPECT_EQ(scene.commandLog()[0].line, line);
        EXPECT_EQ(scene.commandLog()[0].result, 0);
        EXPECT_EQ(scene.commandLog()[0].status, status);
        EXPECT_TRUE(heard->events.empty());
    }
    std::vector<std::string> names(const std::vector<HostChanGroup> &groups) {
        std::vector<std::string> out;
        for (HostChanGroup g : groups)
            out.push_back(chans->groupName(g) ? chans->groupName(g) : "(null)");
        return out;
    }
    std::vector<std::string> channelNames(HostChanGroup group) {
        std::vector<std::string> out;
        for (HostChannel c = chans->nextChannel(group, nullptr); c;
             c = chans->nextChannel(group, c))
            out.push_back(chans->channelName(c));
        return out;
    }
    // Channel `name` of a new object "Obj", destroyed: its handle and its
    // envelope's (*envelope) are stale from then on.
    HostChannel destroyedChannel(const char *name, HostEnvelope *envelope) {
        HostItem obj = scene.addObject("Obj");
        scene.addStandardChannels(obj);
        HostChannel c = scene.itemChannel(obj, name);
        *envelope = chans->channelEnvelope(c);
        scene.destroyChannel(c);
        return c;
    }
    // Every group one level below the outermost one, through the service.
    std::vector<HostChanGroup> topGroups() {
        std::vector<HostChanGroup> out;
        for (HostChanGroup g = chans->nextGroup(nullptr, nullptr); g;
             g = chans->nextGroup(nullptr, g))
            out.push_back(g);
        return out;
    }
};

}  // namespace host_world

#endif
