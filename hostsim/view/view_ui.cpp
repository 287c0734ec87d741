#include "hostsim/view/view_ui.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

#include "hostsim/core/font.h"
#include "hostsim/services/panels.h"
#include "hostsim/view/view_files.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

// Frames shown after an input: the first takes it, the ones after show
// what it changed (a popup appears a frame after it is opened, and a new
// window is sized in its first frame before it is shown).
constexpr int SETTLE_FRAMES = 3;

constexpr ImGuiWindowFlags FIXED_WINDOW = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                          ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                          ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoBringToFrontOnFocus;

constexpr ImU32 SPLITTER_LINE = IM_COL32(120, 120, 130, 255);

}  // namespace

ViewUi::ViewUi(ViewFrontend &frontend) : frontend_(frontend) {}

ViewUi::~ViewUi() {
    if (imgui_) ImGui::DestroyContext(imgui_);
}

bool ViewUi::open(const ViewOptions &options, std::string *error) {
    width_ = std::max(options.width, 200);
    height_ = std::max(options.height, 200);
    scale_ = std::max(0.5f, std::min(4.0f, options.scale));
    setUpUi();
    layout();
    ViewOptions scaled = options;
    scaled.scale = scale_;
    const bool opened = ctl_.open(scaled, ctl_.viewportRect(), error);
    frontend_.setTitle(ctl_.title());
    if (!opened) return false;
    settle();
    return true;
}

void ViewUi::setUpUi() {
    imgui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui_);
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
    // DejaVu Sans, the font the viewport's text is painted in, from the same
    // file; Latin-1 is the default glyph range, so the degree sign is there.
    const std::string &file = fontFile();
    ImFont *font =
        file.empty() ? nullptr : io.Fonts->AddFontFromFileTTF(file.c_str(), VIEW_FONT_PX * scale_);
    if (!font) io.Fonts->AddFontDefault();
    // The panel's text at the size the host's panel service measures it
    // with, so that the module's layout holds at every scale.
    panel_.setLook(
        scale_, file.empty() ? nullptr
                             : io.Fonts->AddFontFromFileTTF(file.c_str(), PANEL_FONT_PX * scale_));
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

void ViewUi::layout() {
    const ImGuiStyle &style = ImGui::GetStyle();
    const float font = ImGui::GetFontSize() > 0 ? ImGui::GetFontSize() : VIEW_FONT_PX * scale_;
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

ImDrawData *ViewUi::drawData() const {
    ImGui::SetCurrentContext(imgui_);
    return ImGui::GetDrawData();
}

// ------------------------------------------------------------------ loop

int ViewUi::run() {
    while (ctl_.running()) {
        ViewInput input;
        const double timeout =
            ctl_.playing() ? 1.0 / std::max(1.0, ctl_.document().scene().framesPerSecond()) : -1;
        const ViewFrontend::Wait w = frontend_.waitInput(&input, timeout);
        if (w == ViewFrontend::CLOSED) break;
        if (w == ViewFrontend::TIMEOUT) input = ViewInput::of(ViewInput::TICK);
        handle(input);
    }
    ctl_.stopRunning();
    return 0;
}

bool ViewUi::handle(const ViewInput &input) {
    if (!ctl_.running()) return false;
    apply(input);
    ctl_.tick();
    frame();
    runPending();
    settle();
    return ctl_.running();
}

void ViewUi::settle() {
    for (int i = 1; i < SETTLE_FRAMES && ctl_.running(); ++i) {
        frame();
        runPending();
    }
    present();
    ctl_.collectLog();
    frontend_.setTitle(ctl_.title());
}

void ViewUi::frame() {
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO &io = ImGui::GetIO();
    frontend_.beginFrame(*this);
    // The tooltip of the bank handle under the pointer: found through the
    // module's gizmo, so before the frame is begun.
    const std::string tip = ctl_.bankTip();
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
    drawBottom();
    graph_.draw(ctl_.viewportRect());
    drawBankTip(tip);
    drawModal(0);
    ImGui::Render();
    uiWantsMouse_ = io.WantCaptureMouse;
    panel_.flush();
}

void ViewUi::present() {
    ctl_.viewportImage();
    frontend_.present(*this);
}

void ViewUi::runPending() {
    // An action may open a modal loop that builds frames and gathers
    // actions of its own: take the list first.
    for (auto actions = widgets_.takeRequests(); !actions.empty();
         actions = widgets_.takeRequests()) {
        for (auto &action : actions) {
            action();
            ctl_.repaint();
            if (!ctl_.running()) return;
        }
    }
}

void ViewUi::runDialog(ViewModal &modal) {
    if (modal.kind == ViewModal::PANEL) panel_.reset();
    settle();
    while (!modal.done) {
        ViewInput input;
        const ViewFrontend::Wait w = frontend_.waitInput(&input, -1);
        if (w == ViewFrontend::CLOSED) {
            // The window is gone: the dialog is answered as cancelled and
            // the window closes once the module has its answer.
            modal.result = modal.cancelResult;
            ctl_.stopRunning();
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
    if (modal.kind == ViewModal::PANEL) panel_.reset();
}

// ----------------------------------------------------------------- input

void ViewUi::apply(const ViewInput &in) {
    ImGui::SetCurrentContext(imgui_);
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

void ViewUi::dialogKey(int key) {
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
    // Escape while typing in the panel takes the field back to its value
    // (the UI library drops the typing and the field lets go); the next
    // Escape is the panel's Cancel.
    if (!enter && ctl_.modals().back()->kind == ViewModal::PANEL && panel_.typing()) {
        panel_.revertTyping();
        return;
    }
    ctl_.answerDialogWithKey(key);
}

void ViewUi::shortcut(int key, int mods) {
    const bool ctrl = (mods & VIEW_MOD_CTRL) != 0;
    const bool shift = (mods & VIEW_MOD_SHIFT) != 0;
    if (ctrl) {
        if (key == 's' && !shift) later([this] { ctl_.saveAsking(); });
        if (key == 's' && shift) later([this] { ctl_.saveAsAsking(); });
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
        case '1':
            later([this] { ctl_.setView(ViewKind::Front); });
            break;
        case '2':
            later([this] { ctl_.setView(ViewKind::Right); });
            break;
        case '3':
            later([this] { ctl_.setView(ViewKind::Top); });
            break;
        case 'f':
            later([this] { ctl_.frameView(); });
            break;
        default:
            break;
    }
}

// ------------------------------------------------------------ the UI
//
// Built once per frame: the menu bar, the splitter, timeline and log at
// the bottom, and the dialogs open; whatever the person asks for is
// carried out after the frame (later()).

void ViewUi::drawMenuBar() {
    const bool idle = ctl_.modals().empty();
    const ViewDocument &doc = ctl_.document();
    if (!ImGui::BeginMainMenuBar()) return;
    if (ImGui::BeginMenu("File", idle)) {
        if (ImGui::MenuItem("Open...", "Ctrl+O")) later([this] { ctl_.openAsking(); });
        track("menu/File/Open");
        tip("Open a scene file or a rig; asks first whether to save the changes not saved");
        if (ImGui::MenuItem("Save", "Ctrl+S")) later([this] { ctl_.saveAsking(); });
        track("menu/File/Save");
        tip("Save the scene with its banks to its file");
        if (ImGui::MenuItem("Save As...", "Ctrl+Shift+S")) later([this] { ctl_.saveAsAsking(); });
        track("menu/File/Save As");
        tip("Save the scene to another file (.bscene: the binary form)");
        ImGui::Separator();
        if (ImGui::MenuItem("Quit", "Ctrl+Q")) later([this] { ctl_.requestClose(); });
        track("menu/File/Quit");
        tip("Close the window; asks when there are unsaved changes");
        ImGui::EndMenu();
    }
    track("menu/File");
    if (ImGui::BeginMenu("Edit", idle)) {
        if (ImGui::MenuItem("Undo", "Ctrl+Z", false, !doc.undoSteps().empty()))
            later([this] { ctl_.undo(); });
        track("menu/Edit/Undo");
        tip(doc.undoSteps().empty() ? "Nothing to undo"
                                    : latin1ToUtf8(doc.undoSteps().back().what).c_str());
        if (ImGui::MenuItem("Redo", "Ctrl+Shift+Z", false, !doc.redoSteps().empty()))
            later([this] { ctl_.redo(); });
        track("menu/Edit/Redo");
        tip(doc.redoSteps().empty() ? "Nothing to redo"
                                    : latin1ToUtf8(doc.redoSteps().back().what).c_str());
        ImGui::EndMenu();
    }
    track("menu/Edit");
    if (ImGui::BeginMenu("Bank", idle)) {
        if (ImGui::MenuItem("Edit bank...", "P", false, ctl_.currentBank() != nullptr))
            later([this] { ctl_.editBank(); });
        track("menu/Bank/Edit");
        tip("The current bank's editing panel: name, colour, channels, ranges, labels");
        if (ImGui::MenuItem("Add bank", "B")) later([this] { ctl_.addBank(); });
        track("menu/Bank/Add");
        tip("A new empty bank, placed where it is seen; Ctrl+Z removes it");
        if (ImGui::MenuItem("Remove bank", nullptr, false, ctl_.currentBank() != nullptr))
            later([this] { ctl_.removeBank(); });
        track("menu/Bank/Remove");
        tip("Remove the current bank (the last one pressed); Ctrl+Z brings it back");
        ImGui::EndMenu();
    }
    track("menu/Bank");
    if (ImGui::BeginMenu("View", idle)) {
        // The keys are the views' order on a number row: 1 front, 2 side, 3 top.
        static const struct {
            ViewKind kind;
            const char *label, *key, *widget, *tip;
        } views[] = {{ViewKind::Front, "Front", "1", "menu/View/Front",
                      "Look along +Z: X to the right, Y up; framed on the scene"},
                     {ViewKind::Right, "Side", "2", "menu/View/Side",
                      "Look along -X: Z to the right, Y up; framed on the scene"},
                     {ViewKind::Top, "Top", "3", "menu/View/Top",
                      "Look down along -Y: X to the right, Z up; framed on the scene"}};
        for (const auto &v : views) {
            const ViewKind kind = v.kind;
            if (ImGui::MenuItem(v.label, v.key, ctl_.view() == kind))
                later([this, kind] { ctl_.setView(kind); });
            track(v.widget);
            tip(v.tip);
        }
        ImGui::Separator();
        if (ImGui::MenuItem("Frame scene", "F")) later([this] { ctl_.frameView(); });
        track("menu/View/Frame");
        tip("Centre the view on the scene as it stands at this frame, and fit it in");
        ImGui::EndMenu();
    }
    track("menu/View");
    ImGui::EndMainMenuBar();
}

void ViewUi::drawBottom() {
    const float top = static_cast<float>(height_) - bottomHeight_;
    ImGui::SetNextWindowPos(ImVec2(0, top));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width_), bottomHeight_));
    if (!ImGui::Begin("##timeline", nullptr, FIXED_WINDOW | ImGuiWindowFlags_NoScrollbar)) {
        ImGui::End();
        return;
    }
    // The splitter along the top edge: dragged, it gives the log more or
    // less of the window's height.
    ImGui::SetCursorScreenPos(ImVec2(0, top));
    ImGui::InvisibleButton("##splitter", ImVec2(static_cast<float>(width_), SPLITTER_PX));
    track("splitter");
    if (ImGui::IsItemHovered() || ImGui::IsItemActive())
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
    tip("Drag to share the height between the viewport and the log");
    if (ImGui::IsItemActive() && ImGui::GetIO().MouseDelta.y != 0) {
        const float delta = ImGui::GetIO().MouseDelta.y;
        later([this, delta] {
            logHeight_ = std::max(0.0f, logHeight_ - delta);
            layout();
        });
    }
    ImGui::GetWindowDrawList()->AddLine(ImVec2(0, top + SPLITTER_PX / 2),
                                        ImVec2(static_cast<float>(width_), top + SPLITTER_PX / 2),
                                        SPLITTER_LINE);
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetStyle().WindowPadding.x, top + SPLITTER_PX));

    timeline_.draw(static_cast<float>(width_));

    // The log: what the module sent and what the host noticed.
    ImGui::BeginChild("##log", ImVec2(0, 0), true);
    const std::vector<std::string> &log = ctl_.log();
    const size_t shown = std::min<size_t>(log.size(), 200);
    for (size_t i = log.size() - shown; i < log.size(); ++i)
        ImGui::TextUnformatted(latin1ToUtf8(log[i]).c_str());
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    track("log");
    ImGui::End();
}

void ViewUi::drawBankTip(const std::string &tip) {
    // Over the bare viewport only: not under a menu, a pane or a dialog.
    bankTip_.clear();
    if (ImGui::GetIO().WantCaptureMouse || tip.empty()) return;
    bankTip_ = tip;
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(latin1ToUtf8(bankTip_).c_str());
    ImGui::EndTooltip();
}

void ViewUi::drawModal(size_t depth) {
    const std::vector<ViewModal *> &modals = ctl_.modals();
    if (depth >= modals.size()) return;
    ViewModal &m = *modals[depth];
    static const char *const titles[] = {"", "Message", "Open scene", "Save scene as",
                                         "Unsaved changes"};
    std::string title = m.kind == ViewModal::PANEL ? latin1ToUtf8(m.panel->title)
                        : m.kind == ViewModal::MESSAGE && !m.message.title.empty()
                            ? latin1ToUtf8(m.message.title)
                            : std::string(titles[m.kind]);
    title += "###modal" + std::to_string(m.serial);
    if (!ImGui::IsPopupOpen(title.c_str())) ImGui::OpenPopup(title.c_str());
    const ImVec2 centre(width_ / 2.0f, height_ / 2.0f);
    ImGui::SetNextWindowPos(centre, ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal(
            title.c_str(), nullptr,
            ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings)) {
        const bool innermost = depth + 1 == modals.size();
        if (innermost && closeInnerPopup_) {
            ImGui::ClosePopupsOverWindow(ImGui::GetCurrentWindow(), true);
            closeInnerPopup_ = false;
        }
        switch (m.kind) {
            case ViewModal::PANEL:
                panel_.draw(m);
                break;
            case ViewModal::MESSAGE:
                drawMessage(m);
                break;
            case ViewModal::OPEN:
            case ViewModal::SAVE_AS:
                drawPathPrompt(m);
                break;
            case ViewModal::CLOSE:
                drawCloseQuestion(m);
                break;
        }
        if (innermost) innerPopup_ = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
        if (m.done) ImGui::CloseCurrentPopup();
        drawModal(depth + 1);
        ImGui::EndPopup();
    }
}

void ViewUi::drawMessage(ViewModal &m) {
    const MessageRecord &msg = m.message;
    if (msg.kind == "error") ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "Error");
    if (msg.kind == "warning") ImGui::TextColored(ImVec4(1, 0.8f, 0.3f, 1), "Warning");
    if (!msg.line1Null) ImGui::TextUnformatted(latin1ToUtf8(msg.line1).c_str());
    if (!msg.line2Null) ImGui::TextUnformatted(latin1ToUtf8(msg.line2).c_str());
    ImGui::Spacing();
    if (ImGui::Button("OK", ImVec2(80 * scale_, 0))) {
        m.answer(1);
    }
    track("message/OK");
    if (msg.kind == "okCancel") {
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(80 * scale_, 0))) {
            m.answer(0);
        }
        track("message/Cancel");
    }
}

void ViewUi::drawPathPrompt(ViewModal &m) {
    ImGui::TextUnformatted(m.kind == ViewModal::OPEN ? "Scene file or rig to open:"
                                                     : "Save the scene to:");
    if (m.kind == ViewModal::OPEN && ctl_.modified())
        ImGui::TextColored(ImVec4(1, 0.8f, 0.3f, 1), "The changes not saved will be lost.");
    // The folder of the name typed so far: its folders and scene files. A
    // click on a folder goes into it, one on a file takes its name; a
    // double click on a file opens or saves at once.
    const std::string folder = folderOf(m.path);
    ImGui::TextDisabled("%s", folder.c_str());
    if (ImGui::BeginListBox("##files",
                            ImVec2(420 * scale_, 8 * ImGui::GetTextLineHeightWithSpacing()))) {
        int row = 0;
        for (const FolderEntry &e : sceneFolder(folder, m.kind == ViewModal::OPEN)) {
            ImGui::PushID(row);
            const std::string shown = e.folder ? e.name + "/" : e.name;
            const std::string full = e.name == ".." ? parentOf(folder) : joinPath(folder, e.name);
            if (ImGui::Selectable(shown.c_str(), !e.folder && full == m.path,
                                  ImGuiSelectableFlags_AllowDoubleClick)) {
                m.path = e.folder ? full + "/" : full;
                if (!e.folder && ImGui::IsMouseDoubleClicked(0)) {
                    m.answer(1);
                }
            }
            track("prompt/file " + shown);
            ImGui::PopID();
            ++row;
        }
        ImGui::EndListBox();
    }
    track("prompt/files");
    ImGui::SetNextItemWidth(420 * scale_);
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    const bool entered = ImGui::InputText("##path", &m.path, ImGuiInputTextFlags_EnterReturnsTrue);
    track("prompt/path");
    if (!m.problem.empty()) ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "%s", m.problem.c_str());
    if (ImGui::Button(m.kind == ViewModal::OPEN ? "Open" : "Save", ImVec2(80 * scale_, 0)) ||
        entered) {
        m.answer(1);
    }
    track("prompt/OK");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(80 * scale_, 0))) {
        m.answer(0);
    }
    track("prompt/Cancel");
}

void ViewUi::drawCloseQuestion(ViewModal &m) {
    ImGui::TextUnformatted("The scene has changes that are not saved.");
    ImGui::TextUnformatted(("Save them before " + m.before + "?").c_str());
    if (ImGui::Button("Save", ImVec2(80 * scale_, 0))) {
        m.answer(CLOSE_SAVE);
    }
    track("close/Save");
    ImGui::SameLine();
    if (ImGui::Button("Don't save", ImVec2(90 * scale_, 0))) {
        m.answer(CLOSE_DISCARD);
    }
    track("close/Discard");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(80 * scale_, 0))) {
        m.answer(CLOSE_CANCEL);
    }
    track("close/Cancel");
}

}  // namespace hostsim
