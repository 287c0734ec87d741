// The window's UI outside the bank's panel: menu bar, timeline and log,
// and the host's own dialogs (messages, file names, the close question).
// Built once per frame; whatever the person asks for is carried out after
// the frame (later()).
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "hostsim/services/panels.h"
#include "hostsim/view/view_files.h"
#include "hostsim/view/view_session.h"
#include "hostsim/view/view_timeline.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

constexpr ImGuiWindowFlags FIXED_WINDOW = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                          ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                          ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoBringToFrontOnFocus;

constexpr ImU32 SCRUB_TRACK = IM_COL32(40, 40, 46, 255);
constexpr ImU32 SCRUB_TICK = IM_COL32(120, 120, 130, 255);
constexpr ImU32 SCRUB_KEY = IM_COL32(250, 200, 60, 255);
constexpr ImU32 SCRUB_NOW = IM_COL32(90, 170, 255, 255);
constexpr ImU32 SCRUB_LABEL = IM_COL32(170, 170, 180, 255);

// A tooltip on the item just drawn.
void tip(const char *text) {
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    // Wrapped to the window, so a narrow window shows the whole text.
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(std::max(8 * ImGui::GetFontSize(), ImGui::GetIO().DisplaySize.x - 24));
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

}  // namespace

void ViewSession::track(const std::string &name) {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    widgets_[name] = ViewRect{a.x, a.y, b.x - a.x, b.y - a.y};
}

void ViewSession::drawMenuBar() {
    const bool idle = ctl_.modals().empty();
    const ViewDocument &doc = ctl_.document();
    if (!ImGui::BeginMainMenuBar()) return;
    if (ImGui::BeginMenu("File", idle)) {
        if (ImGui::MenuItem("Open...", "Ctrl+O")) later([this] { ctl_.openAsking(); });
        track("menu/File/Open");
        tip("Open a scene file; the changes not saved are lost");
        if (ImGui::MenuItem("Save", "Ctrl+S")) later([this] { ctl_.saveAsking(); });
        track("menu/File/Save");
        tip("Save the scene with its banks to its file");
        if (ImGui::MenuItem("Save As...")) later([this] { ctl_.saveAsAsking(); });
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
    ImGui::EndMainMenuBar();
}

void ViewSession::drawTimeline() {
    Scene &scene = ctl_.document().scene();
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
                                        SCRUB_TICK);
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetStyle().WindowPadding.x, top + SPLITTER_PX));

    const float fontPx = ImGui::GetFontSize();
    const float labelWidth = ImGui::CalcTextSize("-00000").x;
    const TimelineModel model = timelineModel(scene, ctl_.currentBank(), ctl_.allChannelKeys(),
                                              static_cast<float>(width_) - 24, labelWidth);
    int firstKey = 0, lastKey = 0;
    const bool anyKey = keyFrameRange(model, &firstKey, &lastKey);

    // The row of buttons: every item has a fixed width, so nothing moves
    // when a number gains a digit. A window too narrow for the whole row
    // keeps one row (the viewport keeps its height): the buttons shrink
    // and the rest (time, range, channels) moves behind a "..." button.
    const ImGuiStyle &style = ImGui::GetStyle();
    const float pad = style.FramePadding.x, gap = style.ItemSpacing.x;
    const float nowWidth = ImGui::CalcTextSize("frame -000000 -0000.000 s").x;
    const float field = ImGui::CalcTextSize("-000000").x + 2 * pad;
    float small = ImGui::CalcTextSize("|<<").x + 2 * pad;
    float playWidth = ImGui::CalcTextSize("Stop").x + 4 * pad;
    float panelWidth = ImGui::CalcTextSize("Panel").x + 2 * pad;
    const float rest = nowWidth + ImGui::CalcTextSize("startend").x + 2 * field + 4 * gap +
                       ImGui::GetFrameHeight() + style.ItemInnerSpacing.x +
                       ImGui::CalcTextSize("all channels").x + gap;
    const float room = static_cast<float>(width_) - 2 * style.WindowPadding.x;
    const bool compact = 7 * small + playWidth + panelWidth + 9 * gap + rest > room;
    float rowGap = gap;
    if (compact) {
        // Each button as narrow as its label, then all in proportion if
        // even that does not fit beside the "..." button.
        rowGap = std::max(1.0f, gap / 4);
        const float more = ImGui::CalcTextSize("...").x + 2 * pad;
        small = ImGui::CalcTextSize("|<<").x + 2;
        playWidth = ImGui::CalcTextSize("Stop").x + 4;
        panelWidth = ImGui::CalcTextSize("Panel").x + 4;
        const float need = 7 * small + playWidth + panelWidth + 9 * rowGap;
        const float fit = std::min(1.0f, std::max(0.3f, (room - more) / need));
        small *= fit;
        playWidth *= fit;
        panelWidth *= fit;
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(rowGap, style.ItemSpacing.y));
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(1, style.FramePadding.y));
    }
    auto button = [&](const char *label, const char *name, const char *help, float w) {
        const bool pressed = ImGui::Button(label, ImVec2(w, 0));
        track(name);
        tip(help);
        ImGui::SameLine();
        return pressed;
    };
    if (button("|<", "timeline/start", "Go to the scene's start frame (Home)", small))
        later([this] { ctl_.goToStart(); });
    if (button("[<", "timeline/first key", "Go to the first key shown (Shift+Home)", small) &&
        anyKey)
        later([this, firstKey] { ctl_.setFrame(firstKey); });
    if (button("<", "timeline/previous", "One frame back (Left)", small))
        later([this] { ctl_.stepFrame(-1); });
    if (button(ctl_.playing() ? "Stop" : "Play", "timeline/play",
               "Play the scene's range or stop (Space)", playWidth))
        later([this] { ctl_.setPlaying(!ctl_.playing()); });
    if (button(">", "timeline/next", "One frame on (Right)", small))
        later([this] { ctl_.stepFrame(1); });
    if (button(">]", "timeline/last key", "Go to the last key shown (Shift+End)", small) && anyKey)
        later([this, lastKey] { ctl_.setFrame(lastKey); });
    if (button(">|", "timeline/end", "Go to the scene's end frame (End)", small))
        later([this] { ctl_.goToEnd(); });
    if (button("Panel", "timeline/panel", "Edit the current bank in its panel (P)", panelWidth))
        later([this] { ctl_.editBank(); });
    if (compact) {
        if (ImGui::Button("...")) ImGui::OpenPopup("##timeline more");
        track("timeline/more");
        tip("The time, the scene's range and the channels shown");
        ImGui::PopStyleVar(2);
        if (ImGui::BeginPopup("##timeline more")) {
            drawTimelineFields(model, false);
            ImGui::EndPopup();
        }
        // The frame, as long as there is room for it.
        ImGui::SameLine();
        ImGui::Text("%d", scene.frame());
        track("timeline/frame");
    } else {
        drawTimelineFields(model, true);
    }

    // The scrub bar over the scene's range: labelled ticks, the keys shown
    // and the playhead. It spans the window whatever the row above holds.
    const float barX = ImGui::GetStyle().WindowPadding.x;
    const float barW = static_cast<float>(width_) - 2 * barX;
    ImGui::SetCursorScreenPos(ImVec2(barX, ImGui::GetCursorScreenPos().y));
    ImGui::InvisibleButton("##scrub", ImVec2(barW, ImGui::GetFrameHeight() + fontPx));
    track("timeline/scrub");
    tip("Drag to scrub through the scene");
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const float inner0 = a.x + 6, inner1 = b.x - 6;
    const double span = std::max(1, model.last - model.first);
    auto xOf = [&](double frame) {
        return static_cast<float>(inner0 + (frame - model.first) / span * (inner1 - inner0));
    };
    if (ImGui::IsItemActive()) {
        const double t = (ImGui::GetIO().MousePos.x - inner0) / std::max(1.0f, inner1 - inner0);
        const int frame =
            model.first + static_cast<int>(std::lround(std::max(0.0, std::min(1.0, t)) * span));
        // Each frame the bar passes is one time change, sent once.
        if (frame != scrubFrame_ || frame != scene.frame()) {
            scrubFrame_ = frame;
            if (frame != scene.frame()) later([this, frame] { ctl_.setFrame(frame); });
        }
    } else {
        scrubFrame_ = -1;
    }
    ImDrawList *draw = ImGui::GetWindowDrawList();
    const float barBottom = b.y - fontPx;
    draw->AddRectFilled(a, ImVec2(b.x, barBottom), SCRUB_TRACK, 2);
    for (int f : model.ticks) {
        const float x = xOf(f);
        draw->AddLine(ImVec2(x, barBottom - 6), ImVec2(x, barBottom), SCRUB_TICK);
        char label[16];
        snprintf(label, sizeof label, "%d", f);
        const float w = ImGui::CalcTextSize(label).x;
        draw->AddText(ImVec2(std::max(a.x, std::min(x - w / 2, b.x - w)), barBottom), SCRUB_LABEL,
                      label);
    }
    for (double k : model.keys) {
        const float x = xOf(k);
        draw->AddTriangleFilled(ImVec2(x, a.y + 3), ImVec2(x - 4, a.y + 10),
                                ImVec2(x + 4, a.y + 10), SCRUB_KEY);
    }
    const float x = xOf(scene.time() * scene.framesPerSecond());
    draw->AddLine(ImVec2(x, a.y), ImVec2(x, barBottom), SCRUB_NOW, 2);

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

void ViewSession::drawTimelineFields(const TimelineModel &model, bool inRow) {
    // In the row each item follows the one before; in the "..." popup of
    // a narrow window they stand one under another.
    auto next = [inRow] {
        if (inRow) ImGui::SameLine();
    };
    Scene &scene = ctl_.document().scene();
    char now[64];
    snprintf(now, sizeof now, "frame %6d %9.3f s", scene.frame(), scene.time());
    const float nowWidth = ImGui::CalcTextSize("frame -000000 -0000.000 s").x;
    const ImVec2 nowAt = ImGui::GetCursorScreenPos();
    ImGui::TextUnformatted(now);
    track("timeline/time");
    if (inRow) {
        ImGui::SameLine();
        ImGui::SetCursorScreenPos(ImVec2(nowAt.x + nowWidth, nowAt.y));
    }

    const float field = ImGui::CalcTextSize("-000000").x + 2 * ImGui::GetStyle().FramePadding.x;
    SceneInfo &info = *scene.sceneInfo();
    ImGui::TextUnformatted("start");
    ImGui::SameLine();
    int start = info.frameStart, end = info.frameEnd;
    ImGui::SetNextItemWidth(field);
    if (ImGui::InputInt("##start", &start, 0, 0, ImGuiInputTextFlags_EnterReturnsTrue))
        later([this, start] { ctl_.setSceneStart(start); });
    track("timeline/start frame");
    tip("The scene's first frame: where the bar and playback begin");
    ImGui::SameLine();
    ImGui::TextUnformatted("end");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(field);
    if (ImGui::InputInt("##end", &end, 0, 0, ImGuiInputTextFlags_EnterReturnsTrue))
        later([this, end] { ctl_.setSceneEnd(end); });
    track("timeline/end frame");
    tip("The scene's last frame: where the bar and playback end");
    next();
    bool all = ctl_.allChannelKeys();
    if (ImGui::Checkbox("all channels", &all)) ctl_.setAllChannelKeys(all);
    track("timeline/all channels");
    tip("Mark the keys of every channel of the bank, not only the current slider's");
    next();
    ImGui::TextDisabled("keys: %s", latin1ToUtf8(model.channel).c_str());
    track("timeline/channel");
}

void ViewSession::drawModal(size_t depth) {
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
                drawPanel(m);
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

void ViewSession::drawMessage(ViewModal &m) {
    const MessageRecord &msg = m.message;
    if (msg.kind == "error") ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "Error");
    if (msg.kind == "warning") ImGui::TextColored(ImVec4(1, 0.8f, 0.3f, 1), "Warning");
    if (!msg.line1Null) ImGui::TextUnformatted(latin1ToUtf8(msg.line1).c_str());
    if (!msg.line2Null) ImGui::TextUnformatted(latin1ToUtf8(msg.line2).c_str());
    ImGui::Spacing();
    if (ImGui::Button("OK", ImVec2(80, 0))) {
        m.answer(1);
    }
    track("message/OK");
    if (msg.kind == "okCancel") {
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(80, 0))) {
            m.answer(0);
        }
        track("message/Cancel");
    }
}

void ViewSession::drawPathPrompt(ViewModal &m) {
    ImGui::TextUnformatted(m.kind == ViewModal::OPEN ? "Scene file to open:"
                                                     : "Save the scene to:");
    if (m.kind == ViewModal::OPEN && ctl_.modified())
        ImGui::TextColored(ImVec4(1, 0.8f, 0.3f, 1), "The changes not saved will be lost.");
    // The folder of the name typed so far: its folders and scene files. A
    // click on a folder goes into it, one on a file takes its name; a
    // double click on a file opens or saves at once.
    const std::string folder = folderOf(m.path);
    ImGui::TextDisabled("%s", folder.c_str());
    if (ImGui::BeginListBox("##files", ImVec2(420, 8 * ImGui::GetTextLineHeightWithSpacing()))) {
        int row = 0;
        for (const FolderEntry &e : sceneFolder(folder)) {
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
    ImGui::SetNextItemWidth(420);
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    const bool entered = ImGui::InputText("##path", &m.path, ImGuiInputTextFlags_EnterReturnsTrue);
    track("prompt/path");
    if (!m.problem.empty()) ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "%s", m.problem.c_str());
    if (ImGui::Button(m.kind == ViewModal::OPEN ? "Open" : "Save", ImVec2(80, 0)) || entered) {
        m.answer(1);
    }
    track("prompt/OK");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(80, 0))) {
        m.answer(0);
    }
    track("prompt/Cancel");
}

void ViewSession::drawCloseQuestion(ViewModal &m) {
    ImGui::TextUnformatted("The scene has changes that are not saved.");
    ImGui::TextUnformatted("Save them before closing?");
    if (ImGui::Button("Save", ImVec2(80, 0))) {
        m.answer(CLOSE_SAVE);
    }
    track("close/Save");
    ImGui::SameLine();
    if (ImGui::Button("Don't save", ImVec2(90, 0))) {
        m.answer(CLOSE_DISCARD);
    }
    track("close/Discard");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(80, 0))) {
        m.answer(CLOSE_CANCEL);
    }
    track("close/Cancel");
}

}  // namespace hostsim
