/*
 * Carries out undo, redo and the bank commands on the controller's document, puts the outcome into
 * a note and ends in changed(). Removing and editing take the current bank and, when there is
 * none, return after a note without that refresh.
 */
#include "hostsim/view/view_undo.h"

#include "hostsim/core/host.h"
#include "hostsim/view/view_controller.h"
#include "hostsim/view/view_log.h"
#include "hostsim/world/instances.h"

namespace hostsim {

void ViewUndo::changed() {
    ctl_.repaint();
    ctl_.collectLog();
}

void ViewUndo::undo() {
    ViewDocument &doc = ctl_.document();
    // A step undone becomes the last redo step, so its text is read from that list.
    if (doc.undo())
        ctl_.note("undo: " + doc.redoSteps().back().what);
    else
        ctl_.note("nothing to undo");
    changed();
}

void ViewUndo::redo() {
    ViewDocument &doc = ctl_.document();
    if (doc.redo()) ctl_.note("redo: " + doc.undoSteps().back().what);
    changed();
}

void ViewUndo::addBank() {
    ViewDocument &doc = ctl_.document();
    std::string error;
    if (void *bank = doc.addBank(&error)) {
        ctl_.setPickedBank(bank);
        ctl_.note("added a bank: " + doc.host().instances().describe(bank) +
                  " (Ctrl+Z removes it)");
    } else {
        ctl_.note("add bank: " + error);
    }
    changed();
}

void ViewUndo::removeBank() {
    void *bank = ctl_.currentBank();
    if (!bank) {
        ctl_.note("no bank to remove");
        return;
    }
    ViewDocument &doc = ctl_.document();
    // Described while the bank is still in the scene; the note needs the name after the removal.
    const std::string name = doc.host().instances().describe(bank);
    if (doc.removeBank(bank)) {
        ctl_.setPickedBank(nullptr);
        ctl_.note("removed the bank " + name + " (Ctrl+Z brings it back)");
    }
    changed();
}

void ViewUndo::editBank() {
    void *bank = ctl_.currentBank();
    if (!bank) {
        ctl_.note("no bank to edit: add one first (B)");
        return;
    }
    ViewDocument &doc = ctl_.document();
    std::string error;
    // Compared after the panel closes: 4 steps before and 5 after means the edit was recorded.
    const size_t steps = doc.undoSteps().size();
    // Clears an earlier panel's answer, so that one of 0 or more below belongs to this edit.
    dialogs_.forgetPanelAnswer();
    doc.editBank(bank, &error);
    if (!error.empty())
        ctl_.note("panel: " + error);
    else if (dialogs_.panelAnswer() >= 0)
        ctl_.note(panelCloseText(dialogs_.panelAnswer() == 1, doc.undoSteps().size() > steps));
    changed();
}

}  // namespace hostsim
