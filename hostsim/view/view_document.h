// The scene a window works on: a host of its own with the module loaded,
// the scene's banks with their gizmos, the file it came from, and the undo
// history of what the person did to it.
//
// Undo works on snapshots: every envelope's keys and every bank's record as
// the module's `save` writes it. An undo puts the keys back and loads the
// bank's earlier record into the same instance with the module's `load`,
// as hosts undo plug-in state; then a time change at the same time makes
// every bank read its values again. One knob drag and one panel, from its
// opening to its close, are one step each.
//
// A step is made only when the scene as a save would write it changed: its
// keys or a bank's record, the gizmo's press bookkeeping aside
// (sameScene). The scene is unsaved when it differs so from what was last
// saved or opened, however it got there.
#ifndef HOSTSIM_VIEW_VIEW_DOCUMENT_H
#define HOSTSIM_VIEW_VIEW_DOCUMENT_H

#include <stddef.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/host_types.h"
#include "hostsim/core/host.h"
#include "hostsim/files/instance_record.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/session/module_session.h"
#include "hostsim/user/viewport_user.h"
#include "hostsim/world/scene.h"

namespace hostsim {

// A bank's lasting name in the undo history: an undone removal makes the
// bank again as a new instance, so instance pointers cannot name it.
using BankId = int;

struct DocumentSnapshot {
    std::map<HostEnvelope, std::vector<KeyValue>> keys;    // every envelope's keys
    std::vector<std::pair<BankId, InstanceRecord>> banks;  // every live bank's record
    bool operator==(const DocumentSnapshot &o) const;
    bool operator!=(const DocumentSnapshot &o) const { return !(*this == o); }
};

// The same keys: times and values alike, in order.
bool sameKeys(const std::vector<KeyValue> &a, const std::vector<KeyValue> &b);
// The two are the same scene as a save writes it: the same keys, and the
// same banks with the same records once the bits the gizmo sets on every
// press are left out (bank_record.h, RECORD_BANK_PRESS_BITS), in whatever
// order the banks come.
bool sameScene(const DocumentSnapshot &a, const DocumentSnapshot &b);
// A bank's record without those bits; a record that is not this module's
// bank record, as it is.
InstanceRecord sceneContentOf(const InstanceRecord &record);

struct UndoStep {
    std::string what;  // what changed: "panel: label of slider 3 ...", "add bank", ...
    DocumentSnapshot before, after;
};

class ViewDocument {
public:
    // The session watches the module at `checking` (the window's is Plain).
    explicit ViewDocument(Checking checking = Checking::Plain);
    // Closes the session: the host quits before the module file closes.
    ~ViewDocument();
    ViewDocument(const ViewDocument &) = delete;
    ViewDocument &operator=(const ViewDocument &) = delete;

    // Opens the module and loads `scene`: a scene file, a rig (imported,
    // rig/rig_import.h), "demo" for the built-in face rig with its bank, or
    // "" for an empty scene, then merges each file of `merge` into it (as
    // "LoadItemsFrom FILE" does) and frames the view on what it holds. The
    // viewport is `width` x `height`. The session's host choices (set
    // before) say how the scene file loads. False with `error`.
    bool open(const std::string &module, const std::string &scene, int width, int height,
              std::string *error, const std::vector<std::string> &merge = {});

    Host &host() { return *host_; }
    ModuleSession &session() { return *session_; }
    Scene &scene() { return host_->scene(); }
    ViewportUser &viewportUser() { return *user_; }
    // The scene file saves go to: "" for demo and empty scenes, and for a
    // rig, which is never written over (its first save asks for a name).
    const std::string &path() const { return path_; }
    // The rig the scene was imported from, "" when it came from no rig.
    const std::string &rig() const { return rig_; }
    SceneEncoding encoding() const { return encoding_; }
    const std::string &server() const { return server_; }

    // Writes the scene (through every bank's `save`) to `path`, or to the
    // file it came from when `path` is empty, in the file's encoding (text
    // for a new file unless the name ends in ".bscene").
    bool save(const std::string &path, std::string *error);

    // A new bank (the host's "add" of a master handler instance), with
    // its gizmo; one undo step ("add bank").
    void *addBank(std::string *error);
    // Destroys `bank` (the host's "remove" of an instance); one undo step
    // ("remove bank"), which undo takes back by making the bank again from
    // its record. False for a bank that is not live.
    bool removeBank(void *bank);
    // Calls the master interface's options callback on `bank`: the module's
    // editing panel opens through the host's panel service. Returns what
    // options answered ("" for none).
    std::string editBank(void *bank, std::string *error);

    // ---- undo
    // The instance a bank id names now (null when the bank is not live),
    // and the id of a live instance (0 for none).
    void *bankOf(BankId id) const;
    BankId idOf(void *bank);
    DocumentSnapshot snapshot();
    void restore(const DocumentSnapshot &snapshot);
    // Records a step when `before` and the scene now are not the same scene
    // (sameScene); true when it did. The step is called `name`, or, when
    // that is empty, `action` and what changed in words (view_log.h,
    // changeText), e.g. panel: label of slider 3 "Smile" -> "Grin".
    bool commit(const std::string &action, DocumentSnapshot before, const std::string &name = "");
    bool undo();
    bool redo();
    const std::vector<UndoStep> &undoSteps() const { return undo_; }
    const std::vector<UndoStep> &redoSteps() const { return redo_; }

    // Unsaved changes: the scene is not the one last saved or opened
    // (sameScene), whichever steps and undos led there.
    bool modified() const { return modified_; }

private:
    std::unique_ptr<ModuleSession> session_;
    Host *host_;  // the session's
    std::unique_ptr<ViewportUser> user_;
    std::string path_;
    std::string rig_;
    SceneEncoding encoding_ = SceneEncoding::Text;
    std::string server_ = "plinq_Sliders";
    // The scene changed since: compares `now` with saved_.
    void noteState(const DocumentSnapshot &now);

    std::vector<UndoStep> undo_, redo_;
    DocumentSnapshot saved_;          // the scene as last saved or opened
    bool modified_ = false;           // the scene is not saved_
    std::map<BankId, void *> banks_;  // the live banks by id
    BankId nextId_ = 1;
};

}  // namespace hostsim

#endif
