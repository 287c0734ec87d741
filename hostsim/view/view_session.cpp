#include "hostsim/view/view_session.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

// Frames shown after an input: the first takes it, the ones after show
// what it changed (a popup appears a frame after it is opened, and a new
// window is sized in its first frame before it is shown).
constexpr int SETTLE_FRAMES = 3;

}  // namespace

ViewSession::ViewSession(ViewFrontend &frontend) : frontend_(frontend) {}

ViewSession::~ViewSession() {
    if (ui_) ImGui::DestroyContext(ui_);
}

bool ViewSession::open(const ViewOptions &options, std::string *error) {
    width_ = std::max(options.width, 200);
    height_ = std::max(options.height, 200);
    scale_ = std::max(0.5f, std::min(4.0f, options.scale));
    setUpUi();
    layout();
    const bool opened = ctl_.open(options, ctl_.viewportRect(), error);
    frontend_.setTitle(ctl_.title());
    if (!opened) return false;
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
    style.ScaleAllSizes(scale_);
    lastFrameTime_ = frontend_.now();
}

void ViewSession::layout() {
    const ImGuiStyle &style = ImGui::GetStyle();
    const float font = ImGui::GetFontSize() > 0 ? ImGui::GetFontSize() : FONT_PX * scale_;
    const float frame = font + 2 * style.FramePadding.y;
    const float line = font + style.ItemSpacing.y;
    menuHeight_ = frame;
    // The splitter, the row of buttons, the scrub bar with its frame
    // numbers, then the log inside the window's padding. The log gives way
    // first: the viewport keeps at least 60 % of the window's height.
    const float timeline =
        SPLITTER_PX + frame + style.ItemSpacing.y + frame + font + style.ItemSpacing.y + 4;
    if (logHeight_ < 0) logHeight_ = 5 * line + 2 * style.WindowPadding.y;
    const float room = std::max(0.0f, height_ * 0.4f - menuHeight_ - timeline);
    bottomHeight_ = timeline + std::min(logHeight_, room) + style.WindowPadding.y;
    const float h = std::max(1.0f, height_ - menuHeight_ - bottomHeight_);
    ctl_.setViewport(ViewRect{0, menuHeight_, static_cast<float>(width_), h});
}

ImDrawData *ViewSession::drawData() const {
    ImGui::SetCurrentContext(ui_);
    return ImGui::GetDrawData();
}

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

// ------------------------------------------------------------------ loop

int ViewSession::run() {
    while (ctl_.running()) {
        ViewInput input;
        const double timeout =
            ctl_.playing() ? 1.0 / std::max(1.0, ctl_.document().scene().framesPerSecond()) : -1;
        const ViewFrontend::Wait w = frontend_.waitInput(&input, timeout);
        if (w == ViewFrontend::CLOSED) break;
        if (w == ViewFrontend::TIMEOUT) input = ViewInput::of(ViewInput::TICK);
        handle(input);
    }
    ctl_.endSession();
    return 0;
}

bool ViewSession::handle(const ViewInput &input) {
    if (!ctl_.running()) return false;
    apply(input);
    ctl_.tick();
    frame();
    runPending();
    settle();
    return ctl_.running();
}

void ViewSession::settle() {
    for (int i = 1; i < SETTLE_FRAMES && ctl_.running(); ++i) {
        frame();
        runPending();
    }
    present();
    ctl_.collectLog();
    frontend_.setTitle(ctl_.title());
}

void ViewSession::frame() {
    ImGui::SetCurrentContext(ui_);
    ImGuiIO &io = ImGui::GetIO();
    frontend_.beginFrame(*this);
    const double now = frontend_.now();
    io.DeltaTime = static_cast<float>(std::max(now - lastFrameTime_, 1e-4));
    lastFrameTime_ = now;
    io.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
    ImGui::NewFrame();
    if (closePopups_) {
        // Escape closes an open menu or the timeline's "..." box, as it
        // closes a dialog.
        if (!ImGui::GetCurrentContext()->OpenPopupStack.empty()) ImGui::ClosePopupToLevel(0, true);
        closePopups_ = false;
    }
    widgets_.clear();
    drawMenuBar();
    drawTimeline();
    drawModal(0);
    ImGui::Render();
    uiWantsMouse_ = io.WantCaptureMouse;
    flushControlEvents();
}

void ViewSession::present() {
    ctl_.viewportImage();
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
            ctl_.repaint();
            if (!ctl_.running()) return;
        }
    }
}

void ViewSession::runDialog(ViewModal &modal) {
    if (modal.kind == ViewModal::PANEL) {
        changedControls_.clear();
        editText_.clear();
        typing_ = nullptr;
    }
    settle();
    while (!modal.done) {
        ViewInput input;
        const ViewFrontend::Wait w = frontend_.waitInput(&input, -1);
        if (w == ViewFrontend::CLOSED) {
            // The window is gone: the dialog is answered as cancelled and
            // the session ends once the module has its answer.
            modal.result = modal.cancelResult;
            ctl_.endSession();
            break;
        }
        if (w == ViewFrontend::TIMEOUT) continue;
        if (input.kind == ViewInput::CLOSE_REQUEST) {
            // Closing the window while a dialog is up cancels the dialog.
            ctl_.answerDialog(modal.cancelResult);
            break;
        }
        apply(input);
        frame();
        runPending();
        if (!modal.done) settle();
    }
    if (modal.kind == ViewModal::PANEL) {
        changedControls_.clear();
        editText_.clear();
        typing_ = nullptr;
    }
}

// ----------------------------------------------------------------- input

void ViewSession::apply(const ViewInput &in) {
    ImGui::SetCurrentContext(ui_);
    ImGuiIO &io = ImGui::GetIO();
    io.KeyCtrl = (in.mods & VIEW_MOD_CTRL) != 0;
    io.KeyShift = (in.mods & VIEW_MOD_SHIFT) != 0;
    io.KeyAlt = (in.mods & VIEW_MOD_ALT) != 0;
    const int b = in.button >= 0 && in.button < 5 ? in.button : 0;
    switch (in.kind) {
        case ViewInput::POINTER_MOVE:
            io.MousePos = ImVec2(static_cast<float>(in.x), static_cast<float>(in.y));
            if (ctl_.pressing())
                ctl_.drag(in.x, in.y);
            else
                ctl_.hover(in.x, in.y);
            break;
        case ViewInput::POINTER_DOWN:
            io.MousePos = ImVec2(static_cast<float>(in.x), static_cast<float>(in.y));
            if (b == 0 && ctl_.modals().empty() && !uiWantsMouse_ && !ctl_.pressing() &&
                ctl_.viewportRect().contains(static_cast<float>(in.x), static_cast<float>(in.y)))
                ctl_.press(in.x, in.y);
            else
                io.MouseDown[b] = true;
            break;
        case ViewInput::POINTER_UP:
            io.MousePos = ImVec2(static_cast<float>(in.x), static_cast<float>(in.y));
            if (b == 0 && ctl_.pressing())
                ctl_.release(in.x, in.y);
            else
                io.MouseDown[b] = false;
            break;
        case ViewInput::WHEEL:
            io.MouseWheel += in.wheel;
            break;
        case ViewInput::KEY_DOWN:
            if (in.key >= 0 && in.key < 512) io.KeysDown[in.key] = true;
            if (!ctl_.modals().empty())
                dialogKey(in.key);
            else if (in.key == VIEW_KEY_ESCAPE)
                closePopups_ = true;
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
            width_ = std::max(in.x, 200);
            height_ = std::max(in.y, 200);
            layout();
            break;
        case ViewInput::CLOSE_REQUEST:
            if (ctl_.modals().empty()) later([this] { ctl_.requestClose(); });
            break;
        case ViewInput::TICK:
            break;
    }
}

void ViewSession::dialogKey(int key) {
    const bool enter = key == VIEW_KEY_ENTER || key == VIEW_KEY_KEYPAD_ENTER;
    if (key != VIEW_KEY_ESCAPE && !enter) return;
    // A list or colour picker open in the dialog takes the key first.
    if (innerPopup_) {
        closeInnerPopup_ = true;
        return;
    }
    // Enter in a text field ends the typing; the next Enter is the dialog's.
    // The file dialog's name field takes Enter as its Open or Save itself.
    if (enter && ImGui::GetIO().WantTextInput) return;
    ctl_.answerDialogWithKey(key);
}

void ViewSession::shortcut(int key, int mods) {
    const bool ctrl = (mods & VIEW_MOD_CTRL) != 0;
    const bool shift = (mods & VIEW_MOD_SHIFT) != 0;
    if (ctrl) {
        if (key == 's') later([this] { ctl_.saveAsking(); });
        if (key == 'o') later([this] { ctl_.openAsking(); });
        if (key == 'q') later([this] { ctl_.requestClose(); });
        if (key == 'z' && !shift) later([this] { ctl_.undo(); });
        if ((key == 'z' && shift) || key == 'y') later([this] { ctl_.redo(); });
        return;
    }
    switch (key) {
        case VIEW_KEY_LEFT:
            later([this] { ctl_.stepFrame(-1); });
            break;
        case VIEW_KEY_RIGHT:
            later([this] { ctl_.stepFrame(1); });
            break;
        case VIEW_KEY_HOME:
            if (shift)
                later([this] { ctl_.goToKey(false); });
            else
                later([this] { ctl_.goToStart(); });
            break;
        case VIEW_KEY_END:
            if (shift)
                later([this] { ctl_.goToKey(true); });
            else
                later([this] { ctl_.goToEnd(); });
            break;
        case ' ':
            later([this] { ctl_.setPlaying(!ctl_.playing()); });
            break;
        case 'p':
            later([this] { ctl_.editBank(); });
            break;
        case 'b':
            later([this] { ctl_.addBank(); });
            break;
        default:
            break;
    }
}

}  // namespace hostsim
