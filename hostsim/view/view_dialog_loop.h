// The modal loop of the window's UI: a dialog the controller opened from
// inside an intent (ViewShell::runDialog) is shown by pulling input from
// the frontend and building frames until the person answers it, the
// window is closed under it (the dialog answers as cancelled), or the
// frontend has no more input. Escape and Enter answer the innermost dialog
// here, after a list or picker open in it and a field being typed in
// have taken them.
#ifndef HOSTSIM_VIEW_VIEW_DIALOG_LOOP_H
#define HOSTSIM_VIEW_VIEW_DIALOG_LOOP_H

namespace hostsim {

class ViewController;
class ViewDialogWidgets;
class ViewFrontend;
class ViewPanelDialog;
struct ViewInput;
struct ViewModal;

class ViewDialogLoop {
public:
    // What the loop asks of the UI it runs in.
    class Frames {
    public:
        virtual ~Frames() = default;
        virtual void apply(const ViewInput &input) = 0;  // one input into the UI
        virtual void frame() = 0;                        // one UI frame built
        virtual void runPending() = 0;  // what the person asked for in it, carried out
        virtual void settle() = 0;      // frames until what changed is shown
    };

    ViewDialogLoop(ViewFrontend &frontend, ViewController &ctl, ViewPanelDialog &panel,
                   ViewDialogWidgets &dialogs, Frames &frames)
        : frontend_(frontend), ctl_(ctl), panel_(panel), dialogs_(dialogs), frames_(frames) {}
    ViewDialogLoop(const ViewDialogLoop &) = delete;
    ViewDialogLoop &operator=(const ViewDialogLoop &) = delete;

    // Shows `modal`, the innermost dialog, until it is answered.
    void run(ViewModal &modal);
    // A key pressed while a dialog is open: Escape and Enter in the
    // innermost dialog; other keys are the widgets'.
    void key(int key);

private:
    ViewFrontend &frontend_;
    ViewController &ctl_;
    ViewPanelDialog &panel_;
    ViewDialogWidgets &dialogs_;
    Frames &frames_;
};

}  // namespace hostsim

#endif
