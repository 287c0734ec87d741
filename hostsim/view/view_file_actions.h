// The window's files: saving the scene to the file it came from or to
// another, opening another scene file or rig, and the questions on the way
// (a file name, whether to save the changes first, a box for a failure).
// Closing the window belongs here too: it asks to save first.
#ifndef HOSTSIM_VIEW_VIEW_FILE_ACTIONS_H
#define HOSTSIM_VIEW_VIEW_FILE_ACTIONS_H

#include <string>

#include "hostsim/view/view_modal.h"

namespace hostsim {

class ViewController;
class ViewDialogStack;

class ViewFileActions {
public:
    ViewFileActions(ViewController &ctl, ViewDialogStack &dialogs) : ctl_(ctl), dialogs_(dialogs) {}
    ViewFileActions(const ViewFileActions &) = delete;
    ViewFileActions &operator=(const ViewFileActions &) = delete;

    bool save(std::string *error);  // to the file it came from; asks for a name when none
    bool saveAs(const std::string &path, std::string *error);
    bool openScene(const std::string &path, std::string *error);
    // The same, asking for the file first; a failure is an error box.
    // With unsaved changes Open asks first whether to save them (the close
    // question): Cancel, or a save that fails, keeps everything as it is.
    void openAsking();
    void saveAsking();
    void saveAsAsking();
    // Closing: at once without unsaved changes, else after the close question.
    void requestClose();

private:
    bool askPath(ViewModal::Kind kind, std::string *path);
    // The close question before `before` ("closing", ...): true when the
    // changes were saved or let go, false when the person cancelled or the
    // save failed. `whenGone` answers it when the window closes under it.
    bool askToSave(const std::string &before, int whenGone);
    // A failed open or save, told in the log and in a box.
    void failure(const std::string &what, const std::string &error);

    ViewController &ctl_;
    ViewDialogStack &dialogs_;
};

}  // namespace hostsim

#endif
