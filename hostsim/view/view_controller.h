// The interactive window's application without any display: the document
// and its undo history, the clock and playback, where a press in the
// viewport goes, the dialogs that are open (as data), and the log of what
// the module did.
//
// Whatever shows it (the ImGui layer in view_ui.h, or a test) turns a
// person's input into the intents below: press, drag and release in the
// viewport, undo, addBank, setFrame, answerDialog, ... The controller calls
// the module; the module may open a dialog from inside such a call (its
// editing panel through the host's panel service, a message box), which
// blocks until the person answers, the way a host's modal dialog does. The
// controller then pushes the dialog on its stack and asks its shell to run
// it (`ViewShell::runDialog`) until someone answers it with answerDialog.
#ifndef HOSTSIM_VIEW_VIEW_CONTROLLER_H
#define HOSTSIM_VIEW_VIEW_CONTROLLER_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostsim/core/host_choices.h"
#include "hostsim/core/messages.h"
#include "hostsim/picture/draw_recorder.h"
#include "hostsim/picture/rasterizer.h"
#include "hostsim/services/viewports.h"
#include "hostsim/view/view_clock.h"
#include "hostsim/view/view_document.h"
#include "hostsim/view/view_input.h"
#include "hostsim/view/view_log.h"

namespace hostsim {

class PointerDriver;
struct PanelState;
struct ControlState;

struct ViewOptions {
    std::string scene;               // a scene file, "demo", or "" for an empty scene
    std::string module;              // the module file
    int width = 1280, height = 800;  // the window, pixels
    // Window pixels per module pixel: fonts, widgets, the bank and the
    // panel; 2 for a HiDPI screen. The module keeps working in its own
    // pixels.
    float scale = 1;
    // How scene files load (--host-order, --reader), for every open.
    HostChoices host;
    // Files merged into the scene the window opens with (--merge), in order.
    std::vector<std::string> merge;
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

// What the controller needs of whatever shows it.
class ViewShell {
public:
    virtual ~ViewShell() = default;
    // Seconds on a steady clock (playback).
    virtual double now() = 0;
    // Shows `modal`, the innermost of the controller's dialogs, until it is
    // answered (modal.done) or the window closes under it (then the shell
    // sets modal.result to modal.cancelResult and calls stopRunning()).
    virtual void runDialog(ViewModal &modal) = 0;
    // The dialog is gone from the stack: the shell shows what is under it.
    virtual void dialogClosed() {}
    virtual void setCursor(ViewCursor) {}
};

class ViewController {
public:
    explicit ViewController(ViewShell &shell);
    ~ViewController();
    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    // Opens the module and the scene with the viewport at `viewport`
    // (window pixels). False with `error`.
    bool open(const ViewOptions &options, const ViewRect &viewport, std::string *error);
    // The viewport moved or changed size (the window was resized).
    void setViewport(const ViewRect &viewport);

    // ---- intents: the pointer in the viewport (window pixels)
    // Every position the controller takes or gives is in window pixels; it
    // alone maps them to the module's viewport pixels, `scale` window
    // pixels each, counted from the viewport's corner.
    // A press: true when a bank took it; drags and the release follow.
    bool press(int x, int y);
    void drag(int x, int y);
    void release(int x, int y);
    bool pressing() const { return pointer_ != nullptr; }
    // The pointer moving with no button held: the cursor for what is under it.
    void hover(int x, int y);
    // The tooltip for the bank handle under the pointer where it last moved
    // (view_bank_hints.h); "" when there is none, a dialog is open, or the
    // pointer has been pressed since it moved (a click hides the tooltip
    // until the pointer moves again, as in any UI).
    std::string bankTip() const;

    // ---- intents: files, undo, banks, the clock
    bool save(std::string *error);  // to the file it came from; asks for a name when none
    bool saveAs(const std::string &path, std::string *error);
    bool openScene(const std::string &path, std::string *error);
    // The same, asking for the file first; a failure is an error box.
    // With unsaved changes Open asks first whether to save them (the close
    // question): Cancel, or a save that fails, keeps everything as it is.
    void openAsking();
    void saveAsking();
    void saveAsAsking();
    void undo();
    void redo();
    void addBank();     // one undo step
    void removeBank();  // the current bank; one undo step
    void editBank();    // the editing panel of the current bank (a dialog)
    // A panel control the person changed: its event goes to the module.
    void controlChanged(ControlState &control);
    // The clock (view_clock.h); a move of the frame stops playback.
    void stepFrame(int delta) { clock_.stepFrame(delta); }
    void setFrame(int frame) { clock_.setFrame(frame); }
    void goToStart() { clock_.goToStart(); }  // the scene's start frame
    void goToEnd() { clock_.goToEnd(); }      // the scene's end frame
    void goToKey(bool last);                  // the first or last key the timeline shows
    void setSceneStart(int frame) { clock_.setSceneStart(frame); }
    void setSceneEnd(int frame) { clock_.setSceneEnd(frame); }
    void setAllChannelKeys(bool all) { allChannelKeys_ = all; }
    void setPlaying(bool playing) { clock_.setPlaying(playing); }
    void tick() { clock_.tick(); }  // playback: the frame for the time now
    // Closing: at once without unsaved changes, else after the close question.
    void requestClose();
    void stopRunning() { running_ = false; }

    // ---- intents: the view
    // Makes the viewport a front, side or top view framed on the scene at
    // the current time; the view stays through an open.
    void setView(ViewKind kind);
    ViewKind view() const { return view_; }
    // Frames the view on the scene at the current time.
    void frameView();

    // ---- intents: the innermost dialog
    void answerDialog(int result);
    // Escape (its Cancel) or Enter (its default button); false when the
    // key does not answer it (Enter in a file dialog with no name).
    bool answerDialogWithKey(int key);

    // ---- what is shown
    ViewDocument &document() { return *doc_; }
    const ViewDocument &document() const { return *doc_; }
    bool running() const { return running_; }
    // Changes not saved: undo steps, or the scene's range.
    bool modified() const { return doc_->modified() || clock_.rangeChanged(); }
    bool playing() const { return clock_.playing(); }
    bool allChannelKeys() const { return allChannelKeys_; }
    // The viewport as the module drew it, in module pixels: the viewport's
    // size divided by the scale. The display shows it magnified by the
    // scale over viewportRect().
    const Image &viewportImage();                        // painted when stale
    int viewportSerial() const { return imageSerial_; }  // changes with every repaint
    void repaint() { imageStale_ = true; }
    ViewRect viewportRect() const { return viewport_; }
    float scale() const { return scale_; }  // window pixels per module pixel
    std::string title() const;
    const std::vector<std::string> &log() const { return log_; }
    // Also hands every log line to `sink` as it is noted.
    void setLogSink(std::function<void(const std::string &)> sink) { logSink_ = std::move(sink); }
    // Takes in what the host and the module did since the last call.
    void collectLog();
    // Where handle `index` of `bank` is, in window pixels.
    bool handleAt(void *bank, int index, int *x, int *y) const;
    // The bank the timeline and the panel key work on: the last one pressed
    // or added, else the first.
    void *currentBank() const;
    // The outline painted around the current bank (view_bank_hints.h), its
    // outer edges in window pixels; false when no bank is drawn.
    bool currentBankOutline(ViewRect *rect) const;

    // The graph editor pane: open once the module opened an envelope for
    // editing or put one on the graph editor's list ("GE_SetEnvID"; the
    // list is Scene::graphEditorList), until the person closes it.
    bool graphEditorOpen() const { return graphOpen_; }
    void closeGraphEditor() { graphOpen_ = false; }
    // The open dialogs, outermost first.
    const std::vector<ViewModal *> &modals() const { return modals_; }
    std::vector<std::string> modalKinds() const;

private:
    // Window pixels to the module's viewport pixels, and the viewport's
    // size in module pixels.
    int moduleX(int x) const;
    int moduleY(int y) const;
    int moduleWidth() const;
    int moduleHeight() const;
    int runModal(ViewModal &modal);
    int runPanel(PanelState &panel);
    int ask(const MessageRecord &message);
    bool askPath(ViewModal::Kind kind, std::string *path);
    // The close question before `before` ("closing", ...): true when the
    // changes were saved or let go, false when the person cancelled or the
    // save failed. `whenGone` answers it when the window closes under it.
    bool askToSave(const std::string &before, int whenGone);
    void failure(const std::string &what, const std::string &error);
    void note(const std::string &line);
    void installUser();
    bool replaceDocument(const std::string &scene, std::string *error,
                         const std::vector<std::string> &merge = {});

    ViewShell &shell_;
    ViewOptions options_;
    std::unique_ptr<ViewDocument> doc_;
    ViewRect viewport_;
    float scale_ = 1;
    Image image_;
    bool imageStale_ = true;
    int imageSerial_ = 0;
    DrawRecorder recorder_;
    bool running_ = true;

    // A press on a gizmo under way.
    std::unique_ptr<PointerDriver> pointer_;
    std::unique_ptr<DocumentSnapshot> dragBefore_;
    void *bank_ = nullptr;  // the last bank pressed
    PressMemo pressMemo_;   // that bank before the press under way
    int panelAnswer_ = -1;  // how the last panel closed: 1 OK, 0 Cancel

    std::vector<ViewModal *> modals_;
    int modalSerial_ = 0;

    std::vector<std::string> log_;
    std::function<void(const std::string &)> logSink_;
    size_t seenCommands_ = 0, seenMisuse_ = 0, seenMessages_ = 0, seenEdits_ = 0;
    size_t seenGraphList_ = 0;
    bool graphOpen_ = false;

    // Where the pointer last moved with no button held, and whether its
    // tooltip may show (no press since).
    int tipX_ = 0, tipY_ = 0;
    bool tipArmed_ = false;

    // The frame shown and playback; after each time change the picture is
    // stale and the log takes in what the module did.
    ViewClock clock_{[this] { return shell_.now(); },
                     [this] {
                         imageStale_ = true;
                         collectLog();
                     }};
    bool allChannelKeys_ = false;  // the timeline marks every channel's keys
    ViewKind view_ = ViewKind::Front;
};

// The module's texts are 8-bit Latin-1 (0xB0 is the degree sign); the UI
// library takes UTF-8.
std::string latin1ToUtf8(const std::string &text);
// Characters beyond Latin-1 become '?'.
std::string utf8ToLatin1(const std::string &text);

}  // namespace hostsim

#endif
