// The interactive host window's display: Dear ImGui over the controller.
//
// The window shows the viewport as `hostsim render` paints it (the scene
// layer of grid and item markers under every bank's gizmo), a menu bar, a
// timeline with the scrub bar, and a log of what the module did. The UI
// is Dear ImGui, which needs no display; a frontend (view_input.h) brings
// the input and shows the frames: the SDL window (view_window.cpp) or a
// test's script.
//
// This layer only draws and turns a person's input into the controller's
// intents (view_controller.h): a press in the viewport, a menu item, a key.
// No intent is carried out while a UI frame is being built: what the person
// did is noted and carried out after the frame, where a module call may
// open a dialog. The controller hands each dialog back here
// (runDialog), and the UI runs a modal loop, pulling input from the
// frontend and drawing frames, until the person answers it. Its parts of
// their own: the platform backend that feeds Dear ImGui the input
// (view_imgui_platform.h), the modal loop (view_dialog_loop.h), the
// dialogs (view_dialog_widgets.h) with the bank's panel
// (view_panel_dialog.h), the timeline (view_timeline_widget.h) and the
// graph editor pane (view_graph_widget.h).
#ifndef HOSTSIM_VIEW_VIEW_UI_H
#define HOSTSIM_VIEW_VIEW_UI_H

#include <functional>
#include <string>
#include <vector>

#include "hostsim/view/view_controller.h"
#include "hostsim/view/view_dialog_loop.h"
#include "hostsim/view/view_dialog_widgets.h"
#include "hostsim/view/view_graph_widget.h"
#include "hostsim/view/view_imgui_platform.h"
#include "hostsim/view/view_input.h"
#include "hostsim/view/view_panel_dialog.h"
#include "hostsim/view/view_timeline_widget.h"
#include "hostsim/view/view_widgets.h"

struct ImGuiContext;
struct ImDrawData;

namespace hostsim {

class ViewUi : private ViewShell, private ViewDialogLoop::Frames {
public:
    explicit ViewUi(ViewFrontend &frontend);
    ~ViewUi() override;
    ViewUi(const ViewUi &) = delete;
    ViewUi &operator=(const ViewUi &) = delete;

    // Opens the module and the scene and draws the first frame. False with
    // `error`; the window is then not usable.
    bool open(const ViewOptions &options, std::string *error);

    // Runs until the window is closed (a confirmed close, or the frontend
    // has no more input). Returns the exit status: 0.
    int run();
    // One input: carried out and a frame shown. False once the window
    // has closed.
    bool handle(const ViewInput &input);

    // The application under the display: what is shown and what can be done.
    ViewController &controller() { return ctl_; }

    // ---- what the display shows
    ImDrawData *drawData() const;
    int windowWidth() const { return width_; }
    int windowHeight() const { return height_; }
    // Window pixels per module pixel (ViewOptions::scale, kept to 0.5 to 4).
    float scale() const { return scale_; }
    // The rectangle of a named widget in the last frame ("menu/File",
    // "timeline/scrub", "panel/OK", "panel/Add Channel", "panel/All
    // Channels/Face/MorphGroup/Smile", "panel/Selected Channels/row 0",
    // "message/OK", ...). False when the last frame had none.
    bool widget(const std::string &name, ViewRect *rect) const { return widgets_.find(name, rect); }
    std::vector<std::string> widgetNames() const { return widgets_.names(); }
    // The graph editor pane's model as the last frame drew it; null when
    // the pane was closed.
    const GraphModel *graphModel() const { return graph_.model(); }
    // The tooltip the last frame showed over a bank's handle; "" for none.
    const std::string &bankTip() const { return bankTip_; }

    // The bar between the viewport and the log, pixels.
    static constexpr float SPLITTER_PX = 6;

private:
    // ViewShell: what the controller asks of the display.
    double now() override { return frontend_.now(); }
    void runDialog(ViewModal &modal) override { dialogLoop_.run(modal); }
    void dialogClosed() override { settle(); }
    void setCursor(ViewCursor cursor) override { frontend_.setCursor(cursor); }

    // ViewDialogLoop::Frames: what the modal loop runs.
    void apply(const ViewInput &input) override;
    void frame() override;
    void runPending() override;
    void settle() override;  // frames until a new layout has been shown

    void setUpUi();
    void layout();
    void present();
    // Where a pointer press or release goes: true when the viewport takes
    // it (the controller's press, drag and release), false for the UI.
    bool viewportTakes(const ViewInput &input) const;
    void shortcut(int key, int mods);
    void later(std::function<void()> action) { widgets_.later(std::move(action)); }
    void track(const std::string &name) { widgets_.track(name); }
    static void tip(const char *text) { ViewWidgets::tip(text); }

    // The UI, built in frame().
    void drawMenuBar();
    void drawBottom();                         // the splitter, the timeline and the log
    void drawBankTip(const std::string &tip);  // over the bank handle under the pointer

    ViewFrontend &frontend_;
    ViewController ctl_{*this};
    ViewWidgets widgets_;
    ViewPanelDialog panel_{ctl_, widgets_};
    ViewTimelineWidget timeline_{ctl_, widgets_};
    ViewGraphWidget graph_{ctl_, widgets_};
    ViewDialogWidgets dialogs_{ctl_, panel_, widgets_};
    ViewDialogLoop dialogLoop_{frontend_, ctl_, panel_, dialogs_, *this};
    ViewImGuiPlatform platform_;
    std::string bankTip_;
    ImGuiContext *imgui_ = nullptr;
    int width_ = 1280, height_ = 800;
    float menuHeight_ = 0, bottomHeight_ = 0;
    bool uiWantsMouse_ = false;
    bool closePopups_ = false;  // Escape without a dialog: menus close at the next frame

    float logHeight_ = -1;  // pixels the person gave the log; -1: five lines
    float scale_ = 1;
};

}  // namespace hostsim

#endif
