// The window's open dialogs, outermost first. A dialog opened from inside
// a module call (the bank's panel, a message box) or by the window itself
// (a file name, the close question) is pushed here and handed to the
// controller's shell (ViewShell::runDialog), which shows it until someone
// answers the innermost one (answer, answerWithKey).
#ifndef HOSTSIM_VIEW_VIEW_DIALOG_STACK_H
#define HOSTSIM_VIEW_VIEW_DIALOG_STACK_H

#include <string>
#include <vector>

#include "hostsim/view/view_modal.h"

namespace hostsim {

class ViewController;

class ViewDialogStack {
public:
    explicit ViewDialogStack(ViewController &ctl) : ctl_(ctl) {}
    ViewDialogStack(const ViewDialogStack &) = delete;
    ViewDialogStack &operator=(const ViewDialogStack &) = delete;

    // Shows `modal` until it is answered; returns its answer. A drag under
    // way ends and playback stops first: a dialog holds the pointer.
    int run(ViewModal &modal);
    // The panel service's user: the module's panel as a dialog.
    int runPanel(PanelState &panel);
    // The message service's asker: a message box. After the window is gone
    // it cannot be shown: OK, as a host with no one at it answers.
    int ask(const MessageRecord &message);

    // Answers the innermost dialog; nothing when none is open.
    void answer(int result);
    // Escape (its Cancel) or Enter (its default button); false when the
    // key does not answer it (Enter in a file dialog with no name).
    bool answerWithKey(int key);

    const std::vector<ViewModal *> &open() const { return modals_; }
    std::vector<std::string> kinds() const;  // ViewModal::kindName of each
    // How the last panel closed: 1 OK, 0 Cancel; -1 after forgetPanelAnswer.
    int panelAnswer() const { return panelAnswer_; }
    void forgetPanelAnswer() { panelAnswer_ = -1; }

private:
    ViewController &ctl_;
    std::vector<ViewModal *> modals_;
    int serial_ = 0;
    int panelAnswer_ = -1;
};

}  // namespace hostsim

#endif
