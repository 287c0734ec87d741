/*
 * Computes what the timeline shows from the scene as it stands at each call, and keeps nothing
 * between calls. The frame span comes first because the tick spacing depends on it. The keys are
 * left sorted, which the first and last key lookup relies on. The range setters write into the
 * scene's own record, so a change shows in the next model built.
 */
#include "hostsim/view/view_timeline_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hostsim/core/quote.h"
#include "hostsim/module_adapter/live_bank.h"
#include "hostsim/module_adapter/path_rules.h"
#include "hostsim/view/view_log.h"
#include "hostsim/world/scene.h"

namespace hostsim {

int tickStep(int span, float barWidth, float labelWidth) {
    static const int steps[] = {1, 2, 5};
    const double room = std::max(1.0f, barWidth) / std::max(1, span);  // pixels per frame
    // With 60 frames on 600 pixels and 40-pixel labels, a step needs 60 pixels: 5 frames give 50,
    // so the answer is 10.
    for (int scale = 1; scale <= 100000000; scale *= 10)
        for (int s : steps)
            if (s * scale * room >= labelWidth * 1.5) return s * scale;
    return 1000000000;
}

TimelineModel timelineModel(Scene &scene, const void *bank, bool allChannels, float barWidth,
                            float labelWidth) {
    TimelineModel m;
    const SceneInfo &info = *scene.sceneInfo();
    m.first = std::min(info.frameStart, scene.frame());
    // At least one frame past the first, so the span is never zero even when start, end and
    // playhead coincide.
    m.last = std::max({info.frameEnd, scene.frame(), m.first + 1});
    const double fps = scene.framesPerSecond();
    if (bank) {
        const LiveBank b(bank);
        const int n = sliderCountOf(bank);
        const int current = b.currentSlider();
        const std::string name = b.name();
        if (allChannels) m.channel = "all channels of " + quoted(name, QuoteBytes::AsIs);
        for (int i = 0; i < n; ++i) {
            if (!allChannels && i != current) continue;
            HostChannel c = b.slider(i).channel();
            if (!c) continue;
            if (!allChannels) m.channel = channelPathText(scene, c);
            if (HostEnvelope env = scene.channelEnvelope(c))
                for (const KeyValue &k : scene.keys(env)) m.keys.push_back(k.time * fps);
        }
        std::sort(m.keys.begin(), m.keys.end());
        // Channels keyed at the same time share one mark. Only exactly equal values merge, which
        // is why the sort comes first.
        m.keys.erase(std::unique(m.keys.begin(), m.keys.end()), m.keys.end());
    }
    if (m.channel.empty()) m.channel = bank ? "no channel: drag a knob" : "no bank";
    const int step = tickStep(m.last - m.first, barWidth, labelWidth);
    // Ticks fall on multiples of the step, not on the first frame: from -7 with step 5 they begin
    // at -5.
    for (int f = static_cast<int>(std::ceil(m.first / static_cast<double>(step))) * step;
         f <= m.last; f += step)
        m.ticks.push_back(f);
    return m;
}

bool keyFrameRange(const TimelineModel &model, int *first, int *last) {
    if (model.keys.empty()) return false;
    *first = static_cast<int>(std::lround(model.keys.front()));
    *last = static_cast<int>(std::lround(model.keys.back()));
    return true;
}

bool parseFrameText(const std::string &text, int *frame) {
    size_t at = text.find_first_not_of(' ');
    // For blank text this wraps round to 0, harmlessly, as the next test returns before it is
    // used.
    const size_t end = text.find_last_not_of(' ') + 1;
    if (at == std::string::npos) return false;
    const bool negative = text[at] == '-';
    if (text[at] == '-' || text[at] == '+') ++at;
    // A sign with no digits after it.
    if (at == end) return false;
    long value = 0;
    for (; at < end; ++at) {
        if (text[at] < '0' || text[at] > '9') return false;
        value = value * 10 + (text[at] - '0');
        // Checked at every digit, so a long run of them cannot overflow.
        if (value > MAX_TYPED_FRAME) return false;
    }
    *frame = static_cast<int>(negative ? -value : value);
    return true;
}

void setSceneStart(Scene &scene, int frame) {
    SceneInfo &info = *scene.sceneInfo();
    info.frameStart = frame;
    info.frameEnd = std::max(info.frameEnd, frame);
}

void setSceneEnd(Scene &scene, int frame) {
    SceneInfo &info = *scene.sceneInfo();
    info.frameEnd = frame;
    info.frameStart = std::min(info.frameStart, frame);
}

}  // namespace hostsim
