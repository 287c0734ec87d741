/*
 * Turns scene and bank state into short log texts by comparing a state from before with one from
 * after. For an undo step, changeText walks two document snapshots, compares keys per envelope and
 * records per bank, and lets bankChanges and sliderChanges collect a phrase for each difference
 * they find. For a press, memoBeforePress has to run before anything is altered; pressText then
 * reads the live bank and scene again and words the difference from that memo. No state is kept
 * here between calls: what must be remembered travels in the snapshots or the memo.
 */
#include "hostsim/view/view_log.h"

#include <stdio.h>
#include <string.h>

#include <cmath>
#include <vector>

#include "hostsim/core/quote.h"
#include "hostsim/module_adapter/bank_record.h"
#include "hostsim/module_adapter/bank_shape.h"
#include "hostsim/module_adapter/live_bank.h"
#include "hostsim/module_adapter/path_rules.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

// As the bank turns radians into the degrees it shows.
constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

// Four significant digits, trailing zeros dropped: 300 stays "300", 0.35 stays "0.35", 12346
// becomes "1.235e+04". A double in this form fits the 32 bytes.
std::string number(double v) {
    char text[32];
    snprintf(text, sizeof text, "%.4g", v);
    return text;
}

std::string bankName(const LiveBank &b) {
    return quoted(b.name(), QuoteBytes::AsIs);
}

// The slider's label, else its channel's name, else its number.
std::string sliderName(Scene &scene, const LiveSlider &s, int index) {
    const std::string label = s.label();
    if (!label.empty()) return label;
    if (s.channel() && scene.channelName(s.channel())) return scene.channelName(s.channel());
    return "slider " + std::to_string(index);
}

// True when some key lies within the scene's tolerance of `time`, the bound included. Times are
// floating point, so a key at the current time need not compare equal to it.
bool keyAt(Scene &scene, HostEnvelope env, double time) {
    for (const KeyValue &k : scene.keys(env))
        if (std::fabs(k.time - time) <= Scene::KEY_TIME_TOLERANCE) return true;
    return false;
}

// ---- what changed between two snapshots

std::string joined(const std::vector<std::string> &parts, const char *between) {
    // The separator goes in only once some text is there, so a single part comes out bare and no
    // parts give an empty string.
    std::string text;
    for (const std::string &p : parts) text += (text.empty() ? "" : between) + p;
    return text;
}

// Floats by their bits: a NaN range stays the same NaN.
bool sameFloats(const float *a, const float *b, int n) {
    // Comparing bits also tells 0 from -0, which == would call equal.
    return memcmp(a, b, sizeof(float) * static_cast<size_t>(n)) == 0;
}

// Takes a zero-based index: 2 gives "slider 3".
std::string sliderWord(size_t index) {
    return "slider " + std::to_string(index + 1);
}

// Should both flags be set, the angle wins in valueText, and likewise in unitsName, so a range and
// its units agree.
std::string recordValueText(float value, int32_t flags) {
    return valueText(value, (flags & RECORD_SLIDER_ANGLE) != 0,
                     (flags & RECORD_SLIDER_PERCENT) != 0);
}

std::string rangeText(const BankRecordSlider &s) {
    return recordValueText(s.rangeMin, s.flags) + ".." + recordValueText(s.rangeMax, s.flags);
}

std::string unitsName(int32_t flags) {
    return (flags & RECORD_SLIDER_ANGLE)     ? "degrees"
           : (flags & RECORD_SLIDER_PERCENT) ? "percent"
                                             : "plain numbers";
}

std::string pathText(const std::vector<std::string> &path) {
    return path.empty() ? "(no channel)" : joined(path, "/");
}

// Decides which sliders bankChanges passes over, so it has to test each field that sliderChanges
// can report. A field tested there alone would go untold whenever its slider fell into the common
// head or tail. Both mask out the press bits.
bool sameSlider(const BankRecordSlider &a, const BankRecordSlider &b) {
    return a.path == b.path && a.item == b.item && sameFloats(&a.rangeMin, &b.rangeMin, 1) &&
           sameFloats(&a.rangeMax, &b.rangeMax, 1) && sameFloats(a.color, b.color, 3) &&
           ((a.flags ^ b.flags) & ~RECORD_SLIDER_PRESS_BITS) == 0 && a.label == b.label;
}

void sliderChanges(const BankRecordSlider &a, const BankRecordSlider &b, size_t index,
                   std::vector<std::string> *parts) {
    const std::string of = " of " + sliderWord(index);
    // A changed path takes precedence: the stored item is told only when both sliders name the
    // same path.
    if (a.path != b.path)
        parts->push_back("channel" + of + " " + pathText(a.path) + " -> " + pathText(b.path));
    else if (a.item != b.item)
        parts->push_back("stored item" + of + " " + std::to_string(a.item) + " -> " +
                         std::to_string(b.item));
    // A changed label hides a change of the custom-label flag. The flag is told by itself only
    // when the text stayed the same.
    if (a.label != b.label)
        parts->push_back("label" + of + " " + quoted(a.label, QuoteBytes::AsIs) + " -> " +
                         quoted(b.label, QuoteBytes::AsIs));
    else if ((a.flags ^ b.flags) & RECORD_SLIDER_CUSTOM_LABEL)
        parts->push_back(
            "label" + of +
            ((b.flags & RECORD_SLIDER_CUSTOM_LABEL) ? " kept as typed" : " automatic"));
    // Each side is printed with its own flags: a plain 0..1 that becomes 0..0.5 in percent reads
    // "0..1 -> 0.00%..50.00%".
    if (!sameFloats(&a.rangeMin, &b.rangeMin, 1) || !sameFloats(&a.rangeMax, &b.rangeMax, 1))
        parts->push_back("range" + of + " " + rangeText(a) + " -> " + rangeText(b));
    if (!sameFloats(a.color, b.color, 3)) parts->push_back("colour" + of);
    const int32_t units = RECORD_SLIDER_ANGLE | RECORD_SLIDER_PERCENT;
    if ((a.flags ^ b.flags) & units)
        parts->push_back("units" + of + " " + unitsName(a.flags) + " -> " + unitsName(b.flags));
    // XOR leaves the bits that differ. The ones handled above and the press bits are masked off,
    // so what remains has no wording of its own.
    if ((a.flags ^ b.flags) & ~(units | RECORD_SLIDER_CUSTOM_LABEL | RECORD_SLIDER_PRESS_BITS))
        parts->push_back("flags" + of);
}

// A bank's fields, then its sliders. Sliders the two have alike at the
// start and at the end are passed over, so a slider added or removed in
// the middle is told as that, not as every later slider changed.
void bankChanges(const BankRecordDesc &a, const BankRecordDesc &b,
                 std::vector<std::string> *parts) {
    if (a.name != b.name)
        parts->push_back("name " + quoted(a.name, QuoteBytes::AsIs) + " -> " +
                         quoted(b.name, QuoteBytes::AsIs));
    if (a.collapsed != b.collapsed) parts->push_back(b.collapsed == 1 ? "collapsed" : "expanded");
    if (!sameFloats(&a.width, &b.width, 1))
        parts->push_back("width " + number(a.width) + " -> " + number(b.width));
    if (a.x != b.x || a.y != b.y)
        parts->push_back("position " + std::to_string(a.x) + "," + std::to_string(a.y) + " -> " +
                         std::to_string(b.x) + "," + std::to_string(b.y));
    if (!sameFloats(a.color, b.color, 3)) parts->push_back("colour");
    if ((a.bankFlags ^ b.bankFlags) & ~RECORD_BANK_PRESS_BITS) parts->push_back("bank flags");

    const std::vector<BankRecordSlider> &sa = a.sliders, &sb = b.sliders;
    // Example: A,B,C becoming A,X,B,C gives head 1 and tail 2, so endA is 1 and endB is 2. Nothing
    // is left to pair, and X is told as slider 2 added.
    size_t head = 0;
    while (head < sa.size() && head < sb.size() && sameSlider(sa[head], sb[head])) ++head;
    size_t tail = 0;
    // Taking `head` off both sizes keeps a slider from being counted from both ends. When A,A
    // becomes A, head is 1 and the shorter list has nothing left, so tail stays 0 and slider 2 is
    // told as removed.
    while (tail < sa.size() - head && tail < sb.size() - head &&
           sameSlider(sa[sa.size() - 1 - tail], sb[sb.size() - 1 - tail]))
        ++tail;
    const size_t endA = sa.size() - tail, endB = sb.size() - tail;
    // Between head and tail, sliders are paired by position while both lists last. At most one of
    // the two loops after the pairing then runs, for the rest of the longer list.
    size_t i = head;
    for (; i < endA && i < endB; ++i) sliderChanges(sa[i], sb[i], i, parts);
    for (size_t k = i; k < endB; ++k)
        parts->push_back(sliderWord(k) + " " + quoted(sb[k].label, QuoteBytes::AsIs) + " added (" +
                         pathText(sb[k].path) + ")");
    for (size_t k = i; k < endA; ++k)
        parts->push_back(sliderWord(k) + " " + quoted(sa[k].label, QuoteBytes::AsIs) + " removed");
}

// The result points into `s` and is good only while that snapshot lives unchanged. Null means it
// has no such bank.
const InstanceRecord *recordOf(const DocumentSnapshot &s, BankId id) {
    for (const auto &bank : s.banks)
        if (bank.first == id) return &bank.second;
    return nullptr;
}

// A record that cannot be read has no name to show, so the bank is called by its server instead.
std::string bankNameOf(const InstanceRecord &record) {
    BankRecordDesc desc;
    return readBankRecord(record, &desc) ? quoted(desc.name, QuoteBytes::AsIs)
                                         : "of " + record.server;
}

}  // namespace

// The degree sign is a single Latin-1 byte, so an angle's text has to be converted before it goes
// to anything that expects UTF-8. Worked values: 1.5708 radians gives 90.00 degrees, and a
// fraction of 0.355 gives "35.50%".
std::string valueText(double value, bool angle, bool percent) {
    // As the bank's value text has it: a NaN without its sign, which the
    // C runtimes print differently.
    if (std::isnan(value)) value = std::fabs(value);
    // %.2f writes out every digit before the point, so a huge value can need more than 48 bytes;
    // snprintf then cuts the text short and still ends it properly.
    char text[48];
    if (angle)
        snprintf(text, sizeof text, "%.2f\xB0", value * DEGREES_PER_RADIAN);
    else if (percent)
        snprintf(text, sizeof text, "%.2f%%", value * 100);
    else
        return number(value);
    return text;
}

std::string changeText(Scene &scene, const DocumentSnapshot &before,
                       const DocumentSnapshot &after) {
    // Phrases come out in a fixed order: keys, added banks, fields of changed banks, removed
    // banks. Changed fields wait in `banks` while an added bank is pushed at once, which is why
    // additions come first.
    std::vector<std::string> parts;
    std::vector<std::string> keyed;
    // New envelopes and those whose keys differ are found from `after`; the next loop adds those
    // that only `before` has. The two sets cannot overlap, so an envelope is named once.
    for (const auto &entry : after.keys) {
        auto was = before.keys.find(entry.first);
        if (was == before.keys.end() || !sameKeys(was->second, entry.second))
            keyed.push_back(envelopePathText(scene, entry.first));
    }
    for (const auto &entry : before.keys)
        if (!after.keys.count(entry.first)) keyed.push_back(envelopePathText(scene, entry.first));
    if (!keyed.empty()) parts.push_back("keys of " + joined(keyed, ", "));

    // Each changed bank's fields; their names go in front when there are several.
    std::vector<std::pair<std::string, std::vector<std::string>>> banks;
    for (const auto &bank : after.banks) {
        const InstanceRecord *was = recordOf(before, bank.first);
        if (!was) {
            parts.push_back("bank " + bankNameOf(bank.second) + " added");
            continue;
        }
        if (sceneContentOf(*was).values == sceneContentOf(bank.second).values) continue;
        std::vector<std::string> fields;
        BankRecordDesc a, b;
        if (readBankRecord(*was, &a) && readBankRecord(bank.second, &b)) bankChanges(a, b, &fields);
        // The records differ, yet no field was named: one of them could not be read, or the
        // difference lies outside what bankChanges compares. The bank must still show up in the
        // text.
        if (fields.empty()) fields.push_back("the record");
        banks.emplace_back(bankNameOf(bank.second), std::move(fields));
    }
    // The prefix depends on the final number of changed banks, hence this second pass. Added and
    // removed banks do not count: one changed and one added bank leave the fields without a
    // prefix.
    for (const auto &bank : banks)
        for (const std::string &field : bank.second)
            parts.push_back(banks.size() > 1 ? bank.first + ": " + field : field);
    for (const auto &bank : before.banks)
        if (!recordOf(after, bank.first))
            parts.push_back("bank " + bankNameOf(bank.second) + " removed");
    return parts.empty() ? "nothing a save writes" : joined(parts, "; ");
}

int sliderCountOf(const void *bank) {
    return LiveBank(bank).sliderCount();
}

// Searches the channels below the root and takes the first one holding this envelope; the text is
// empty when none does.
std::string envelopePathText(Scene &scene, HostEnvelope env) {
    for (HostChannel c : scene.channelsBelow(scene.rootGroup()))
        if (scene.channelEnvelope(c) == env) return channelPathText(scene, c);
    return "";
}

// Value and key flag keep their defaults unless the handle is a knob whose channel has an
// envelope.
PressMemo memoBeforePress(Scene &scene, const void *bank, int handle) {
    PressMemo m;
    const LiveBank b(bank);
    m.handle = handle;
    // Needed before decodeHandle below, which reads a handle number in the light of the slider
    // count.
    m.sliders = sliderCountOf(bank);
    m.frame = scene.frame();
    m.collapsed = b.collapsed() == 1;
    m.x = b.x();
    m.y = b.y();
    m.width = b.width();
    const BankHandle h = decodeHandle(handle, m.sliders);
    if (h.kind == HandleKind::Knob) {
        const LiveSlider s = b.slider(h.slider);
        if (HostEnvelope env = s.channel() ? scene.channelEnvelope(s.channel()) : nullptr) {
            m.value = scene.evaluate(env, scene.time());
            m.keyAtTime = keyAt(scene, env, scene.time());
        }
    }
    return m;
}

std::string pressText(Scene &scene, const void *bank, const PressMemo &m, const DragReport &r) {
    const LiveBank b(bank);
    const std::string name = bankName(b);
    // A down result of 1 is told purely as a move, and the handle is not decoded.
    if (r.downResult == 1) {
        if (b.x() == m.x && b.y() == m.y) return "";
        return name + " moved to " + number(b.x()) + "," + number(b.y());
    }
    // Decoded with the count from the press, not the present one: the number was given out under
    // that count and could mean another handle under a different one.
    const BankHandle h = decodeHandle(r.handle, m.sliders);
    if (h.onSlider()) {
        const int i = h.slider;
        // The bank may have fewer sliders now than at the press, so the index is checked against
        // the present count before the slider is read.
        if (i >= sliderCountOf(bank)) return "";
        const LiveSlider s = b.slider(i);
        const std::string who = name + " / " + sliderName(scene, s, i);
        HostEnvelope env = s.channel() ? scene.channelEnvelope(s.channel()) : nullptr;
        if (!env) return who + ": no channel with keys, nothing changed";
        if (h.kind == HandleKind::Knob) {
            const double after = scene.evaluate(env, scene.time());
            const bool keyed = keyAt(scene, env, scene.time());
            const std::string head =
                "knob drag: " + who + " (" + channelPathText(scene, s.channel()) + "): ";
            const std::string frame = " at frame " + std::to_string(scene.frame());
            if (!keyed && !m.keyAtTime)
                return head + "no key" + frame + " and auto-key is off: nothing changed";
            const std::string was = valueText(m.value, s.angle(), s.percent());
            // A click on the knob sets its key to the value it had.
            if (m.keyAtTime && after == m.value) return head + was + frame + ": nothing changed";
            return head + was + " -> " + valueText(after, s.angle(), s.percent()) + frame +
                   (m.keyAtTime ? ", key changed" : ", key created");
        }
        const bool previous = h.kind == HandleKind::PreviousKey;
        const char *arrow = previous ? "previous-key arrow: " : "next-key arrow: ";
        // The arrow's effect is read from the scene's frame: if it did not move, there was no key
        // to go to on that side.
        if (scene.frame() == m.frame)
            return arrow + who + ": no key " + (previous ? "before" : "after") + " frame " +
                   std::to_string(m.frame);
        return arrow + who + ": frame " + std::to_string(m.frame) + " -> " +
               std::to_string(scene.frame());
    }
    // These handles belong to the bank as a whole. Resize and move compare with the memo, so a
    // drag that ends where it began gives no line.
    switch (h.kind) {
        case HandleKind::Resize:
            return b.width() == m.width ? ""
                                        : name + " resized to " + number(b.width()) + " px wide";
        case HandleKind::Move:
            return b.x() == m.x && b.y() == m.y
                       ? ""
                       : name + " moved to " + number(b.x()) + "," + number(b.y());
        case HandleKind::Collapse:
            return name + ((b.collapsed() == 1) ? " collapsed" : " expanded");
        default:
            return "";  // the graph editor (the host logs what it opened), or no handle
    }
}

std::string panelCloseText(bool ok, bool changed) {
    if (ok)
        return changed ? "panel: OK: the bank changed (Ctrl+Z undoes the session)"
                       : "panel: OK: nothing changed";
    return changed ? "panel: Cancel: edits kept; Ctrl+Z undoes the session"
                   : "panel: Cancel: nothing changed";
}

}  // namespace hostsim
