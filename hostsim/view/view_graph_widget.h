// The graph editor pane as a person uses it: a window over the viewport
// with the names of the channels in the graph editor's list beside their
// curves over the scene's range, each key a point, the current time a
// line. A click on a key moves the time to its frame, through the clock as
// the timeline does; the window's close box closes the pane. What it shows
// comes from the graph model (view_graph_model.h), built again only when
// the keys, the time, the list or the pane's size change.
#ifndef HOSTSIM_VIEW_VIEW_GRAPH_WIDGET_H
#define HOSTSIM_VIEW_VIEW_GRAPH_WIDGET_H

#include <stdint.h>

#include <vector>

#include "host/host_types.h"
#include "hostsim/view/view_graph_model.h"

struct ImVec2;

namespace hostsim {

class Scene;
class ViewController;
class ViewWidgets;
struct ViewRect;

class ViewGraphWidget {
public:
    ViewGraphWidget(ViewController &controller, ViewWidgets &widgets);
    ViewGraphWidget(const ViewGraphWidget &) = delete;
    ViewGraphWidget &operator=(const ViewGraphWidget &) = delete;

    // Draws the pane when the controller has it open; it first appears at
    // the lower right of `viewport` (window pixels).
    void draw(const ViewRect &viewport);
    // The model the last frame drew; null when the pane was closed.
    const GraphModel *model() const { return shown_ ? &model_ : nullptr; }

private:
    // What the model was built from; another one builds it again.
    struct Basis {
        const Scene *scene = nullptr;
        uint64_t keyEdits = 0;
        size_t commands = 0;  // a command may rename or remove a channel
        std::vector<HostEnvelope> list;
        double time = 0, fps = 0;
        int frame = 0, start = 0, end = 0;
        float x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Basis &o) const;
    };
    void drawPlot(float width, float height);
    // The curves' names, each in its curve's colour, in a column beside the plot.
    void drawNames(float width, float height);
    // The plot between corners `a` and `b`: the curves (sample i at
    // plotX + i), their keys (the one under the pointer larger), the
    // current time; then the values of its edges and the frames under it.
    void paintCurves(const ImVec2 &a, const ImVec2 &b, float plotX, const GraphHit &hit,
                     float radius);
    void paintLabels(const ImVec2 &a, const ImVec2 &b, int frame);

    ViewController &ctl_;
    ViewWidgets &widgets_;
    GraphModel model_;
    Basis basis_;
    bool shown_ = false;  // the model is the one drawn in the last frame
};

}  // namespace hostsim

#endif
