// The window's steps back and forth: undo and redo of the document's
// history (view_document.h), and the bank edits that make one step each:
// adding a bank, removing the current one, its editing panel.
#ifndef HOSTSIM_VIEW_VIEW_UNDO_H
#define HOSTSIM_VIEW_VIEW_UNDO_H

namespace hostsim {

class ViewController;
class ViewDialogStack;

class ViewUndo {
public:
    ViewUndo(ViewController &ctl, ViewDialogStack &dialogs) : ctl_(ctl), dialogs_(dialogs) {}
    ViewUndo(const ViewUndo &) = delete;
    ViewUndo &operator=(const ViewUndo &) = delete;

    void undo();
    void redo();
    void addBank();     // one undo step
    void removeBank();  // the current bank; one undo step
    void editBank();    // the editing panel of the current bank (a dialog)

private:
    void changed();  // the picture is stale and the log takes in what happened

    ViewController &ctl_;
    ViewDialogStack &dialogs_;
};

}  // namespace hostsim

#endif
