/*
 * Keeps a scene's frame moving in step with a clock supplied by the caller, and remembers the
 * frame range last saved so that changes to it can be told. attach has to come first, as only
 * rangeChanged tests for a missing scene. Every change of frame goes through moveTo, which calls
 * moved_ after the scene has moved. Jumps and steps stop playback before they move, since tick
 * counts from the frame where playback began.
 */
#include "hostsim/view/view_clock.h"

#include <algorithm>
#include <cmath>

#include "hostsim/view/view_timeline_model.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

// The frames of the scene's first and last key; a scene without keys
// still gets a second to scrub over.
void keyRange(Scene &scene, int *firstFrame, int *lastFrame) {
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
        // Limited before the cast, because a double outside the range of int has no defined
        // conversion.
        return static_cast<int>(std::max(-1e9, std::min(1e9, f)));
    };
    *firstFrame = std::min(0, frameOf(first));
    *lastFrame = std::max(frameOf(last), *firstFrame + static_cast<int>(std::max(1.0, fps)));
}

}  // namespace

ViewClock::ViewClock(std::function<double()> now, std::function<void()> moved)
    : now_(std::move(now)), moved_(std::move(moved)) {}

void ViewClock::attach(Scene &scene) {
    scene_ = &scene;
    // A newly attached scene is stopped, and its present range counts as saved.
    playing_ = false;
    rangeSaved();
}

void ViewClock::fitRangeToKeys() {
    SceneInfo &info = *scene_->sceneInfo();
    // Only the default range is fitted; one that differs at either end is kept.
    if (info.frameStart != Scene::DEFAULT_FRAME_START || info.frameEnd != Scene::DEFAULT_FRAME_END)
        return;
    // Read before the range is touched. Fitting alone must not count as a change, yet one made
    // earlier must still show.
    const bool saved = !rangeChanged();
    int first = 0, last = 0;
    keyRange(*scene_, &first, &last);
    // The range can only grow: a default end beyond the last key stays.
    info.frameStart = std::min(info.frameStart, first);
    info.frameEnd = std::max(info.frameEnd, last);
    if (saved) rangeSaved();
}

bool ViewClock::rangeChanged() const {
    if (!scene_) return false;  // no scene yet: nothing to save
    const SceneInfo &info = *scene_->sceneInfo();
    return info.frameStart != savedStart_ || info.frameEnd != savedEnd_;
}

void ViewClock::rangeSaved() {
    savedStart_ = scene_->sceneInfo()->frameStart;
    savedEnd_ = scene_->sceneInfo()->frameEnd;
}

void ViewClock::moveTo(int frame) {
    scene_->goToFrame(frame);
    moved_();
}

void ViewClock::setFrame(int frame) {
    setPlaying(false);
    moveTo(frame);
}

void ViewClock::stepFrame(int delta) {
    setPlaying(false);
    moveTo(scene_->frame() + delta);
}

void ViewClock::goToStart() {
    setPlaying(false);
    moveTo(scene_->sceneInfo()->frameStart);
}

void ViewClock::goToEnd() {
    setPlaying(false);
    moveTo(scene_->sceneInfo()->frameEnd);
}

void ViewClock::setPlaying(bool playing) {
    if (playing == playing_) return;
    playing_ = playing;
    // Time and frame are noted together, as tick measures from this pair.
    playStart_ = now_();
    playStartFrame_ = scene_->frame();
}

void ViewClock::tick() {
    if (!playing_) return;
    const SceneInfo &info = *scene_->sceneInfo();
    const int first = info.frameStart, last = std::max(info.frameEnd, info.frameStart);
    const double fps = std::max(1.0, scene_->framesPerSecond());
    const long elapsed = static_cast<long>(std::floor((now_() - playStart_) * fps));
    const long span = last - first + 1;
    long frame = playStartFrame_ + elapsed;
    // In a range of 1 to 48, frame 50 wraps to 2.
    if (frame > last || frame < first) frame = first + ((frame - first) % span + span) % span;
    if (frame != scene_->frame()) moveTo(static_cast<int>(frame));
}

void ViewClock::setSceneStart(int frame) {
    // The qualifier picks the free function; the bare name would find this member.
    hostsim::setSceneStart(*scene_, frame);
}

void ViewClock::setSceneEnd(int frame) {
    hostsim::setSceneEnd(*scene_, frame);
}

}  // namespace hostsim
