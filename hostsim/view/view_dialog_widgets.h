// The window's open dialogs as Dear ImGui popups, each inside the one
// under it, outermost first, centred on the window: the bank's panel
// (view_panel_dialog.h) and the host's own dialogs, the message box, the
// file name prompt with its folder list, and the close question. A button
// answers its dialog (ViewModal::answer); the modal loop
// (view_dialog_loop.h) waits for that.
#ifndef HOSTSIM_VIEW_VIEW_DIALOG_WIDGETS_H
#define HOSTSIM_VIEW_VIEW_DIALOG_WIDGETS_H

#include <stddef.h>

namespace hostsim {

class ViewController;
class ViewPanelDialog;
class ViewWidgets;
struct ViewModal;

class ViewDialogWidgets {
public:
    ViewDialogWidgets(ViewController &ctl, ViewPanelDialog &panel, ViewWidgets &widgets)
        : ctl_(ctl), panel_(panel), widgets_(widgets) {}
    ViewDialogWidgets(const ViewDialogWidgets &) = delete;
    ViewDialogWidgets &operator=(const ViewDialogWidgets &) = delete;

    // Window pixels per module pixel: the buttons' widths.
    void setScale(float scale) { scale_ = scale; }
    // Every open dialog, in a window `width` by `height` pixels.
    void draw(int width, int height);

    // A list or colour picker was open in the innermost dialog at the last
    // frame: Escape and Enter close it first.
    bool innerPopupOpen() const { return innerPopup_; }
    // ... and this closes it at the next frame.
    void closeInnerPopup() { closeInnerPopup_ = true; }

private:
    void drawModal(size_t depth, int width, int height);
    void drawMessage(ViewModal &modal);
    void drawPathPrompt(ViewModal &modal);
    void drawCloseQuestion(ViewModal &modal);

    ViewController &ctl_;
    ViewPanelDialog &panel_;
    ViewWidgets &widgets_;
    float scale_ = 1;
    bool innerPopup_ = false;       // a list or picker is open in the innermost dialog
    bool closeInnerPopup_ = false;  // Escape or Enter closes it at the next frame
};

}  // namespace hostsim

#endif
