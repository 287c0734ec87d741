// Master handler instances: the host creates, copies, describes and
// destroys them through the tables a handler activation filled, and
// delivers the scene's events to every live one.
#ifndef HOSTSIM_INSTANCES_H
#define HOSTSIM_INSTANCES_H

#include <string>
#include <vector>

#include "host/host_types.h"
#include "host/master_handler.h"

namespace hostsim {

class Host;

// One event delivered to one instance, as the host sent it.
struct DeliveredEvent {
    void *inst;
    int code;
    std::string text;  // the command line of event 1, else empty
};

class Instances {
public:
    explicit Instances(Host &host);
    Instances(const Instances &) = delete;
    Instances &operator=(const Instances &) = delete;

    // Takes the handler's record as its activation filled it (the host
    // copies the function pointers: the record may go away afterwards).
    // Missing members are recorded as misuse when used.
    void setHandler(const MasterHandlerRecord &record);
    bool hasHandler() const { return hasHandler_; }
    const InstanceFuncs &funcs() const { return inst_; }
    const ItemFuncs &itemFuncs() const { return item_; }
    const MasterHandlerRecord &record() const { return record_; }

    // A new instance, or null with the module's error text in *error.
    void *create(std::string *error = nullptr, void *context = nullptr);
    // Destroys a live instance. Callbacks it left installed are recorded as
    // misuse and never delivered afterwards. False for an unknown instance.
    bool destroy(void *inst);
    // Destroys every live instance, last made first.
    void destroyAll();
    // The module's copy; returns its error text ("" for none). Both must be live.
    std::string copy(void *to, void *from);
    // The module's one-line description.
    std::string describe(void *inst);

    const std::vector<void *> &live() const { return live_; }
    bool isLive(void *inst) const;

    // Sends an event to every live instance, in creation order. Event 278
    // goes only to instances whose flags word has bit 2 set.
    void deliverEvent(int code, const void *data);
    // Sends changeID with `pairs` (old, new, ...) plus the ending null old
    // handle to every live instance. Nothing is sent for an empty list.
    void deliverChangeID(const std::vector<HostItem> &pairs);
    // The same to the instances of `to` only (those still live, in the
    // order given), e.g. the banks a merge loaded with a file's ids.
    void deliverChangeID(const std::vector<HostItem> &pairs, const std::vector<void *> &to);

    // Per-channel callbacks installed with this instance as their data.
    int callbacksInstalled(void *inst) const;

    // What the host delivered, for tests.
    const std::vector<DeliveredEvent> &eventLog() const { return eventLog_; }
    void clearEventLog() { eventLog_.clear(); }
    // The pairs of every changeID call, as sent (without the end marker).
    const std::vector<std::vector<HostItem>> &changeIDLog() const { return changeIDLog_; }

private:
    Host &host_;
    bool hasHandler_ = false;
    InstanceFuncs inst_{};
    ItemFuncs item_{};
    MasterHandlerRecord record_{};
    std::vector<void *> live_;
    std::vector<DeliveredEvent> eventLog_;
    std::vector<std::vector<HostItem>> changeIDLog_;
};

}  // namespace hostsim

#endif
