/*
 * Paints a panel's controls into an image and answers where each control, swatch and list row
 * ended up. The constructor measures the controls, picks an origin that brings them all into view,
 * and sends title bar, controls and closing buttons through a Painter, which collects them as
 * DrawCall records for one rasterize call at the end. The rectangle methods share that origin with
 * the painting, and listRowRect also relies on the first shown row stored while a list was
 * painted.
 */
#include "hostsim/picture/panel_picture.h"

#include <stdio.h>

#include <algorithm>
#include <map>
#include <vector>

#include "host/channel_info.h"
#include "host/gizmo.h"
#include "hostsim/core/font.h"
#include "hostsim/core/host.h"
#include "hostsim/picture/draw_recorder.h"
#include "hostsim/picture/png_writer.h"
#include "hostsim/services/panels.h"

namespace hostsim {

namespace {

constexpr int MARGIN = 10;
constexpr int TITLE_BAR = 24;
constexpr int BUTTON_ROW = 32;
constexpr int CELL = 34;             // one colour component's field
constexpr int INDENT = 12;           // per tree level
constexpr int MAX_TREE_ROWS = 5000;  // a tree is cut there
constexpr Rgba8 INK = {0x10, 0x10, 0x10, 0xFF};
constexpr Rgba8 DIM_INK = {0x50, 0x50, 0x58, 0xFF};
constexpr Rgba8 EDGE = {0x78, 0x78, 0x78, 0xFF};
constexpr Rgba8 WHITE = {0xFF, 0xFF, 0xFF, 0xFF};

// Draw calls in paint order; the rasteriser keeps the order of calls of
// equal depth, so everything goes at depth 0.
class Painter {
public:
    void rect(const PixelRect &r, Rgba8 c) {
        if (r.w <= 0 || r.h <= 0) return;
        color(c);
        DrawCall q;
        q.kind = DrawKind::Quad;
        q.csys = CSYS_VIEWPORT_PIXELS;
        const double x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
        // The corners run round the edge from the top left; listing them row by row would make a
        // crossed quad.
        const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 4; ++i) {
            q.pos[i][0] = corners[i][0];
            q.pos[i][1] = corners[i][1];
        }
        calls_.push_back(q);
    }

    void frame(const PixelRect &r, Rgba8 c) {
        rect({r.x, r.y, r.w, 1}, c);
        rect({r.x, r.y + r.h - 1, r.w, 1}, c);
        rect({r.x, r.y, 1, r.h}, c);
        rect({r.x + r.w - 1, r.y, 1, r.h}, c);
    }

    // `just` 0 left, 1 centre, 2 right of x. The text is cut to `maxWidth`.
    void text(int x, int baseline, const std::string &s, Rgba8 c, int maxWidth, int just = 0) {
        // Bytes are dropped from the end until the text fits. A negative maxWidth cuts everything,
        // and then no call is recorded.
        std::string cut = s;
        while (!cut.empty() && panelTextPixels(cut.c_str()) > maxWidth) cut.pop_back();
        if (cut.empty()) return;
        color(c);
        DrawCall t;
        t.kind = DrawKind::Text;
        t.csys = CSYS_VIEWPORT_PIXELS;
        t.pos[0][0] = x;
        t.pos[0][1] = baseline;
        t.text = cut;
        t.just = just;
        calls_.push_back(t);
    }

    const std::vector<DrawCall> &calls() const { return calls_; }

private:
    // Each shape is preceded by its own colour call, so it does not depend on what was painted
    // before it. Bytes become fractions: 0x78 is 120, and 120 / 255 is about 0.47.
    void color(Rgba8 c) {
        DrawCall call;
        call.kind = DrawKind::SetColor;
        call.color[0] = c.r / 255.0f;
        call.color[1] = c.g / 255.0f;
        call.color[2] = c.b / 255.0f;
        call.color[3] = c.a / 255.0f;
        calls_.push_back(call);
    }

    std::vector<DrawCall> calls_;
};

Rgba8 rgbOf(const int32_t v[3]) {
    // Components are held to 0..255 because a bare cast would wrap: 300 would turn into 44.
    auto clamp = [](int32_t c) { return static_cast<uint8_t>(std::min(255, std::max(0, c))); };
    return {clamp(v[0]), clamp(v[1]), clamp(v[2]), 0xFF};
}

// Baseline of one line of text centred in a box of height h at y.
int baselineIn(int y, int h) {
    // The half height finds the middle and the 5 puts the baseline below it: a box 20 high at y
    // 100 gives 115.
    return y + h / 2 + 5;
}

std::string numberText(double v) {
    char buf[48];
    snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Appends the group, then its channels, then its subgroups, each one level deeper. The limit is
// tested before each push, so the rows never exceed MAX_TREE_ROWS; once they are full, the
// remaining calls return at once.
void walkGroup(const ChannelInfo &ci, HostChanGroup group, int depth,
               std::vector<PanelTreeRow> &rows) {
    if (rows.size() >= static_cast<size_t>(MAX_TREE_ROWS)) return;
    const char *name = ci.groupName(group);
    rows.push_back({depth, name ? name : "(unnamed)", true, nullptr});
    for (HostChannel ch = ci.nextChannel(group, nullptr); ch; ch = ci.nextChannel(group, ch)) {
        if (rows.size() >= static_cast<size_t>(MAX_TREE_ROWS)) return;
        const char *cn = ci.channelName(ch);
        rows.push_back({depth + 1, cn ? cn : "(unnamed)", false, ch});
    }
    for (HostChanGroup g = ci.nextGroup(group, nullptr); g; g = ci.nextGroup(group, g))
        walkGroup(ci, g, depth + 1, rows);
}

}  // namespace

std::vector<PanelTreeRow> panelChannelTree() {
    std::vector<PanelTreeRow> rows;
    Host *host = Host::current();
    auto *ci = host ? static_cast<const ChannelInfo *>(host->services().find(SERVICE_CHANNEL_INFO))
                    : nullptr;
    if (!ci) return rows;
    for (HostChanGroup g = ci->nextGroup(nullptr, nullptr); g; g = ci->nextGroup(nullptr, g))
        walkGroup(*ci, g, 0, rows);
    return rows;
}

namespace {

// The first row shown of `count` rows in `visible` places, so that
// `selected` (when there is one) is in view.
int firstShown(int count, int visible, int selected, int top) {
    int first = std::max(0, top);
    // With 20 rows, 5 places, a top of 0 and row 12 selected, first becomes 12 - 5 + 1 = 8, so
    // rows 8 to 12 show.
    if (selected >= 0 && selected < count) {
        if (selected < first) first = selected;
        if (selected >= first + visible) first = selected - visible + 1;
    }
    // Pulls back a start that would leave places empty at the end: 18 of 20 rows in 5 places
    // becomes 15. When all rows fit, the result is 0.
    return std::max(0, std::min(first, count - visible));
}

}  // namespace

namespace {

using ListFirst = std::map<const ControlState *, int>;

// Row `i` of the rows in view of a channel tree or a list in `area`.
PixelRect rowLine(const PixelRect &area, int i) {
    // Rows start two pixels in, clear of the one-pixel frame. listRowRect repeats these offsets,
    // so the two must change together.
    return {area.x + 2, area.y + 2 + i * PanelService::ROW_HEIGHT, area.w - 4,
            PanelService::ROW_HEIGHT};
}

void paintField(Painter &p, const ControlState &c, const PixelRect &box, int base) {
    p.rect(box, PANEL_FIELD);
    p.frame(box, EDGE);
    std::string value = c.typeName == "EditControl" ? c.text : numberText(c.real);
    p.text(box.x + 4, base, value, INK, box.w - 8);
}

void paintRgb(Painter &p, const ControlState &c, const PixelRect &box, int base,
              const PixelRect &patch) {
    for (int k = 0; k < 3; ++k) {
        // Cells lie CELL apart but are two pixels narrower, which leaves a gap. The three take 102
        // pixels, and swatchRect starts its patch after the same 102.
        PixelRect cell = {box.x + k * CELL, box.y, CELL - 2, box.h};
        p.rect(cell, PANEL_FIELD);
        p.frame(cell, EDGE);
        p.text(cell.x + cell.w / 2, base, std::to_string(c.rgb[k]), INK, cell.w - 2, 1);
    }
    p.rect({patch.x - 1, patch.y - 1, patch.w + 2, patch.h + 2}, EDGE);
    p.rect(patch, rgbOf(c.rgb));
}

void paintPopDown(Painter &p, const ControlState &c, const PixelRect &r, const PixelRect &box,
                  int base) {
    p.rect(box, PANEL_BUTTON_FACE);
    p.frame(box, EDGE);
    std::vector<std::string> items = c.choiceItems();
    int x = box.x + 4;
    if (c.index >= 0 && c.index < static_cast<int>(items.size())) {
        ChoiceItemView view = viewChoiceItem(items[static_cast<size_t>(c.index)]);
        if (view.hasChip) {
            p.rect({x - 1, r.y + r.h / 2 - 7, 14, 14}, EDGE);
            p.rect({x, r.y + r.h / 2 - 6, 12, 12}, rgbOf(view.rgb));
            x += 16;
        }
        // The 22 pixels kept free at the right hold the arrow, which starts 16 from the edge.
        // Subtracting x also allows for a chip that has moved the text.
        p.text(x, base, view.text, INK, box.x + box.w - 22 - x);
    } else {
        // An index with no item (e.g. one past the last) shows as none.
        p.text(x, base, "(none)", DIM_INK, box.x + box.w - 22 - x);
    }
    // The arrow: a small downward wedge drawn as shrinking bars.
    for (int i = 0; i < 4; ++i)
        p.rect({box.x + box.w - 16 + i, r.y + r.h / 2 - 2 + i, 8 - 2 * i, 1}, INK);
}

void paintButton(Painter &p, const ControlState &c, const PixelRect &r, int base) {
    p.rect(r, PANEL_BUTTON_FACE);
    p.frame(r, EDGE);
    p.text(r.x + r.w / 2, base, c.label, INK, r.w - 4, 1);
}

// The host's channel tree, scrolled so that the control's channel is in
// view and marked.
void paintChannelTree(Painter &p, const ControlState &c, const PixelRect &area, int visible) {
    std::vector<PanelTreeRow> rows = panelChannelTree();
    int selected = -1;
    // Without the group test, a control with no channel would match the first group row, whose
    // channel is null too.
    for (size_t i = 0; i < rows.size() && selected < 0; ++i)
        if (!rows[i].group && rows[i].channel == c.pointer) selected = static_cast<int>(i);
    int first = firstShown(static_cast<int>(rows.size()), visible, selected, 0);
    for (int i = 0; i < visible && first + i < static_cast<int>(rows.size()); ++i) {
        const PanelTreeRow &row = rows[static_cast<size_t>(first + i)];
        PixelRect line = rowLine(area, i);
        bool marked = first + i == selected;
        if (marked) p.rect(line, PANEL_SELECTION);
        int x = line.x + 4 + row.depth * INDENT;
        std::string text = row.group ? row.text + "/" : row.text;
        p.text(x, baselineIn(line.y, line.h), text,
               marked      ? WHITE
               : row.group ? DIM_INK
                           : INK,
               line.x + line.w - x);
    }
}

// The list's rows from its callbacks, the selected one marked. The first
// row shown.
int paintListRows(Painter &p, const ControlState &c, const PixelRect &area, int visible) {
    std::vector<std::string> rows = c.listRows();
    // The control's own top row is used as long as the selected row is in view from there;
    // otherwise the list scrolls just far enough.
    int first = firstShown(static_cast<int>(rows.size()), visible, c.index, c.desc.d.popup.top);
    for (int i = 0; i < visible && first + i < static_cast<int>(rows.size()); ++i) {
        PixelRect line = rowLine(area, i);
        bool marked = first + i == c.index;
        if (marked) p.rect(line, PANEL_SELECTION);
        p.text(line.x + 4, baselineIn(line.y, line.h), rows[static_cast<size_t>(first + i)],
               marked ? WHITE : INK, line.w - 8);
    }
    return first;
}

// A channel control or a list box: the label above, the rows in a field
// below it.
void paintRowControl(Painter &p, const ControlState &c, const PixelRect &r, ListFirst *listFirst) {
    p.text(r.x, r.y + 13, c.label, INK, r.w);
    const PixelRect area = {r.x, r.y + PanelService::HEADING, r.w, r.h - PanelService::HEADING};
    p.rect(area, PANEL_FIELD);
    p.frame(area, EDGE);
    // Only whole rows count, after two pixels are taken off above and below. A control lower than
    // its heading gets none instead of a negative number.
    const int visible = std::max(0, (area.h - 4) / PanelService::ROW_HEIGHT);
    if (c.typeName == "ChannelControl")
        paintChannelTree(p, c, area, visible);
    else
        (*listFirst)[&c] = paintListRows(p, c, area, visible);
}

// One control in its rectangle `r` of the picture; `patch` is a colour
// control's swatch.
void paintControl(Painter &p, const ControlState &c, const PixelRect &r, const PixelRect &patch,
                  ListFirst *listFirst) {
    // A label wider than the control is held to its width, which leaves an empty box instead of
    // one with negative width.
    const int lw = labelInFront(c) ? std::max(0, std::min(c.labelWidth, r.w)) : 0;
    const PixelRect box = {r.x + lw, r.y, r.w - lw, r.h};
    const int base = baselineIn(r.y, r.h);
    if (lw > 0) p.text(r.x, base, c.label, INK, lw);
    // Controls are told apart by type name, and an unknown one shows at most its label. Buttons
    // and row controls get the whole rectangle because they place their own label.
    if (c.typeName == "EditControl" || c.typeName == "FloatControl")
        paintField(p, c, box, base);
    else if (c.typeName == "MiniRGBControl")
        paintRgb(p, c, box, base, patch);
    else if (c.typeName == "PopDownControl")
        paintPopDown(p, c, r, box, base);
    else if (c.typeName == "ButtonControl")
        paintButton(p, c, r, base);
    else if (c.typeName == "ChannelControl" || c.typeName == "ListBoxControl")
        paintRowControl(p, c, r, listFirst);
}

// The host's own buttons that close the panel, at the bottom right.
void paintCloseButtons(Painter &p, int width, int height) {
    const int by = height - BUTTON_ROW + 4;
    // Placed from the right edge: at width 200, OK runs from 200 - 10 - 152 = 38 to 108 and Cancel
    // starts at 120. The constructor's minimum width of 200 keeps both inside the picture.
    PixelRect ok = {width - MARGIN - 2 * 76, by, 70, 22},
              cancel = {width - MARGIN - 70, by, 70, 22};
    for (const PixelRect &b : {ok, cancel}) {
        p.rect(b, PANEL_BUTTON_FACE);
        p.frame(b, EDGE);
    }
    p.text(ok.centreX(), baselineIn(ok.y, ok.h), "OK", INK, ok.w, 1);
    p.text(cancel.centreX(), baselineIn(cancel.y, cancel.h), "Cancel", INK, cancel.w, 1);
}

}  // namespace

// The picture holds every control where it is reported, however far it
// lies outside the panel's own size, with a margin round them, the title
// bar above and the closing buttons below.
PanelPicture::PanelPicture(const PanelState &panel) : image_(1, 1) {
    // Starting from 0 and the drawn size makes the picture cover the whole panel even when it has
    // no controls.
    int minX = 0, minY = 0, maxX = panel.drawnWidth(), maxY = panel.drawnHeight();
    for (const auto &c : panel.controls) {
        minX = std::min(minX, c->x);
        minY = std::min(minY, c->y);
        maxX = std::max(maxX, c->x + c->w);
        maxY = std::max(maxY, c->y + c->h);
    }
    // A leftmost control at x -30 gives an origin of 40 and is painted at 10, right at the margin.
    // Both origins must be set before controlRect is called, since it adds them to every position.
    originX_ = MARGIN - minX;
    originY_ = TITLE_BAR + MARGIN - minY;
    const int width = std::max(originX_ + maxX + MARGIN, 200);
    const int height = originY_ + maxY + MARGIN + BUTTON_ROW;
    image_ = Image(width, height, PANEL_BACKGROUND);

    Painter p;
    p.rect({0, 0, width, TITLE_BAR}, PANEL_TITLE_BAR);
    p.text(MARGIN, 17, panel.title, WHITE, width - 2 * MARGIN);
    for (const auto &owned : panel.controls)
        paintControl(p, *owned, controlRect(*owned), swatchRect(*owned), &listFirst_);
    paintCloseButtons(p, width, height);
    rasterize(p.calls(), image_);
}

PixelRect PanelPicture::controlRect(const ControlState &c) const {
    return {originX_ + c.x, originY_ + c.y, c.w, c.h};
}

PixelRect PanelPicture::swatchRect(const ControlState &c) const {
    const PixelRect r = controlRect(c);
    const int lw = std::max(0, std::min(c.labelWidth, r.w));
    // The patch takes what the label and the three number cells leave. With a width of 200 and a
    // label of 60 it starts 60 + 102 + 2 = 164 in and is 200 - 60 - 102 - 4 = 34 wide; a control
    // too narrow for it gets width 0.
    return {r.x + lw + 3 * CELL + 2, r.y + 3, std::max(0, r.w - lw - 3 * CELL - 4), r.h - 6};
}

PixelRect PanelPicture::listRowRect(const ControlState &c, int row) const {
    const PixelRect r = controlRect(c);
    auto it = listFirst_.find(&c);
    // With row 10 shown first, row 12 lies two row heights below the top. A control that stored no
    // first row counts from 0. The row is not checked against the view, so one scrolled out gets a
    // rectangle outside the list's area.
    const int first = it == listFirst_.end() ? 0 : it->second;
    return {r.x + 2, r.y + PanelService::HEADING + 2 + (row - first) * PanelService::ROW_HEIGHT,
            r.w - 4, PanelService::ROW_HEIGHT};
}

bool PanelPicture::writePng(const std::string &path, std::string *error) const {
    // The qualified name is needed: a bare writePng would find this member, which takes no image,
    // and not compile.
    return hostsim::writePng(path, image_, error);
}

}  // namespace hostsim
