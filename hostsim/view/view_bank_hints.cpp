#include "hostsim/view/view_bank_hints.h"

#include <stdio.h>

#include <algorithm>
#include <cmath>

#include "hostsim/module_adapter/bank_shape.h"
#include "hostsim/module_adapter/live_bank.h"
#include "hostsim/module_adapter/path_rules.h"
#include "hostsim/view/view_log.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

// A coordinate held to a range a few pixels beyond the image, so that a
// bank dragged far off the viewport costs no long loops.
int held(double v, int lo, int hi) {
    if (std::isnan(v)) return lo;
    return static_cast<int>(std::max<double>(lo, std::min<double>(hi, v)));
}

}  // namespace

void bankOutlineBox(const double extent[4], int box[4]) {
    const int out = BANK_OUTLINE_GAP + BANK_OUTLINE_PX;
    // Far beyond any image; what lies outside one is never painted.
    const int far = 1 << 24;
    box[0] = held(std::floor(extent[0]), -far, far) - out;
    box[1] = held(std::floor(extent[1]), -far, far) - out;
    box[2] = held(std::ceil(extent[2]), -far, far) + out;
    box[3] = held(std::ceil(extent[3]), -far, far) + out;
}

void paintBankOutline(Image &image, const double extent[4]) {
    int box[4];
    bankOutlineBox(extent, box);
    const int t = BANK_OUTLINE_PX;
    // Only the rows and columns in the image are visited.
    const int y0 = std::max(box[1], 0), y1 = std::min(box[3], image.height());
    const int x0 = std::max(box[0], 0), x1 = std::min(box[2], image.width());
    auto row = [&](int y, int from, int to) {
        for (int x = std::max(from, x0); x < std::min(to, x1); ++x)
            image.set(x, y, BANK_OUTLINE_COLOUR);
    };
    for (int y = y0; y < y1; ++y) {
        if (y < box[1] + t || y >= box[3] - t) {
            row(y, box[0], box[2]);  // the top and bottom edges
        } else {
            row(y, box[0], box[0] + t);  // the left and right edges
            row(y, box[2] - t, box[2]);
        }
    }
}

std::string shownValueText(double value, bool angle, bool percent) {
    // Angles and percent as the log gives them; a plain value with the
    // bank's three decimals.
    if (angle || percent) return valueText(value, angle, percent);
    if (std::isnan(value)) value = std::fabs(value);
    char text[48];
    snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::string handleTipText(Scene &scene, const void *bank, int handle) {
    if (!bank) return "";
    const LiveBank b(bank);
    const BankHandle h = decodeHandle(handle, sliderCountOf(bank));
    if (h.onSlider()) {
        const LiveSlider s = b.slider(h.slider);
        const std::string frame = std::to_string(scene.frame());
        const char *does = h.kind == HandleKind::Knob ? "Knob: drag to set the value at frame "
                           : h.kind == HandleKind::PreviousKey
                               ? "Previous key: go to the key before frame "
                               : "Next key: go to the key after frame ";
        std::string head;
        if (HostChannel c = s.channel()) {
            const HostEnvelope env = scene.channelEnvelope(c);
            const double value = env ? scene.evaluate(env, scene.time()) : s.value();
            head = channelPathText(scene, c) + ": " + shownValueText(value, s.angle(), s.percent());
        } else {
            const std::string label = s.label();
            head = (label.empty() ? "slider " + std::to_string(h.slider) : label) +
                   ": no channel (pick one in the panel, P)";
        }
        return head + "\n" + does + frame;
    }
    switch (h.kind) {
        case HandleKind::Resize:
            return "Resize: drag to make the bank wider or narrower";
        case HandleKind::Move:
            return "Move: drag to move the bank";
        case HandleKind::Collapse:
            return b.collapsed() == 1 ? "Expand: show the sliders again"
                                      : "Collapse: show the title bar only";
        case HandleKind::GraphEditor:
            return "Graph editor: show the bank's channels as curves";
        default:
            return "";
    }
}

}  // namespace hostsim
