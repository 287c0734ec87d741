// The module's editing panel as a modal dialog a person uses: every control
// the host's panel service made, at the position and size the service gives
// it, working with the mouse and the keyboard. A change the person makes is
// what the scripted user's action does: the control's value is set, then its
// event callback runs (through the panel service's fireEvent), once the
// person lets go of the widget: a typed text or number when the field
// loses the keyboard (Tab, a click elsewhere, Enter), a colour when its
// field or the picker is let go. Escape while typing takes the field back
// to its value; the next Escape is the dialog's Cancel. The panel edits in
// place, so Cancel keeps what was applied.
#ifndef HOSTSIM_VIEW_VIEW_PANEL_DIALOG_H
#define HOSTSIM_VIEW_VIEW_PANEL_DIALOG_H

#include <map>
#include <string>
#include <vector>

struct ImFont;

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

    // The window's scale (window pixels per panel pixel): every position,
    // size and chip is that many times larger, and the controls' text is
    // drawn in `font` (null: the window's font), whose size is the panel's
    // measuring size times the scale.
    void setLook(float scale, ImFont *font);
    // A panel opens or has closed: nothing typed, nothing changed.
    void reset();
    // The panel's controls with OK and Cancel, inside the dialog's window.
    void draw(ViewModal &modal);
    // After the frame: the controls the person changed are told to the
    // module once no widget is held any more.
    void flush();

    // A field holds the person's typing (or a drag of a colour component)
    // that is not yet applied.
    bool typing() const;
    // Escape while typing: the field goes back to its value from before the
    // typing once it lets go, and nothing goes to the module.
    void revertTyping();

private:
    // What a field holds while it has the keyboard or the pointer, apart
    // from the control's value until the field lets go.
    struct Field {
        bool held = false;       // active at its last drawing
        bool reverted = false;   // Escape came while it was held
        std::string text;        // EditControl
        double real = 0;         // FloatControl
        int rgb[3] = {0, 0, 0};  // MiniRGBControl
    };

    void drawControl(ControlState &control, const std::string &name, float originX, float originY);
    // The widget of each kind of control, at the cursor (`name`: the
    // control's name among the frame's widgets; w, h: the list's area).
    void drawText(ControlState &control);
    void drawNumber(ControlState &control);
    void drawColour(ControlState &control);
    void drawChoice(ControlState &control, const std::string &name);
    void drawRows(ControlState &control, const std::string &name, float w, float h);
    void drawChannelTree(ControlState &control, const std::string &name, float w, float h);
    // After a field's widget: true when the field let go of a typing that
    // is to be applied.
    static bool letGo(Field &field);
    void apply(ControlState &control);
    void changed(ControlState &control);

    ViewController &ctl_;
    ViewWidgets &widgets_;
    float scale_ = 1;
    ImFont *font_ = nullptr;
    std::vector<ControlState *> changedControls_;
    std::map<const ControlState *, Field> fields_;
};

// The height a list or channel browser is drawn with, panel pixels: its own,
// or less where the module placed another live control within it, below
// its heading and across its width (the bank's Move Up row overlaps the
// list's last pixels). The list then ends where that control begins and
// scrolls, rather than lie under it.
int panelListRoom(const ControlState &list);

}  // namespace hostsim

#endif
