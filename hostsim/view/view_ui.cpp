// The window's UI outside the bank's panel: menu bar, timeline and log,
// and the host's own dialogs (messages, file names, the close question).
// Built once per frame; whatever the person asks for is carried out after
// the frame (later()).
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bank/slider_bank.h"
#include "hostsim/services/panels.h"
#include "hostsim/view/view_session.h"
#include "hostsim/view/view_session_internal.h"
#include "hostsim/world/instances.h"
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

}  // namespace

void ViewSession::track(const std::string &name) {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    widgets_[name] = ViewRect{a.x, a.y, b.x - a.x, b.y - a.y};
}

void ViewSession::drawMenuBar() {
    const bool idle = modals_.empty();
    if (!ImGui::BeginMainMenuBar()) return;
    if (ImGui::BeginMenu("File", idle)) {
        if (ImGui::MenuItem("Open...", "Ctrl+O")) shortcut('o', VIEW_MOD_CTRL);
        track("menu/File/Open");
        if (ImGui::MenuItem("Save", "Ctrl+S")) shortcut('s', VIEW_MOD_CTRL);
        track("menu/File/Save");
        if (ImGui::MenuItem("Save As..."))
            later([this] {
                std::string path, error;
                if (askPath("save as", &path) && !saveAs(path, &error)) note("save: " + error);
            });
        track("menu/File/Save As");
        ImGui::Separator();
        if (ImGui::MenuItem("Quit", "Ctrl+Q")) requestClose();
        track("menu/File/Quit");
        ImGui::EndMenu();
    }
    track("menu/File");
    if (ImGui::BeginMenu("Edit", idle)) {
        if (ImGui::MenuItem("Undo", "Ctrl+Z", false, !doc_->undoSteps().empty()))
            later([this] { undo(); });
        track("menu/Edit/Undo");
        if (ImGui::MenuItem("Redo", "Ctrl+Shift+Z", false, !doc_->redoSteps().empty()))
            later([this] { redo(); });
        track("menu/Edit/Redo");
        ImGui::EndMenu();
    }
    track("menu/Edit");
    if (ImGui::BeginMenu("Bank", idle)) {
        if (ImGui::MenuItem("Edit bank...", "P", false, currentBank() != nullptr))
            later([this] { editBank(); });
        track("menu/Bank/Edit");
        if (ImGui::MenuItem("Add bank", "B")) later([this] { addBank(); });
        track("menu/Bank/Add");
        ImGui::EndMenu();
    }
    track("menu/Bank");
    ImGui::EndMainMenuBar();
}

void ViewSession::drawTimeline() {
    Scene &scene = doc_->scene();
    ImGui::SetNextWindowPos(ImVec2(0, static_cast<float>(height_) - bottomHeight_));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width_), bottomHeight_));
    if (!ImGui::Begin("##timeline", nullptr, FIXED_WINDOW)) {
        ImGui::End();
        return;
    }
    if (ImGui::Button("<")) later([this] { stepFrame(-1); });
    track("timeline/previous");
    ImGui::SameLine();
    if (ImGui::Button(playing_ ? "Stop" : "Play", ImVec2(48, 0)))
        later([this] { setPlaying(!playing_); });
    track("timeline/play");
    ImGui::SameLine();
    if (ImGui::Button(">")) later([this] { stepFrame(1); });
    track("timeline/next");
    ImGui::SameLine();
    if (ImGui::Button("Panel")) later([this] { editBank(); });
    track("timeline/panel");
    ImGui::SameLine();
    char now[64];
    snprintf(now, sizeof now, "frame %d  %.3f s", scene.frame(), scene.time());
    ImGui::TextUnformatted(now);
    track("timeline/time");
    ImGui::SameLine();

    // The scrub bar over the scene's key range: frame ticks, the keys of
    // the current slider's channel, and the current time.
    int first = 0, last = 0;
    keyRange(&first, &last);
    const float width = std::max(40.0f, ImGui::GetContentRegionAvail().x);
    const float height = ImGui::GetFrameHeight();
    ImGui::InvisibleButton("##scrub", ImVec2(width, height));
    track("timeline/scrub");
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const float inner0 = a.x + 6, inner1 = b.x - 6;
    const double span = std::max(1, last - first);
    auto xOf = [&](double frame) {
        return static_cast<float>(inner0 + (frame - first) / span * (inner1 - inner0));
    };
    if (ImGui::IsItemActive()) {
        const double t = (ImGui::GetIO().MousePos.x - inner0) / std::max(1.0f, inner1 - inner0);
        const int frame =
            first + static_cast<int>(std::lround(std::max(0.0, std::min(1.0, t)) * span));
        // Each frame the bar passes is one time change, sent once.
        if (frame != scrubFrame_ || frame != scene.frame()) {
            scrubFrame_ = frame;
            if (frame != scene.frame())
                later([this, frame] {
                    setPlaying(false);
                    setTime(frame);
                });
        }
    } else {
        scrubFrame_ = -1;
    }
    ImDrawList *draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(a, b, SCRUB_TRACK, 2);
    const int every = span > 400 ? 50 : span > 100 ? 10 : span > 30 ? 5 : 1;
    for (int f = first; f <= last; ++f)
        if (f % every == 0) draw->AddLine(ImVec2(xOf(f), b.y - 5), ImVec2(xOf(f), b.y), SCRUB_TICK);
    if (void *bank = currentBank()) {
        // hostsim is built from the module's source: the current slider is
        // read from the bank record, as `hostsim scene` reports it.
        const plinq::SliderBank *sb = static_cast<const plinq::SliderBank *>(bank);
        const int i = sb->currentSlider;
        if (i >= 0 && i < sb->sliderCount && i < plinq::MAX_SLIDERS && sb->sliders[i].channel) {
            HostEnvelope env = scene.channelEnvelope(sb->sliders[i].channel);
            const double fps = scene.framesPerSecond();
            for (const KeyValue &k : scene.keys(env)) {
                const float x = xOf(k.time * fps);
                draw->AddTriangleFilled(ImVec2(x, a.y + 3), ImVec2(x - 4, a.y + 10),
                                        ImVec2(x + 4, a.y + 10), SCRUB_KEY);
            }
        }
    }
    const float x = xOf(scene.time() * scene.framesPerSecond());
    if (x >= a.x && x <= b.x) draw->AddLine(ImVec2(x, a.y), ImVec2(x, b.y), SCRUB_NOW, 2);

    // The log: what the module sent and what the host noticed.
    ImGui::BeginChild("##log", ImVec2(0, 0), true);
    const size_t shown = std::min<size_t>(log_.size(), 200);
    for (size_t i = log_.size() - shown; i < log_.size(); ++i)
        ImGui::TextUnformatted(latin1ToUtf8(log_[i]).c_str());
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    track("log");
    ImGui::End();
}

void ViewSession::drawModal(size_t depth) {
    if (depth >= modals_.size()) return;
    Modal &m = *modals_[depth];
    static const char *const titles[] = {"", "Message", "Open scene", "Save scene as",
                                         "Unsaved changes"};
    std::string title = m.kind == Modal::PANEL ? latin1ToUtf8(m.panel->title)
                        : m.kind == Modal::MESSAGE && !m.message.title.empty()
                            ? latin1ToUtf8(m.message.title)
                            : std::string(titles[m.kind]);
    title += "###modal" + std::to_string(m.serial);
    if (!ImGui::IsPopupOpen(title.c_str())) ImGui::OpenPopup(title.c_str());
    const ImVec2 centre(width_ / 2.0f, height_ / 2.0f);
    ImGui::SetNextWindowPos(centre, ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal(
            title.c_str(), nullptr,
            ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings)) {
        switch (m.kind) {
            case Modal::PANEL:
                drawPanel(m);
                break;
            case Modal::MESSAGE:
                drawMessage(m);
                break;
            case Modal::OPEN:
            case Modal::SAVE_AS:
                drawPathPrompt(m);
                break;
            case Modal::CLOSE:
                drawCloseQuestion(m);
                break;
        }
        if (m.done) ImGui::CloseCurrentPopup();
        drawModal(depth + 1);
        ImGui::EndPopup();
    }
}

void ViewSession::drawMessage(Modal &m) {
    const MessageRecord &msg = m.message;
    if (msg.kind == "error") ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "Error");
    if (msg.kind == "warning") ImGui::TextColored(ImVec4(1, 0.8f, 0.3f, 1), "Warning");
    if (!msg.line1Null) ImGui::TextUnformatted(latin1ToUtf8(msg.line1).c_str());
    if (!msg.line2Null) ImGui::TextUnformatted(latin1ToUtf8(msg.line2).c_str());
    ImGui::Spacing();
    if (ImGui::Button("OK", ImVec2(80, 0))) {
        m.result = 1;
        m.done = true;
    }
    track("message/OK");
    if (msg.kind == "okCancel") {
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(80, 0))) {
            m.result = 0;
            m.done = true;
        }
        track("message/Cancel");
    }
}

void ViewSession::drawPathPrompt(Modal &m) {
    ImGui::TextUnformatted(m.kind == Modal::OPEN ? "Scene file to open:" : "Save the scene to:");
    if (m.kind == Modal::OPEN && doc_->modified())
        ImGui::TextColored(ImVec4(1, 0.8f, 0.3f, 1), "The changes not saved will be lost.");
    ImGui::SetNextItemWidth(420);
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    const bool entered = ImGui::InputText("##path", &m.path, ImGuiInputTextFlags_EnterReturnsTrue);
    track("prompt/path");
    if (!m.problem.empty()) ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "%s", m.problem.c_str());
    if (ImGui::Button(m.kind == Modal::OPEN ? "Open" : "Save", ImVec2(80, 0)) || entered) {
        m.result = 1;
        m.done = true;
    }
    track("prompt/OK");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(80, 0))) {
        m.result = 0;
        m.done = true;
    }
    track("prompt/Cancel");
}

void ViewSession::drawCloseQuestion(Modal &m) {
    ImGui::TextUnformatted("The scene has changes that are not saved.");
    ImGui::TextUnformatted("Save them before closing?");
    if (ImGui::Button("Save", ImVec2(80, 0))) {
        m.result = CLOSE_SAVE;
        m.done = true;
    }
    track("close/Save");
    ImGui::SameLine();
    if (ImGui::Button("Don't save", ImVec2(90, 0))) {
        m.result = CLOSE_DISCARD;
        m.done = true;
    }
    track("close/Discard");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(80, 0))) {
        m.result = CLOSE_CANCEL;
        m.done = true;
    }
    track("close/Cancel");
}

}  // namespace hostsim
