// The timeline under the viewport as a person uses it: a row of buttons
// (start, first key, previous frame, Play/Stop, next frame, last key, end,
// Panel), the frame as a field (a frame typed there is gone to on Enter,
// Tab or a click elsewhere; text that is no frame gives way to the frame
// shown), the time, the scene's start and end frames, the channels whose
// keys are marked, and under them the scrub bar over the scene's range.
// While the bar is dragged, a tip above it gives the frame under the
// pointer, clear of the bar and its playhead. Every item has a fixed
// width, so nothing moves as numbers grow. What it shows comes from the
// timeline's model (view_timeline_model.h); what the person asks for goes
// to the controller after the frame.
#ifndef HOSTSIM_VIEW_VIEW_TIMELINE_WIDGET_H
#define HOSTSIM_VIEW_VIEW_TIMELINE_WIDGET_H

#include <string>

namespace hostsim {

class ViewController;
class ViewWidgets;
struct TimelineModel;

class ViewTimelineWidget {
public:
    ViewTimelineWidget(ViewController &controller, ViewWidgets &widgets);
    ViewTimelineWidget(const ViewTimelineWidget &) = delete;
    ViewTimelineWidget &operator=(const ViewTimelineWidget &) = delete;

    // Draws the row and the scrub bar at the cursor of the current window,
    // which is `width` pixels wide.
    void draw(float width);

private:
    // The row of buttons and fields, and the scrub bar under it, in a
    // window `width` pixels wide.
    void drawRow(const TimelineModel &model, float width);
    void drawScrubBar(const TimelineModel &model, float width);
    // The time, the range and the channels shown: in the row, or one
    // under another in the "..." box of a narrow window.
    void drawFields(const TimelineModel &model, bool inRow);
    // The frame field, `width` pixels wide.
    void drawFrameField(float width);

    ViewController &ctl_;
    ViewWidgets &widgets_;
    int scrubFrame_ = -1;       // the frame the scrub bar last sent
    std::string frameText_;     // what the frame field holds
    bool frameEdited_ = false;  // the frame field had the keyboard in the last frame
};

}  // namespace hostsim

#endif
