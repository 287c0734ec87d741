#include "hostsim/view/view_panel_dialog.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "hostsim/core/host.h"
#include "hostsim/picture/panel_picture.h"
#include "hostsim/services/panels.h"
#include "hostsim/view/view_controller.h"
#include "hostsim/view/view_widgets.h"

namespace hostsim {

namespace {

std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool labelInFront(const ControlState &c) {
    return c.typeName == "EditControl" || c.typeName == "FloatControl" ||
           c.typeName == "MiniRGBControl" || c.typeName == "PopDownControl";
}

ImU32 chipColour(const int rgb[3]) {
    auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    return IM_COL32(clamp(rgb[0]), clamp(rgb[1]), clamp(rgb[2]), 255);
}

// Names the tests and the README use for a control: its label without the
// blanks around it, "#N" for the N-th control with the same label.
std::map<const ControlState *, std::string> controlNames(const PanelState &panel) {
    std::map<const ControlState *, std::string> names;
    std::map<std::string, int> seen;
    for (const auto &c : panel.controls) {
        const std::string label = trim(c->label);
        const int n = ++seen[label];
        names[c.get()] = "panel/" + label + (n > 1 ? "#" + std::to_string(n) : "");
    }
    return names;
}

}  // namespace

ViewPanelDialog::ViewPanelDialog(ViewController &controller, ViewWidgets &widgets)
    : ctl_(controller), widgets_(widgets) {}

void ViewPanelDialog::reset() {
    changedControls_.clear();
    editText_.clear();
    typing_ = nullptr;
}

void ViewPanelDialog::changed(ControlState &control) {
    if (std::find(changedControls_.begin(), changedControls_.end(), &control) ==
        changedControls_.end())
        changedControls_.push_back(&control);
}

void ViewPanelDialog::flush() {
    if (changedControls_.empty() || ImGui::IsAnyItemActive()) return;
    for (ControlState *c : changedControls_) widgets_.later([this, c] { ctl_.controlChanged(*c); });
    changedControls_.clear();
}

void ViewPanelDialog::draw(ViewModal &m) {
    PanelState &panel = *m.panel;
    int minX = 0, minY = 0, maxX = panel.drawnWidth(), maxY = panel.drawnHeight();
    for (const auto &c : panel.controls) {
        if (c->dead) continue;
        minX = std::min(minX, c->x);
        minY = std::min(minY, c->y);
        maxX = std::max(maxX, c->x + c->w);
        maxY = std::max(maxY, c->y + c->h);
    }
    const ImVec2 size(static_cast<float>(std::max(maxX - minX, 160) + 8),
                      static_cast<float>(maxY - minY + 8));
    ImGui::BeginChild("##controls", size, false, ImGuiWindowFlags_NoScrollbar);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const std::map<const ControlState *, std::string> names = controlNames(panel);
    for (const auto &owned : panel.controls) {
        ControlState &c = *owned;
        if (c.dead) continue;
        ImGui::PushID(c.order);
        drawControl(c, origin.x + 4 - minX, origin.y + 4 - minY);
        widgets_.track(names.at(&c));
        ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::Separator();
    if (ImGui::Button("OK", ImVec2(90, 0))) {
        m.answer(1);
    }
    widgets_.track("panel/OK");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(90, 0))) {
        m.answer(0);
    }
    widgets_.track("panel/Cancel");
}

void ViewPanelDialog::drawControl(ControlState &c, float ox, float oy) {
    const float x = ox + c.x, y = oy + c.y, w = static_cast<float>(std::max(c.w, 8));
    const float h = static_cast<float>(std::max(c.h, 8));
    const std::string label = latin1ToUtf8(c.label);
    const std::string name = "panel/" + trim(c.label);
    float box = x;
    if (labelInFront(c)) {
        const float lw = static_cast<float>(std::max(0, std::min(c.labelWidth, c.w)));
        ImGui::SetCursorScreenPos(ImVec2(x, y + (h - VIEW_FONT_PX) / 2 - 1));
        ImGui::TextUnformatted(label.c_str());
        box = x + lw;
        ImGui::SetCursorScreenPos(ImVec2(box, y));
        ImGui::SetNextItemWidth(std::max(20.0f, x + w - box));
    }

    if (c.typeName == "EditControl") {
        std::string &text = editText_[&c];
        // While the person types, the field keeps what was typed; else it
        // shows the control's value (the module may have set it).
        if (typing_ != &c) text = latin1ToUtf8(c.text);
        if (ImGui::InputText("##text", &text)) {
            c.text = utf8ToLatin1(text);
            changed(c);
        }
        if (ImGui::IsItemActive())
            typing_ = &c;
        else if (typing_ == &c)
            typing_ = nullptr;
    } else if (c.typeName == "FloatControl") {
        double v = c.real;
        if (ImGui::InputDouble("##number", &v, 0, 0, "%.6g")) {
            c.real = v;
            changed(c);
        }
    } else if (c.typeName == "MiniRGBControl") {
        float rgb[3];
        for (int k = 0; k < 3; ++k) rgb[k] = std::max(0, std::min(255, c.rgb[k])) / 255.0f;
        if (ImGui::ColorEdit3("##rgb", rgb,
                              ImGuiColorEditFlags_Uint8 | ImGuiColorEditFlags_DisplayRGB)) {
            for (int k = 0; k < 3; ++k) c.rgb[k] = static_cast<int>(std::lround(rgb[k] * 255));
            changed(c);
        }
    } else if (c.typeName == "PopDownControl") {
        const std::vector<std::string> items = c.choiceItems();
        const bool valid = c.index >= 0 && c.index < static_cast<int>(items.size());
        const ChoiceItemView shown =
            valid ? viewChoiceItem(items[static_cast<size_t>(c.index)]) : ChoiceItemView{};
        const std::string preview = valid ? "     " + latin1ToUtf8(shown.text) : "(none)";
        const ImVec2 at = ImGui::GetCursorScreenPos();
        if (ImGui::BeginCombo("##choice", preview.c_str(), ImGuiComboFlags_HeightLarge)) {
            for (size_t i = 0; i < items.size(); ++i) {
                const ChoiceItemView view = viewChoiceItem(items[i]);
                ImGui::PushID(static_cast<int>(i));
                const ImVec2 row = ImGui::GetCursorScreenPos();
                if (ImGui::Selectable(("     " + latin1ToUtf8(view.text)).c_str(),
                                      static_cast<int>(i) == c.index)) {
                    c.index = static_cast<int>(i);
                    changed(c);
                }
                widgets_.track(name + "/item " + std::to_string(i));
                if (view.hasChip)
                    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(row.x + 2, row.y + 2),
                                                              ImVec2(row.x + 14, row.y + 14),
                                                              chipColour(view.rgb));
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        if (valid && shown.hasChip)
            ImGui::GetWindowDrawList()->AddRectFilled(
                ImVec2(at.x + 5, at.y + 4), ImVec2(at.x + 17, at.y + 16), chipColour(shown.rgb));
    } else if (c.typeName == "ButtonControl") {
        ImGui::SetCursorScreenPos(ImVec2(x, y));
        if (ImGui::Button(label.c_str(), ImVec2(w, h))) changed(c);
    } else if (c.typeName == "ListBoxControl" || c.typeName == "ChannelControl") {
        ImGui::SetCursorScreenPos(ImVec2(x, y));
        ImGui::TextUnformatted(label.c_str());
        ImGui::SetCursorScreenPos(ImVec2(x, y + PanelService::HEADING));
        const ImVec2 area(w, std::max(16.0f, h - PanelService::HEADING));
        if (c.typeName == "ListBoxControl") {
            if (ImGui::BeginListBox("##rows", area)) {
                const std::vector<std::string> rows = c.listRows();
                for (size_t i = 0; i < rows.size(); ++i) {
                    ImGui::PushID(static_cast<int>(i));
                    if (ImGui::Selectable(latin1ToUtf8(rows[i]).c_str(),
                                          static_cast<int>(i) == c.index)) {
                        c.index = static_cast<int>(i);
                        changed(c);
                    }
                    widgets_.track(name + "/row " + std::to_string(i));
                    ImGui::PopID();
                }
                ImGui::EndListBox();
            }
        } else if (ImGui::BeginListBox("##tree", area)) {
            // The browser: groups below the outermost one, each with its
            // channels, indented; a channel is picked with a click.
            std::vector<std::string> groups;
            int row = 0;
            for (const PanelTreeRow &r : panelChannelTree()) {
                groups.resize(static_cast<size_t>(std::max(0, r.depth)));
                ImGui::PushID(row++);
                ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 12.0f * r.depth);
                if (r.group) {
                    ImGui::TextDisabled("%s/", latin1ToUtf8(r.text).c_str());
                    groups.push_back(r.text);
                } else {
                    if (ImGui::Selectable(latin1ToUtf8(r.text).c_str(), r.channel == c.pointer)) {
                        c.pointer = r.channel;
                        changed(c);
                    }
                    std::string path;
                    for (const std::string &g : groups) path += g + "/";
                    widgets_.track(name + "/" + path + r.text);
                }
                ImGui::PopID();
            }
            ImGui::EndListBox();
        }
    }
}

}  // namespace hostsim
