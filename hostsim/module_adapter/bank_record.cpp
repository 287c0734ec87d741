/*
 * Turns a bank description into the flat list of typed values a scene record holds, and reads such
 * a list back. Both ways depend on position and kind alone: eleven head values, then each slider's
 * values in a row, with path names told apart from what follows by their kind. The version 1 form
 * takes its head from the version 2 form, and a naming function walks the same layout to say what
 * a position holds.
 */
#include "hostsim/module_adapter/bank_record.h"

namespace hostsim {

InstanceRecord bankRecord(const BankRecordDesc &desc) {
    InstanceRecord r;
    r.server = BANK_SERVER;
    std::vector<RecordValue> &v = r.values;
    v.push_back(RecordValue::i4(2));  // record version
    v.push_back(RecordValue::str(desc.name));
    v.push_back(RecordValue::i4(static_cast<int32_t>(desc.sliders.size())));
    v.push_back(RecordValue::i4(desc.bankFlags));
    v.push_back(RecordValue::i4(desc.collapsed));
    v.push_back(RecordValue::fp(desc.width));
    v.push_back(RecordValue::i2(desc.x));
    v.push_back(RecordValue::i2(desc.y));
    for (float c : desc.color) v.push_back(RecordValue::fp(c));
    for (const BankRecordSlider &s : desc.sliders) {
        // No closing string is written: the U4 after the names ends them. An empty name inside a
        // path would end it early in readBankRecord.
        for (const std::string &name : s.path) v.push_back(RecordValue::str(name));
        v.push_back(RecordValue::u4(s.item));
        v.push_back(RecordValue::fp(s.rangeMin));
        v.push_back(RecordValue::fp(s.rangeMax));
        for (float c : s.color) v.push_back(RecordValue::fp(c));
        v.push_back(RecordValue::i4(s.flags));
        v.push_back(RecordValue::str(s.label));
    }
    return r;
}

bool readBankRecord(const InstanceRecord &record, BankRecordDesc *desc) {
    const std::vector<RecordValue> &v = record.values;
    size_t at = 0;
    // Hands out the value at `at` and steps on only when its kind matches; otherwise gives null
    // and leaves the position unchanged.
    auto next = [&](ValueKind kind) -> const RecordValue * {
        return at < v.size() && v[at].kind == kind ? &v[at++] : nullptr;
    };
    auto floats = [&](float *out, int n) {
        for (int i = 0; i < n; ++i) {
            const RecordValue *f = next(ValueKind::FP);
            if (!f) return false;
            out[i] = f->asFP();
        }
        return true;
    };
    const RecordValue *version = next(ValueKind::I4), *name = next(ValueKind::Str),
                      *count = next(ValueKind::I4), *flags = next(ValueKind::I4),
                      *collapsed = next(ValueKind::I4);
    // The width goes straight into desc, so a record refused here or later can leave desc partly
    // filled; use it only after true.
    if (!version || !name || !count || !flags || !collapsed || !floats(&desc->width, 1))
        return false;
    const RecordValue *x = next(ValueKind::I2), *y = next(ValueKind::I2);
    if (!x || !y || !floats(desc->color, 3) || count->asI4() < 0) return false;
    desc->name = name->text;
    desc->bankFlags = flags->asI4();
    desc->collapsed = collapsed->asI4();
    desc->x = x->asI2();
    desc->y = y->asI2();
    desc->sliders.clear();
    // A count larger than the record holds ends in false, as the first missing value fails its
    // read.
    for (int32_t i = 0; i < count->asI4(); ++i) {
        BankRecordSlider s;
        // Names up to the first value that is no string; an empty string is
        // taken and ends them too, as a load reads them.
        while (at < v.size() && v[at].kind == ValueKind::Str) {
            if (v[at].text.empty()) {
                ++at;
                break;
            }
            s.path.push_back(v[at++].text);
        }
        // Below version 2 no item is stored, so s.item keeps its 0.
        if (version->asI4() > 1) {
            const RecordValue *item = next(ValueKind::U4);
            if (!item) return false;
            s.item = item->asU4();
        }
        const RecordValue *sliderFlags = nullptr, *label = nullptr;
        if (!floats(&s.rangeMin, 1) || !floats(&s.rangeMax, 1) || !floats(s.color, 3) ||
            !(sliderFlags = next(ValueKind::I4)) || !(label = next(ValueKind::Str)))
            return false;
        s.flags = sliderFlags->asI4();
        s.label = label->text;
        desc->sliders.push_back(s);
    }
    // Values left over after the last slider refuse the record too.
    return at == v.size();
}

InstanceRecord versionOneRecordOf(const BankRecordDesc &desc) {
    InstanceRecord r;
    std::vector<RecordValue> &v = r.values;
    const InstanceRecord two = bankRecord(desc);
    // The head (version to colour) is the same apart from the version.
    v.assign(two.values.begin(), two.values.begin() + 11);
    // The eleven values copied are version, name, count, flags, collapsed, width, x, y and three
    // colour parts.
    v[0] = RecordValue::i4(1);
    for (const BankRecordSlider &s : desc.sliders) {
        for (const std::string &name : s.path) v.push_back(RecordValue::str(name));
        // With no item in between, this FP is what ends the path names.
        v.push_back(RecordValue::fp(s.rangeMin));
        v.push_back(RecordValue::fp(s.rangeMax));
        for (float c : s.color) v.push_back(RecordValue::fp(c));
        v.push_back(RecordValue::i4(s.flags));
        v.push_back(RecordValue::str(s.label));
    }
    r.server = two.server;
    return r;
}

std::string recordFieldName(const std::vector<RecordValue> &values, size_t at) {
    static const char *const head[] = {"the version",
                                       "the bank name",
                                       "the slider count",
                                       "the bank flags",
                                       "collapsed",
                                       "the width",
                                       "x",
                                       "y",
                                       "the bank colour's red",
                                       "the bank colour's green",
                                       "the bank colour's blue"};
    if (at < 11) return head[at];
    const bool withItem =
        !values.empty() && values[0].kind == ValueKind::I4 && values[0].asI4() > 1;
    static const char *const tail[] = {"range minimum",  "range maximum", "colour's red",
                                       "colour's green", "colour's blue", "flags",
                                       "label"};
    // Walks the sliders from value 11, since path lengths vary. In version 2 with two names on
    // slider 0, values 11 and 12 are names, 13 the item, 14 the range minimum and 20 the label;
    // slider 1 starts at 21.
    size_t pos = 11;
    for (int slider = 0; pos < values.size(); ++slider) {
        const std::string who = "slider " + std::to_string(slider) + "'s ";
        for (int name = 0; pos < values.size() && values[pos].kind == ValueKind::Str; ++name, ++pos)
            if (pos == at) return who + "path name " + std::to_string(name);
        if (withItem) {
            if (pos == at) return who + "stored item";
            ++pos;
        }
        // The fields are walked even past the end of values, so the next value absent from a
        // slider cut short still gets its name.
        for (const char *field : tail) {
            if (pos == at) return who + field;
            ++pos;
        }
    }
    return "past the record's layout";
}

}  // namespace hostsim
