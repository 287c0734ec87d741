// What the parts of the window's UI share while they build a frame
// (ViewUi with its ViewPanelDialog and ViewTimelineWidget): the rectangles
// of the named widgets of the frame, by which tests and scripts find a
// widget, and the person's requests, carried out only after the frame,
// since a module call may open a dialog that runs frames of its own.
#ifndef HOSTSIM_VIEW_VIEW_WIDGETS_H
#define HOSTSIM_VIEW_VIEW_WIDGETS_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hostsim/view/view_controller.h"

namespace hostsim {

// The UI font's size in pixels at scale 1.
constexpr float VIEW_FONT_PX = 15;

class ViewWidgets {
public:
    // A new frame: no widget named yet.
    void clear() { rects_.clear(); }
    // Names the widget just drawn (the UI library's last item): "menu/File",
    // "timeline/scrub", "panel/OK", ...
    void track(const std::string &name);
    // Names a rectangle of the frame that is no widget of its own (a
    // button's caption).
    void track(const std::string &name, const ViewRect &rect) { rects_[name] = rect; }
    // Names the window being built (a tooltip, a popup) by its rectangle.
    void trackWindow(const std::string &name);
    // The rectangle of a named widget of the last frame; false when it had none.
    bool find(const std::string &name, ViewRect *rect) const;
    std::vector<std::string> names() const;

    // Carries `action` out after the frame.
    void later(std::function<void()> action) { requests_.push_back(std::move(action)); }
    // The requests made so far, handed over and forgotten.
    std::vector<std::function<void()>> takeRequests();

    // A tooltip on the widget just drawn, wrapped to the window.
    static void tip(const char *text);

private:
    std::map<std::string, ViewRect> rects_;
    std::vector<std::function<void()>> requests_;
};

}  // namespace hostsim

#endif
