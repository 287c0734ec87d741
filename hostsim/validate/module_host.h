// A host for one check: a module session in its strict mode (the module
// file opened and its "MasterHandler" active, banks made, loaded, saved and
// destroyed through the handler's functions only, the gizmo activated per
// bank, the misuse log and the load state's reads watched), plus the
// module's live heap blocks. Findings go to the check's context.
#ifndef HOSTSIM_VALIDATE_MODULE_HOST_H
#define HOSTSIM_VALIDATE_MODULE_HOST_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/gizmo.h"
#include "host/master_interface.h"
#include "hostsim/core/host.h"
#include "hostsim/core/module_loader.h"
#include "hostsim/files/instance_record.h"
#include "hostsim/session/module_session.h"
#include "hostsim/validate/check.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {
namespace validate {

class ModuleHost {
public:
    explicit ModuleHost(CheckContext &ctx);
    // Finishes the session (without judging it) when finish() was not called.
    ~ModuleHost();
    ModuleHost(const ModuleHost &) = delete;
    ModuleHost &operator=(const ModuleHost &) = delete;

    // Opens the module file, watches its allocations and activates its
    // master handler. False (with a finding) when any of that fails.
    bool open();

    Host &host() { return session_.host(); }
    Scene &scene() { return session_.scene(); }
    Instances &instances() { return session_.instances(); }
    LoadedModule &module() { return *session_.module(); }
    const std::string &server() const { return session_.server(); }
    ModuleSession &session() { return session_; }

    // A new bank through `create`; null with a finding when there is none.
    void *create();
    // The handler's `load` of `record` into `bank`, through a load state
    // that watches the reads. False with a finding when the load returned
    // an error text or kept reading past the record's end. Unless the run
    // chose a reader, each load takes the next of the three (the count
    // read, 0, the bytes read): the module must not tell them apart.
    bool load(void *bank, const InstanceRecord &record);
    // A scene document into the empty scene, in the host order the run
    // chose, or else in the next of the three orders (items first, banks
    // first, merged into the empty scene); its records read as load reads
    // them. False with a finding when it does not load.
    bool loadScene(const SceneDocument &doc, const std::string &what);
    // From now on the records loaded follow the layout: a numeric read that
    // meets a value of another kind is then a finding (the module reads a
    // field the record does not have).
    void setWellFormedRecords(bool on) { session_.setWellFormedRecords(on); }
    // create, then load.
    void *createLoaded(const InstanceRecord &record);
    // The handler's `save`: what the bank writes. A save that returns an
    // error text is a finding.
    InstanceRecord save(void *bank);
    // The handler's `destroy` (the gizmo told first that it is done). A
    // finding when the host records misuse (e.g. callbacks left installed).
    bool destroy(void *bank);

    // The gizmo for `bank` as the host calls it, through the session's
    // strict proxy ("MasterGizmo" activated on it the first time); null with
    // a finding when the activation fails. A call the proxy fails is
    // recorded as misuse, so noMisuse after the call reports it.
    GizmoProxy *gizmo(void *bank);
    // The options callback of "MasterInterface" activated on `bank`.
    const InterfaceRecord *interface(void *bank);

    // A finding for the misuse the host recorded since the last call. Like
    // noLeak, false also when the check has a finding already.
    bool noMisuse(const std::string &when);
    // Blocks the module holds beyond those it held after its activation.
    long blocksHeld() const;
    // A finding when the module holds blocks beyond its activation's.
    bool noLeak(const std::string &when);

    // Ends the session as a host does ("Quit", then every bank destroyed),
    // then checks misuse and leaks and closes the module file.
    bool finish();

private:
    CheckContext &ctx_;
    ModuleSession session_{Checking::Strict};
    // Loads and scene loads made so far: which reader and order come next.
    unsigned loads_ = 0, sceneLoads_ = 0;
    // The choices for the next load (its reader) or scene load (its order).
    HostChoices nextChoices(bool sceneLoad);
    long baselineBlocks_ = 0;
};

}  // namespace validate
}  // namespace hostsim

#endif
