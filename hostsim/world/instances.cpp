/*
 * Keeps the list of live instances a master handler has made and calls the handler's functions on
 * them. setHandler comes first and copies the function tables; create adds to the list and destroy
 * takes out of it. Copying, describing and delivering check the list, so a stale pointer is not
 * passed to the module. What the module or a caller does wrong is reported through the host's
 * misuse, and deliveries are also logged.
 */
#include "hostsim/world/instances.h"

#include <stdio.h>

#include <algorithm>

#include "hostsim/core/host.h"
#include "hostsim/core/quote.h"
#include "hostsim/world/scene.h"

namespace hostsim {

Instances::Instances(Host &host) : host_(host) {}

// The copied record's table pointers are turned to the copies held here, so record() stays usable
// after the caller's tables are gone. A missing table becomes one of null functions, which are
// tested before each call that needs them.
void Instances::setHandler(const MasterHandlerRecord &record) {
    record_ = record;
    inst_ = record.inst ? *record.inst : InstanceFuncs{};
    item_ = record.item ? *record.item : ItemFuncs{};
    record_.inst = &inst_;
    record_.item = &item_;
    hasHandler_ = true;
}

bool Instances::isLive(void *inst) const {
    return inst && std::find(live_.begin(), live_.end(), inst) != live_.end();
}

void *Instances::create(std::string *error, void *context) {
    if (error) error->clear();
    if (!inst_.create) {
        host_.misuse("create: the handler has no create function");
        if (error) *error = "no create function";
        return nullptr;
    }
    const char *text = nullptr;
    void *inst = inst_.create(inst_.priv, context, &text);
    if (!inst) {
        // A null instance with no text gives an empty *error, so callers must test the returned
        // pointer, not the string.
        if (error) *error = text ? text : "";
        if (!text) host_.misuse("create: returned no instance and no error text");
        return nullptr;
    }
    // Listing the pointer twice would leave a stale entry behind after one destroy.
    if (isLive(inst)) {
        host_.misuse("create: returned the live instance " + pointerText(inst) + " again");
        return nullptr;
    }
    live_.push_back(inst);
    return inst;
}

bool Instances::destroy(void *inst) {
    if (!isLive(inst)) {
        host_.misuse("destroy: " + pointerText(inst) + " is not a live instance");
        return false;
    }
    // Taken off the list before the module's function runs, so an event sent during that call no
    // longer reaches the dying instance.
    live_.erase(std::find(live_.begin(), live_.end(), inst));
    if (inst_.destroy) inst_.destroy(inst);
    // Whatever is still installed for it would reach freed memory: never
    // deliver it, and report it.
    std::vector<HostChannel> where;
    Scene &scene = host_.scene();
    // Asked after the module's destroy, so callbacks it removed there itself are not counted.
    int left = scene.orphanCallbacks(inst, &where);
    if (left > 0) {
        // Named as a slider's title names its channel: group and channel.
        std::string names;
        // At most four channels are named; with six, the text has four names and then the dots.
        const size_t shown = where.size() < 4 ? where.size() : 4;
        for (size_t i = 0; i < shown; ++i) {
            const char *group = scene.groupName(scene.channelParent(where[i]));
            const char *channel = scene.channelName(where[i]);
            names += (i ? ", " : "") + quoted(std::string(group ? group : "") + ":" +
                                              (channel ? channel : ""));
        }
        if (where.size() > shown) names += ", ...";
        host_.misuse("destroy: " + std::to_string(left) +
                     " per-channel callback(s) still installed for instance " + pointerText(inst) +
                     ", on " + names);
    }
    return true;
}

void Instances::destroyAll() {
    while (!live_.empty()) destroy(live_.back());
}

std::string Instances::copy(void *to, void *from) {
    if (!isLive(to) || !isLive(from)) {
        host_.misuse("copy: both instances must be live");
        return "not live";
    }
    if (!inst_.copy) {
        host_.misuse("copy: the handler has no copy function");
        return "no copy function";
    }
    // Null from the module means success and becomes the empty string.
    const char *error = inst_.copy(to, from);
    return error ? error : "";
}

std::string Instances::describe(void *inst) {
    if (!isLive(inst) || !inst_.descln) {
        host_.misuse("descln: no live instance or no descln function");
        return "";
    }
    const char *text = inst_.descln(inst);
    if (!text) {
        host_.misuse("descln: returned null");
        return "";
    }
    return text;
}

void Instances::deliverEvent(int code, const void *data) {
    if (!record_.event) return;
    // Copied: an event may make or destroy instances (a command run from it).
    std::vector<void *> targets = live_;
    for (void *inst : targets) {
        // An instance destroyed by an earlier target is skipped here; one made meanwhile is not in
        // the copy and misses this event.
        if (!isLive(inst)) continue;
        // The flags filter applies to this event alone, and a handler without a flags function
        // receives it for every instance.
        if (code == MASTER_EVENT_NOTIFY && record_.flags && !(record_.flags(inst) & 2u)) continue;
        MasterAccess access{code, data};
        // Logged before the call, so events the handler sets off in turn stand after this one in
        // the log.
        eventLog_.push_back(
            {inst, code,
             code == MASTER_EVENT_COMMAND && data ? static_cast<const char *>(data) : ""});
        record_.event(inst, &access);
    }
}

void Instances::deliverChangeID(const std::vector<HostItem> &pairs) {
    deliverChangeID(pairs, live_);
}

void Instances::deliverChangeID(const std::vector<HostItem> &pairs, const std::vector<void *> &to) {
    if (pairs.empty()) return;
    // Logged even when the handler has no changeID function: the log tells what the host had to
    // send.
    changeIDLog_.push_back(pairs);
    if (!item_.changeID) return;
    // The copy takes the end marker, so the log keeps the bare pairs: {a, b} is sent as {a, b,
    // null, null}.
    std::vector<HostItem> sent = pairs;
    sent.push_back(nullptr);  // the ending pair: a null old handle
    sent.push_back(nullptr);
    // Copied: `to` may be the live list, which a changeID could change.
    std::vector<void *> targets = to;
    for (void *inst : targets)
        if (isLive(inst)) item_.changeID(inst, sent.data());
}

int Instances::callbacksInstalled(void *inst) const {
    return host_.scene().callbackCount(inst);
}

}  // namespace hostsim
