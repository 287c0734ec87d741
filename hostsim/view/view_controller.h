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
//
// Each group of intents is carried out in a part of its own, which the
// controller composes: the pointer (view_pointer.h), the dialog stack
// (view_dialog_stack.h), the files (view_file_actions.h), undo and the
// bank edits (view_undo.h) and the log (view_log_feed.h).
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
#include "hostsim/view/view_dialog_stack.h"
#include "hostsim/view/view_document.h"
#include "hostsim/view/view_file_actions.h"
#include "hostsim/view/view_input.h"
#include "hostsim/view/view_log_feed.h"
#include "hostsim/view/view_modal.h"
#include "hostsim/view/view_pointer.h"
#include "hostsim/view/view_undo.h"

namespace hostsim {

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

// Where the viewport is in the window and how large its pixels show: the
// module draws in its own pixels, `scale` window pixels each, counted from
// the viewport's corner. The corner is a whole window pixel (where the
// display puts the picture); module pixel (mx, my) covers window pixels
// from corner + m * scale to corner + (m + 1) * scale.
struct ViewportPlace {
    ViewRect rect;             // window pixels
    float scale = 1;           // window pixels per module pixel
    int moduleX(int x) const;  // window pixels to the module's
    int moduleY(int y) const;
    int moduleWidth() const;  // the viewport's size in module pixels, at least 1
    int moduleHeight() const;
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

    // ---- intents: the pointer in the viewport (view_pointer.h)
    // Every position the controller takes or gives is in window pixels; it
    // alone maps them to the module's viewport pixels (place()).
    // A press: true when a bank took it; drags and the release follow.
    bool press(int x, int y) { return pointer_.press(x, y); }
    void drag(int x, int y) { pointer_.drag(x, y); }
    void release(int x, int y) { pointer_.release(x, y); }
    bool pressing() const { return pointer_.pressing(); }
    // The pointer moving with no button held: the cursor for what is under it.
    void hover(int x, int y) { pointer_.hover(x, y); }
    // The tooltip for the bank handle under the pointer where it last moved
    // (view_bank_hints.h); "" when there is none, a dialog is open, or the
    // pointer has been pressed since it moved (a click hides the tooltip
    // until the pointer moves again, as in any UI).
    std::string bankTip() const { return pointer_.tip(); }

    // ---- intents: files (view_file_actions.h)
    bool save(std::string *error) { return files_.save(error); }
    bool saveAs(const std::string &path, std::string *error) { return files_.saveAs(path, error); }
    bool openScene(const std::string &path, std::string *error) {
        return files_.openScene(path, error);
    }
    void openAsking() { files_.openAsking(); }
    void saveAsking() { files_.saveAsking(); }
    void saveAsAsking() { files_.saveAsAsking(); }
    // Closing: at once without unsaved changes, else after the close question.
    void requestClose() { files_.requestClose(); }
    void stopRunning() { running_ = false; }
    // Makes a new document on `scene` (a file, "demo" or "" for an empty
    // scene) with `merge` merged in, in place of the one open; the view
    // chosen stays. False with `error`.
    bool openDocument(const std::string &scene, std::string *error,
                      const std::vector<std::string> &merge = {});

    // ---- intents: undo and the banks (view_undo.h)
    void undo() { undo_.undo(); }
    void redo() { undo_.redo(); }
    void addBank() { undo_.addBank(); }        // one undo step
    void removeBank() { undo_.removeBank(); }  // the current bank; one undo step
    void editBank() { undo_.editBank(); }      // the current bank's editing panel (a dialog)
    // A panel control the person changed: its event goes to the module.
    void controlChanged(ControlState &control);

    // ---- intents: the clock (view_clock.h); a move of the frame stops playback
    ViewClock &clock() { return clock_; }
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

    // ---- intents: the view
    // Makes the viewport a front, side or top view framed on the scene at
    // the current time; the view stays through an open.
    void setView(ViewKind kind);
    ViewKind view() const { return view_; }
    // Frames the view on the scene at the current time.
    void frameView();

    // ---- intents: the innermost dialog (view_dialog_stack.h)
    void answerDialog(int result) { dialogs_.answer(result); }
    // Escape (its Cancel) or Enter (its default button); false when the
    // key does not answer it (Enter in a file dialog with no name).
    bool answerDialogWithKey(int key) { return dialogs_.answerWithKey(key); }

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
    const ViewportPlace &place() const { return place_; }
    ViewRect viewportRect() const { return place_.rect; }
    float scale() const { return place_.scale; }  // window pixels per module pixel
    std::string title() const;
    // The log (view_log_feed.h).
    const std::vector<std::string> &log() const { return log_.lines(); }
    void note(const std::string &line) { log_.note(line); }
    // Also hands every log line to `sink` as it is noted.
    void setLogSink(std::function<void(const std::string &)> sink) {
        log_.setSink(std::move(sink));
    }
    // Takes in what the host and the module did since the last call.
    void collectLog();
    // Where handle `index` of `bank` is, in window pixels.
    bool handleAt(void *bank, int index, int *x, int *y) const;
    // The bank the timeline and the panel key work on: the last one pressed
    // or added, else the first.
    void *currentBank() const;
    // The last bank pressed or added, as it was picked (null: none).
    void *pickedBank() const { return bank_; }
    void setPickedBank(void *bank) { bank_ = bank; }
    // The outline painted around the current bank (view_bank_hints.h), its
    // outer edges in window pixels; false when no bank is drawn.
    bool currentBankOutline(ViewRect *rect) const;

    // The graph editor pane: open once the module opened an envelope for
    // editing or put one on the graph editor's list ("GE_SetEnvID"; the
    // list is Scene::graphEditorList), until the person closes it.
    bool graphEditorOpen() const { return graphOpen_; }
    void closeGraphEditor() { graphOpen_ = false; }
    // The open dialogs, outermost first.
    const std::vector<ViewModal *> &modals() const { return dialogs_.open(); }
    std::vector<std::string> modalKinds() const { return dialogs_.kinds(); }
    // What shows the controller.
    ViewShell &shell() { return shell_; }

private:
    void installUser();

    ViewShell &shell_;
    ViewOptions options_;
    std::unique_ptr<ViewDocument> doc_;
    ViewportPlace place_;
    Image image_;
    bool imageStale_ = true;
    int imageSerial_ = 0;
    DrawRecorder recorder_;
    bool running_ = true;
    void *bank_ = nullptr;  // the last bank pressed or added
    bool graphOpen_ = false;

    // The parts the intents are carried out in.
    ViewLogFeed log_;
    ViewDialogStack dialogs_{*this};
    ViewPointer pointer_{*this};
    ViewFileActions files_{*this, dialogs_};
    ViewUndo undo_{*this, dialogs_};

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
