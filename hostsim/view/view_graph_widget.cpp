#include "hostsim/view/view_graph_widget.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "hostsim/view/view_controller.h"
#include "hostsim/view/view_widgets.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

constexpr ImU32 PLOT_BACKGROUND = IM_COL32(28, 28, 32, 255);
constexpr ImU32 PLOT_BORDER = IM_COL32(90, 90, 100, 255);
constexpr ImU32 PLOT_ZERO = IM_COL32(70, 70, 80, 255);
constexpr ImU32 PLOT_NOW = IM_COL32(90, 170, 255, 255);  // the timeline's playhead colour
constexpr ImU32 PLOT_LABEL = IM_COL32(170, 170, 180, 255);
constexpr ImU32 KEY_RIM = IM_COL32(20, 20, 20, 255);

// The curves' colours, in the list's order, round again after the last.
constexpr ImU32 CURVE_COLOURS[] = {IM_COL32(255, 140, 50, 255),  IM_COL32(90, 200, 255, 255),
                                   IM_COL32(130, 230, 110, 255), IM_COL32(255, 220, 80, 255),
                                   IM_COL32(230, 110, 200, 255), IM_COL32(170, 150, 255, 255),
                                   IM_COL32(240, 240, 240, 255), IM_COL32(100, 230, 200, 255)};

ImU32 curveColour(size_t i) {
    return CURVE_COLOURS[i % (sizeof CURVE_COLOURS / sizeof CURVE_COLOURS[0])];
}

std::string number(double v) {
    char text[32];
    snprintf(text, sizeof text, "%.3g", v);
    return text;
}

}  // namespace

bool ViewGraphWidget::Basis::operator==(const Basis &o) const {
    return scene == o.scene && keyEdits == o.keyEdits && commands == o.commands && list == o.list &&
           time == o.time && fps == o.fps && frame == o.frame && start == o.start && end == o.end &&
           x == o.x && y == o.y && w == o.w && h == o.h;
}

ViewGraphWidget::ViewGraphWidget(ViewController &controller, ViewWidgets &widgets)
    : ctl_(controller), widgets_(widgets) {}

void ViewGraphWidget::draw(const ViewRect &viewport) {
    shown_ = false;
    if (!ctl_.graphEditorOpen()) {
        basis_ = Basis();  // a pane opened again on another scene builds its model anew
        return;
    }
    const float font = ImGui::GetFontSize();
    const float margin = font / 2;
    const ImVec2 size(std::min(viewport.w * 0.7f, 56 * font),
                      std::min(viewport.h * 0.5f, 18 * font));
    ImGui::SetNextWindowPos(ImVec2(viewport.x + viewport.w - size.x - margin,
                                   viewport.y + viewport.h - size.y - margin),
                            ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(size, ImGuiCond_Appearing);
    bool open = true;
    const bool shown = ImGui::Begin("Graph editor###graph editor", &open,
                                    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse |
                                        ImGuiWindowFlags_NoScrollbar);
    {
        // The close box in the title bar, where ImGui draws it, named for
        // tests and scripts.
        const ImGuiWindow *w = ImGui::GetCurrentWindow();
        const ImGuiStyle &style = ImGui::GetStyle();
        const ImRect bar = w->TitleBarRect();
        const float side = font + 2 * style.FramePadding.y;
        widgets_.track("graph/close", ViewRect{bar.Max.x - 2 * style.FramePadding.x - font,
                                               bar.Min.y, font + 2 * style.FramePadding.x, side});
        widgets_.track("graph", ViewRect{w->Pos.x, w->Pos.y, w->Size.x, w->Size.y});
    }
    if (shown) {
        const ImVec2 room = ImGui::GetContentRegionAvail();
        drawPlot(room.x, room.y);
    }
    ImGui::End();
    if (!open) widgets_.later([this] { ctl_.closeGraphEditor(); });
}

void ViewGraphWidget::drawPlot(float width, float height) {
    Scene &scene = ctl_.document().scene();
    const std::vector<HostEnvelope> &list = scene.graphEditorList();
    const float font = ImGui::GetFontSize();
    const ImGuiStyle &style = ImGui::GetStyle();

    // What the model is built from; the plot's place comes after the names.
    Basis basis;
    basis.scene = &scene;
    basis.keyEdits = scene.keyEdits();
    basis.commands = scene.commandLog().size();
    basis.list = list;
    basis.time = scene.time();
    basis.fps = scene.framesPerSecond();
    basis.frame = scene.frame();
    basis.start = scene.sceneInfo()->frameStart;
    basis.end = scene.sceneInfo()->frameEnd;
    if (basis.scene != basis_.scene || basis.list != basis_.list ||
        basis.commands != basis_.commands) {
        // Another list, or names that may have changed: a model without a
        // plot (no samples) names the curves, so the names' column can be
        // laid out before the plot.
        model_ = graphModel(scene, list, GraphPlot{});
        basis_ = Basis();
    }

    drawNames(width, height);
    ImGui::SameLine();

    // The plot, the values of its top and bottom edges to its left and
    // the frames under it. The values' column fits "-0.000"; a longer
    // number reaches into the gap before it.
    const float gutter = ImGui::CalcTextSize("-0.000").x + style.ItemSpacing.x;
    ImGui::SetCursorScreenPos(
        ImVec2(ImGui::GetCursorScreenPos().x + gutter, ImGui::GetCursorScreenPos().y));
    const float labels = font + style.ItemSpacing.y;
    const ImVec2 plotSize(std::max(1.0f, ImGui::GetContentRegionAvail().x),
                          std::max(1.0f, height - labels));
    ImGui::InvisibleButton("##graph plot", plotSize);
    const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    // The curves' first and last frames lie a key's width inside the
    // plot's sides, so the keys there are whole (the value axis has its
    // margin above and below).
    const float radius = std::max(3.0f, font * 0.25f);
    const float inset = std::min(2 * radius + 2, (b.x - a.x) / 4);
    const GraphPlot plot{a.x + inset, a.y, b.x - a.x - 2 * inset, b.y - a.y};
    widgets_.track("graph/plot", ViewRect{plot.x, plot.y, plot.w, plot.h});

    basis.x = plot.x;
    basis.y = plot.y;
    basis.w = plot.w;
    basis.h = plot.h;
    if (!(basis == basis_)) {
        model_ = graphModel(scene, list, plot);
        basis_ = basis;
    }
    shown_ = true;

    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const GraphHit hit = hovered ? graphKeyAt(model_, mouse.x, mouse.y) : GraphHit();
    if (clicked && hit.found()) {
        const int frame = graphKeyFrame(model_.curves[hit.curve].keys[hit.key]);
        widgets_.later([this, frame] { ctl_.setFrame(frame); });
    }
    if (hit.found()) {
        const GraphCurve &c = model_.curves[hit.curve];
        ImGui::SetTooltip("%s: key at frame %d (click to go there)", latin1ToUtf8(c.name).c_str(),
                          graphKeyFrame(c.keys[hit.key]));
    } else if (hovered) {
        ViewWidgets::tip("Click a key to go to its frame");
    }

    paintCurves(a, b, plot.x, hit, radius);
    paintLabels(a, b, scene.frame());
}

void ViewGraphWidget::drawNames(float width, float height) {
    const float font = ImGui::GetFontSize();
    const ImGuiStyle &style = ImGui::GetStyle();
    // The names, each in its curve's colour, beside the plot: as wide as
    // the longest, but never more than 40 % of the pane.
    float namesWidth = 0;
    for (const GraphCurve &c : model_.curves)
        namesWidth = std::max(namesWidth, ImGui::CalcTextSize(latin1ToUtf8(c.name).c_str()).x);
    namesWidth = std::min(namesWidth + font + 3 * style.ItemSpacing.x, width * 0.4f);
    ImGui::BeginChild("##graph names", ImVec2(namesWidth, height), false);
    for (size_t i = 0; i < model_.curves.size(); ++i) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x, at.y + font * 0.3f),
                                                  ImVec2(at.x + font * 0.6f, at.y + font * 0.9f),
                                                  curveColour(i));
        ImGui::SetCursorScreenPos(ImVec2(at.x + font, at.y));
        const std::string name = latin1ToUtf8(model_.curves[i].name);
        ImGui::TextUnformatted(name.c_str());
        widgets_.track("graph/channel " + name);
    }
    ImGui::EndChild();
}

void ViewGraphWidget::paintCurves(const ImVec2 &a, const ImVec2 &b, float plotX,
                                  const GraphHit &hit, float radius) {
    ImDrawList *draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(a, b, PLOT_BACKGROUND);
    draw->PushClipRect(a, b, true);
    if (model_.low < 0 && model_.high > 0) {
        const float y0 = model_.yOf(0);
        draw->AddLine(ImVec2(a.x, y0), ImVec2(b.x, y0), PLOT_ZERO);
    }
    std::vector<ImVec2> points;
    for (size_t c = 0; c < model_.curves.size(); ++c) {
        const GraphCurve &curve = model_.curves[c];
        points.clear();
        for (size_t i = 0; i < curve.ys.size(); ++i)
            points.push_back(ImVec2(plotX + static_cast<float>(i), curve.ys[i]));
        if (points.size() >= 2)
            draw->AddPolyline(points.data(), static_cast<int>(points.size()), curveColour(c), 0,
                              1.5f);
    }
    for (size_t c = 0; c < model_.curves.size(); ++c) {
        const std::vector<GraphKey> &keys = model_.curves[c].keys;
        for (size_t k = 0; k < keys.size(); ++k) {
            const bool under = hit.curve == static_cast<int>(c) && hit.key == static_cast<int>(k);
            const float r = under ? radius * 1.5f : radius;
            draw->AddCircleFilled(ImVec2(keys[k].x, keys[k].y), r + 1, KEY_RIM);
            draw->AddCircleFilled(ImVec2(keys[k].x, keys[k].y), r, curveColour(c));
        }
    }
    draw->AddLine(ImVec2(model_.nowX, a.y), ImVec2(model_.nowX, b.y), PLOT_NOW, 2);
    draw->PopClipRect();
    draw->AddRect(a, b, PLOT_BORDER);
}

void ViewGraphWidget::paintLabels(const ImVec2 &a, const ImVec2 &b, int frame) {
    const float font = ImGui::GetFontSize();
    ImDrawList *draw = ImGui::GetWindowDrawList();
    const float gap = ImGui::GetStyle().ItemSpacing.x / 2;
    // The values at the top and bottom edges, right against the plot.
    const std::string high = number(model_.high), low = number(model_.low);
    draw->AddText(ImVec2(a.x - gap - ImGui::CalcTextSize(high.c_str()).x, a.y), PLOT_LABEL,
                  high.c_str());
    draw->AddText(ImVec2(a.x - gap - ImGui::CalcTextSize(low.c_str()).x, b.y - font), PLOT_LABEL,
                  low.c_str());
    // The first and last frames under the plot's ends, and the current
    // frame under the time line where it leaves them room.
    auto frameLabel = [&](int at, float x, ImU32 colour) {
        const std::string text = std::to_string(at);
        const float w = ImGui::CalcTextSize(text.c_str()).x;
        const float left = std::max(a.x, std::min(x - w / 2, b.x - w));
        draw->AddText(ImVec2(left, b.y + 1), colour, text.c_str());
        return ImVec2(left, left + w);
    };
    const ImVec2 first = frameLabel(model_.first, model_.xOf(model_.first), PLOT_LABEL);
    const ImVec2 last = frameLabel(model_.last, model_.xOf(model_.last), PLOT_LABEL);
    const std::string now = std::to_string(frame);
    const float nowW = ImGui::CalcTextSize(now.c_str()).x;
    if (model_.nowX - nowW / 2 > first.y + gap && model_.nowX + nowW / 2 < last.x - gap)
        frameLabel(frame, model_.nowX, PLOT_NOW);
}

}  // namespace hostsim
