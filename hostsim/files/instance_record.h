// The values a master handler instance writes into its scene-file record,
// kept typed, and the save and load states the host hands the module over
// them. Both scene-file encodings hold exactly this list; the module never
// learns which one a file used.
#ifndef HOSTSIM_INSTANCE_RECORD_H
#define HOSTSIM_INSTANCE_RECORD_H

#include <stddef.h>
#include <stdint.h>

#include <iosfwd>
#include <string>
#include <vector>

#include "host/master_handler.h"
#include "hostsim/core/host_choices.h"

namespace hostsim {

// The kind of one value; the numbers are the binary encoding's tags.
enum class ValueKind : uint8_t { I4 = 1, I2 = 2, U4 = 3, FP = 4, Str = 5 };

// Text for a kind: "I4", "I2", "U4", "FP", "Str".
const char *valueKindName(ValueKind kind);

// One written value. Numbers keep their bits (an FP its exact float bits,
// an I2 its 16 bits sign-extended), so every value survives both encodings
// unchanged.
struct RecordValue {
    ValueKind kind = ValueKind::I4;
    uint32_t bits = 0;  // I4, I2, U4, FP
    std::string text;   // Str: the bytes, without NUL

    static RecordValue i4(int32_t v);
    static RecordValue i2(int16_t v);
    static RecordValue u4(uint32_t v);
    static RecordValue fp(float v);
    static RecordValue str(std::string v);

    int32_t asI4() const { return static_cast<int32_t>(bits); }
    int16_t asI2() const { return static_cast<int16_t>(bits); }
    uint32_t asU4() const { return bits; }
    float asFP() const;

    bool operator==(const RecordValue &o) const {
        return kind == o.kind && bits == o.bits && text == o.text;
    }
    bool operator!=(const RecordValue &o) const { return !(*this == o); }
};

// "I4 2", "Str \"name\"", ...: for test failures and logs.
std::ostream &operator<<(std::ostream &out, const RecordValue &value);

// One instance's block of a scene file: the server it belongs to, what the
// module wrote, and how: each write call's values stay together as one
// group, as a host keeps them whose text scene files give each call a line.
struct InstanceRecord {
    std::string server;  // e.g. "plinq_Sliders"
    std::vector<RecordValue> values;
    // The number of values of each write call, in order; they add up to
    // values.size() and each group holds values of one kind. Empty with
    // values: the grouping is not known (a format 1 scene file, or values
    // put together by hand); reads are then not held to groups.
    std::vector<uint32_t> groups;

    bool grouped() const { return !groups.empty() || values.empty(); }
    // Appends one group of values (at least one, all of one kind).
    void addGroup(std::vector<RecordValue> group);

    bool operator==(const InstanceRecord &o) const {
        return server == o.server && values == o.values && groups == o.groups;
    }
    bool operator!=(const InstanceRecord &o) const { return !(*this == o); }
};

// "" when the record's groups hold its values as stated above, else what
// was expected of them.
std::string checkGroups(const InstanceRecord &record);

// The save state over a record: every write appends its values as one
// group (a write of no values adds nothing). Misuse (a null value array
// with a count, a negative count) is recorded on the current Host and
// writes nothing.
class RecordWriter {
public:
    explicit RecordWriter(InstanceRecord &record);
    RecordWriter(const RecordWriter &) = delete;
    RecordWriter &operator=(const RecordWriter &) = delete;
    const SaveState *state() const { return &state_; }

private:
    InstanceRecord &record_;
    SaveState state_;
    friend struct RecordWriterCalls;
};

// The load state over a record. Numeric reads take consecutive values of
// their own kind, up to the count asked for, and return how many they took:
// 0 at the end of the record or when the next value is of another kind, the
// values not read left untouched. In a grouped record a numeric read is
// meant to take one whole group: a count other than the size of the group
// the read starts on (or a read that starts inside a group) is recorded as
// misuse, and the read goes on as above. readStr takes the next value only
// when it is a string: it copies at most maxLen bytes and a NUL and returns
// the number copied (0 for an empty string, which is consumed); when no
// string comes next it returns -1, consumes nothing and leaves the buffer
// alone. What a numeric read answers is the reader's `answer`
// (core/host_choices.h): the count taken (the default), 0, or the bytes
// taken; position() says what was taken under every answer.
class RecordReader {
public:
    explicit RecordReader(const InstanceRecord &record, ReadAnswer answer = ReadAnswer::Count);
    RecordReader(InstanceRecord &&) = delete;  // it reads the record in place
    RecordReader(const RecordReader &) = delete;
    RecordReader &operator=(const RecordReader &) = delete;
    const LoadState *state() const { return &state_; }
    // Values consumed so far.
    size_t position() const { return position_; }
    bool atEnd() const { return position_ >= record_.values.size(); }
    ReadAnswer answer() const { return answer_; }

private:
    const InstanceRecord &record_;
    const ReadAnswer answer_;
    size_t position_ = 0;
    // Per value: the size of the group it starts, 0 inside a group; empty
    // when the record's grouping is not known.
    std::vector<uint32_t> groupAt_;
    LoadState state_;
    friend struct RecordReaderCalls;
};

}  // namespace hostsim

#endif
