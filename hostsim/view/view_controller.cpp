// What the person can do in the window, carried out on the document:
// presses on the viewport, files, undo, banks, the clock and the log.
#include "hostsim/view/view_controller.h"

#include <algorithm>
#include <cmath>

#include "hostsim/core/host.h"
#include "hostsim/picture/scene_framing.h"
#include "hostsim/rig/rig_import.h"
#include "hostsim/services/panels.h"
#include "hostsim/services/viewports.h"
#include "hostsim/user/pointer_driver.h"
#include "hostsim/view/view_bank_hints.h"
#include "hostsim/view/view_log.h"
#include "hostsim/view/view_timeline_model.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

std::string baseName(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the scene imported from a rig is offered to be saved: beside the
// rig, its name with ".scene" for the extension.
std::string sceneNameFor(const std::string &rig) {
    const size_t dot = rig.rfind('.');
    const size_t slash = rig.rfind('/');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? rig.substr(0, dot) : rig) + ".scene";
}

}  // namespace

std::string latin1ToUtf8(const std::string &text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string utf8ToLatin1(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
        unsigned code = extra == 0   ? c
                        : extra == 1 ? (c & 0x1Fu)
                        : extra == 2 ? (c & 0x0Fu)
                                     : (c & 0x07u);
        size_t k = 1;
        for (; k <= static_cast<size_t>(extra) && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        i += k;
        out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    }
    return out;
}

const char *ViewModal::kindName() const {
    static const char *const names[] = {"panel", "message", "open", "save as", "close"};
    return names[kind];
}

ViewController::ViewController(ViewShell &shell)
    : shell_(shell), image_(1, 1, VIEWPORT_BACKGROUND) {}

ViewController::~ViewController() {
    pointer_.reset();
    // The host goes first: its shutdown may still show the module's dialogs,
    // which are answered without the UI from here on.
    if (doc_) {
        doc_->host().panels().setUser(nullptr);
        doc_->host().messages().setAsker(nullptr);
    }
    doc_.reset();
}

bool ViewController::open(const ViewOptions &options, const ViewRect &viewport,
                          std::string *error) {
    options_ = options;
    // No scale given reads as 1: a module pixel is a window pixel.
    scale_ = options.scale > 0 ? options.scale : 1;
    viewport_ = viewport;
    return replaceDocument(options.scene, error, options.merge);
}

void ViewController::setViewport(const ViewRect &vp) {
    if (vp.w != viewport_.w || vp.h != viewport_.h) imageStale_ = true;
    viewport_ = vp;
    if (doc_) {
        // A new size keeps the view, its centre and its scale: the scene
        // stays where it was on the screen's centre.
        Viewport *v = doc_->host().viewports().find(0);
        if (v) {
            v->width = moduleWidth();
            v->height = moduleHeight();
        }
    }
}

// The viewport's corner is a whole window pixel (where the display puts the
// picture); module pixel (mx, my) covers window pixels from corner + m * scale
// to corner + (m + 1) * scale.
int ViewController::moduleX(int x) const {
    return static_cast<int>(std::floor((x - static_cast<int>(viewport_.x)) / scale_));
}

int ViewController::moduleY(int y) const {
    return static_cast<int>(std::floor((y - static_cast<int>(viewport_.y)) / scale_));
}

int ViewController::moduleWidth() const {
    return std::max(1, static_cast<int>(viewport_.w / scale_));
}

int ViewController::moduleHeight() const {
    return std::max(1, static_cast<int>(viewport_.h / scale_));
}

void ViewController::setView(ViewKind kind) {
    view_ = kind;
    doc_->viewportUser().frameView(0, kind);
    imageStale_ = true;
    note(std::string(viewName(kind)) + " view");
}

void ViewController::frameView() {
    doc_->viewportUser().frameView(0);
    imageStale_ = true;
}

bool ViewController::replaceDocument(const std::string &scene, std::string *error,
                                     const std::vector<std::string> &merge) {
    pointer_.reset();
    dragBefore_.reset();
    bank_ = nullptr;
    clock_.setPlaying(false);
    // One host is current at a time: the old one goes before the new one is made.
    if (doc_) {
        doc_->host().panels().setUser(nullptr);
        doc_->host().messages().setAsker(nullptr);
    }
    doc_.reset();
    doc_.reset(new ViewDocument);
    doc_->session().setChoices(options_.host);
    clock_.attach(doc_->scene());
    seenCommands_ = seenMisuse_ = seenMessages_ = seenEdits_ = seenGraphList_ = 0;
    graphOpen_ = false;
    const bool opened =
        doc_->open(options_.module, scene, moduleWidth(), moduleHeight(), error, merge);
    installUser();
    imageStale_ = true;
    // The view the person chose stays through an open; the document framed
    // its front view.
    if (opened && view_ != ViewKind::Front) doc_->viewportUser().frameView(0, view_);
    if (opened) {
        clock_.fitRangeToKeys();
        note("opened " + (scene.empty() ? std::string("an empty scene") : scene));
    }
    collectLog();
    return opened;
}

void ViewController::installUser() {
    doc_->host().panels().setUser([this](PanelState &panel) { return runPanel(panel); });
    doc_->host().messages().setAsker([this](const MessageRecord &m) { return ask(m); });
}

std::string ViewController::title() const {
    std::string name = doc_ && !doc_->path().empty()  ? baseName(doc_->path())
                       : doc_ && !doc_->rig().empty() ? baseName(doc_->rig()) + " (imported)"
                       : options_.scene == "demo"     ? "demo"
                                                      : "untitled";
    return "hostsim view: " + name + (doc_ && modified() ? " *" : "");
}

std::vector<std::string> ViewController::modalKinds() const {
    std::vector<std::string> kinds;
    for (const ViewModal *m : modals_) kinds.push_back(m->kindName());
    return kinds;
}

void *ViewController::currentBank() const {
    const std::vector<void *> &banks = doc_->viewportUser().banks();
    if (bank_ && std::find(banks.begin(), banks.end(), bank_) != banks.end()) return bank_;
    return banks.empty() ? nullptr : banks.front();
}

bool ViewController::currentBankOutline(ViewRect *rect) const {
    double extent[4];
    if (!doc_->viewportUser().extent(currentBank(), extent)) return false;
    int box[4];
    bankOutlineBox(extent, box);
    // The box is in the module's pixels; the window shows each scale_ times.
    *rect = ViewRect{viewport_.x + box[0] * scale_, viewport_.y + box[1] * scale_,
                     (box[2] - box[0]) * scale_, (box[3] - box[1]) * scale_};
    return true;
}

bool ViewController::handleAt(void *bank, int index, int *x, int *y) const {
    GizmoProxy *gizmo = doc_->viewportUser().gizmo(bank);
    if (!gizmo) return false;
    ToolEvent event{};
    double world[3] = {0, 0, 0};
    if (gizmo->handle(&event, index, world) != index + 1) return false;
    double px = 0, py = 0, depth = 0;
    if (!doc_->host().viewports().project(0, world, &px, &py, &depth)) return false;
    *x = static_cast<int>(viewport_.x) + static_cast<int>(std::floor(px * scale_));
    *y = static_cast<int>(viewport_.y) + static_cast<int>(std::floor(py * scale_));
    return true;
}

const Image &ViewController::viewportImage() {
    if (!imageStale_) return image_;
    const int w = moduleWidth(), h = moduleHeight();
    if (image_.width() != w || image_.height() != h) image_ = Image(w, h, VIEWPORT_BACKGROUND);
    doc_->viewportUser().paint(0, recorder_, image_);
    // The current bank outlined: the bank the panel key and the timeline
    // work on is the one a person sees marked.
    double extent[4];
    if (doc_->viewportUser().extent(currentBank(), extent)) paintBankOutline(image_, extent);
    imageStale_ = false;
    ++imageSerial_;
    return image_;
}

// ------------------------------------------------------------- dialogs

int ViewController::runModal(ViewModal &modal) {
    modal.serial = ++modalSerial_;
    // A dialog holds the pointer: a drag under way ends here.
    if (pointer_) release(0, 0);
    setPlaying(false);
    modals_.push_back(&modal);
    shell_.runDialog(modal);
    modals_.pop_back();
    imageStale_ = true;
    if (running_) shell_.dialogClosed();
    return modal.result;
}

int ViewController::runPanel(PanelState &panel) {
    ViewModal modal;
    modal.kind = ViewModal::PANEL;
    modal.panel = &panel;
    const int answer = runModal(modal);
    panelAnswer_ = answer;
    return answer;
}

int ViewController::ask(const MessageRecord &message) {
    // After the window is gone the dialog cannot be shown: OK, as a host
    // with no one at it answers.
    if (!running_) return 1;
    ViewModal modal;
    modal.kind = ViewModal::MESSAGE;
    modal.message = message;
    modal.cancelResult = message.kind == "okCancel" ? 0 : 1;
    return runModal(modal);
}

void ViewController::answerDialog(int result) {
    if (modals_.empty()) return;
    modals_.back()->answer(result);
}

bool ViewController::answerDialogWithKey(int key) {
    if (modals_.empty()) return false;
    const ViewModal &m = *modals_.back();
    if (key == VIEW_KEY_ESCAPE) {
        answerDialog(m.escapeResult());
        return true;
    }
    if (key != VIEW_KEY_ENTER && key != VIEW_KEY_KEYPAD_ENTER) return false;
    if ((m.kind == ViewModal::OPEN || m.kind == ViewModal::SAVE_AS) && m.path.empty()) return false;
    answerDialog(m.defaultResult());
    return true;
}

void ViewController::controlChanged(ControlState &control) {
    doc_->host().panels().fireEvent(control);
    imageStale_ = true;
}

// ------------------------------------------------------------- pointer

bool ViewController::press(int x, int y) {
    const int px = moduleX(x), py = moduleY(y);
    viewportImage();  // the press goes to what the person sees
    void *bank = doc_->viewportUser().bankAt(px, py);
    GizmoProxy *gizmo = doc_->viewportUser().gizmo(bank);
    if (!gizmo) return false;  // the bare viewport: no bank is touched
    bank_ = bank;
    tipArmed_ = false;
    setPlaying(false);
    dragBefore_.reset(new DocumentSnapshot(doc_->snapshot()));
    pointer_.reset(new PointerDriver(*gizmo, 0, [this] { imageStale_ = true; }));
    doc_->viewportUser().reachOf(bank, *pointer_);
    {
        // What the bank was like before the press, for the log line. The
        // probe takes the handle the press will take, before `down` runs.
        PointerDriver probe(*gizmo, 0);
        doc_->viewportUser().reachOf(bank, probe);
        pressMemo_ = memoBeforePress(doc_->scene(), bank, probe.handleUnder(px, py));
    }
    pointer_->press(px, py);
    shell_.setCursor(ViewCursor::Hand);
    collectLog();
    return true;
}

void ViewController::drag(int x, int y) {
    if (!pointer_) return;
    pointer_->motion(moduleX(x), moduleY(y));
    imageStale_ = true;
    collectLog();
}

void ViewController::release(int x, int y) {
    if (!pointer_) return;
    std::unique_ptr<PointerDriver> pointer = std::move(pointer_);
    pointer->release(moduleX(x), moduleY(y));
    imageStale_ = true;
    if (dragBefore_) {
        std::unique_ptr<DocumentSnapshot> before = std::move(dragBefore_);
        const DragReport &r = pointer->report();
        const std::string what = pressText(doc_->scene(), bank_, pressMemo_, r);
        const std::string action =
            r.downResult == 1 ? "bank moved" : handleKindName(r.handle, pressMemo_.sliders);
        // The step is named by the press's own line where it has one, else
        // by what changed.
        if (doc_->commit(action, std::move(*before), what))
            note(doc_->undoSteps().back().what);
        else if (r.handle >= 0)
            // A press on a control that changed nothing is still told, so
            // the person knows what the host made of it.
            note(what.empty() ? action + ": nothing changed" : what);
    }
    hover(x, y);
    tipArmed_ = false;  // the release is no move: the tooltip waits for one
    collectLog();
}

void ViewController::hover(int x, int y) {
    tipX_ = x;
    tipY_ = y;
    tipArmed_ = true;
    ViewCursor cursor = ViewCursor::Arrow;
    if (modals_.empty() && viewport_.contains(static_cast<float>(x), static_cast<float>(y))) {
        const double px = moduleX(x), py = moduleY(y);
        void *bank = doc_->viewportUser().bankAt(px, py);
        if (GizmoProxy *gizmo = doc_->viewportUser().gizmo(bank)) {
            PointerDriver probe(*gizmo, 0);
            doc_->viewportUser().reachOf(bank, probe);
            if (probe.handleUnder(px, py) >= 0) cursor = ViewCursor::Hand;
        }
    }
    shell_.setCursor(cursor);
}

std::string ViewController::bankTip() const {
    if (!tipArmed_ || !modals_.empty() ||
        !viewport_.contains(static_cast<float>(tipX_), static_cast<float>(tipY_)))
        return "";
    const double px = moduleX(tipX_), py = moduleY(tipY_);
    void *bank = doc_->viewportUser().bankAt(px, py);
    GizmoProxy *gizmo = doc_->viewportUser().gizmo(bank);
    if (!gizmo) return "";
    PointerDriver probe(*gizmo, 0);
    doc_->viewportUser().reachOf(bank, probe);
    return handleTipText(doc_->scene(), bank, probe.handleUnder(px, py));
}

// ------------------------------------------------------------- actions

bool ViewController::save(std::string *error) {
    if (doc_->path().empty()) {
        std::string path;
        if (!askPath(ViewModal::SAVE_AS, &path)) return false;
        return saveAs(path, error);
    }
    return saveAs("", error);
}

bool ViewController::saveAs(const std::string &path, std::string *error) {
    if (!doc_->save(path, error)) return false;
    clock_.rangeSaved();
    note("saved " + doc_->path());
    return true;
}

bool ViewController::openScene(const std::string &path, std::string *error) {
    // Read before anything is thrown away: a file that cannot be read
    // leaves the scene that is open as it is.
    SceneDocument check;
    if (!readSceneOrRig(path, &check, error)) return false;
    options_.scene = path;
    if (replaceDocument(path, error)) return true;
    note("open: " + *error);
    // The module refused the file: an empty scene, so the window stays usable.
    std::string again;
    options_.scene = "";
    replaceDocument("", &again);
    return false;
}

void ViewController::openAsking() {
    if (modified() && !askToSave("opening another scene", CLOSE_CANCEL)) return;
    std::string path;
    if (!askPath(ViewModal::OPEN, &path)) return;
    std::string error;
    if (!openScene(path, &error)) failure("open", error);
}

void ViewController::saveAsking() {
    std::string error;
    if (!save(&error) && !error.empty()) failure("save", error);
}

void ViewController::saveAsAsking() {
    std::string path, error;
    if (askPath(ViewModal::SAVE_AS, &path) && !saveAs(path, &error)) failure("save", error);
}

void ViewController::undo() {
    if (doc_->undo())
        note("undo: " + doc_->redoSteps().back().what);
    else
        note("nothing to undo");
    imageStale_ = true;
    collectLog();
}

void ViewController::redo() {
    if (doc_->redo()) note("redo: " + doc_->undoSteps().back().what);
    imageStale_ = true;
    collectLog();
}

void ViewController::addBank() {
    std::string error;
    if (void *bank = doc_->addBank(&error)) {
        bank_ = bank;
        note("added a bank: " + doc_->host().instances().describe(bank) + " (Ctrl+Z removes it)");
    } else {
        note("add bank: " + error);
    }
    imageStale_ = true;
    collectLog();
}

void ViewController::removeBank() {
    void *bank = currentBank();
    if (!bank) {
        note("no bank to remove");
        return;
    }
    const std::string name = doc_->host().instances().describe(bank);
    if (doc_->removeBank(bank)) {
        bank_ = nullptr;
        note("removed the bank " + name + " (Ctrl+Z brings it back)");
    }
    imageStale_ = true;
    collectLog();
}

void ViewController::editBank() {
    void *bank = currentBank();
    if (!bank) {
        note("no bank to edit: add one first (B)");
        return;
    }
    std::string error;
    const size_t steps = doc_->undoSteps().size();
    panelAnswer_ = -1;
    doc_->editBank(bank, &error);
    if (!error.empty())
        note("panel: " + error);
    else if (panelAnswer_ >= 0)
        note(panelCloseText(panelAnswer_ == 1, doc_->undoSteps().size() > steps));
    imageStale_ = true;
    collectLog();
}

void ViewController::requestClose() {
    // A window closed under the question lets the changes go.
    if (!modified() || askToSave("closing", CLOSE_DISCARD)) running_ = false;
}

bool ViewController::askToSave(const std::string &before, int whenGone) {
    ViewModal modal;
    modal.kind = ViewModal::CLOSE;
    modal.before = before;
    modal.cancelResult = whenGone;
    const int answer = runModal(modal);
    if (answer == CLOSE_CANCEL) return false;
    if (answer == CLOSE_SAVE) {
        std::string error;
        if (!save(&error)) {
            if (!error.empty()) failure("save", error);
            return false;  // not saved: everything stays
        }
    }
    return true;
}

bool ViewController::askPath(ViewModal::Kind kind, std::string *path) {
    ViewModal modal;
    modal.kind = kind;
    modal.path = !doc_->path().empty()     ? doc_->path()
                 : kind == ViewModal::OPEN ? ""
                 : !doc_->rig().empty()    ? sceneNameFor(doc_->rig())
                                           : "untitled.scene";
    if (runModal(modal) != 1) return false;
    *path = utf8ToLatin1(modal.path);
    return !path->empty();
}

void ViewController::goToKey(bool last) {
    const TimelineModel model = timelineModel(doc_->scene(), currentBank(), allChannelKeys_, 1, 1);
    int first = 0, final = 0;
    if (!keyFrameRange(model, &first, &final)) {
        note("no keys to go to on " + model.channel);
        return;
    }
    clock_.setFrame(last ? final : first);
}

// ------------------------------------------------------------------- log

void ViewController::failure(const std::string &what, const std::string &error) {
    note(what + ": " + error);
    // A failed open or save is told in a box the person must answer, not
    // only in the log.
    MessageRecord box;
    box.kind = "error";
    box.line1 = "Could not " + what + " the scene.";
    box.line2 = error;
    ViewModal modal;
    modal.kind = ViewModal::MESSAGE;
    modal.message = box;
    modal.cancelResult = 1;
    runModal(modal);
}

void ViewController::note(const std::string &line) {
    log_.push_back(line);
    if (logSink_) logSink_(line);
    // The log keeps the last lines only: a window open for long does not grow it.
    if (log_.size() > 2000) log_.erase(log_.begin(), log_.begin() + 1000);
}

void ViewController::collectLog() {
    if (!doc_) return;
    Host &host = doc_->host();
    Scene &scene = host.scene();
    const auto &commands = scene.commandLog();
    for (; seenCommands_ < commands.size(); ++seenCommands_) {
        note("command \"" + commands[seenCommands_].line + "\" (" + commands[seenCommands_].status +
             ")");
        // The module put an envelope on the graph editor's list: the pane
        // shows the list. (The list also shrinks when a channel goes; that
        // opens nothing.)
        if (commands[seenCommands_].result == 1 &&
            commands[seenCommands_].line.rfind("GE_SetEnvID ", 0) == 0)
            graphOpen_ = true;
    }
    const auto &edits = scene.editCalls();
    for (; seenEdits_ < edits.size(); ++seenEdits_) {
        note("graph editor opened on " + envelopePathText(scene, edits[seenEdits_].envelope));
        graphOpen_ = true;
    }
    const auto &list = scene.graphEditorList();
    if (list.size() != seenGraphList_) {
        std::string text = "graph editor's list:";
        for (HostEnvelope env : list) text += " " + envelopePathText(scene, env);
        if (list.empty()) text += " (empty)";
        note(text);
        seenGraphList_ = list.size();
    }
    const auto &misuse = host.misuseLog();
    for (; seenMisuse_ < misuse.size(); ++seenMisuse_) note("misuse: " + misuse[seenMisuse_]);
    const auto &messages = host.messages().log();
    for (; seenMessages_ < messages.size(); ++seenMessages_) {
        const MessageRecord &m = messages[seenMessages_];
        note("message " + m.kind + ": " + m.line1 + (m.line2.empty() ? "" : " / " + m.line2));
    }
}

}  // namespace hostsim
