/*
 * Records where the widgets of a frame were drawn and hands over the actions queued while it was
 * built. A rectangle comes from ImGui's current state, so a widget must be named right after it is
 * submitted and before the next one.
 */
#include "hostsim/view/view_widgets.h"

#include <imgui.h>

#include <algorithm>

namespace hostsim {

void ViewWidgets::track(const std::string &name) {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    rects_[name] = ViewRect{a.x, a.y, b.x - a.x, b.y - a.y};
}

void ViewWidgets::trackWindow(const std::string &name) {
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    rects_[name] = ViewRect{at.x, at.y, size.x, size.y};
}

bool ViewWidgets::find(const std::string &name, ViewRect *rect) const {
    auto it = rects_.find(name);
    if (it == rects_.end()) return false;
    if (rect) *rect = it->second;
    return true;
}

std::vector<std::string> ViewWidgets::names() const {
    std::vector<std::string> names;
    for (const auto &w : rects_) names.push_back(w.first);
    return names;
}

// The swap empties the member list before any action runs, so an action that queues another one
// adds to the next batch.
std::vector<std::function<void()>> ViewWidgets::takeRequests() {
    std::vector<std::function<void()>> taken;
    taken.swap(requests_);
    return taken;
}

void ViewWidgets::tip(const char *text) {
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    // Wrapped to the window, so a narrow window shows the whole text.
    ImGui::BeginTooltip();
    // The lower bound keeps a tiny window from giving a negative or unusable width: at a 15 pixel
    // font, a window 100 wide wraps at 120, not at 76.
    ImGui::PushTextWrapPos(std::max(8 * ImGui::GetFontSize(), ImGui::GetIO().DisplaySize.x - 24));
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

}  // namespace hostsim
