// What the files of the view session share and nobody else needs.
#ifndef HOSTSIM_VIEW_VIEW_SESSION_INTERNAL_H
#define HOSTSIM_VIEW_VIEW_SESSION_INTERNAL_H

#include <string>

#include "hostsim/core/messages.h"
#include "hostsim/view/view_session.h"

namespace hostsim {

// Close-question answers.
enum { CLOSE_CANCEL = 0, CLOSE_SAVE = 1, CLOSE_DISCARD = 2 };

// A modal dialog the session is running a loop for.
struct ViewSession::Modal {
    enum Kind { PANEL, MESSAGE, OPEN, SAVE_AS, CLOSE };
    Kind kind = MESSAGE;
    PanelState *panel = nullptr;  // PANEL
    MessageRecord message;        // MESSAGE
    std::string path;             // OPEN, SAVE_AS: the name typed (UTF-8)
    std::string problem;          // OPEN, SAVE_AS: why the last try failed
    int result = 0;               // what the dialog answered
    int cancelResult = 0;         // what it answers when the session ends under it
    bool done = false;
    int serial = 0;  // tells apart the ImGui popups of nested dialogs

    // Escape answers Cancel (a message with OK alone: OK); Enter answers
    // the default button: OK, Open, Save, or Save for the close question.
    int escapeResult() const {
        if (kind == MESSAGE) return cancelResult;
        return kind == CLOSE ? CLOSE_CANCEL : 0;
    }
    int defaultResult() const { return kind == CLOSE ? CLOSE_SAVE : 1; }
};

// The module's texts are 8-bit Latin-1 (0xB0 is the degree sign); the UI
// library takes UTF-8.
std::string latin1ToUtf8(const std::string &text);
// Characters beyond Latin-1 become '?'.
std::string utf8ToLatin1(const std::string &text);

}  // namespace hostsim

#endif
