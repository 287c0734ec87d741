// A host with a module loaded: the Host, the module (a file opened through
// the loader, or a handler linked into the program), its "MasterHandler"
// installed for the host's instances, each bank's gizmo and interface
// records, and the order in which all of it ends. Every verb, the window,
// the validator, the tests, the benchmarks and the fuzzers start here.
//
// The checking level says how closely the session watches the module, as a
// validating host does, and the policy what a violation leads to
// (checking.h). Plain passes every call through and answers what failed.
// Strict also counts a member an activation left empty as a failure of the
// activation. Every call to the handler goes through the session's handler
// proxy (handler_proxy.h), which the host's instance table is given: the
// session's own creates, loads and saves, its scene loads, merges and
// saves, the window's, the validator's checks and the world's events and
// changeID alike; in Strict it finds a load that keeps reading after its
// record ended, (with well-formed records) a read of a value of another
// kind and a call on an instance that is not live. Each bank's gizmo is
// handed out through a proxy (gizmo_proxy.h) that in Strict finds a gizmo
// call's misuse, in Plain only passes the calls on. Both proxies record
// what they find as "SERVER CALL: why" on the host.
#ifndef HOSTSIM_SESSION_MODULE_SESSION_H
#define HOSTSIM_SESSION_MODULE_SESSION_H

#include <stddef.h>
#include <stdint.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/gizmo.h"
#include "host/master_handler.h"
#include "host/master_interface.h"
#include "hostsim/core/host.h"
#include "hostsim/core/host_choices.h"
#include "hostsim/core/module_loader.h"
#include "hostsim/files/instance_record.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/session/checking.h"
#include "hostsim/session/gizmo_proxy.h"
#include "hostsim/session/handler_proxy.h"

namespace hostsim {

class Scene;
class Instances;

class ModuleSession {
public:
    // The host's choices (core/host_choices.h) say in what order a scene
    // file's items and banks come (every scene load) and what the load
    // state's numeric reads answer (every load).
    explicit ModuleSession(Checking checking = Checking::Plain,
                           HostChoices choices = HostChoices(),
                           OnViolation onViolation = OnViolation::FailCall);
    // close(): the gizmos told they are done, "Quit", every bank
    // destroyed, and only then the module file closed.
    ~ModuleSession();
    ModuleSession(const ModuleSession &) = delete;
    ModuleSession &operator=(const ModuleSession &) = delete;

    // The host exists from the start: services can be withheld and the
    // scene built before the module comes.
    Host &host() { return host_; }
    Scene &scene() { return host_.scene(); }
    Instances &instances() { return host_.instances(); }
    Checking checking() const { return checking_; }
    OnViolation onViolation() const { return onViolation_; }
    const HostChoices &choices() const { return choices_; }
    // For the loads from now on.
    void setChoices(const HostChoices &choices) { choices_ = choices; }

    // ---- the module
    // Opens the module file only (its descriptor read, nothing activated).
    // False with the loader's one-line error.
    bool openFile(const std::string &path, std::string *error);
    // Activates the open file's "MasterHandler" and installs it for the
    // host's instances. Returns the activation's result, or -1 when the
    // file has no such server or (Strict) the activation left a member
    // empty; anything but 0 comes with `error` and installs nothing.
    int activateHandler(std::string *error);
    // openFile, then activateHandler; false with `error`.
    bool open(const std::string &path, std::string *error);
    // A handler linked into the program (the core's activation function):
    // activated on this host at `version` and installed. Returns its result.
    using Activation = int32_t (*)(int32_t version, HostGlobalFunc *global, void *local,
                                   void *serverData);
    int32_t activateLinked(Activation activate, int32_t version = MASTER_HANDLER_VERSION);

    // The open module file; null before openFile and for a linked handler.
    LoadedModule *module() const { return module_.get(); }
    // The handler's record as its activation filled it.
    const MasterHandlerRecord &handlerRecord() const { return handler_.record; }
    // The proxy every handler call goes through; null before a handler is
    // installed.
    HandlerProxy *handler() const { return proxy_.get(); }
    // A handler is installed (from the file or linked).
    bool active() const { return active_; }
    // The handler's server name (what scene files store), e.g.
    // "plinq_Sliders"; a linked handler's is set by its user.
    const std::string &server() const { return server_; }
    void setServer(const std::string &name) { server_ = name; }

    // ---- banks
    // A new bank through the handler's `create`; null with the module's
    // error text.
    void *create(std::string *error);
    // The handler's `load` of `record` into `bank`, through a load state
    // that answers as the choices' reader says. Strict: one that also
    // watches the reads (see setWellFormedRecords), under every reader.
    bool load(void *bank, const InstanceRecord &record, std::string *error);
    // create, then load; a bank whose load failed is destroyed again.
    void *createLoaded(const InstanceRecord &record, std::string *error);
    // The handler's `save` of `bank` into `record` (server set); false with
    // the module's error text.
    bool save(void *bank, InstanceRecord *record, std::string *error);
    // Ends the gizmo on `bank` (its `done`), forgets its records and
    // destroys the instance. False for a bank that is not live.
    bool destroy(void *bank);
    // Strict: records loaded from now on follow the layout, so a numeric
    // read that meets a value of another kind fails the load.
    void setWellFormedRecords(bool on);

    // The gizmo for `bank` as the host calls it, "MasterGizmo" activated on
    // it the first time; null with `error` when the activation fails. An
    // empty member is recorded as misuse (Plain) or fails it (Strict). The
    // proxy checks the calls at the session's level and stays valid until
    // the session is destroyed (a bank's destroy ends its gizmo; calls then
    // still reach the module, on a bank that is gone).
    GizmoProxy *gizmo(void *bank, std::string *error = nullptr);
    // The gizmo activated on `bank` before, or null.
    GizmoProxy *activeGizmo(void *bank) const;
    // Activates the gizmo on every live bank that has none yet, in creation
    // order (e.g. the banks a scene load made).
    bool activateGizmos(std::string *error);
    // The banks with a gizmo, in the order their gizmos were activated.
    const std::vector<void *> &gizmoBanks() const { return gizmoBanks_; }
    // "MasterInterface" activated on `bank` the first time; null with
    // `error` when it fails or leaves options empty.
    const InterfaceRecord *interface(void *bank, std::string *error = nullptr);

    // ---- scenes (session_scenes.cpp; the world's part is files/scene_world.h)
    // Loads `doc` into the empty scene (no items, no instances) in the
    // choices' host order, each record read by the choices' reader:
    // - items-first: the items, groups and channels, the clock, then for
    //   each block a bank made with the handler's `create` and filled by
    //   its `load`, then event 278;
    // - banks-first: the banks first (in a scene with no items), then the
    //   items, groups and channels with no event, then event 278 and the
    //   clock moved to the scene's time (event 2);
    // - merge: as mergeScene.
    // Every block must name the server. False with `error` when a bank
    // cannot be made (the ones made are destroyed again).
    bool loadScene(const SceneDocument &doc, std::string *error);
    // What the command "LoadItemsFrom FILE" does: the document's items,
    // groups and channels join the scene after its own (new ids: the
    // scene's item count plus the file's id), its blocks become banks
    // loaded with the records as they are (so they hold the file's ids),
    // the banks this merge made (and no other) get one changeID with a
    // (file id, live id) pair for every item whose id changed, in
    // descending order of the file id, then event 278 goes to every bank.
    // Nothing is sent before that. Into a scene with no items and no banks
    // the file also brings its clock (fps, frame range, time), as a load
    // does; an open scene keeps its own. A failure destroys the banks the
    // merge made; the items stay.
    bool mergeScene(const SceneDocument &doc, std::string *error);
    // The scene and every live bank (through the handler's `save`, in
    // creation order, as blocks of the server) as a document. False with
    // `error` when the scene holds something a file cannot say or a save
    // fails.
    bool saveScene(SceneDocument *doc, std::string *error);
    // The same with a file (either encoding); a load's error names the file.
    bool loadSceneFile(const std::string &path, std::string *error);
    bool mergeSceneFile(const std::string &path, std::string *error);
    bool saveSceneFile(const std::string &path, SceneEncoding encoding, std::string *error);

    // ---- checks
    // The misuse the host recorded since the last call, as one line: the
    // first entry and how many more; "" when there is none.
    std::string newMisuse();

    // ---- the end
    // Every gizmo told it is done, then every bank destroyed, last made
    // first; the module stays open.
    void destroyBanks();
    // The gizmos told they are done, then the host shut down ("Quit", then
    // every bank destroyed); the module stays open. Again is harmless.
    void shutdown();
    // shutdown, then the module file closed.
    void close();

private:
    // Every gizmo's `done` on its live bank; the records forgotten.
    void endGizmos();
    // The proxy over the activated handler_, installed for the instances.
    void installHandler();
    // Scene loads: every block names the server and a handler is there.
    bool checkBlocks(const SceneDocument &doc, std::string *error);
    // One bank per block, made and loaded; a failure destroys the banks
    // this call made (last made first) and names the block.
    bool loadBanks(const SceneDocument &doc, std::vector<void *> *made, std::string *error);

    const Checking checking_;
    const OnViolation onViolation_;
    HostChoices choices_;
    // Declared first so that it is destroyed last: the module's code runs
    // until the host lets go of it.
    Host host_;
    std::unique_ptr<LoadedModule> module_;
    HandlerTables handler_;
    // Goes before the host: the host's table calls through it until then.
    std::unique_ptr<HandlerProxy> proxy_;
    bool active_ = false;
    std::string server_;
    bool wellFormedRecords_ = false;
    size_t misuseSeen_ = 0;
    // A gizmo's table (the host's, which the activation filled) and the
    // proxy over it. Ended gizmos are kept until the session goes, so that
    // an access or proxy someone kept is never freed memory.
    struct ActiveGizmo;
    void retire(std::unique_ptr<ActiveGizmo> gizmo);
    std::vector<void *> gizmoBanks_;
    std::map<void *, std::unique_ptr<ActiveGizmo>> gizmos_;
    std::vector<std::unique_ptr<ActiveGizmo>> retired_;
    std::map<void *, std::unique_ptr<InterfaceRecord>> interfaces_;
};

// The module file of this build that sits beside the running program
// (plinq_Vorelith_64.so or plinq_Vorelith_32.so), or "" when unknown.
std::string moduleBesideProgram();

}  // namespace hostsim

#endif
