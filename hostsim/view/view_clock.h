// The window's clock: the frame shown, playback over the scene's range,
// the jumps to the range's ends, and the range itself. The person sets the
// range; it is saved with the scene and is no undo step, but a range other
// than the one last saved (or opened) is a change to save all the same.
#ifndef HOSTSIM_VIEW_VIEW_CLOCK_H
#define HOSTSIM_VIEW_VIEW_CLOCK_H

#include <functional>

#include "host/scene_info.h"

namespace hostsim {

class Scene;

class ViewClock {
public:
    // `now` reads a steady clock in seconds, for playback; `moved` is called
    // after every time change the clock sends.
    ViewClock(std::function<double()> now, std::function<void()> moved);

    // The scene it moves from now on (a document was opened): stopped, its
    // range the one saved.
    void attach(Scene &scene);
    // A scene that kept a new scene's range gets one that takes in its
    // keys, so the timeline shows them all; a range the file carries is the
    // one a person set, and stays. A range not changed since it was saved
    // stays unchanged: the fitted one counts as saved.
    void fitRangeToKeys();

    void setFrame(int frame);   // stops playback
    void stepFrame(int delta);  // stops playback
    void goToStart();           // the scene's start frame
    void goToEnd();             // the scene's end frame
    void setPlaying(bool playing);
    bool playing() const { return playing_; }
    // Playback: moves to the frame for the time now, looping over the range.
    void tick();

    // Sets the scene's start or end frame (the other end moves along to
    // keep start <= end).
    void setSceneStart(int frame);
    void setSceneEnd(int frame);
    // The range is not the one the scene was read or last saved with; set
    // back to that one, it is unchanged again.
    bool rangeChanged() const;
    // The range now is the one saved.
    void rangeSaved();

private:
    void moveTo(int frame);

    std::function<double()> now_;
    std::function<void()> moved_;
    Scene *scene_ = nullptr;
    bool playing_ = false;
    double playStart_ = 0;               // when playback started, on the `now` clock
    int playStartFrame_ = 0;             // the frame it started from
    int savedStart_ = 0, savedEnd_ = 0;  // the range as last saved or read
};

}  // namespace hostsim

#endif
