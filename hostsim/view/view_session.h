// The interactive host window's logic, without a windowing system: a
// person's input in, frames out.
//
// The window shows the viewport as `hostsim render` paints it (the scene
// layer of grid and item markers under every bank's gizmo), a menu bar, a
// timeline with the scrub bar, and a log of what the module did. The UI
// is Dear ImGui, which needs no display; a frontend (view_input.h) brings
// the input and shows the frames: the SDL window (view_window.cpp) or a
// test's script.
//
// Pointer presses in the viewport go to the gizmo through the host's
// pointer driver, exactly as `hostsim drag` sends them. The bank's editing
// panel opens through the master interface's options callback, and the
// host's panel service hands the blocking open to this session as the
// user at the panel: it runs a modal loop (pulling input from the frontend
// and drawing frames) until the person presses OK or Cancel, the way a
// host's modal dialog does. The module's message dialogs are modal boxes
// the same way. No module function is called while a UI frame is being
// built: the UI notes what the person did and the session carries it out
// after the frame, where a module call may open a modal loop of its own.
#ifndef HOSTSIM_VIEW_VIEW_SESSION_H
#define HOSTSIM_VIEW_VIEW_SESSION_H

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "hostsim/core/messages.h"
#include "hostsim/picture/draw_recorder.h"
#include "hostsim/picture/rasterizer.h"
#include "hostsim/view/view_document.h"
#include "hostsim/view/view_input.h"
#include "hostsim/view/view_log.h"

struct ImGuiContext;
struct ImDrawData;

namespace hostsim {

class PointerDriver;
struct PanelState;
struct ControlState;

struct ViewOptions {
    std::string scene;               // a scene file, "demo", or "" for an empty scene
    std::string module;              // the module file
    int width = 1280, height = 800;  // the window, pixels
    float scale = 1;                 // fonts and widgets; 2 for a HiDPI screen
};

// A rectangle in window pixels.
struct ViewRect {
    float x = 0, y = 0, w = 0, h = 0;
    int centreX() const { return static_cast<int>(x + w / 2); }
    int centreY() const { return static_cast<int>(y + h / 2); }
    bool contains(float px, float py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
};

class ViewSession {
public:
    explicit ViewSession(ViewFrontend &frontend);
    ~ViewSession();
    ViewSession(const ViewSession &) = delete;
    ViewSession &operator=(const ViewSession &) = delete;

    // Opens the module and the scene and draws the first frame. False with
    // `error`; the session is then not usable.
    bool open(const ViewOptions &options, std::string *error);

    // Runs until the window is closed (a confirmed close, or the frontend
    // has no more input). Returns the exit status: 0.
    int run();
    // One input: carried out and a frame shown. False once the session
    // has ended.
    bool handle(const ViewInput &input);
    bool running() const { return running_; }

    // ---- what the person can do (the menus and keys call these)
    bool save(std::string *error);  // to the file it came from; asks for a name when none
    bool saveAs(const std::string &path, std::string *error);
    bool openScene(const std::string &path, std::string *error);
    void undo();
    void redo();
    void addBank();     // one undo step
    void removeBank();  // the current bank; one undo step
    void editBank();    // the editing panel of the current bank
    void stepFrame(int delta);
    void goToStart();         // the scene's start frame
    void goToEnd();           // the scene's end frame
    void goToKey(bool last);  // the first or last key the timeline shows
    void setPlaying(bool playing);
    void requestClose();

    // ---- what is shown
    ViewDocument &document() { return *doc_; }
    const Image &viewportImage();                        // painted when stale
    int viewportSerial() const { return imageSerial_; }  // changes with every repaint
    ViewRect viewportRect() const { return viewport_; }
    ImDrawData *drawData() const;
    int windowWidth() const { return width_; }
    int windowHeight() const { return height_; }
    std::string title() const;
    const std::vector<std::string> &log() const { return log_; }
    // Also hands every log line to `sink` as it is noted (the window prints
    // them on its standard output).
    void setLogSink(std::function<void(const std::string &)> sink) { logSink_ = std::move(sink); }
    bool playing() const { return playing_; }
    // The rectangle of a named widget in the last frame ("menu/File",
    // "timeline/scrub", "panel/OK", "panel/Add Channel", "panel/All
    // Channels/Face/MorphGroup/Smile", "panel/Selected Channels/row 0",
    // "message/OK", ...). False when the last frame had none.
    bool widget(const std::string &name, ViewRect *rect) const;
    std::vector<std::string> widgetNames() const;
    // Where handle `index` of `bank` is, in window pixels.
    bool handleAt(void *bank, int index, int *x, int *y) const;
    // The bank the timeline and the panel key work on: the last one pressed,
    // else the first.
    void *currentBank() const;
    // The open modal dialogs, outermost first: "panel", "message", "open",
    // "save as", "close".
    std::vector<std::string> modalKinds() const;

    // Layout constants of the window.
    static constexpr float FONT_PX = 15;     // the UI font at scale 1
    static constexpr float SPLITTER_PX = 6;  // the bar between viewport and log

private:
    struct Modal;
    void setUpUi();
    void layout();
    void frame();
    void present();
    void settle();  // frames until a new layout has been shown
    void apply(const ViewInput &input);
    void shortcut(int key, int mods);
    void dialogKey(int key);  // Escape and Enter in the innermost dialog
    void runPending();
    void later(std::function<void()> action) { pending_.push_back(std::move(action)); }
    int runModal(Modal &modal);
    int ask(const MessageRecord &message);
    int runPanel(PanelState &panel);
    void installUser();
    void collectLog();
    void note(const std::string &line);
    // A failed open or save: a log line and an error box.
    void failure(const std::string &what, const std::string &error);
    void tickPlayback();
    void setTime(int frame);
    void keyRange(int *firstFrame, int *lastFrame);
    void pointerPress(int x, int y);
    void pointerMotion(int x, int y);
    void pointerRelease(int x, int y);
    void updateCursor(int x, int y);
    bool askPath(const std::string &kind, std::string *path);
    bool replaceDocument(const std::string &scene, std::string *error);

    // The UI, built in frame() (view_ui.cpp and view_panel.cpp).
    void drawMenuBar();
    void drawTimeline();
    void drawModal(size_t depth);
    void drawPanel(Modal &modal);
    void drawControl(ControlState &control, float originX, float originY);
    void drawMessage(Modal &modal);
    void drawPathPrompt(Modal &modal);
    void drawCloseQuestion(Modal &modal);
    void track(const std::string &name);
    void changed(ControlState &control);
    void flushControlEvents();

    ViewFrontend &frontend_;
    ViewOptions options_;
    std::unique_ptr<ViewDocument> doc_;
    ImGuiContext *ui_ = nullptr;
    int width_ = 1280, height_ = 800;
    ViewRect viewport_;
    float menuHeight_ = 0, bottomHeight_ = 0;
    Image image_;
    bool imageStale_ = true;
    int imageSerial_ = 0;
    DrawRecorder recorder_;
    double lastFrameTime_ = 0;
    bool uiWantsMouse_ = false;
    bool running_ = true;
    bool closing_ = false;

    // A knob drag (any press on a gizmo) under way.
    std::unique_ptr<PointerDriver> pointer_;
    std::unique_ptr<DocumentSnapshot> dragBefore_;
    void *bank_ = nullptr;  // the last bank pressed
    PressMemo pressMemo_;   // that bank before the press under way
    int panelAnswer_ = -1;  // how the last panel closed: 1 OK, 0 Cancel

    std::vector<Modal *> modals_;
    bool innerPopup_ = false;       // a list or picker is open in the innermost dialog
    bool closeInnerPopup_ = false;  // Escape or Enter closes it at the next frame
    std::vector<std::function<void()>> pending_;
    std::map<std::string, ViewRect> widgets_;
    // The panel: controls whose value the person changed, told to the
    // module once no widget is held any more; text being typed.
    std::vector<ControlState *> changedControls_;
    std::map<const ControlState *, std::string> editText_;
    const ControlState *typing_ = nullptr;  // the text field being typed in

    std::vector<std::string> log_;
    std::function<void(const std::string &)> logSink_;
    size_t seenCommands_ = 0, seenMisuse_ = 0, seenMessages_ = 0, seenEdits_ = 0;
    size_t seenGraphList_ = 0;

    bool playing_ = false;
    double playStart_ = 0;
    int playStartFrame_ = 0;
    int scrubFrame_ = -1;          // the frame the scrub bar last sent
    bool allChannelKeys_ = false;  // the timeline marks every channel's keys
    float logHeight_ = -1;         // pixels the person gave the log; -1: five lines
    float scale_ = 1;
};

}  // namespace hostsim

#endif
