// A dialog of the interactive window as data: which dialog it is, what it
// asks and, once answered, the answer. The controller keeps the open ones
// on a stack (view_dialog_stack.h); the UI draws them and answers them.
#ifndef HOSTSIM_VIEW_VIEW_MODAL_H
#define HOSTSIM_VIEW_VIEW_MODAL_H

#include <string>

#include "hostsim/core/messages.h"

namespace hostsim {

struct PanelState;

// Close-question answers.
enum { CLOSE_CANCEL = 0, CLOSE_SAVE = 1, CLOSE_DISCARD = 2 };

// A dialog that is open: what it asks and, once answered, the answer.
struct ViewModal {
    enum Kind { PANEL, MESSAGE, OPEN, SAVE_AS, CLOSE };
    Kind kind = MESSAGE;
    PanelState *panel = nullptr;     // PANEL: the module's panel, its controls' values
    MessageRecord message;           // MESSAGE
    std::string path;                // OPEN, SAVE_AS: the name typed (UTF-8)
    std::string problem;             // OPEN, SAVE_AS: why the last try failed
    std::string before = "closing";  // CLOSE: what it asks to save before
    int result = 0;                  // what the dialog answered
    int cancelResult = 0;            // what it answers when the window closes under it
    bool done = false;
    int serial = 0;  // tells nested dialogs apart

    void answer(int answered) {
        result = answered;
        done = true;
    }
    // Escape answers Cancel (a message with OK alone: OK); Enter answers
    // the default button: OK, Open, Save, or Save for the close question.
    int escapeResult() const {
        if (kind == MESSAGE) return cancelResult;
        return kind == CLOSE ? CLOSE_CANCEL : 0;
    }
    int defaultResult() const { return kind == CLOSE ? CLOSE_SAVE : 1; }
    // "panel", "message", "open", "save as", "close".
    const char *kindName() const;
};

}  // namespace hostsim

#endif
