// The module's editing panel as a modal dialog a person uses: every control
// the host's panel service made, at the position and size the service gives
// it, working with the mouse and the keyboard. A change the person makes is
// what the scripted user's action does: the control's value is set, then its
// event callback runs (through the panel service's fireEvent), once the
// person lets go of the widget (a typed text when the field is left or
// Enter is pressed, a colour when the picker is let go).
#ifndef HOSTSIM_VIEW_VIEW_PANEL_DIALOG_H
#define HOSTSIM_VIEW_VIEW_PANEL_DIALOG_H

#include <map>
#include <string>
#include <vector>

namespace hostsim {

class ViewController;
class ViewWidgets;
struct ViewModal;
struct ControlState;

class ViewPanelDialog {
public:
    ViewPanelDialog(ViewController &controller, ViewWidgets &widgets);
    ViewPanelDialog(const ViewPanelDialog &) = delete;
    ViewPanelDialog &operator=(const ViewPanelDialog &) = delete;

    // A panel opens or has closed: nothing typed, nothing changed.
    void reset();
    // The panel's controls with OK and Cancel, inside the dialog's window.
    void draw(ViewModal &modal);
    // After the frame: the controls the person changed are told to the
    // module once no widget is held any more.
    void flush();

private:
    void drawControl(ControlState &control, float originX, float originY);
    void changed(ControlState &control);

    ViewController &ctl_;
    ViewWidgets &widgets_;
    std::vector<ControlState *> changedControls_;
    std::map<const ControlState *, std::string> editText_;  // text being typed
    const ControlState *typing_ = nullptr;                  // the text field being typed in
};

}  // namespace hostsim

#endif
