// What the person can do in the window, carried out on the document:
// presses on the viewport, files, undo, banks, the clock and the log.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "hostsim/core/host.h"
#include "hostsim/services/viewports.h"
#include "hostsim/user/pointer_driver.h"
#include "hostsim/view/view_log.h"
#include "hostsim/view/view_session.h"
#include "hostsim/view/view_session_internal.h"
#include "hostsim/view/view_timeline.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {

// ------------------------------------------------------------- pointer

void ViewSession::pointerPress(int x, int y) {
    // Window coordinates become viewport pixels, the space in which banks and handles are looked
    // up.
    const int px = x - static_cast<int>(viewport_.x), py = y - static_cast<int>(viewport_.y);
    viewportImage();  // the press goes to what the person sees
    void *bank = doc_->gizmos().bankAt(px, py);
    const GizmoFuncs *funcs = doc_->gizmos().gizmo(bank);
    if (!funcs) return;  // the bare viewport: no bank is touched
    bank_ = bank;
    // Playback stops first, so that no tick changes the frame during the drag.
    setPlaying(false);
    // The state before the press; pointerRelease hands it to commit as the one to go back to. It
    // has to be taken before press, which may already change the scene.
    dragBefore_.reset(new DocumentSnapshot(doc_->snapshot()));
    pointer_.reset(new PointerDriver(*funcs, bank, 0, [this] { imageStale_ = true; }));
    doc_->gizmos().reachOf(bank, *pointer_);
    {
        // What the bank was like before the press, for the log line. The
        // probe takes the handle the press will take, before `down` runs.
        PointerDriver probe(*funcs, bank, 0);
        doc_->gizmos().reachOf(bank, probe);
        // Kept until the release, where pressText sets it against the driver's report.
        pressMemo_ = memoBeforePress(doc_->scene(), bank, probe.handleUnder(px, py));
    }
    pointer_->press(px, py);
    frontend_.setCursor(ViewCursor::Hand);
}

void ViewSession::pointerMotion(int x, int y) {
    // Valid only between a press that found a bank and its release: pointer_ is used without a
    // test.
    pointer_->motion(x - static_cast<int>(viewport_.x), y - static_cast<int>(viewport_.y));
    imageStale_ = true;
}

void ViewSession::pointerRelease(int x, int y) {
    // The driver is moved out of the member, so the session holds no drag from here on and the
    // driver ends with this function.
    std::unique_ptr<PointerDriver> pointer = std::move(pointer_);
    pointer->release(x - static_cast<int>(viewport_.x), y - static_cast<int>(viewport_.y));
    imageStale_ = true;
    if (dragBefore_) {
        std::unique_ptr<DocumentSnapshot> before = std::move(dragBefore_);
        const DragReport &r = pointer->report();
        std::string what = pressText(doc_->scene(), bank_, pressMemo_, r);
        // Not every press has a text of its own. The fallback gives commit a name for the step and
        // the log a line to show.
        if (what.empty())
            what = r.downResult == 1 ? "bank moved" : handleKindName(r.handle, pressMemo_.sliders);
        const bool changed = doc_->commit(what, std::move(*before));
        // A press that changed nothing is still told, so the person knows
        // what the host made of it.
        if (changed || r.handle >= 0) note(what);
    }
    // During the drag the cursor stayed a hand; now it depends again on what lies under the
    // pointer.
    updateCursor(x, y);
}

// Shows the hand only over a handle. An open modal, a point outside the viewport or a spot without
// a bank leaves the arrow.
void ViewSession::updateCursor(int x, int y) {
    ViewCursor cursor = ViewCursor::Arrow;
    if (modals_.empty() && viewport_.contains(static_cast<float>(x), static_cast<float>(y))) {
        const double px = x - viewport_.x, py = y - viewport_.y;
        void *bank = doc_->gizmos().bankAt(px, py);
        if (const GizmoFuncs *funcs = doc_->gizmos().gizmo(bank)) {
            // A throwaway driver that is asked for the handle but never pressed, so hovering
            // starts no drag.
            PointerDriver probe(*funcs, bank, 0);
            doc_->gizmos().reachOf(bank, probe);
            if (probe.handleUnder(px, py) >= 0) cursor = ViewCursor::Hand;
        }
    }
    frontend_.setCursor(cursor);
}

// ------------------------------------------------------------- actions

bool ViewSession::save(std::string *error) {
    if (doc_->path().empty()) {
        std::string path;
        // A cancelled question returns false and leaves error untouched; requestClose relies on
        // that to tell a cancel from a failed save.
        if (!askPath("save as", &path)) return false;
        return saveAs(path, error);
    }
    return saveAs("", error);
}

bool ViewSession::saveAs(const std::string &path, std::string *error) {
    if (!doc_->save(path, error)) return false;
    note("saved " + doc_->path());
    // The save may have given the document a new path, so the title is set again.
    frontend_.setTitle(title());
    return true;
}

bool ViewSession::openScene(const std::string &path, std::string *error) {
    // Read before anything is thrown away: a file that cannot be read
    // leaves the scene that is open as it is.
    SceneDocument check;
    // The parsed copy is dropped; replaceDocument is given the path, not this result.
    if (!readSceneFile(path, &check, error)) return false;
    options_.scene = path;
    if (replaceDocument(path, error)) return true;
    // The caller's error must not be null, as it is read here. The fallback below writes to a
    // string of its own, so the caller still gets the reason for the first failure.
    note("open: " + *error);
    // The module refused the file: an empty scene, so the window stays usable.
    std::string again;
    options_.scene = "";
    replaceDocument("", &again);
    return false;
}

void ViewSession::undo() {
    // A step that was undone moves to the end of the redo list, so its name is read from there;
    // redo does the reverse.
    if (doc_->undo())
        note("undo: " + doc_->redoSteps().back().what);
    else
        note("nothing to undo");
}

void ViewSession::redo() {
    if (doc_->redo()) note("redo: " + doc_->undoSteps().back().what);
}

void ViewSession::addBank() {
    std::string error;
    if (void *bank = doc_->addBank(&error)) {
        bank_ = bank;
        note("added a bank: " + doc_->host().instances().describe(bank) + " (Ctrl+Z removes it)");
    } else {
        note("add bank: " + error);
    }
}

void ViewSession::removeBank() {
    void *bank = currentBank();
    if (!bank) {
        note("no bank to remove");
        return;
    }
    // The description is taken while the bank still exists, for use after the removal.
    const std::string name = doc_->host().instances().describe(bank);
    if (doc_->removeBank(bank)) {
        // The pointer must not outlive the bank it named.
        bank_ = nullptr;
        note("removed the bank " + name + " (Ctrl+Z brings it back)");
    }
}

void ViewSession::editBank() {
    void *bank = currentBank();
    if (!bank) {
        note("no bank to edit: add one first (B)");
        return;
    }
    std::string error;
    // The number of undo steps before the panel opens; a larger number afterwards means that the
    // edit was recorded as a step.
    const size_t steps = doc_->undoSteps().size();
    // -1 means that no answer has come. If it is still -1 afterwards and there is no error,
    // nothing is logged.
    panelAnswer_ = -1;
    doc_->editBank(bank, &error);
    if (!error.empty())
        note("panel: " + error);
    else if (panelAnswer_ >= 0)
        note(panelCloseText(panelAnswer_ == 1, doc_->undoSteps().size() > steps));
}

void ViewSession::setTime(int frame) {
    doc_->scene().goToFrame(frame);
    imageStale_ = true;
}

// Stepping stops playback first, because the next tick would otherwise work out its frame from the
// playback start and override the step.
void ViewSession::stepFrame(int delta) {
    setPlaying(false);
    setTime(doc_->scene().frame() + delta);
}

void ViewSession::setPlaying(bool playing) {
    // Asking for the state already in force must not move the starting point, or playback would
    // start counting afresh.
    if (playing == playing_) return;
    playing_ = playing;
    playStart_ = frontend_.now();
    playStartFrame_ = doc_->scene().frame();
}

// Gives the frames the keys cover, with frame 0 included and at least a second in length. At 30
// frames per second, keys at 0.5 and 2 seconds give 0 to 60, and a scene without keys gives 0 to
// 30.
void ViewSession::keyRange(int *firstFrame, int *lastFrame) {
    Scene &scene = doc_->scene();
    const double fps = scene.framesPerSecond();
    double first = 0, last = 0;
    bool any = false;
    for (HostChannel c : scene.channelsBelow(scene.rootGroup())) {
        HostEnvelope env = scene.channelEnvelope(c);
        if (!env) continue;
        for (const KeyValue &k : scene.keys(env)) {
            // The first key found sets both ends. Starting from the zeros above instead would pull
            // time 0 into the range.
            first = any ? std::min(first, k.time) : k.time;
            last = any ? std::max(last, k.time) : k.time;
            any = true;
        }
    }
    auto frameOf = [fps](double t) {
        // Held to a billion either way before the cast, since converting a double that does not
        // fit an int is undefined.
        const double f = std::round(t * fps);
        return static_cast<int>(std::max(-1e9, std::min(1e9, f)));
    };
    *firstFrame = std::min(0, frameOf(first));
    // A scene without keys still gets a second to scrub over.
    *lastFrame = std::max(frameOf(last), *firstFrame + static_cast<int>(std::max(1.0, fps)));
}

// Works out the frame from the time since playback began rather than adding to the last one, so a
// slow tick skips frames but the speed stays right.
void ViewSession::tickPlayback() {
    if (!playing_) return;
    const SceneInfo &info = *doc_->scene().sceneInfo();
    // An end before the start counts as a range of one frame, which keeps span at 1 or more and
    // the remainder below defined.
    const int first = info.frameStart, last = std::max(info.frameEnd, info.frameStart);
    const double fps = std::max(1.0, doc_->scene().framesPerSecond());
    const long elapsed = static_cast<long>(std::floor((frontend_.now() - playStart_) * fps));
    const long span = last - first + 1;
    long frame = playStartFrame_ + elapsed;
    // Wraps round the range. With frames 0 to 59, a start at 50 and 15 frames elapsed, 65 becomes
    // 5. Adding span before the second remainder handles frames before the start: in 10 to 19,
    // frame 7 becomes 17.
    if (frame > last || frame < first) frame = first + ((frame - first) % span + span) % span;
    // Most ticks can fall within the same frame; setting it again would only make the image stale
    // for nothing.
    if (frame != doc_->scene().frame()) setTime(static_cast<int>(frame));
}

void ViewSession::goToStart() {
    setPlaying(false);
    setTime(doc_->scene().sceneInfo()->frameStart);
}

void ViewSession::goToEnd() {
    setPlaying(false);
    setTime(doc_->scene().sceneInfo()->frameEnd);
}

void ViewSession::goToKey(bool last) {
    const TimelineModel model = timelineModel(doc_->scene(), currentBank(), allChannelKeys_, 1, 1);
    int first = 0, final = 0;
    // Tested before playback is stopped, so a request that finds no keys leaves the playback
    // running.
    if (!keyFrameRange(model, &first, &final)) {
        note("no keys to go to on " + model.channel);
        return;
    }
    setPlaying(false);
    setTime(last ? final : first);
}

void ViewSession::requestClose() {
    if (!doc_->modified()) {
        running_ = false;
        return;
    }
    later([this] {
        Modal modal;
        modal.kind = Modal::CLOSE;
        modal.cancelResult = CLOSE_DISCARD;
        const int answer = runModal(modal);
        if (answer == CLOSE_SAVE) {
            std::string error;
            if (!save(&error)) {
                // An empty error means the person cancelled the path question, which needs no
                // message box.
                if (!error.empty()) failure("save", error);
                return;  // not saved: the window stays
            }
        }
        if (answer != CLOSE_CANCEL) running_ = false;
    });
}

bool ViewSession::askPath(const std::string &kind, std::string *path) {
    Modal modal;
    // Any kind other than "open" is treated as a save.
    modal.kind = kind == "open" ? Modal::OPEN : Modal::SAVE_AS;
    modal.path = doc_->path().empty() ? (kind == "open" ? "" : "untitled.scene") : doc_->path();
    if (runModal(modal) != 1) return false;
    *path = utf8ToLatin1(modal.path);
    // An accepted but empty path counts as no answer.
    return !path->empty();
}

// ------------------------------------------------------------------- log

void ViewSession::failure(const std::string &what, const std::string &error) {
    // Logged before the box opens, so the line is there while the person reads it.
    note(what + ": " + error);
    // A failed open or save is told in a box the person must answer, not
    // only in the log.
    MessageRecord box;
    box.kind = "error";
    // The word in what is set into this sentence, so it must be a verb such as "save".
    box.line1 = "Could not " + what + " the scene.";
    box.line2 = error;
    Modal modal;
    modal.kind = Modal::MESSAGE;
    modal.message = box;
    modal.cancelResult = 1;
    runModal(modal);
}

// The sink gets every line, including those log_ later drops: on reaching 2001 lines the oldest
// 1000 go and 1001 stay.
void ViewSession::note(const std::string &line) {
    log_.push_back(line);
    if (logSink_) logSink_(line);
    // The log keeps the last lines only: a long session does not grow it.
    if (log_.size() > 2000) log_.erase(log_.begin(), log_.begin() + 1000);
}

// Turns what the host has recorded since the last call into log lines. Each seen counter is the
// index of the first entry not yet told, so calling this again without new entries adds nothing.
void ViewSession::collectLog() {
    if (!doc_) return;
    Host &host = doc_->host();
    Scene &scene = host.scene();
    const auto &commands = scene.commandLog();
    for (; seenCommands_ < commands.size(); ++seenCommands_)
        note("command \"" + commands[seenCommands_].line + "\" (" + commands[seenCommands_].status +
             ")");
    const auto &edits = scene.editCalls();
    for (; seenEdits_ < edits.size(); ++seenEdits_)
        note("graph editor opened on " + envelopePathText(scene, edits[seenEdits_].envelope));
    const auto &list = scene.graphEditorList();
    // This is a current list and not a growing log, so its length is compared and the whole list
    // is written out when that differs.
    if (list.size() != seenGraphList_) {
        std::string text = "graph editor's list:";
        for (HostEnvelope env : list) text += " " + envelopePathText(scene, env);
        if (list.empty()) text += " (empty)";
        note(text);
        seenGraphList_ = list.size();
    }
    const auto &misuse = host.misuseLog();
    for (; seenMisuse_ < misuse.size(); ++seenMisuse_) note("misuse: " + misuse[seenMisuse_]);
    const auto &messages = host.messages().log();
    for (; seenMessages_ < messages.size(); ++seenMessages_) {
        const MessageRecord &m = messages[seenMessages_];
        note("message " + m.kind + ": " + m.line1 + (m.line2.empty() ? "" : " / " + m.line2));
    }
}

}  // namespace hostsim
