/*
 * Keeps a record as a flat list of typed values plus the sizes of the groups they were written in,
 * and serves the C calls that save and load it. RecordWriter fills a function table whose calls
 * append to the record, each non-empty call making one group. RecordReader fills the matching
 * table and moves a single position forward through the values. Both tables carry their object's
 * address as the data pointer, which the static functions cast back. Bad arguments are recorded as
 * misuse on the current Host, and the call then writes or reads nothing.
 */
#include "hostsim/files/instance_record.h"

#include <string.h>

#include <ostream>

#include "hostsim/core/host.h"

namespace hostsim {

namespace {

void misuse(const std::string &what) {
    Host::misuseOnCurrent(what);
}

// A write of `n` values at `vals`: false (and recorded) when it cannot be made.
bool writable(const char *call, const void *vals, int n) {
    if (n < 0) {
        misuse(std::string(call) + ": negative count " + std::to_string(n));
        return false;
    }
    if (n > 0 && !vals) {
        misuse(std::string(call) + ": null values with count " + std::to_string(n));
        return false;
    }
    return true;
}

}  // namespace

const char *valueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::I4:
            return "I4";
        case ValueKind::I2:
            return "I2";
        case ValueKind::U4:
            return "U4";
        case ValueKind::FP:
            return "FP";
        case ValueKind::Str:
            return "Str";
    }
    return "?";
}

RecordValue RecordValue::i4(int32_t v) {
    RecordValue r;
    r.kind = ValueKind::I4;
    r.bits = static_cast<uint32_t>(v);
    return r;
}

RecordValue RecordValue::i2(int16_t v) {
    RecordValue r;
    r.kind = ValueKind::I2;
    // Widened through int32_t so that the sign fills the upper half: -2 is kept as 0xFFFFFFFE, not
    // 0x0000FFFE.
    r.bits = static_cast<uint32_t>(static_cast<int32_t>(v));
    return r;
}

RecordValue RecordValue::u4(uint32_t v) {
    RecordValue r;
    r.kind = ValueKind::U4;
    r.bits = v;
    return r;
}

RecordValue RecordValue::fp(float v) {
    RecordValue r;
    r.kind = ValueKind::FP;
    // Copies the bit pattern instead of converting the number, so 1.0f is kept as 0x3F800000 and
    // asFP gets back the same bits, a negative zero included.
    memcpy(&r.bits, &v, sizeof v);
    return r;
}

RecordValue RecordValue::str(std::string v) {
    RecordValue r;
    r.kind = ValueKind::Str;
    r.text = std::move(v);
    return r;
}

std::ostream &operator<<(std::ostream &out, const RecordValue &value) {
    out << valueKindName(value.kind) << ' ';
    switch (value.kind) {
        case ValueKind::I4:
            return out << value.asI4();
        case ValueKind::I2:
            return out << value.asI2();
        case ValueKind::U4:
            return out << value.asU4();
        case ValueKind::FP:
            return out << value.asFP();
        case ValueKind::Str:
            return out << '"' << value.text << '"';
    }
    return out;
}

void InstanceRecord::addGroup(std::vector<RecordValue> group) {
    // Skipping an empty group keeps each recorded size at one or more, which checkGroups demands.
    if (group.empty()) return;
    groups.push_back(static_cast<uint32_t>(group.size()));
    for (RecordValue &v : group) values.push_back(std::move(v));
}

// Returns what was expected, worded for an error text, or an empty string when the groups fit. A
// record without groups passes whatever values it holds.
std::string checkGroups(const InstanceRecord &record) {
    size_t at = 0;
    for (uint32_t size : record.groups) {
        if (size == 0) return "a group of at least one value";
        // `at` never passes the number of values, so the subtraction cannot wrap. With five values
        // and groups of 3 and 3, the second group finds 3 > 5 - 3 and is refused.
        if (size > record.values.size() - at) return "groups that hold the record's values";
        for (uint32_t k = 1; k < size; ++k)
            if (record.values[at + k].kind != record.values[at].kind)
                return "the values of a group all of one kind";
        at += size;
    }
    // Groups, once given, must cover the values to the end: sizes 3 and 1 over five values stop at
    // 4 and are refused.
    if (!record.groups.empty() && at != record.values.size())
        return "groups that hold the record's values";
    return "";
}

float RecordValue::asFP() const {
    float v;
    memcpy(&v, &bits, sizeof v);
    return v;
}

// ---------------------------------------------------------------- writer

struct RecordWriterCalls {
    static InstanceRecord &of(void *data) { return static_cast<RecordWriter *>(data)->record_; }

    // One write call: its values become one group of the record.
    template <typename T, typename Make>
    static void write(void *data, const char *call, const T *vals, int n, Make make) {
        // A refused call leaves the record as it was. A count of 0 is accepted even with null
        // values, and adds no group.
        if (!writable(call, vals, n)) return;
        std::vector<RecordValue> group;
        for (int i = 0; i < n; ++i) group.push_back(make(vals[i]));
        of(data).addGroup(std::move(group));
    }
    static void writeI4(void *data, const int32_t *vals, int n) {
        write(data, "writeI4", vals, n, RecordValue::i4);
    }
    static void writeI2(void *data, const int16_t *vals, int n) {
        write(data, "writeI2", vals, n, RecordValue::i2);
    }
    static void writeU4(void *data, const uint32_t *vals, int n) {
        write(data, "writeU4", vals, n, RecordValue::u4);
    }
    static void writeFP(void *data, const float *vals, int n) {
        write(data, "writeFP", vals, n, RecordValue::fp);
    }
    static void writeStr(void *data, const char *text) {
        // A null text is kept as an empty string, so the call still adds one value, in a group of
        // its own.
        of(data).addGroup({RecordValue::str(text ? text : "")});
    }
};

RecordWriter::RecordWriter(InstanceRecord &record) : record_(record) {
    // Comes back as the first argument of each call and is cast to RecordWriter there, so the
    // object must stay at this address for as long as the state is in use.
    state_.writeData = this;
    state_.writeI4 = &RecordWriterCalls::writeI4;
    state_.writeI2 = &RecordWriterCalls::writeI2;
    state_.writeU4 = &RecordWriterCalls::writeU4;
    state_.writeFP = &RecordWriterCalls::writeFP;
    state_.writeStr = &RecordWriterCalls::writeStr;
}

// ---------------------------------------------------------------- reader

struct RecordReaderCalls {
    static RecordReader &of(void *data) { return *static_cast<RecordReader *>(data); }

    // The size of one value of a numeric kind as the module's array holds it.
    static int valueBytes(ValueKind kind) { return kind == ValueKind::I2 ? 2 : 4; }

    // Takes up to `n` consecutive values of `kind`, handing each to `put`.
    template <typename Put>
    static int take(void *data, const char *call, const void *vals, int n, ValueKind kind,
                    Put put) {
        // A refused read answers 0 whatever reader is chosen, and leaves the position where it
        // was.
        if (n < 0 || (n > 0 && !vals)) {
            misuse(std::string(call) + (n < 0 ? ": negative count " : ": null values with count ") +
                   std::to_string(n));
            return 0;
        }
        RecordReader &r = of(data);
        const std::vector<RecordValue> &values = r.record_.values;
        // The host keeps each write call's values together: a read is
        // meant to take one whole group.
        if (n > 0 && r.position_ < r.groupAt_.size()) {
            // Holds the group's size at its first value and 0 at the others. A mismatch is only
            // recorded; the read goes on. With groups of 3 and 2 of one kind, a first read of 2 is
            // reported as starting on a group of 3 and takes two values; a second read of 2 is
            // reported as starting inside a group, and takes the third and fourth.
            const uint32_t group = r.groupAt_[r.position_];
            if (group == 0)
                misuse(std::string(call) + " of " + std::to_string(n) + " starts inside a group");
            else if (group != static_cast<uint32_t>(n))
                misuse(std::string(call) + " of " + std::to_string(n) + " starts on a group of " +
                       std::to_string(group));
        }
        int got = 0;
        // Stops at the first value of another kind and leaves the position on it, so a read of the
        // right kind can still take it. The caller's elements beyond those taken are not touched.
        while (got < n && r.position_ < values.size() && values[r.position_].kind == kind) {
            put(got, values[r.position_]);
            ++r.position_;
            ++got;
        }
        // The chosen reader changes only the answer, not what was copied or how far the position
        // moved: three I2 values answer 3, 0 or 6.
        return readAnswerFor(r.answer_, got, valueBytes(kind));
    }

    static int readI4(void *data, int32_t *vals, int n) {
        return take(data, "readI4", vals, n, ValueKind::I4,
                    [vals](int i, const RecordValue &v) { vals[i] = v.asI4(); });
    }
    static int readI2(void *data, int16_t *vals, int n) {
        return take(data, "readI2", vals, n, ValueKind::I2,
                    [vals](int i, const RecordValue &v) { vals[i] = v.asI2(); });
    }
    static int readU4(void *data, uint32_t *vals, int n) {
        return take(data, "readU4", vals, n, ValueKind::U4,
                    [vals](int i, const RecordValue &v) { vals[i] = v.asU4(); });
    }
    static int readFP(void *data, float *vals, int n) {
        return take(data, "readFP", vals, n, ValueKind::FP,
                    [vals](int i, const RecordValue &v) { vals[i] = v.asFP(); });
    }
    static int readStr(void *data, char *buf, int maxLen) {
        if (!buf || maxLen < 0) {
            misuse(!buf ? "readStr: null buffer"
                        : "readStr: negative length " + std::to_string(maxLen));
            return -1;
        }
        RecordReader &r = of(data);
        const std::vector<RecordValue> &values = r.record_.values;
        // At the end of the record, or on a numeric value, the answer is -1 and the position
        // stays. An empty string answers 0, so the two cases can be told apart.
        if (r.position_ >= values.size() || values[r.position_].kind != ValueKind::Str) return -1;
        // Moves past the whole string even when maxLen cuts it short, so a second call cannot
        // fetch the rest.
        const std::string &text = values[r.position_++].text;
        size_t n =
            text.size() < static_cast<size_t>(maxLen) ? text.size() : static_cast<size_t>(maxLen);
        memcpy(buf, text.data(), n);
        buf[n] = '\0';
        return static_cast<int>(n);
    }
};

RecordReader::RecordReader(const InstanceRecord &record, ReadAnswer answer)
    : record_(record), answer_(answer) {
    // Groups that fail the check are ignored as a whole: groupAt_ stays empty, which turns off the
    // group test in take(), and the values can still be read.
    if (!record.groups.empty() && checkGroups(record).empty()) {
        groupAt_.assign(record.values.size(), 0);
        size_t at = 0;
        for (uint32_t size : record.groups) {
            // Sizes 3 and 2 over five values give 3, 0, 0, 2, 0. The check above guarantees that
            // each index is in range.
            groupAt_[at] = size;
            at += size;
        }
    }
    state_.readData = this;
    state_.readI4 = &RecordReaderCalls::readI4;
    state_.readI2 = &RecordReaderCalls::readI2;
    state_.readU4 = &RecordReaderCalls::readU4;
    state_.readFP = &RecordReaderCalls::readFP;
    state_.readStr = &RecordReaderCalls::readStr;
}

}  // namespace hostsim
