#include "hostsim/view/view_timeline_widget.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "hostsim/view/view_controller.h"
#include "hostsim/view/view_timeline_model.h"
#include "hostsim/view/view_widgets.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

constexpr ImU32 SCRUB_TRACK = IM_COL32(40, 40, 46, 255);
constexpr ImU32 SCRUB_TICK = IM_COL32(120, 120, 130, 255);
constexpr ImU32 SCRUB_KEY = IM_COL32(250, 200, 60, 255);
constexpr ImU32 SCRUB_NOW = IM_COL32(90, 170, 255, 255);
constexpr ImU32 SCRUB_LABEL = IM_COL32(170, 170, 180, 255);

// The row's room for the frame and the time: "frame", the frame field
// `field` pixels wide, and the time at its widest.
float nowWidth(float field) {
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    return ImGui::CalcTextSize("frame").x + gap + field + gap +
           ImGui::CalcTextSize("-0000.000 s").x;
}

}  // namespace

ViewTimelineWidget::ViewTimelineWidget(ViewController &controller, ViewWidgets &widgets)
    : ctl_(controller), widgets_(widgets) {}

void ViewTimelineWidget::draw(float width) {
    Scene &scene = ctl_.document().scene();
    const float labelWidth = ImGui::CalcTextSize("-00000").x;
    const TimelineModel model =
        timelineModel(scene, ctl_.currentBank(), ctl_.allChannelKeys(), width - 24, labelWidth);
    drawRow(model, width);
    drawScrubBar(model, width);
}

void ViewTimelineWidget::drawRow(const TimelineModel &model, float width) {
    int firstKey = 0, lastKey = 0;
    const bool anyKey = keyFrameRange(model, &firstKey, &lastKey);

    // The row of buttons: every item has a fixed width, so nothing moves
    // when a number gains a digit. A window too narrow for the whole row
    // keeps one row (the viewport keeps its height): the buttons shrink
    // and the rest (time, range, channels) moves behind a "..." button.
    const ImGuiStyle &style = ImGui::GetStyle();
    const float pad = style.FramePadding.x, gap = style.ItemSpacing.x;
    const float field = ImGui::CalcTextSize("-000000").x + 2 * pad;
    float small = ImGui::CalcTextSize("|<<").x + 2 * pad;
    float playWidth = ImGui::CalcTextSize("Stop").x + 4 * pad;
    float panelWidth = ImGui::CalcTextSize("Panel").x + 2 * pad;
    const float rest = nowWidth(field) + ImGui::CalcTextSize("startend").x + 2 * field + 4 * gap +
                       ImGui::GetFrameHeight() + style.ItemInnerSpacing.x +
                       ImGui::CalcTextSize("all channels").x + gap;
    const float room = width - 2 * style.WindowPadding.x;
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
        widgets_.track(name);
        ViewWidgets::tip(help);
        ImGui::SameLine();
        return pressed;
    };
    if (button("|<", "timeline/start", "Go to the scene's start frame (Home)", small))
        widgets_.later([this] { ctl_.goToStart(); });
    if (button("[<", "timeline/first key", "Go to the first key shown (Shift+Home)", small) &&
        anyKey)
        widgets_.later([this, firstKey] { ctl_.setFrame(firstKey); });
    if (button("<", "timeline/previous", "One frame back (Left)", small))
        widgets_.later([this] { ctl_.stepFrame(-1); });
    if (button(ctl_.playing() ? "Stop" : "Play", "timeline/play",
               "Play the scene's range or stop (Space)", playWidth))
        widgets_.later([this] { ctl_.setPlaying(!ctl_.playing()); });
    if (button(">", "timeline/next", "One frame on (Right)", small))
        widgets_.later([this] { ctl_.stepFrame(1); });
    if (button(">]", "timeline/last key", "Go to the last key shown (Shift+End)", small) && anyKey)
        widgets_.later([this, lastKey] { ctl_.setFrame(lastKey); });
    if (button(">|", "timeline/end", "Go to the scene's end frame (End)", small))
        widgets_.later([this] { ctl_.goToEnd(); });
    if (button("Panel", "timeline/panel", "Edit the current bank in its panel (P)", panelWidth))
        widgets_.later([this] { ctl_.editBank(); });
    if (compact) {
        if (ImGui::Button("...")) ImGui::OpenPopup("##timeline more");
        widgets_.track("timeline/more");
        ViewWidgets::tip("The time, the scene's range and the channels shown");
        ImGui::PopStyleVar(2);
        if (ImGui::BeginPopup("##timeline more")) {
            drawFields(model, false);
            ImGui::EndPopup();
        }
        // The frame, as long as there is room for it.
        ImGui::SameLine();
        const float left = ImGui::GetContentRegionAvail().x;
        if (left >= ImGui::CalcTextSize("00000").x) drawFrameField(std::min(field, left));
    } else {
        drawFields(model, true);
    }
}

void ViewTimelineWidget::drawScrubBar(const TimelineModel &model, float width) {
    // The scrub bar over the scene's range: labelled ticks, the keys shown
    // and the playhead. It spans the window whatever the row above holds.
    Scene &scene = ctl_.document().scene();
    const ImGuiStyle &style = ImGui::GetStyle();
    const float fontPx = ImGui::GetFontSize();
    const float barX = ImGui::GetStyle().WindowPadding.x;
    const float barW = width - 2 * barX;
    ImGui::SetCursorScreenPos(ImVec2(barX, ImGui::GetCursorScreenPos().y));
    ImGui::InvisibleButton("##scrub", ImVec2(barW, ImGui::GetFrameHeight() + fontPx));
    widgets_.track("timeline/scrub");
    const bool scrubbing = ImGui::IsItemActive();
    if (!scrubbing) ViewWidgets::tip("Drag to scrub through the scene");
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
            if (frame != scene.frame()) widgets_.later([this, frame] { ctl_.setFrame(frame); });
        }
        // The frame under the pointer in a tip above the bar, beside the
        // pointer and inside the window: a tip in its usual place, under
        // the pointer, would cover the bar and the playhead being dragged.
        char text[32];
        snprintf(text, sizeof text, "frame %d", frame);
        const float tipWidth = ImGui::CalcTextSize(text).x + 2 * style.WindowPadding.x;
        const float tipX =
            std::max(0.0f, std::min(ImGui::GetIO().MousePos.x - tipWidth / 2, width - tipWidth));
        ImGui::SetNextWindowPos(ImVec2(tipX, a.y - style.ItemSpacing.y), ImGuiCond_Always,
                                ImVec2(0, 1));
        ImGui::BeginTooltip();
        ImGui::TextUnformatted(text);
        widgets_.trackWindow("timeline/scrub tip");
        ImGui::EndTooltip();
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
}

void ViewTimelineWidget::drawFields(const TimelineModel &model, bool inRow) {
    // In the row each item follows the one before; in the "..." popup of
    // a narrow window they stand one under another.
    auto next = [inRow] {
        if (inRow) ImGui::SameLine();
    };
    Scene &scene = ctl_.document().scene();
    const float field = ImGui::CalcTextSize("-000000").x + 2 * ImGui::GetStyle().FramePadding.x;
    // In the row the frame is a field; in the "..." box of a narrow window,
    // whose row has the field, it is told with the time.
    char now[64];
    if (inRow)
        snprintf(now, sizeof now, "%9.3f s", scene.time());
    else
        snprintf(now, sizeof now, "frame %d, %.3f s", scene.frame(), scene.time());
    const ImVec2 nowAt = ImGui::GetCursorScreenPos();
    if (inRow) {
        ImGui::TextUnformatted("frame");
        ImGui::SameLine();
        drawFrameField(field);
        ImGui::SameLine();
    }
    ImGui::TextUnformatted(now);
    widgets_.track("timeline/time");
    if (inRow) {
        ImGui::SameLine();
        ImGui::SetCursorScreenPos(ImVec2(nowAt.x + nowWidth(field), nowAt.y));
    }

    SceneInfo &info = *scene.sceneInfo();
    ImGui::TextUnformatted("start");
    ImGui::SameLine();
    int start = info.frameStart, end = info.frameEnd;
    ImGui::SetNextItemWidth(field);
    if (ImGui::InputInt("##start", &start, 0, 0, ImGuiInputTextFlags_EnterReturnsTrue))
        widgets_.later([this, start] { ctl_.setSceneStart(start); });
    widgets_.track("timeline/start frame");
    ViewWidgets::tip("The scene's first frame: where the bar and playback begin");
    ImGui::SameLine();
    ImGui::TextUnformatted("end");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(field);
    if (ImGui::InputInt("##end", &end, 0, 0, ImGuiInputTextFlags_EnterReturnsTrue))
        widgets_.later([this, end] { ctl_.setSceneEnd(end); });
    widgets_.track("timeline/end frame");
    ViewWidgets::tip("The scene's last frame: where the bar and playback end");
    next();
    bool all = ctl_.allChannelKeys();
    if (ImGui::Checkbox("all channels", &all)) ctl_.setAllChannelKeys(all);
    widgets_.track("timeline/all channels");
    ViewWidgets::tip("Mark the keys of every channel of the bank, not only the current slider's");
    next();
    ImGui::TextDisabled("keys: %s", latin1ToUtf8(model.channel).c_str());
    widgets_.track("timeline/channel");
}

void ViewTimelineWidget::drawFrameField(float width) {
    Scene &scene = ctl_.document().scene();
    // The field follows the clock (playback, the keys, the bar) except
    // while it is being typed in.
    if (!frameEdited_) frameText_ = std::to_string(scene.frame());
    ImGui::SetNextItemWidth(width);
    ImGui::InputText("##frame", &frameText_,
                     ImGuiInputTextFlags_CharsDecimal | ImGuiInputTextFlags_AutoSelectAll);
    widgets_.track("timeline/frame");
    ViewWidgets::tip("The current frame: type a frame and press Enter to go there");
    frameEdited_ = ImGui::IsItemActive();
    // Enter, Tab or a click elsewhere ends the typing: a frame typed is gone
    // to; anything else gives way to the frame shown, at the next frame.
    // Escape has put back what the field held and moves nothing.
    if (ImGui::IsItemDeactivated() &&
        !ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        int frame = 0;
        if (parseFrameText(frameText_, &frame) && frame != scene.frame())
            widgets_.later([this, frame] { ctl_.setFrame(frame); });
    }
}

}  // namespace hostsim
