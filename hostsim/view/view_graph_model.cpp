#include "hostsim/view/view_graph_model.h"

#include <algorithm>
#include <cmath>

#include "hostsim/view/view_log.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

// A key this close to the range's ends (in frames) is on the plot: a time
// read from a file may miss a whole frame by a rounding error.
constexpr double FRAME_TOLERANCE = 1e-6;

}  // namespace

float GraphModel::xOf(double frame) const {
    const double span = std::max(1, last - first);
    return static_cast<float>(plot.x + (frame - first) / span * plot.w);
}

float GraphModel::yOf(double value) const {
    return static_cast<float>(plot.y + plot.h - (value - low) / (high - low) * plot.h);
}

GraphModel graphModel(Scene &scene, const std::vector<HostEnvelope> &list, const GraphPlot &plot) {
    GraphModel m;
    m.plot = plot;
    const SceneInfo &info = *scene.sceneInfo();
    m.first = std::min(info.frameStart, scene.frame());
    m.last = std::max({info.frameEnd, scene.frame(), m.first + 1});
    const double fps = scene.framesPerSecond();
    const double span = m.last - m.first;

    // The values first, in channel units; the value axis follows from them.
    // One evaluation a pixel column: a 1000-pixel plot of 64 curves is
    // 64,000 binary searches, and the window builds it again only when
    // the keys, the time or the size change.
    const int samples = plot.w >= 1 ? static_cast<int>(std::floor(plot.w)) + 1 : 0;
    std::vector<std::vector<double>> values;
    bool any = false;
    double low = 0, high = 0;
    auto take = [&](double v) {
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    };
    for (HostEnvelope env : list) {
        if (!scene.isLive(env)) continue;
        GraphCurve c;
        c.envelope = env;
        c.name = envelopePathText(scene, env);
        if (c.name.empty()) c.name = "(no channel)";
        std::vector<double> vs(static_cast<size_t>(samples));
        for (int i = 0; i < samples; ++i) {
            const double frame = m.first + i / plot.w * span;
            vs[static_cast<size_t>(i)] = scene.evaluate(env, frame / fps);
            take(vs[static_cast<size_t>(i)]);
        }
        for (const KeyValue &k : scene.keys(env)) {
            const double frame = k.time * fps;
            if (frame < m.first - FRAME_TOLERANCE || frame > m.last + FRAME_TOLERANCE) continue;
            GraphKey key;
            key.frame = frame;
            key.value = k.value;
            c.keys.push_back(key);
            take(k.value);
        }
        m.curves.push_back(std::move(c));
        values.push_back(std::move(vs));
    }
    if (any) {
        // A flat curve still gets a value range, with the curve in its middle.
        if (high - low <= 0) {
            low -= 0.5;
            high += 0.5;
        }
        const double margin = (high - low) * GRAPH_VALUE_MARGIN;
        m.low = low - margin;
        m.high = high + margin;
    }

    for (size_t c = 0; c < m.curves.size(); ++c) {
        GraphCurve &curve = m.curves[c];
        curve.ys.reserve(values[c].size());
        for (double v : values[c]) curve.ys.push_back(m.yOf(v));
        for (GraphKey &k : curve.keys) {
            k.x = m.xOf(k.frame);
            k.y = m.yOf(k.value);
        }
    }
    m.nowX = m.xOf(scene.time() * fps);
    return m;
}

GraphHit graphKeyAt(const GraphModel &model, float px, float py) {
    GraphHit hit;
    float best = GRAPH_PICK_RADIUS_PX * GRAPH_PICK_RADIUS_PX;
    for (size_t c = 0; c < model.curves.size(); ++c) {
        const std::vector<GraphKey> &keys = model.curves[c].keys;
        for (size_t k = 0; k < keys.size(); ++k) {
            const float dx = keys[k].x - px, dy = keys[k].y - py;
            const float d = dx * dx + dy * dy;
            if (d < best || (d == best && !hit.found())) {
                best = d;
                hit.curve = static_cast<int>(c);
                hit.key = static_cast<int>(k);
            }
        }
    }
    return hit;
}

int graphKeyFrame(const GraphKey &key) {
    return static_cast<int>(std::lround(key.frame));
}

}  // namespace hostsim
