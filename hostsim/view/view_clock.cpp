// The controller's clock: the frame shown, playback over the scene's range,
// the jumps to the range's ends and to keys, and the range itself.
#include <algorithm>
#include <cmath>

#include "hostsim/view/view_controller.h"
#include "hostsim/view/view_timeline_model.h"
#include "hostsim/world/scene.h"

namespace hostsim {

void ViewController::setTime(int frame) {
    doc_->scene().goToFrame(frame);
    imageStale_ = true;
    collectLog();
}

void ViewController::setFrame(int frame) {
    setPlaying(false);
    setTime(frame);
}

// The range is saved with the scene but is no undo step: a change of it
// is a change to save all the same.
void ViewController::setSceneStart(int frame) {
    const SceneInfo before = *doc_->scene().sceneInfo();
    hostsim::setSceneStart(doc_->scene(), frame);
    noteRangeChange(before);
}

void ViewController::setSceneEnd(int frame) {
    const SceneInfo before = *doc_->scene().sceneInfo();
    hostsim::setSceneEnd(doc_->scene(), frame);
    noteRangeChange(before);
}

void ViewController::noteRangeChange(const SceneInfo &before) {
    const SceneInfo &now = *doc_->scene().sceneInfo();
    if (now.frameStart != before.frameStart || now.frameEnd != before.frameEnd)
        rangeChanged_ = true;
}

void ViewController::stepFrame(int delta) {
    setPlaying(false);
    setTime(doc_->scene().frame() + delta);
}

void ViewController::setPlaying(bool playing) {
    if (playing == playing_) return;
    playing_ = playing;
    playStart_ = shell_.now();
    playStartFrame_ = doc_->scene().frame();
}

void ViewController::keyRange(int *firstFrame, int *lastFrame) {
    Scene &scene = doc_->scene();
    const double fps = scene.framesPerSecond();
    double first = 0, last = 0;
    bool any = false;
    for (HostChannel c : scene.channelsBelow(scene.rootGroup())) {
        HostEnvelope env = scene.channelEnvelope(c);
        if (!env) continue;
        for (const KeyValue &k : scene.keys(env)) {
            first = any ? std::min(first, k.time) : k.time;
            last = any ? std::max(last, k.time) : k.time;
            any = true;
        }
    }
    auto frameOf = [fps](double t) {
        const double f = std::round(t * fps);
        return static_cast<int>(std::max(-1e9, std::min(1e9, f)));
    };
    *firstFrame = std::min(0, frameOf(first));
    // A scene without keys still gets a second to scrub over.
    *lastFrame = std::max(frameOf(last), *firstFrame + static_cast<int>(std::max(1.0, fps)));
}

void ViewController::tick() {
    if (!playing_) return;
    const SceneInfo &info = *doc_->scene().sceneInfo();
    const int first = info.frameStart, last = std::max(info.frameEnd, info.frameStart);
    const double fps = std::max(1.0, doc_->scene().framesPerSecond());
    const long elapsed = static_cast<long>(std::floor((shell_.now() - playStart_) * fps));
    const long span = last - first + 1;
    long frame = playStartFrame_ + elapsed;
    if (frame > last || frame < first) frame = first + ((frame - first) % span + span) % span;
    if (frame != doc_->scene().frame()) setTime(static_cast<int>(frame));
}

void ViewController::goToStart() {
    setPlaying(false);
    setTime(doc_->scene().sceneInfo()->frameStart);
}

void ViewController::goToEnd() {
    setPlaying(false);
    setTime(doc_->scene().sceneInfo()->frameEnd);
}

void ViewController::goToKey(bool last) {
    const TimelineModel model = timelineModel(doc_->scene(), currentBank(), allChannelKeys_, 1, 1);
    int first = 0, final = 0;
    if (!keyFrameRange(model, &first, &final)) {
        note("no keys to go to on " + model.channel);
        return;
    }
    setPlaying(false);
    setTime(last ? final : first);
}

}  // namespace hostsim
