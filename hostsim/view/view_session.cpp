/*
 * Runs the window's session: it takes one input at a time, feeds it to ImGui or to a drag in the
 * viewport, builds the frames that follow and presents the last of them. Shortcut actions are
 * queued and run between frames, because one may open a dialog, and a dialog runs an input loop of
 * its own nested in the call that opened it. The host's panel and message callbacks lead into
 * those same dialogs. open has to come before run or handle, since it makes the ImGui context and
 * the first document that both work on.
 */
#include "hostsim/view/view_session.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "hostsim/core/host.h"
#include "hostsim/services/panels.h"
#include "hostsim/services/viewports.h"
#include "hostsim/user/pointer_driver.h"
#include "hostsim/view/view_log.h"
#include "hostsim/view/view_scene_layer.h"
#include "hostsim/view/view_session_internal.h"
#include "hostsim/view/view_timeline.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

// Frames shown after an input: the first takes it, the ones after show
// what it changed (a popup appears a frame after it is opened, and a new
// window is sized in its first frame before it is shown).
constexpr int SETTLE_FRAMES = 3;

// A path without a slash comes back whole, and one that ends in a slash gives an empty name:
// "a/b.scn" gives "b.scn", "a/" gives "".
std::string baseName(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Bytes under 0x80 are the same in both encodings. Each other byte becomes two, its top two bits
// in the lead and its low six in the second: the degree sign 0xB0 becomes 0xC2 0xB0.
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

// The way back from latin1ToUtf8. One character is written for each sequence read, so the result
// may be shorter than the text.
std::string utf8ToLatin1(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
        // The lead byte's length marker is masked off, leaving its share of the character's bits.
        // For 0xC2 0xB0 that is 2, and the loop below makes (2 << 6) | 0x30 = 0xB0.
        unsigned code = extra == 0   ? c
                        : extra == 1 ? (c & 0x1Fu)
                        : extra == 2 ? (c & 0x0Fu)
                                     : (c & 0x07u);
        // k counts the bytes taken, the lead included. It starts at 1, so the outer loop moves on
        // even when the text ends in the middle of a sequence.
        size_t k = 1;
        for (; k <= static_cast<size_t>(extra) && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        i += k;
        // Latin-1 ends at 0xFF, so a character beyond it is lost: the euro sign decodes to 0x20AC
        // and becomes '?'.
        out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    }
    return out;
}

// The image is a one-pixel placeholder; viewportImage makes it the viewport's size once layout has
// marked it stale.
ViewSession::ViewSession(ViewFrontend &frontend)
    : frontend_(frontend), image_(1, 1, VIEWPORT_BACKGROUND) {}

// The document goes before the ImGui context, and a session that was never opened has neither.
ViewSession::~ViewSession() {
    pointer_.reset();
    // The host goes first: its shutdown may still show the module's dialogs,
    // which are answered without the UI from here on.
    if (doc_) {
        doc_->host().panels().setUser(nullptr);
        doc_->host().messages().setAsker(nullptr);
    }
    doc_.reset();
    if (ui_) ImGui::DestroyContext(ui_);
}

// The order matters: layout measures with the style and font that setUpUi loads, and the document
// is opened at the viewport size that layout finds. On failure the reason is left to the
// document's open, and nothing is presented.
bool ViewSession::open(const ViewOptions &options, std::string *error) {
    options_ = options;
    width_ = std::max(options.width, 200);
    height_ = std::max(options.height, 200);
    scale_ = std::max(0.5f, std::min(4.0f, options.scale));
    setUpUi();
    layout();
    if (!replaceDocument(options.scene, error)) return false;
    settle();
    return true;
}

void ViewSession::setUpUi() {
    ui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(ui_);
    ImGuiIO &io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the window keeps no settings file
    io.LogFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    // Each row pairs an ImGui key with the code the front end sends for it, which is also its
    // index in KeysDown. The letters are those ImGui's text fields use for select all, copy,
    // paste, cut, redo and undo.
    static const int keys[][2] = {{ImGuiKey_Tab, VIEW_KEY_TAB},
                                  {ImGuiKey_LeftArrow, VIEW_KEY_LEFT},
                                  {ImGuiKey_RightArrow, VIEW_KEY_RIGHT},
                                  {ImGuiKey_UpArrow, VIEW_KEY_UP},
                                  {ImGuiKey_DownArrow, VIEW_KEY_DOWN},
                                  {ImGuiKey_PageUp, VIEW_KEY_PAGE_UP},
                                  {ImGuiKey_PageDown, VIEW_KEY_PAGE_DOWN},
                                  {ImGuiKey_Home, VIEW_KEY_HOME},
                                  {ImGuiKey_End, VIEW_KEY_END},
                                  {ImGuiKey_Insert, VIEW_KEY_INSERT},
                                  {ImGuiKey_Delete, VIEW_KEY_DELETE},
                                  {ImGuiKey_Backspace, VIEW_KEY_BACKSPACE},
                                  {ImGuiKey_Space, ' '},
                                  {ImGuiKey_Enter, VIEW_KEY_ENTER},
                                  {ImGuiKey_Escape, VIEW_KEY_ESCAPE},
                                  {ImGuiKey_KeyPadEnter, VIEW_KEY_KEYPAD_ENTER},
                                  {ImGuiKey_A, 'a'},
                                  {ImGuiKey_C, 'c'},
                                  {ImGuiKey_V, 'v'},
                                  {ImGuiKey_X, 'x'},
                                  {ImGuiKey_Y, 'y'},
                                  {ImGuiKey_Z, 'z'}};
    for (const auto &k : keys) io.KeyMap[k[0]] = k[1];
    // DejaVu Sans, the font the viewport's text is painted in; Latin-1 is
    // the default glyph range, so the degree sign is there.
    ImFont *font = io.Fonts->AddFontFromFileTTF(HOSTSIM_FONT, FONT_PX * scale_);
    if (!font) io.Fonts->AddFontDefault();
    unsigned char *pixels = nullptr;
    int w = 0, h = 0;
    // This builds the font atlas, so the fonts have to be added before it; ImGui needs a built
    // atlas at the first NewFrame.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // Without a renderer the atlas needs an id all the same; a renderer
    // replaces it with its texture.
    if (!io.Fonts->TexID) io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(1));
    ImGui::StyleColorsDark();
    ImGuiStyle &style = ImGui::GetStyle();
    // Dialogs are opaque: no bank text shows through a panel.
    style.Colors[ImGuiCol_PopupBg].w = 1;
    style.Colors[ImGuiCol_WindowBg].w = 1;
    style.WindowRounding = 0;
    style.FrameRounding = 2;
    // Multiplies the sizes set so far, so it comes after the roundings: a frame rounding of 2 at
    // scale 2 becomes 4. A second call on the same style would scale it again.
    style.ScaleAllSizes(scale_);
    lastFrameTime_ = frontend_.now();
}

// Divides the window's height into the menu bar, the viewport and the bottom area. It runs on
// opening and on each resize, the first time before there is a document.
void ViewSession::layout() {
    const ImGuiStyle &style = ImGui::GetStyle();
    // ImGui's font size is 0 until the first NewFrame, so the first layout works from the size the
    // font was loaded with.
    const float font = ImGui::GetFontSize() > 0 ? ImGui::GetFontSize() : FONT_PX * scale_;
    const float frame = font + 2 * style.FramePadding.y;
    const float line = font + style.ItemSpacing.y;
    menuHeight_ = frame;
    // The splitter, the row of buttons, the scrub bar with its frame
    // numbers, then the log inside the window's padding. The log gives way
    // first: the viewport keeps at least 60 % of the window's height.
    const float timeline =
        SPLITTER_PX + frame + style.ItemSpacing.y + frame + font + style.ItemSpacing.y + 4;
    // A negative height means none has been set yet, and five lines are taken. The wish itself is
    // kept when the room below is smaller, so the log grows back with the window.
    if (logHeight_ < 0) logHeight_ = 5 * line + 2 * style.WindowPadding.y;
    // What the log may take of the lower 40 %: in a window 800 high with a menu of 20 and a
    // timeline of 80, 320 - 100 = 220 pixels. In a low window this is 0 and the log vanishes.
    const float room = std::max(0.0f, height_ * 0.4f - menuHeight_ - timeline);
    bottomHeight_ = timeline + std::min(logHeight_, room) + style.WindowPadding.y;
    const float h = std::max(1.0f, height_ - menuHeight_ - bottomHeight_);
    ViewRect vp{0, menuHeight_, static_cast<float>(width_), h};
    // Only a change of size spoils the picture, since it is painted relative to the viewport's own
    // corner.
    if (vp.w != viewport_.w || vp.h != viewport_.h) imageStale_ = true;
    viewport_ = vp;
    if (doc_) {
        Viewport *v = doc_->host().viewports().find(0);
        if (v && (v->width != static_cast<int>(vp.w) || v->height != static_cast<int>(vp.h)))
            doc_->host().viewports().reset(static_cast<int>(vp.w), static_cast<int>(vp.h));
    }
}

// Drops all that points into the old document before the document itself goes. When opening fails,
// the new document stays in place, so doc_ is not null afterwards either way.
bool ViewSession::replaceDocument(const std::string &scene, std::string *error) {
    pointer_.reset();
    dragBefore_.reset();
    bank_ = nullptr;
    playing_ = false;
    // One host is current at a time: the old one goes before the new one is made.
    if (doc_) {
        doc_->host().panels().setUser(nullptr);
        doc_->host().messages().setAsker(nullptr);
    }
    doc_.reset();
    doc_.reset(new ViewDocument);
    seenCommands_ = seenMisuse_ = seenMessages_ = seenEdits_ = seenGraphList_ = 0;
    const bool opened = doc_->open(options_.module, scene, static_cast<int>(viewport_.w),
                                   static_cast<int>(viewport_.h), error);
    // Installed only after the open, so a dialog the module asks for while the scene loads does
    // not come to runPanel or ask. It is done after a failed open too.
    installUser();
    imageStale_ = true;
    frontend_.setTitle(title());
    if (opened) {
        // The scene's range takes in its keys, so the timeline shows them all.
        int first = 0, last = 0;
        keyRange(&first, &last);
        SceneInfo &info = *doc_->scene().sceneInfo();
        // The range is only ever widened: a scene of frames 0 to 60 with keys from 10 to 90 gets 0
        // to 90.
        info.frameStart = std::min(info.frameStart, first);
        info.frameEnd = std::max(info.frameEnd, last);
        note("opened " + (scene.empty() ? std::string("an empty scene") : scene));
    }
    collectLog();
    return opened;
}

// The callbacks hold this session, so they are taken out again before a document goes. Each blocks
// the module's call until the person has answered.
void ViewSession::installUser() {
    doc_->host().panels().setUser([this](PanelState &panel) { return runPanel(panel); });
    doc_->host().messages().setAsker([this](const MessageRecord &m) { return ask(m); });
}

// ImGui keeps this data valid until the next NewFrame, so it is to be used before another frame is
// built.
ImDrawData *ViewSession::drawData() const {
    ImGui::SetCurrentContext(ui_);
    return ImGui::GetDrawData();
}

// The document's file name comes first, then the demo scene's name, then "untitled". A changed
// document "/a/walk.scn" gives "hostsim view: walk.scn *".
std::string ViewSession::title() const {
    std::string name = doc_ && !doc_->path().empty() ? baseName(doc_->path())
                       : options_.scene == "demo"    ? "demo"
                                                     : "untitled";
    return "hostsim view: " + name + (doc_ && doc_->modified() ? " *" : "");
}

// Answers from the frame last built, as frame() gathers the widgets anew each time. A null rect
// only asks whether the widget is there; rect is left alone when it is not.
bool ViewSession::widget(const std::string &name, ViewRect *rect) const {
    auto it = widgets_.find(name);
    if (it == widgets_.end()) return false;
    if (rect) *rect = it->second;
    return true;
}

std::vector<std::string> ViewSession::widgetNames() const {
    std::vector<std::string> names;
    for (const auto &w : widgets_) names.push_back(w.first);
    return names;
}

// Outermost dialog first, as runModal adds each at the back. The names are indexed by the dialog's
// kind, so their order has to follow that of the enum's values.
std::vector<std::string> ViewSession::modalKinds() const {
    static const char *const names[] = {"panel", "message", "open", "save as", "close"};
    std::vector<std::string> kinds;
    for (const Modal *m : modals_) kinds.push_back(names[m->kind]);
    return kinds;
}

// The picked bank may have been removed since, so its pointer is looked up among the living banks
// and not followed. Otherwise the first bank serves, or null when there is none.
void *ViewSession::currentBank() const {
    const std::vector<void *> &banks = doc_->gizmos().banks();
    if (bank_ && std::find(banks.begin(), banks.end(), bank_) != banks.end()) return bank_;
    return banks.empty() ? nullptr : banks.front();
}

// Gives a handle's place in window pixels: the gizmo tells its world position, the projection
// makes that viewport pixels, and the viewport's corner is added. x and y are written only on
// success.
bool ViewSession::handleAt(void *bank, int index, int *x, int *y) const {
    const GizmoFuncs *funcs = doc_->gizmos().gizmo(bank);
    if (!funcs || !funcs->handle) return false;
    ToolEvent event{};
    double world[3] = {0, 0, 0};
    // The gizmo answers with the index plus one when it has the handle: for index 2 the answer
    // must be 3.
    if (funcs->handle(bank, &event, index, world) != index + 1) return false;
    double px = 0, py = 0, depth = 0;
    if (!doc_->host().viewports().project(0, world, &px, &py, &depth)) return false;
    *x = static_cast<int>(std::floor(px + viewport_.x));
    *y = static_cast<int>(std::floor(py + viewport_.y));
    return true;
}

// Paints only when something has marked the picture stale, so asking again costs nothing. The
// scene's layer is painted first, so that the gizmos lie over it.
const Image &ViewSession::viewportImage() {
    if (!imageStale_) return image_;
    const int w = static_cast<int>(viewport_.w), h = static_cast<int>(viewport_.h);
    if (image_.width() != w || image_.height() != h)
        image_ = Image(w, h, VIEWPORT_BACKGROUND);
    else
        image_.fill(VIEWPORT_BACKGROUND);
    std::vector<DrawCall> layer;
    drawSceneLayer(doc_->host(), 0, &layer);
    rasterize(layer, image_);
    doc_->gizmos().drawAll(recorder_);
    rasterize(recorder_.calls(), image_);
    imageStale_ = false;
    // Counts the repaints, so a holder of an earlier picture can tell that it has changed.
    ++imageSerial_;
    return image_;
}

// ------------------------------------------------------------------ loop

int ViewSession::run() {
    while (running_) {
        ViewInput input;
        // While playing, the wait ends after one frame's time, about 0.042 s at 24 frames per
        // second, with rates under 1 taken as 1. Otherwise it waits for an input, however long
        // that takes.
        const double timeout = playing_ ? 1.0 / std::max(1.0, doc_->scene().framesPerSecond()) : -1;
        const ViewFrontend::Wait w = frontend_.waitInput(&input, timeout);
        if (w == ViewFrontend::CLOSED) break;
        if (w == ViewFrontend::TIMEOUT) input = ViewInput::of(ViewInput::TICK);
        handle(input);
    }
    running_ = false;
    return 0;
}

// Playback moves before the frame is built, so the frame shows the new time. The queued actions
// wait until the frame is complete, since ImGui cannot start another frame inside one. False tells
// the caller that the session has ended.
bool ViewSession::handle(const ViewInput &input) {
    if (!running_) return false;
    apply(input);
    tickPlayback();
    frame();
    runPending();
    settle();
    return running_;
}

void ViewSession::settle() {
    // Counts from 1 because the caller's own frame is usually the first, which leaves two to build
    // here. Only the last is presented, so the half-built popups between are not seen.
    for (int i = 1; i < SETTLE_FRAMES && running_; ++i) {
        frame();
        runPending();
    }
    present();
    collectLog();
    frontend_.setTitle(title());
}

void ViewSession::frame() {
    ImGui::SetCurrentContext(ui_);
    ImGuiIO &io = ImGui::GetIO();
    frontend_.beginFrame(*this);
    const double now = frontend_.now();
    // ImGui needs a time step above zero, and two frames can fall on the same clock reading.
    io.DeltaTime = static_cast<float>(std::max(now - lastFrameTime_, 1e-4));
    lastFrameTime_ = now;
    io.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
    ImGui::NewFrame();
    widgets_.clear();
    drawMenuBar();
    drawTimeline();
    drawModal(0);
    ImGui::Render();
    // Kept for the next input: apply decides by it whether a press belongs to the interface or to
    // the viewport.
    uiWantsMouse_ = io.WantCaptureMouse;
    // Comes after Render because a control's event may make the module open a dialog, whose loop
    // builds frames of its own.
    flushControlEvents();
}

void ViewSession::present() {
    viewportImage();
    frontend_.present(*this);
}

void ViewSession::runPending() {
    // An action may open a modal loop that builds frames and gathers
    // actions of its own: take the list first.
    while (!pending_.empty()) {
        std::vector<std::function<void()>> actions;
        actions.swap(pending_);
        for (auto &action : actions) {
            action();
            // An action may have changed the scene, so the picture is painted anew. Once an action
            // ends the session, those taken after it are dropped.
            imageStale_ = true;
            if (!running_) return;
        }
    }
}

// Blocks until the dialog is answered and returns its result. Dialogs may nest, each in its own
// call, and the list holds them from outermost to innermost.
int ViewSession::runModal(Modal &modal) {
    static int serials = 0;
    modal.serial = ++serials;
    // A modal dialog holds the pointer: a drag under way ends here.
    if (pointer_) pointerRelease(0, 0);
    setPlaying(false);
    // Only the pointer is kept, so the Modal must live until the pop below; the callers here hold
    // it as a local variable.
    modals_.push_back(&modal);
    settle();
    while (!modal.done) {
        ViewInput input;
        const ViewFrontend::Wait w = frontend_.waitInput(&input, -1);
        if (w == ViewFrontend::CLOSED) {
            // The window is gone: the dialog is answered as cancelled and
            // the session ends once the module has its answer.
            modal.result = modal.cancelResult;
            running_ = false;
            break;
        }
        if (w == ViewFrontend::TIMEOUT) continue;
        if (input.kind == ViewInput::CLOSE_REQUEST) {
            // Closing the window while a dialog is up cancels the dialog.
            modal.result = modal.cancelResult;
            // running_ is left as it is, so the session goes on after the dialog, unlike when the
            // window is gone.
            modal.done = true;
            break;
        }
        apply(input);
        frame();
        runPending();
        // An answered dialog is not settled here: the settle after the pop draws the window
        // without it.
        if (!modal.done) settle();
    }
    modals_.pop_back();
    imageStale_ = true;
    if (running_) settle();
    return modal.result;
}

// What was typed or changed belongs to this panel's controls, so it is cleared before the dialog
// and again after, when the controls may be gone.
int ViewSession::runPanel(PanelState &panel) {
    Modal modal;
    modal.kind = Modal::PANEL;
    modal.panel = &panel;
    changedControls_.clear();
    editText_.clear();
    typing_ = nullptr;
    const int answer = runModal(modal);
    changedControls_.clear();
    editText_.clear();
    typing_ = nullptr;
    panelAnswer_ = answer;
    return answer;
}

int ViewSession::ask(const MessageRecord &message) {
    // After the window is gone the dialog cannot be shown: OK, as a host
    // with no one at it answers.
    if (!running_) return 1;
    Modal modal;
    modal.kind = Modal::MESSAGE;
    modal.message = message;
    // Dismissing a message that offers Cancel answers 0; one without that choice can only be
    // acknowledged, so it answers 1.
    modal.cancelResult = message.kind == "okCancel" ? 0 : 1;
    return runModal(modal);
}

// ----------------------------------------------------------------- input

void ViewSession::apply(const ViewInput &in) {
    ImGui::SetCurrentContext(ui_);
    ImGuiIO &io = ImGui::GetIO();
    io.KeyCtrl = (in.mods & VIEW_MOD_CTRL) != 0;
    io.KeyShift = (in.mods & VIEW_MOD_SHIFT) != 0;
    io.KeyAlt = (in.mods & VIEW_MOD_ALT) != 0;
    // MouseDown has five entries, and this keeps the index within them.
    const int b = in.button >= 0 && in.button < 5 ? in.button : 0;
    switch (in.kind) {
        case ViewInput::POINTER_MOVE:
            io.MousePos = ImVec2(static_cast<float>(in.x), static_cast<float>(in.y));
            if (pointer_)
                pointerMotion(in.x, in.y);
            else
                updateCursor(in.x, in.y);
            break;
        case ViewInput::POINTER_DOWN:
            io.MousePos = ImVec2(static_cast<float>(in.x), static_cast<float>(in.y));
            // A press that the viewport takes is not told to ImGui, so no widget reacts to it.
            // While a dialog is open the presses go to ImGui.
            if (b == 0 && modals_.empty() && !uiWantsMouse_ && !pointer_ &&
                viewport_.contains(static_cast<float>(in.x), static_cast<float>(in.y)))
                pointerPress(in.x, in.y);
            else
                io.MouseDown[b] = true;
            break;
        case ViewInput::POINTER_UP:
            io.MousePos = ImVec2(static_cast<float>(in.x), static_cast<float>(in.y));
            // Only the left button's release ends a drag. If a dialog has ended it already, the
            // release goes to ImGui and clears a flag that was not set.
            if (b == 0 && pointer_)
                pointerRelease(in.x, in.y);
            else
                io.MouseDown[b] = false;
            break;
        case ViewInput::WHEEL:
            io.MouseWheel += in.wheel;
            break;
        case ViewInput::KEY_DOWN:
            // KeysDown has 512 entries. A key outside them is not told to ImGui but still reaches
            // the dialog or the shortcuts.
            if (in.key >= 0 && in.key < 512) io.KeysDown[in.key] = true;
            if (!modals_.empty())
                dialogKey(in.key);
            else if (!io.WantTextInput)
                shortcut(in.key, in.mods);
            break;
        case ViewInput::KEY_UP:
            if (in.key >= 0 && in.key < 512) io.KeysDown[in.key] = false;
            break;
        case ViewInput::TEXT:
            io.AddInputCharactersUTF8(in.text.c_str());
            break;
        case ViewInput::RESIZE:
            // The same least size as in open, which keeps the layout's parts from shrinking to
            // nothing.
            width_ = std::max(in.x, 200);
            height_ = std::max(in.y, 200);
            layout();
            break;
        case ViewInput::CLOSE_REQUEST:
            if (modals_.empty()) requestClose();
            break;
        case ViewInput::TICK:
            break;
    }
}

// Serves the innermost dialog and needs one to be open. Keys other than Escape and Enter are left
// to ImGui.
void ViewSession::dialogKey(int key) {
    Modal &m = *modals_.back();
    const bool enter = key == VIEW_KEY_ENTER || key == VIEW_KEY_KEYPAD_ENTER;
    if (key != VIEW_KEY_ESCAPE && !enter) return;
    // A list or colour picker open in the dialog takes the key first.
    if (innerPopup_) {
        // Only a request: ImGui closes a popup from within its drawing, so that has to wait for
        // the next frame.
        closeInnerPopup_ = true;
        return;
    }
    if (key == VIEW_KEY_ESCAPE) {
        m.result = m.escapeResult();
        m.done = true;
        return;
    }
    // Enter in a text field ends the typing; the next Enter is the dialog's.
    // The file dialog's name field takes Enter as its Open or Save itself.
    if (ImGui::GetIO().WantTextInput) return;
    // With no path there is nothing to open or save, so Enter leaves the dialog up.
    if ((m.kind == Modal::OPEN || m.kind == Modal::SAVE_AS) && m.path.empty()) return;
    m.result = m.defaultResult();
    m.done = true;
}

// Nearly every action goes through later and runs after the frame, as it may open a dialog or
// change the document. Letters are compared in lower case, and Shift is read from mods.
void ViewSession::shortcut(int key, int mods) {
    const bool ctrl = (mods & VIEW_MOD_CTRL) != 0;
    const bool shift = (mods & VIEW_MOD_SHIFT) != 0;
    if (ctrl) {
        if (key == 's')
            later([this] {
                std::string error;
                // A save that fails with no error text is passed over in silence.
                if (!save(&error) && !error.empty()) failure("save", error);
            });
        if (key == 'o')
            later([this] {
                std::string path;
                if (askPath("open", &path)) {
                    std::string error;
                    if (!openScene(path, &error)) failure("open", error);
                }
            });
        if (key == 'q') requestClose();
        if (key == 'z' && !shift) later([this] { undo(); });
        if ((key == 'z' && shift) || key == 'y') later([this] { redo(); });
        // Without this return, Ctrl with an arrow, Home or a letter would also do what the plain
        // key does.
        return;
    }
    switch (key) {
        case VIEW_KEY_LEFT:
            later([this] { stepFrame(-1); });
            break;
        case VIEW_KEY_RIGHT:
            later([this] { stepFrame(1); });
            break;
        case VIEW_KEY_HOME:
            // Shift turns Home and End from the ends of the range to the keys.
            if (shift)
                later([this] { goToKey(false); });
            else
                later([this] { goToStart(); });
            break;
        case VIEW_KEY_END:
            if (shift)
                later([this] { goToKey(true); });
            else
                later([this] { goToEnd(); });
            break;
        case ' ':
            // playing_ is read when the action runs and not at the key press, so two queued
            // presses switch playback on and off again.
            later([this] { setPlaying(!playing_); });
            break;
        case 'p':
            later([this] { editBank(); });
            break;
        case 'b':
            later([this] { addBank(); });
            break;
        default:
            break;
    }
}

}  // namespace hostsim
