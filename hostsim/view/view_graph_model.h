// The graph editor pane as data: the curves of the envelopes in the
// graph editor's list over the scene's frame range, their keys as points,
// the current time as a line, each curve's channel name, and which key a
// click lands on. Positions are in the pixels of the plot rectangle given
// (the window's, when the window's rectangle is given). The window draws
// it (view_graph_widget.h); tests read it without a display.
//
// The span is the scene's frame range widened to take in the playhead, as
// the timeline's (view_timeline_model.h), so the time line is always on
// the plot. All curves share one value axis: the range of their keys,
// widened by a margin so no key sits on the plot's edge.
#ifndef HOSTSIM_VIEW_VIEW_GRAPH_MODEL_H
#define HOSTSIM_VIEW_VIEW_GRAPH_MODEL_H

#include <string>
#include <vector>

#include "host/host_types.h"

namespace hostsim {

class Scene;

// How far from a key's point a click may land and still take it, pixels.
constexpr float GRAPH_PICK_RADIUS_PX = 6;
// The share of the keys' value range left free above and below them.
constexpr double GRAPH_VALUE_MARGIN = 0.08;

// Where the plot is: left, top, width and height in pixels.
struct GraphPlot {
    float x = 0, y = 0, w = 0, h = 0;
};

struct GraphKey {
    double frame = 0;  // the key's time in frames (not rounded)
    double value = 0;  // channel units
    float x = 0, y = 0;
};

struct GraphCurve {
    HostEnvelope envelope = nullptr;
    std::string name;  // "Face/MorphGroup/Smile"
    // The curve's y at x = plot.x + i, i = 0 .. samples - 1: one sample a
    // pixel column, both edges of the plot included.
    std::vector<float> ys;
    std::vector<GraphKey> keys;  // those on the plot (first..last), by time
};

struct GraphModel {
    GraphPlot plot;
    int first = 0, last = 60;  // frames at the plot's left and right edges
    double low = 0, high = 1;  // values at the plot's bottom and top
    float nowX = 0;            // the current time's line
    std::vector<GraphCurve> curves;

    float xOf(double frame) const;
    float yOf(double value) const;
};

// The model of the envelopes `list` (the graph editor's list) in `scene`
// on a plot at `plot`. Envelopes that are no longer live are left out.
GraphModel graphModel(Scene &scene, const std::vector<HostEnvelope> &list, const GraphPlot &plot);

// The key a click at (px, py) takes: the nearest within
// GRAPH_PICK_RADIUS_PX (the earlier curve, then the earlier key, on a tie).
struct GraphHit {
    int curve = -1, key = -1;
    bool found() const { return curve >= 0; }
};
GraphHit graphKeyAt(const GraphModel &model, float px, float py);

// The frame a click on a key moves the time to: the key's, rounded.
int graphKeyFrame(const GraphKey &key);

}  // namespace hostsim

#endif
