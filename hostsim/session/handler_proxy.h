// The master handler as the host calls it: one proxy per installed handler
// over the tables its "MasterHandler" activation filled. The host's
// instance table (world/instances.h) is given the proxy's own record
// (hostRecord), whose every member calls through the proxy, so every
// create, destroy, copy, load, save, description, event and changeID the
// host makes reaches the module here: the session's scene loads and saves,
// the window's, the validator's checks and the world's own happenings
// alike (the session installs it, session/module_session.h).
//
// Plain passes each call on to the module and nothing more: an inline
// branch on the checking level, then the module's function. An empty
// member stays empty in hostRecord, so the host sees the gaps the module
// left (and records its own misuse for them, as before).
//
// Strict also finds the misuse a call caused, recorded on the host as
// "MasterHandler CALL: what was wrong"; under the policy
// OnViolation::FailCall (checking.h) the call then fails as said below,
// under Record it answers what the module answered:
//   any     a call on an instance that is not live (never made, or
//           destroyed since; destroy may be given null) is not passed on:
//           it answers an error text, or nothing;
//   load    a record loaded through loadRecord is read through a load
//           state that watches the reads: a load that asks for more than
//           MAX_READS_PAST_END values once the record has none left, or
//           (with well-formed records, setWellFormedRecords) a numeric read
//           that meets a value of another kind, fails the load.
#ifndef HOSTSIM_SESSION_HANDLER_PROXY_H
#define HOSTSIM_SESSION_HANDLER_PROXY_H

#include <string>

#include "host/master_handler.h"
#include "hostsim/core/host_choices.h"
#include "hostsim/files/instance_record.h"
#include "hostsim/session/checking.h"

namespace hostsim {

class Host;

// A load that asks for more values than this after its record has ended is
// reading as though the record went on (a count taken on trust).
constexpr long MAX_READS_PAST_END = 1000;

class HandlerProxy {
public:
    // `record` and its tables are copied. Findings go to `host` (the
    // current host when null); Plain needs none.
    explicit HandlerProxy(const MasterHandlerRecord &record, Checking checking = Checking::Plain,
                          Host *host = nullptr, OnViolation onViolation = OnViolation::FailCall);
    ~HandlerProxy();
    // hostRecord points back here.
    HandlerProxy(const HandlerProxy &) = delete;
    HandlerProxy &operator=(const HandlerProxy &) = delete;

    // The module's record as its activation filled it (for which members
    // are empty), and the record the host's instance table is given.
    const MasterHandlerRecord &record() const { return record_; }
    const InstanceFuncs &funcs() const { return inst_; }
    const MasterHandlerRecord &hostRecord() const { return hostRecord_; }
    Checking checking() const { return watch_.checking(); }
    OnViolation onViolation() const { return watch_.onViolation(); }
    // Strict: records loaded through loadRecord from now on follow the
    // layout, so a numeric read that meets a value of another kind fails.
    void setWellFormedRecords(bool on) { wellFormed_ = on; }

    // ---- the handler's calls, each member of the module's tables
    // Nothing to hold against a create: the host judges what it made.
    void *create(void *context, const char **error) {
        return inst_.create(inst_.priv, context, error);
    }
    void destroy(void *inst) {
        if (watch_.strict()) return checkedDestroy(inst);
        inst_.destroy(inst);
    }
    const char *copy(void *to, void *from) {
        if (watch_.strict()) return checkedCopy(to, from);
        return inst_.copy(to, from);
    }
    // A load through the caller's own load state.
    const char *load(void *inst, const LoadState *state) {
        if (watch_.strict()) return checkedLoad(inst, state);
        return inst_.load(inst, state);
    }
    const char *save(void *inst, const SaveState *state) {
        if (watch_.strict()) return checkedSave(inst, state);
        return inst_.save(inst, state);
    }
    const char *describe(void *inst) {
        if (watch_.strict()) return checkedDescribe(inst);
        return inst_.descln(inst);
    }
    const HostItem *useItems(void *inst) {
        if (watch_.strict()) return checkedUseItems(inst);
        return item_.useItems(inst);
    }
    void changeID(void *inst, const HostItem *pairs) {
        if (watch_.strict()) return checkedChangeID(inst, pairs);
        item_.changeID(inst, pairs);
    }
    double event(void *inst, const MasterAccess *access) {
        if (watch_.strict()) return checkedEvent(inst, access);
        return record_.event(inst, access);
    }
    unsigned int flags(void *inst) {
        if (watch_.strict()) return checkedFlags(inst);
        return record_.flags(inst);
    }

    // ---- records
    // `record` loaded into `inst` through a reader that answers as `answer`
    // says (Strict: one that also watches the reads). Returns the module's
    // error text (null for none); `*violation` is what Strict found against
    // the load when the call is to fail for it, else "". The module must
    // have a load function.
    const char *loadRecord(void *inst, const InstanceRecord &record, ReadAnswer answer,
                           std::string *violation);
    // The module's `save` of `inst` into `record`; its error text or null.
    // The module must have a save function.
    const char *saveRecord(void *inst, InstanceRecord *record);

    // The text the last violation gave ("" for none since the proxy was
    // made); the host's misuse log has every one.
    const std::string &lastFailure() const { return watch_.lastFailure(); }

private:
    void checkedDestroy(void *inst);
    const char *checkedCopy(void *to, void *from);
    const char *checkedLoad(void *inst, const LoadState *state);
    const char *checkedSave(void *inst, const SaveState *state);
    const char *checkedDescribe(void *inst);
    const HostItem *checkedUseItems(void *inst);
    void checkedChangeID(void *inst, const HostItem *pairs);
    double checkedEvent(void *inst, const MasterAccess *access);
    unsigned int checkedFlags(void *inst);

    // Strict: false, with a finding for `call`, when `inst` is not one this
    // proxy made and has not destroyed, and the call is to fail for it.
    bool live(const char *call, void *inst);
    // The table handed to the host: the module's members, each through here.
    void fillHostRecord();

    MasterHandlerRecord record_;
    InstanceFuncs inst_{};
    ItemFuncs item_{};
    Watch watch_;
    bool wellFormed_ = false;
    MasterHandlerRecord hostRecord_{};
    InstanceFuncs hostInst_{};
    ItemFuncs hostItem_{};
};

}  // namespace hostsim

#endif
