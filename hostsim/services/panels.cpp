// The panel service's model: panels and controls as this host keeps them,
// their values and the rules that size them.
#include "hostsim/services/panels.h"

#include <stdlib.h>

#include <algorithm>

#include "hostsim/core/font.h"
#include "hostsim/services/panel_types.h"

namespace hostsim {

namespace {

// ruleFor() matches the names exactly. The last entry of a row is the kind of value the control
// holds, 0 for the button, which has none.
constexpr TypeRule typeRules[] = {
    {"EditControl", LWT_STRING, LWT_STRING},
    {"FloatControl", LWT_FLOAT, LWT_FLOAT},
    {"MiniRGBControl", LWT_VINT, LWT_VINT},
    {"PopDownControl", LWT_CHOICE, LWT_INTEGER},
    {"ListBoxControl", LWT_POPUP, LWT_INTEGER},
    {"ChannelControl", LWT_AREA, LWT_POINTER},
    {"ButtonControl", LWT_AREA, 0},
};

}  // namespace

// The result points into the static table, so it stays valid for the whole run; an unlisted name
// gives null, which callers must test as valueKind() does.
const TypeRule *ruleFor(const std::string &typeName) {
    for (const TypeRule &r : typeRules)
        if (typeName == r.typeName) return &r;
    return nullptr;
}

namespace {

// More rows than any list could show; a row count beyond it is cut.
constexpr int MAX_LIST_ROWS = 100000;
// Chip and gap in front of a pop-down item that carries a colour code.
constexpr int CHIP_WIDTH = 12;
constexpr int CHIP_GAP = 4;

}  // namespace

bool labelInFront(const ControlState &c) {
    return c.typeName == "EditControl" || c.typeName == "FloatControl" ||
           c.typeName == "MiniRGBControl" || c.typeName == "PopDownControl";
}

int ControlState::valueKind() const {
    const TypeRule *rule = ruleFor(typeName);
    return rule ? rule->valueKind : 0;
}

std::vector<std::string> ControlState::listRows() const {
    std::vector<std::string> rows;
    if (typeName != "ListBoxControl" || !desc.d.popup.countFn) return rows;
    // The module is asked for its count once. A zero or negative answer gives an empty list.
    int n = std::min(desc.d.popup.countFn(userData), MAX_LIST_ROWS);
    for (int i = 0; i < n; ++i) {
        // A row without text still yields an empty string, so that positions in the result match
        // the module's row numbers.
        const char *text = desc.d.popup.nameFn ? desc.d.popup.nameFn(userData, i) : nullptr;
        rows.push_back(text ? text : "");
    }
    return rows;
}

std::vector<std::string> ControlState::choiceItems() const {
    std::vector<std::string> items;
    if (typeName != "PopDownControl" || !desc.d.choice.items) return items;
    // The array carries no length; a null pointer marks its end.
    for (const char *const *p = desc.d.choice.items; *p; ++p) items.push_back(*p);
    return items;
}

ControlState *PanelState::find(const std::string &label, const std::string &typeName,
                               int occurrence) const {
    for (const auto &c : controls) {
        if (c->label != label || (!typeName.empty() && c->typeName != typeName)) continue;
        // Just the matches count down, so occurrence 2 passes over the first match and returns the
        // second. An occurrence of 0 or less finds nothing.
        if (--occurrence == 0) return c.get();
    }
    return nullptr;
}

int PanelState::drawnWidth() const {
    if (width > 0) return width;
    int w = 0;
    // Controls at x 4 with w 100 and at x 50 with w 80 end at 104 and 130, so the width is 130. No
    // margin is added, and a panel without controls gives 0.
    for (const auto &c : controls) w = std::max(w, c->x + c->w);
    return w;
}

int PanelState::drawnHeight() const {
    if (height > 0) return height;
    int h = 0;
    for (const auto &c : controls) h = std::max(h, c->y + c->h);
    return h;
}

ChoiceItemView viewChoiceItem(const std::string &item) {
    ChoiceItemView view;
    view.text = item;
    // Any departure from the marker form returns the whole item as plain text without a chip.
    if (item.size() < 2 || item[0] != '\x03' || item.compare(1, 3, "(i:") != 0) return view;
    // Both searches start at 4, the first character after the byte 3 and "(i:".
    size_t comma = item.find(',', 4);
    size_t close = item.find(')', 4);
    if (comma == std::string::npos || close == std::string::npos || comma > close) return view;
    std::string digits = item.substr(comma + 1, close - comma - 1);
    char *end = nullptr;
    long code = strtol(digits.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so a nonzero *end means the field is not
    // purely a number. An empty field also leaves *end at zero and needs its own test.
    if (digits.empty() || *end) return view;
    view.hasChip = true;
    // Blue sits above green in the code, hence index 2 before index 1: 33521728 is 0x01FF8040,
    // which gives red 255, blue 128 and green 64.
    view.rgb[0] = static_cast<int>((code >> 16) & 0xFF);
    view.rgb[2] = static_cast<int>((code >> 8) & 0xFF);
    view.rgb[1] = static_cast<int>(code & 0xFF);
    size_t rest = close + 1;
    if (rest < item.size() && item[rest] == ' ') ++rest;
    view.text = item.substr(rest);
    return view;
}

PanelService::~PanelService() = default;

bool PanelService::fireEvent(ControlState &control) {
    if (!control.event) return false;
    control.event(&control.api, control.userData);
    return true;
}

PanelState *PanelService::livePanel() const {
    for (auto it = panels_.rbegin(); it != panels_.rend(); ++it)
        if (!(*it)->dead) return it->get();
    return nullptr;
}

int PanelService::livePanels() const {
    int n = 0;
    for (const auto &p : panels_) n += p->dead ? 0 : 1;
    return n;
}

ControlState *PanelService::control(PanelControl *api) const {
    // The pointer serves as a lookup key and is not dereferenced, so an unknown one simply gives
    // null.
    auto it = controls_.find(api);
    return it == controls_.end() ? nullptr : it->second;
}

PanelState *PanelService::panel(HostPanel handle) const {
    // Destroyed panels match too; a caller that needs a live one must look at `dead`.
    for (const auto &p : panels_)
        if (reinterpret_cast<HostPanel>(p.get()) == handle) return p.get();
    return nullptr;
}

int PanelService::extraWidth(const std::string &typeName) const {
    auto it = extraWidth_.find(typeName);
    return it == extraWidth_.end() ? 0 : it->second;
}

// Sets h, labelWidth and w and leaves x and y alone. A type outside the chain below keeps a box of
// 0 and the height of one line.
void PanelService::sizeControl(ControlState &c) const {
    const std::string &t = c.typeName;
    int box = 0;
    c.h = LINE_HEIGHT;
    c.labelWidth = 0;
    if (labelInFront(c) && !c.label.empty())
        c.labelWidth = panelTextPixels(c.label.c_str()) + LABEL_GAP;

    if (t == "EditControl") {
        box = std::max(c.desc.d.string.width, 1) * panelTextPixels("0") + 8;
    } else if (t == "FloatControl") {
        box = 80;
    } else if (t == "MiniRGBControl") {
        box = 3 * 34 + 20;  // three component fields and the swatch
    } else if (t == "PopDownControl") {
        int widest = 0;
        for (const std::string &item : c.choiceItems()) {
            ChoiceItemView view = viewChoiceItem(item);
            // The chip's room counts per item: a 50 pixel text with a chip needs 50 + 12 + 4 = 66,
            // and as the widest item it makes the box 96.
            int w = panelTextPixels(view.text.c_str()) + (view.hasChip ? CHIP_WIDTH + CHIP_GAP : 0);
            widest = std::max(widest, w);
        }
        box = widest + 30;  // text, padding and the arrow
    } else if (t == "ButtonControl") {
        box = c.desc.d.area.width > 0 ? c.desc.d.area.width : panelTextPixels(c.label.c_str()) + 16;
        if (c.desc.d.area.height > 0) c.h = c.desc.d.area.height;
    } else if (t == "ChannelControl") {
        box = std::max(c.desc.d.area.width, 0);
        c.h = HEADING + std::max(c.desc.d.area.height, 0);
    } else if (t == "ListBoxControl") {
        box = std::max(c.desc.d.popup.width, 0);
        // Five visible rows give 18 + 5 * 16 + 4 = 102; a count below 1 is sized as one row.
        c.h = HEADING + std::max(c.desc.d.popup.visItems, 1) * ROW_HEIGHT + 4;
    }
    c.w = c.labelWidth + box + extraWidth(t);
}

}  // namespace hostsim
