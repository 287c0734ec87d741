#include "hostsim/view/view_ui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "hostsim/core/font.h"
#include "hostsim/services/panels.h"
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
    dialogs_.setScale(scale_);
    platform_.init(frontend_.now());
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
    platform_.newFrame(frontend_.now(), width_, height_);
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
    dialogs_.draw(width_, height_);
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

// ----------------------------------------------------------------- input

bool ViewUi::viewportTakes(const ViewInput &in) const {
    // A left press on the bare viewport (no dialog, menu or pane under
    // the pointer) and the release of a press under way.
    if (ViewImGuiPlatform::buttonOf(in) != 0) return false;
    if (in.kind == ViewInput::POINTER_UP) return ctl_.pressing();
    return in.kind == ViewInput::POINTER_DOWN && ctl_.modals().empty() && !uiWantsMouse_ &&
           !ctl_.pressing() &&
           ctl_.viewportRect().contains(static_cast<float>(in.x), static_cast<float>(in.y));
}

void ViewUi::apply(const ViewInput &in) {
    ImGui::SetCurrentContext(imgui_);
    const bool toViewport = viewportTakes(in);
    platform_.feed(in, !toViewport);
    switch (in.kind) {
        case ViewInput::POINTER_MOVE:
            if (ctl_.pressing())
                ctl_.drag(in.x, in.y);
            else
                ctl_.hover(in.x, in.y);
            break;
        case ViewInput::POINTER_DOWN:
            if (toViewport) ctl_.press(in.x, in.y);
            break;
        case ViewInput::POINTER_UP:
            if (toViewport) ctl_.release(in.x, in.y);
            break;
        case ViewInput::KEY_DOWN:
            if (!ctl_.modals().empty())
                dialogLoop_.key(in.key);
            else if (in.key == VIEW_KEY_ESCAPE)
                closePopups_ = true;
            else if (!ImGui::GetIO().WantTextInput)
                shortcut(in.key, in.mods);
            break;
        case ViewInput::RESIZE:
            width_ = std::max(in.x, 200);
            height_ = std::max(in.y, 200);
            layout();
            break;
        case ViewInput::CLOSE_REQUEST:
            if (ctl_.modals().empty()) later([this] { ctl_.requestClose(); });
            break;
        case ViewInput::WHEEL:
        case ViewInput::KEY_UP:
        case ViewInput::TEXT:
        case ViewInput::TICK:
            break;
    }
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

}  // namespace hostsim
