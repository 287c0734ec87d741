/*
 * Compares what a bank's gizmo did with a StepPrediction and with the BankModel, and stops at the
 * first difference, which becomes the finding. step chains the keys, the commands, the graph
 * editor and the clock; the command and edit checks look only at log entries past the sizes the
 * caller took before the step. positions and saved use the pointers from setBank, which must come
 * first because they start as null. The model and where_ are held by reference, so the judge
 * follows the caller's changes to them and both must outlive it.
 */
#include "hostsim/validate/check_interaction_judge.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "hostsim/services/viewports.h"
#include "hostsim/validate/alloc_intercept.h"
#include "hostsim/world/scene.h"

namespace hostsim {
namespace validate {

// Seventeen significant digits tell any two different doubles apart, so a finding does not print
// the same text for two unequal values. The longest result, with sign and exponent, fits well
// within 40 characters.
std::string preciseText(double v) {
    char text[40];
    snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The tolerance is absolute up to magnitude 1 and relative above it: 1e-9 near zero, but 1e-3 at
// 1e6. A NaN on either side fails both tests, so it never counts as equal.
bool nearlyEqual(double a, double b) {
    if (a == b) return true;
    return fabs(a - b) <= 1e-9 * std::max({1.0, fabs(a), fabs(b)});
}

// Compares the lists index by index, so both must be in the same order. The text is the end of a
// sentence that keys() begins with the slider's name.
std::string keyDifference(const std::vector<KeyValue> &expected, const std::vector<KeyValue> &got) {
    const auto key = [](const KeyValue &k) {
        return "(" + preciseText(k.time) + ", " + preciseText(k.value) + ")";
    };
    // Running to the longer size finds both missing and extra keys: with 3 expected and 2 matching
    // ones got, k = 2 reports the lack. A key missing from the middle shows up as a different key
    // at its index instead.
    for (size_t k = 0; k < std::max(expected.size(), got.size()); ++k) {
        if (k >= got.size()) return "lacks the key " + key(expected[k]);
        if (k >= expected.size()) return "holds a key " + key(got[k]) + " it should not";
        if (!nearlyEqual(expected[k].time, got[k].time) ||
            !nearlyEqual(expected[k].value, got[k].value))
            return "holds the key " + key(got[k]) + ", expected " + key(expected[k]);
    }
    return "";
}

// callsBefore is the allocation counter read just before the gizmo call. The difference is taken
// before the finding's own strings are built, and an allocation is reported ahead of any misuse.
bool InteractionJudge::call(const std::string &what, long callsBefore) {
    const long made = intercept::calls() - callsBefore;
    if (made)
        return ctx_.fail(where_ + ": " + what + " made " + std::to_string(made) +
                         " allocation call(s)");
    return mh_.noMisuse("in " + where_ + ", " + what);
}

bool InteractionJudge::step(const std::string &what, const StepPrediction &expected,
                            size_t commandsBefore, size_t editsBefore) {
    // The order decides which finding is given when a step goes wrong in several ways: wrong keys
    // hide wrong commands, and those hide the graph editor.
    if (!keys(what, expected) || !commands(what, expected, commandsBefore) ||
        !graphEditor(what, expected, editsBefore))
        return false;
    const Scene &scene = mh_.scene();
    // Compared with a tolerance because the predicted time may come from dividing a frame number
    // by the frame rate.
    if (!nearlyEqual(scene.time(), expected.newTime))
        return ctx_.fail(where_ + ": after " + what + " the scene time is " +
                         preciseText(scene.time()) + ", expected " + preciseText(expected.newTime));
    return true;
}

// The keys of every channel of the bank.
bool InteractionJudge::keys(const std::string &what, const StepPrediction &expected) {
    // The same function filled expected.keys before the step, one entry for each slider, so index
    // i means the same slider in both lists.
    const std::vector<std::vector<KeyValue>> now = m_.allKeys(mh_.scene());
    for (size_t i = 0; i < now.size(); ++i) {
        // Tested before the comparison because an infinite value in both the prediction and the
        // scene would compare equal and pass.
        for (const KeyValue &kv : now[i])
            if (!isfinite(kv.time) || !isfinite(kv.value))
                return ctx_.fail(where_ + ": after " + what + " slider " + std::to_string(i) +
                                 "'s channel holds a key (" + preciseText(kv.time) + ", " +
                                 preciseText(kv.value) + ") that is not finite");
        const std::string d = keyDifference(expected.keys[i], now[i]);
        if (!d.empty())
            return ctx_.fail(where_ + ": after " + what + " at time " + preciseText(expected.time) +
                             ", slider " + std::to_string(i) + "'s channel " + d);
    }
    return true;
}

// The commands sent, graph-editor lines judged by the envelope they name.
bool InteractionJudge::commands(const std::string &what, const StepPrediction &expected,
                                size_t commandsBefore) {
    const Scene &scene = mh_.scene();
    const std::vector<CommandRecord> &log = scene.commandLog();
    std::vector<std::string> sent;
    // Copies only the lines this step added, so the other branch can compare them with the
    // prediction as a whole list.
    for (size_t c = commandsBefore; c < log.size(); ++c) sent.push_back(log[c].line);
    // Either sign marks a press of the graph-editor button. A bank whose slider 0 has no envelope
    // can still add others, and one with only slider 0 bound opens the editor and must send no
    // line at all.
    if (!expected.added.empty() || expected.opened) {
        if (sent.size() != expected.added.size())
            return ctx_.fail(where_ + ": " + what + " sent " + std::to_string(sent.size()) +
                             " command(s), expected " + std::to_string(expected.added.size()) +
                             " \"GE_SetEnvID\" lines");
        for (size_t c = 0; c < expected.added.size(); ++c) {
            // In range because the number of new lines was checked above. Lines are expected in
            // slider order.
            const CommandRecord &r = log[commandsBefore + c];
            long long id = 0, flag = -1;
            // The line carries only the low 32 bits of an envelope's id, so the cast makes -1 and
            // 4294967295 name the same envelope. An exact text comparison would reject one of the
            // two spellings.
            if (sscanf(r.line.c_str(), "GE_SetEnvID %lld %lld", &id, &flag) != 2 ||
                scene.envelopeFromLow32(static_cast<uint32_t>(id)) != expected.added[c] ||
                flag != 1)
                return ctx_.fail(where_ + ": " + what + " sent \"" + r.line +
                                 "\", expected \"GE_SetEnvID\" with slider envelope " +
                                 std::to_string(c + 1) + " and the flag 1");
        }
    } else if (sent != expected.commands) {
        // For every other step the lines must match the prediction exactly, in text and order, so
        // a single extra command fails.
        std::string got, wanted;
        for (const std::string &c : sent) got += " \"" + c + "\"";
        for (const std::string &c : expected.commands) wanted += " \"" + c + "\"";
        return ctx_.fail(where_ + ": at time " + preciseText(expected.time) + ", " + what +
                         " sent" + (got.empty() ? " nothing" : got) + ", expected" +
                         (wanted.empty() ? " nothing" : wanted));
    }
    return true;
}

bool InteractionJudge::graphEditor(const std::string &what, const StepPrediction &expected,
                                   size_t editsBefore) {
    const std::vector<EditCall> &edits = mh_.scene().editCalls();
    const size_t editCount = edits.size() - editsBefore;
    const HostEnvelope opened = expected.opened;
    // The count is tested first, so edits.back() is read only when exactly one edit was added and
    // the list cannot be empty. The call must also name no group, have flags 0 and pass the bank
    // itself as its data.
    if (editCount != (opened ? 1u : 0u) ||
        (opened && (edits.back().envelope != opened || edits.back().group ||
                    edits.back().flags != 0 || edits.back().data != bank_)))
        return ctx_.fail(where_ + ": " + what + " opened the graph editor " +
                         std::to_string(editCount) + " time(s)" +
                         (opened ? ", expected once on slider 0's envelope with the bank"
                                 : ", expected not at all"));
    return true;
}

bool InteractionJudge::handlePixel(int h, double *px, double *py) {
    ToolEvent e = driver_.event(0, 0, 0, 0);
    // NaN marks a coordinate the gizmo leaves unwritten, which the isfinite tests below then
    // catch.
    double pos[3] = {NAN, NAN, NAN};
    const int answer = gizmo_->handle(&e, h, pos);
    // What the host holds against the call (a position that is not a
    // number, one left unwritten) is the finding, before what it gave.
    if (!mh_.noMisuse("in " + where_ + ", handle " + std::to_string(h))) return false;
    // A handle that exists answers its index plus one, so handle 0 answers 1.
    double depth;
    if (answer != h + 1 || !isfinite(pos[0]) || !isfinite(pos[1]) || !isfinite(pos[2]))
        return ctx_.fail(where_ + ": handle " + std::to_string(h) + " answered " +
                         std::to_string(answer) + " with (" + preciseText(pos[0]) + ", " +
                         preciseText(pos[1]) + ", " + preciseText(pos[2]) + ")");
    // Uses viewport 0, the one the event was unprojected through, so the result is in the pixels
    // the model works in. The depth is not needed.
    mh_.host().viewports().project(0, pos, px, py, &depth);
    return true;
}

bool InteractionJudge::positions(const std::string &when) {
    const int n = m_.count();
    const int count = handleCount(n);
    ToolEvent e = driver_.event(0, 0, 0, 0);
    // Checked before any handle is asked for, because the indexes used below are derived from this
    // count.
    if (gizmo_->count(&e) != count)
        return ctx_.fail(where_ + ": count answered " + std::to_string(gizmo_->count(&e)) + " " +
                         when + ", expected " + std::to_string(count));
    // The first index past the last is no handle: the host's proxy fails
    // an answer of a handle for it and any write of its position.
    double past[3] = {0, 0, 0};
    gizmo_->handle(&e, count, past);
    if (!mh_.noMisuse("in " + where_ + ", handle " + std::to_string(count) + " " + when))
        return false;
    // The move button's centre is BUTTON_SIZE / 2 right of x, the resize
    // button's as far left of the right edge.
    const double half = BUTTON_SIZE / 2;
    // Two handles are enough: the move button gives x and y, and the resize button gives the right
    // edge. If BUTTON_SIZE were 20, a bank at x 10 and 300 wide would show them at 20 and 300, and
    // the distance of 280 plus 20 gives the width back.
    double mx, my, rx, ry;
    if (!handlePixel(buttonHandle(HandleKind::Move, n), &mx, &my) ||
        !handlePixel(buttonHandle(HandleKind::Resize, n), &rx, &ry))
        return false;
    if (!nearlyEqual(mx, m_.x + half) || !nearlyEqual(my, m_.y + half) ||
        !nearlyEqual(rx, m_.x + m_.width - half))
        return ctx_.fail(where_ + ": " + when + " the bank is at (" + preciseText(mx - half) +
                         ", " + preciseText(my - half) + ") " + preciseText(rx - mx + BUTTON_SIZE) +
                         " wide, expected (" + preciseText(m_.x) + ", " + preciseText(m_.y) + ") " +
                         preciseText(m_.width) + " wide");
    return true;
}

bool InteractionJudge::saved() {
    ctx_.phase(where_ + ": saving");
    const InstanceRecord record = mh_.save(bank_);
    // The collapse state and the width are values 4 and 5 of the record, so a shorter one cannot
    // be read.
    if (record.values.size() < 6) return ctx_.fail(where_ + ": the bank saved a short record");
    // Compared exactly rather than as zero or not, so a loaded state of 2 that no press changed
    // must be saved as 2.
    const RecordValue expectedCollapsed = RecordValue::i4(m_.collapsed);
    // The record stores a float, so the model's width is rounded the same way first and then has
    // to match exactly.
    const RecordValue expectedWidth = RecordValue::fp(static_cast<float>(m_.width));
    if (!(record.values[4] == expectedCollapsed))
        return ctx_.fail(where_ + ": after the press the bank saves collapsed " +
                         std::to_string(static_cast<int32_t>(record.values[4].bits)) +
                         ", expected " + std::to_string(m_.collapsed));
    if (!(record.values[5] == expectedWidth))
        return ctx_.fail(where_ + ": after the press the bank saves another width than " +
                         preciseText(m_.width));
    return mh_.noMisuse("saving after " + where_);
}

}  // namespace validate
}  // namespace hostsim
