/*
 * Draws a module's panel with Dear ImGui and carries the person's edits back into its controls.
 * draw lays out the live controls, and drawControl picks the drawing method by type name. Text,
 * number and colour fields keep a working copy in fields_ and write it to the control when let go,
 * through apply. Buttons, choices, rows and channels go through changed and wait until flush finds
 * no item active. Both ways hand a controlChanged call to widgets_.later. Controls are remembered
 * by address, so reset has to run before they go away.
 */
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

// Takes off spaces and tabs only. For "  Name " the first kept index is 2 and the last is 5, so
// the length is 5 - 2 + 1 = 4; a string of blanks alone gives "".
std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

ImU32 chipColour(const int rgb[3]) {
    // IM_COL32 shifts the components into one integer, so a value such as 300 would spill into its
    // neighbour's bits without the clamp.
    auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    return IM_COL32(clamp(rgb[0]), clamp(rgb[1]), clamp(rgb[2]), 255);
}

// Names the tests and the README use for a control: its label without the
// blanks around it, "#N" for the N-th control with the same label.
std::map<const ControlState *, std::string> controlNames(const PanelState &panel) {
    // Dead controls are named and counted too, so a control keeps its number when an earlier one
    // with the same label dies, and draw can look up each control with at().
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

// Height a list may take, heading included, before it would cover a control placed inside its
// rectangle. With y 10 and height 100 the bottom is 110; a control at y 80 that overlaps it
// sideways, and starts below the heading, cuts that to 80 and the room to 70. Controls that merely
// touch at the side do not count.
int panelListRoom(const ControlState &c) {
    int bottom = c.y + c.h;
    if (!c.panel) return c.h;
    for (const auto &d : c.panel->controls) {
        if (d.get() == &c || d->dead) continue;
        const bool across = d->x < c.x + c.w && c.x < d->x + d->w;
        if (across && d->y > c.y + PanelService::HEADING && d->y < bottom) bottom = d->y;
    }
    return bottom - c.y;
}

ViewPanelDialog::ViewPanelDialog(ViewController &controller, ViewWidgets &widgets)
    : ctl_(controller), widgets_(widgets) {}

// A null font leaves the UI's current font in use.
void ViewPanelDialog::setLook(float scale, ImFont *font) {
    scale_ = scale;
    font_ = font;
}

// Both containers hold addresses of controls. An entry left from an earlier panel could be taken
// for a new control that happens to get the same address.
void ViewPanelDialog::reset() {
    changedControls_.clear();
    fields_.clear();
}

bool ViewPanelDialog::typing() const {
    for (const auto &f : fields_)
        if (f.second.held) return true;
    return false;
}

// Only marks the field. letGo reads the mark when the field ends and reports nothing to keep, so
// the control's own value is loaded again on the next draw.
void ViewPanelDialog::revertTyping() {
    for (auto &f : fields_)
        if (f.second.held) f.second.reverted = true;
}

// Returns true once, on the draw where a held field stops being active and was not reverted. It
// asks about the last item drawn, so it has to follow the field's widget directly.
bool ViewPanelDialog::letGo(Field &f) {
    // The field's own state, not the UI library's deactivation flag: with
    // Tab the next field takes the keyboard within the same frame, after
    // this one was drawn, and the library's flag misses that.
    const bool active = ImGui::IsItemActive();
    const bool ended = f.held && !active;
    f.held = active;
    if (!ended) return false;
    const bool keep = !f.reverted;
    f.reverted = false;
    return keep;
}

void ViewPanelDialog::apply(ControlState &control) {
    // The queued call holds the control's address, not a copy, so the control must still exist
    // when the call runs.
    ControlState *c = &control;
    widgets_.later([this, c] { ctl_.controlChanged(*c); });
}

void ViewPanelDialog::changed(ControlState &control) {
    // A control is listed once however often it changes before the next flush, so it gets a single
    // call.
    if (std::find(changedControls_.begin(), changedControls_.end(), &control) ==
        changedControls_.end())
        changedControls_.push_back(&control);
}

void ViewPanelDialog::flush() {
    // While an item is active the list simply stays as it is for a later flush.
    if (changedControls_.empty() || ImGui::IsAnyItemActive()) return;
    for (ControlState *c : changedControls_) widgets_.later([this, c] { ctl_.controlChanged(*c); });
    changedControls_.clear();
}

void ViewPanelDialog::draw(ViewModal &m) {
    PanelState &panel = *m.panel;
    const float s = scale_;
    // The bounds start from the panel's own size and grow for controls that stick out, also to the
    // left or above. A control at x -10 makes minX -10, so the offset 4 - minX is 14 and the
    // control lands on the 4-pixel margin.
    int minX = 0, minY = 0, maxX = panel.drawnWidth(), maxY = panel.drawnHeight();
    for (const auto &c : panel.controls) {
        if (c->dead) continue;
        minX = std::min(minX, c->x);
        minY = std::min(minY, c->y);
        maxX = std::max(maxX, c->x + c->w);
        maxY = std::max(maxY, c->y + c->h);
    }
    // The panel's pixels, `scale` window pixels each, with a 4-pixel margin.
    const ImVec2 size(static_cast<float>(std::max(maxX - minX, 160) + 8) * s,
                      static_cast<float>(maxY - minY + 8) * s);
    ImGui::BeginChild("##controls", size, false, ImGuiWindowFlags_NoScrollbar);
    if (font_) ImGui::PushFont(font_);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const std::map<const ControlState *, std::string> names = controlNames(panel);
    for (const auto &owned : panel.controls) {
        ControlState &c = *owned;
        if (c.dead) continue;
        // The widgets use fixed ids such as "##text"; the control's order number keeps those of
        // different controls apart.
        ImGui::PushID(c.order);
        const std::string &name = names.at(&c);
        drawControl(c, name, origin.x + (4 - minX) * s, origin.y + (4 - minY) * s);
        widgets_.track(name);
        ImGui::PopID();
    }
    if (font_) ImGui::PopFont();
    ImGui::EndChild();
    widgets_.track("panel/controls");
    ImGui::Separator();
    // A button's caption, centred as the UI library centres it: where a
    // person reads it, and whether it fits.
    auto caption = [this](const std::string &name, const char *text) {
        // Measures the last item drawn, so it is called right after its button. A button from 100
        // to 190 with a caption 20 wide puts the text at (100 + 190 - 20) / 2 = 135.
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        const ImVec2 t = ImGui::CalcTextSize(text);
        widgets_.track(name, ViewRect{(a.x + b.x - t.x) / 2, (a.y + b.y - t.y) / 2, t.x, t.y});
    };
    if (ImGui::Button("OK", ImVec2(90 * s, 0))) {
        // Only records the answer; the rest of the dialog is still drawn in this frame.
        m.answer(1);
    }
    widgets_.track("panel/OK");
    caption("panel/OK/label", "OK");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(90 * s, 0))) {
        m.answer(0);
    }
    widgets_.track("panel/Cancel");
    caption("panel/Cancel/label", "Cancel");
}

// `ox` and `oy` are where the panel's point 0,0 falls on the screen, already scaled. At scale 2
// with ox 108, a control at x 10 is drawn at 128.
void ViewPanelDialog::drawControl(ControlState &c, const std::string &name, float ox, float oy) {
    const float s = scale_;
    const float x = ox + c.x * s, y = oy + c.y * s;
    // ImGui reads a size of zero as automatic and a negative one as measured from the far edge, so
    // width and height are held to at least 8 panel pixels.
    const float w = static_cast<float>(std::max(c.w, 8)) * s;
    const float h = static_cast<float>(std::max(c.h, 8)) * s;
    // Control texts are Latin-1, while ImGui takes UTF-8.
    const std::string label = latin1ToUtf8(c.label);
    float box = x;
    // A blank label shows nothing, and takes no room.
    const bool labelShown = !trim(c.label).empty();
    if (labelInFront(c)) {
        // The label's width is held between 0 and the control's width. At scale 1, a 200-wide
        // control with an 80-wide label leaves 120 for the field; a 300-wide label is cut to 200,
        // and the field still gets its minimum of 20.
        const float lw = static_cast<float>(std::max(0, std::min(c.labelWidth, c.w))) * s;
        if (labelShown) {
            // On the line of the text in the field beside it.
            ImGui::SetCursorScreenPos(ImVec2(x, y));
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(label.c_str());
            widgets_.track(name + "/label");
        }
        box = x + lw;
        ImGui::SetCursorScreenPos(ImVec2(box, y));
        ImGui::SetNextItemWidth(std::max(20 * s, x + w - box));
    }

    // The four field kinds draw at the cursor and width set above and do not place themselves;
    // buttons and lists set their own position. A type not named here gets no widget.
    if (c.typeName == "EditControl") {
        drawText(c);
    } else if (c.typeName == "FloatControl") {
        drawNumber(c);
    } else if (c.typeName == "MiniRGBControl") {
        drawColour(c);
    } else if (c.typeName == "PopDownControl") {
        drawChoice(c, name);
    } else if (c.typeName == "ButtonControl") {
        ImGui::SetCursorScreenPos(ImVec2(x, y));
        if (ImGui::Button(label.c_str(), ImVec2(w, h))) changed(c);
        const ImVec2 t = ImGui::CalcTextSize(label.c_str());
        if (labelShown)
            widgets_.track(name + "/label",
                           ViewRect{x + (w - t.x) / 2, y + (h - t.y) / 2, t.x, t.y});
    } else if (c.typeName == "ListBoxControl" || c.typeName == "ChannelControl") {
        ImGui::SetCursorScreenPos(ImVec2(x, y));
        if (labelShown) {
            ImGui::TextUnformatted(label.c_str());
            widgets_.track(name + "/label");
        }
        ImGui::SetCursorScreenPos(ImVec2(x, y + PanelService::HEADING * s));
        // The room may be smaller than the heading when the control itself is low, hence the
        // minimum height of 16 panel pixels.
        const float room = static_cast<float>(panelListRoom(c) - PanelService::HEADING) * s;
        const ImVec2 area(w, std::max(16 * s, room));
        if (c.typeName == "ListBoxControl")
            drawRows(c, name, area.x, area.y);
        else
            drawChannelTree(c, name, area.x, area.y);
    }
}

void ViewPanelDialog::drawText(ControlState &c) {
    // While the person types, the field keeps what was typed; else it
    // shows the control's value (the module may have set it).
    Field &f = fields_[&c];
    // Loading comes before letGo clears `held`, so on the draw where the field ends the typed text
    // is still there to be compared and stored.
    if (!f.held) f.text = latin1ToUtf8(c.text);
    ImGui::InputText("##text", &f.text);
    if (letGo(f)) {
        // Compared in the control's own encoding, so entering a field and leaving it unchanged
        // calls nothing.
        const std::string typed = utf8ToLatin1(f.text);
        if (typed != c.text) {
            c.text = typed;
            apply(c);
        }
    }
}

void ViewPanelDialog::drawNumber(ControlState &c) {
    Field &f = fields_[&c];
    if (!f.held) f.real = c.real;
    // The zero steps leave out the plus and minus buttons. The six digits are for display: a value
    // that was not edited keeps its full precision.
    ImGui::InputDouble("##number", &f.real, 0, 0, "%.6g");
    if (letGo(f) && f.real != c.real) {
        c.real = f.real;
        apply(c);
    }
}

void ViewPanelDialog::drawColour(ControlState &c) {
    // A component typed or dragged, or the picker, is applied when let go.
    Field &f = fields_[&c];
    if (!f.held)
        for (int k = 0; k < 3; ++k) f.rgb[k] = c.rgb[k];
    float rgb[3];
    // Clamped for the widget only. A stored 300 shows as 255, but the working copy keeps 300
    // unless something is edited, so merely entering the field does not alter the control.
    for (int k = 0; k < 3; ++k) rgb[k] = std::max(0, std::min(255, f.rgb[k])) / 255.0f;
    const bool edited =
        ImGui::ColorEdit3("##rgb", rgb, ImGuiColorEditFlags_Uint8 | ImGuiColorEditFlags_DisplayRGB);
    if (edited)
        for (int k = 0; k < 3; ++k) f.rgb[k] = static_cast<int>(std::lround(rgb[k] * 255));
    // Has to be read before letGo overwrites `held`. In the condition below letGo runs first, so
    // `f.held` there already tells whether the widget is active now.
    const bool wasHeld = f.held;
    // A change with nothing held (a paste from the widget's menu) is
    // let go at once.
    if (letGo(f) || (edited && !wasHeld && !f.held)) {
        if (f.rgb[0] != c.rgb[0] || f.rgb[1] != c.rgb[1] || f.rgb[2] != c.rgb[2]) {
            for (int k = 0; k < 3; ++k) c.rgb[k] = f.rgb[k];
            apply(c);
        }
    }
}

void ViewPanelDialog::drawChoice(ControlState &c, const std::string &name) {
    const float s = scale_;
    const std::vector<std::string> items = c.choiceItems();
    // An index outside the list shows "(none)" and no chip, and keeps items[] from being read out
    // of range.
    const bool valid = c.index >= 0 && c.index < static_cast<int>(items.size());
    const ChoiceItemView shown =
        valid ? viewChoiceItem(items[static_cast<size_t>(c.index)]) : ChoiceItemView{};
    const std::string preview = valid ? "     " + latin1ToUtf8(shown.text) : "(none)";
    // Taken before the combo is drawn, because drawing moves the cursor and the chip is painted on
    // top afterwards. The five blanks in front of the text leave room for it.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (ImGui::BeginCombo("##choice", preview.c_str(), ImGuiComboFlags_HeightLarge)) {
        for (size_t i = 0; i < items.size(); ++i) {
            const ChoiceItemView view = viewChoiceItem(items[i]);
            ImGui::PushID(static_cast<int>(i));
            const ImVec2 row = ImGui::GetCursorScreenPos();
            // Picking the item already chosen counts as a change as well. The closed field shows a
            // new choice from the next draw on, since its preview was made above.
            if (ImGui::Selectable(("     " + latin1ToUtf8(view.text)).c_str(),
                                  static_cast<int>(i) == c.index)) {
                c.index = static_cast<int>(i);
                changed(c);
            }
            widgets_.track(name + "/item " + std::to_string(i));
            if (view.hasChip)
                ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(row.x + 2 * s, row.y + 2 * s),
                                                          ImVec2(row.x + 14 * s, row.y + 14 * s),
                                                          chipColour(view.rgb));
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (valid && shown.hasChip)
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x + 5 * s, at.y + 4 * s),
                                                  ImVec2(at.x + 17 * s, at.y + 16 * s),
                                                  chipColour(shown.rgb));
}

void ViewPanelDialog::drawRows(ControlState &c, const std::string &name, float w, float h) {
    // EndListBox may be called only when BeginListBox returned true, so a list that is not visible
    // leaves here.
    if (!ImGui::BeginListBox("##rows", ImVec2(w, h))) return;
    const std::vector<std::string> rows = c.listRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        // The row number keeps rows with the same text apart.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(latin1ToUtf8(rows[i]).c_str(), static_cast<int>(i) == c.index)) {
            c.index = static_cast<int>(i);
            changed(c);
        }
        widgets_.track(name + "/row " + std::to_string(i));
        ImGui::PopID();
    }
    ImGui::EndListBox();
}

void ViewPanelDialog::drawChannelTree(ControlState &c, const std::string &name, float w, float h) {
    if (!ImGui::BeginListBox("##tree", ImVec2(w, h))) return;
    // The browser: groups below the outermost one, each with its
    // channels, indented; a channel is picked with a click.
    const float s = scale_;
    std::vector<std::string> groups;
    int row = 0;
    for (const PanelTreeRow &r : panelChannelTree()) {
        // `groups` holds the path down to the current row. After Face and MorphGroup, a channel at
        // depth 2 gets "Face/MorphGroup/"; a following row at depth 1 cuts the list back to Face.
        // The max stops a negative depth from turning into a huge size.
        groups.resize(static_cast<size_t>(std::max(0, r.depth)));
        ImGui::PushID(row++);
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 12 * s * r.depth);
        if (r.group) {
            // The name goes in as an argument, so a percent sign in it is not read as a format.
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

}  // namespace hostsim
