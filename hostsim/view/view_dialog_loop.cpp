#include "hostsim/view/view_dialog_loop.h"

#include <imgui.h>

#include "hostsim/view/view_controller.h"
#include "hostsim/view/view_dialog_widgets.h"
#include "hostsim/view/view_panel_dialog.h"

namespace hostsim {

void ViewDialogLoop::run(ViewModal &modal) {
    if (modal.kind == ViewModal::PANEL) panel_.reset();
    frames_.settle();
    while (!modal.done) {
        ViewInput input;
        const ViewFrontend::Wait w = frontend_.waitInput(&input, -1);
        if (w == ViewFrontend::CLOSED) {
            // The window is gone: the dialog is answered as cancelled and
            // the window closes once the module has its answer.
            modal.result = modal.cancelResult;
            ctl_.stopRunning();
            break;
        }
        if (w == ViewFrontend::TIMEOUT) continue;
        if (input.kind == ViewInput::CLOSE_REQUEST) {
            // Closing the window while a dialog is up cancels the dialog.
            ctl_.answerDialog(modal.cancelResult);
            break;
        }
        frames_.apply(input);
        frames_.frame();
        frames_.runPending();
        if (!modal.done) frames_.settle();
    }
    if (modal.kind == ViewModal::PANEL) panel_.reset();
}

void ViewDialogLoop::key(int key) {
    const bool enter = key == VIEW_KEY_ENTER || key == VIEW_KEY_KEYPAD_ENTER;
    if (key != VIEW_KEY_ESCAPE && !enter) return;
    // A list or colour picker open in the dialog takes the key first.
    if (dialogs_.innerPopupOpen()) {
        dialogs_.closeInnerPopup();
        return;
    }
    // Enter in a text field ends the typing; the next Enter is the dialog's.
    // The file dialog's name field takes Enter as its Open or Save itself.
    if (enter && ImGui::GetIO().WantTextInput) return;
    // Escape while typing in the panel takes the field back to its value
    // (the UI library drops the typing and the field lets go); the next
    // Escape is the panel's Cancel.
    if (!enter && ctl_.modals().back()->kind == ViewModal::PANEL && panel_.typing()) {
        panel_.revertTyping();
        return;
    }
    ctl_.answerDialogWithKey(key);
}

}  // namespace hostsim
