#include "hostsim/view/view_file_actions.h"

#include "hostsim/rig/rig_import.h"
#include "hostsim/view/view_controller.h"

namespace hostsim {

namespace {

// Where the scene imported from a rig is offered to be saved: beside the
// rig, its name with ".scene" for the extension.
std::string sceneNameFor(const std::string &rig) {
    const size_t dot = rig.rfind('.');
    const size_t slash = rig.rfind('/');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? rig.substr(0, dot) : rig) + ".scene";
}

}  // namespace

bool ViewFileActions::save(std::string *error) {
    if (ctl_.document().path().empty()) {
        std::string path;
        if (!askPath(ViewModal::SAVE_AS, &path)) return false;
        return saveAs(path, error);
    }
    return saveAs("", error);
}

bool ViewFileActions::saveAs(const std::string &path, std::string *error) {
    ViewDocument &doc = ctl_.document();
    if (!doc.save(path, error)) return false;
    ctl_.clock().rangeSaved();
    ctl_.note("saved " + doc.path());
    return true;
}

bool ViewFileActions::openScene(const std::string &path, std::string *error) {
    // Read before anything is thrown away: a file that cannot be read
    // leaves the scene that is open as it is.
    SceneDocument check;
    if (!readSceneOrRig(path, &check, error)) return false;
    if (ctl_.openDocument(path, error)) return true;
    ctl_.note("open: " + *error);
    // The module refused the file: an empty scene, so the window stays usable.
    std::string again;
    ctl_.openDocument("", &again);
    return false;
}

void ViewFileActions::openAsking() {
    if (ctl_.modified() && !askToSave("opening another scene", CLOSE_CANCEL)) return;
    std::string path;
    if (!askPath(ViewModal::OPEN, &path)) return;
    std::string error;
    if (!openScene(path, &error)) failure("open", error);
}

void ViewFileActions::saveAsking() {
    std::string error;
    if (!save(&error) && !error.empty()) failure("save", error);
}

void ViewFileActions::saveAsAsking() {
    std::string path, error;
    if (askPath(ViewModal::SAVE_AS, &path) && !saveAs(path, &error)) failure("save", error);
}

void ViewFileActions::requestClose() {
    // A window closed under the question lets the changes go.
    if (!ctl_.modified() || askToSave("closing", CLOSE_DISCARD)) ctl_.stopRunning();
}

bool ViewFileActions::askToSave(const std::string &before, int whenGone) {
    ViewModal modal;
    modal.kind = ViewModal::CLOSE;
    modal.before = before;
    modal.cancelResult = whenGone;
    const int answer = dialogs_.run(modal);
    if (answer == CLOSE_CANCEL) return false;
    if (answer == CLOSE_SAVE) {
        std::string error;
        if (!save(&error)) {
            if (!error.empty()) failure("save", error);
            return false;  // not saved: everything stays
        }
    }
    return true;
}

bool ViewFileActions::askPath(ViewModal::Kind kind, std::string *path) {
    const ViewDocument &doc = ctl_.document();
    ViewModal modal;
    modal.kind = kind;
    modal.path = !doc.path().empty()       ? doc.path()
                 : kind == ViewModal::OPEN ? ""
                 : !doc.rig().empty()      ? sceneNameFor(doc.rig())
                                           : "untitled.scene";
    if (dialogs_.run(modal) != 1) return false;
    *path = utf8ToLatin1(modal.path);
    return !path->empty();
}

void ViewFileActions::failure(const std::string &what, const std::string &error) {
    ctl_.note(what + ": " + error);
    // A failed open or save is told in a box the person must answer, not
    // only in the log.
    MessageRecord box;
    box.kind = "error";
    box.line1 = "Could not " + what + " the scene.";
    box.line2 = error;
    ViewModal modal;
    modal.kind = ViewModal::MESSAGE;
    modal.message = box;
    modal.cancelResult = 1;
    dialogs_.run(modal);
}

}  // namespace hostsim
