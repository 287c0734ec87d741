// The timeline under the viewport, as data: which frames it spans, where
// its labelled ticks go, which keys it marks and whose they are. The
// window draws it; tests read it without a display.
//
// The span is the scene's frame range (its start and end frames, which the
// person sets), widened to take in the playhead, so the playhead is always
// on the bar. The keys are those of the current slider's channel, or of
// every channel of the current bank.
#ifndef HOSTSIM_VIEW_VIEW_TIMELINE_H
#define HOSTSIM_VIEW_VIEW_TIMELINE_H

#include <string>
#include <vector>

namespace hostsim {

class Scene;

struct TimelineModel {
    int first = 0, last = 60;  // frames at the bar's two ends
    std::vector<int> ticks;    // frames with a labelled tick
    std::vector<double> keys;  // frames (not rounded) of the keys shown
    std::string channel;       // what the keys belong to, in words
};

// `bank` is the current bank's record (null for none); `allChannels`
// shows the keys of all its sliders' channels. `barWidth` (pixels) and
// `labelWidth` (pixels of the widest frame number) space the ticks.
TimelineModel timelineModel(Scene &scene, const void *bank, bool allChannels, float barWidth,
                            float labelWidth);

// Frames between labelled ticks: 1, 2, 5, 10, 20, 50, ... the smallest
// whose labels, `labelWidth` pixels each, do not touch on a bar `barWidth`
// pixels wide spanning `span` frames.
int tickStep(int span, float barWidth, float labelWidth);

// The first and last key frames the timeline shows; false when there are
// none.
bool keyFrameRange(const TimelineModel &model, int *first, int *last);

// The frame typed into the timeline's frame field: whole digits with an
// optional sign, spaces around them allowed, within MAX_TYPED_FRAME either
// side of 0. False for anything else ("", "1.5", "12x", "--3"), and the
// field then shows the current frame again.
constexpr int MAX_TYPED_FRAME = 10000000;
bool parseFrameText(const std::string &text, int *frame);

// Sets the scene's start or end frame, keeping start <= end (the other end
// moves along).
void setSceneStart(Scene &scene, int frame);
void setSceneEnd(Scene &scene, int frame);

}  // namespace hostsim

#endif
