/*
 * Runs dialogs as nested blocking calls: run() keeps a pointer to the caller's modal on the stack
 * while the shell shows it, then returns its result. Answers from code or keys go to the back of
 * that stack, the innermost dialog.
 */
#include "hostsim/view/view_dialog_stack.h"

#include "hostsim/view/view_controller.h"

namespace hostsim {

const char *ViewModal::kindName() const {
    // Indexed by kind, so the order must follow ViewModal's enumerators.
    static const char *const names[] = {"panel", "message", "open", "save as", "close"};
    return names[kind];
}

int ViewDialogStack::run(ViewModal &modal) {
    modal.serial = ++serial_;
    // A dialog holds the pointer: a drag under way ends here.
    if (ctl_.pressing()) ctl_.release(0, 0);
    ctl_.setPlaying(false);
    modals_.push_back(&modal);
    ctl_.shell().runDialog(modal);
    // Nested runs return first, so the back is this modal again; the pointer must go before the
    // caller's object does.
    modals_.pop_back();
    ctl_.repaint();
    if (ctl_.running()) ctl_.shell().dialogClosed();
    return modal.result;
}

int ViewDialogStack::runPanel(PanelState &panel) {
    ViewModal modal;
    modal.kind = ViewModal::PANEL;
    modal.panel = &panel;
    const int answer = run(modal);
    // Stored once run() returns, so after nested panels the outer one's answer remains.
    panelAnswer_ = answer;
    return answer;
}

int ViewDialogStack::ask(const MessageRecord &message) {
    if (!ctl_.running()) return 1;
    ViewModal modal;
    modal.kind = ViewModal::MESSAGE;
    modal.message = message;
    // Cancelling an okCancel box gives 0; every other kind gives 1.
    modal.cancelResult = message.kind == "okCancel" ? 0 : 1;
    return run(modal);
}

void ViewDialogStack::answer(int result) {
    if (modals_.empty()) return;
    modals_.back()->answer(result);
}

bool ViewDialogStack::answerWithKey(int key) {
    if (modals_.empty()) return false;
    const ViewModal &m = *modals_.back();
    if (key == VIEW_KEY_ESCAPE) {
        answer(m.escapeResult());
        return true;
    }
    if (key != VIEW_KEY_ENTER && key != VIEW_KEY_KEYPAD_ENTER) return false;
    if ((m.kind == ViewModal::OPEN || m.kind == ViewModal::SAVE_AS) && m.path.empty()) return false;
    answer(m.defaultResult());
    return true;
}

std::vector<std::string> ViewDialogStack::kinds() const {
    std::vector<std::string> kinds;
    for (const ViewModal *m : modals_) kinds.push_back(m->kindName());
    return kinds;
}

}  // namespace hostsim
