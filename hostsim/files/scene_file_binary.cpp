// The binary encoding of scene files: little-endian, each entry a tag byte
// and its fields, each instance value a type tag and its bytes.
#include <string.h>

#include <cmath>

#include "hostsim/files/scene_file.h"
#include "hostsim/files/scene_file_check.h"

namespace hostsim {

namespace {

// These numbers are stored in files, so changing one would make existing files unreadable. Entries
// have no length field: a reader that does not know a tag cannot skip it and has to refuse the
// file.
enum EntryTag : uint8_t {
    TAG_END = 0,
    TAG_ITEM = 1,
    TAG_GROUP = 2,
    TAG_CHANNEL = 3,
    TAG_INSTANCE = 4,
    TAG_RANGE = 5,  // the frame range; only when it is not a new scene's
};

// A length that stands for "no name" keeps an absent name apart from an empty one, which is
// written as length 0.
constexpr uint32_t NO_NAME = 0xFFFFFFFFu;  // length of a name the host does not have

// ---------------------------------------------------------------- writing

struct Out {
    std::string bytes;
    void u8(uint8_t v) { bytes += static_cast<char>(v); }
    // Shifting the value, rather than copying its memory, gives the low byte first on any machine:
    // 0x1234 becomes 34 12.
    void u16(uint16_t v) {
        for (int i = 0; i < 2; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    // The bit pattern is written unchanged, so a time comes back exactly. 1.0 is
    // 0x3FF0000000000000 and becomes six zero bytes, then F0 3F.
    void f64(double v) {
        uint64_t bits;
        memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 8; ++i) u8(static_cast<uint8_t>(bits >> (8 * i)));
    }
    void text(const std::string &t) {
        u32(static_cast<uint32_t>(t.size()));
        bytes += t;
    }
    void name(const SceneName &n) {
        // An absent name is the marker alone, with no bytes after it, whatever n.text holds.
        if (!n.present) return u32(NO_NAME);
        text(n.text);
    }
    void value(const RecordValue &v) {
        // The kind's own number is the tag, so the numbers of ValueKind are part of the format.
        u8(static_cast<uint8_t>(v.kind));
        switch (v.kind) {
            case ValueKind::I2:
                // An I2 takes two bytes, the low half of bits. The default case writes all 32 bits
                // as they are, which also carries an FP value without conversion. A string "ab" is
                // its tag, 02 00 00 00, then 61 62.
                u16(static_cast<uint16_t>(v.bits));
                break;
            case ValueKind::Str:
                text(v.text);
                break;
            default:
                u32(v.bits);
                break;
        }
    }
};

// ---------------------------------------------------------------- reading

// Reads over the bytes; every read checks what is left first, and counts
// are never trusted to size anything before the bytes are there.
struct In {
    // A borrowed pointer: the bytes must outlive the reader.
    const uint8_t *data;
    size_t size;
    // pos stays at or below size, since each read moves it only after its check. That is why size
    // - pos cannot wrap below zero; testing pos + length > size instead could overflow.
    size_t pos = 0;
    size_t mark = 0;  // where the field being read began, for errors

    bool u8(uint8_t *v) {
        // The mark is set before the check, so it points at the missing field when the read fails.
        mark = pos;
        if (size - pos < 1) return false;
        *v = data[pos++];
        return true;
    }
    bool u16(uint16_t *v) {
        mark = pos;
        if (size - pos < 2) return false;
        *v = static_cast<uint16_t>(data[pos] | data[pos + 1] << 8);
        pos += 2;
        return true;
    }
    bool u32(uint32_t *v) {
        mark = pos;
        if (size - pos < 4) return false;
        *v = 0;
        // The highest byte is taken first and pushed up by each later one: 34 12 00 00 gives
        // 0x1234.
        for (int i = 3; i >= 0; --i) *v = *v << 8 | data[pos + i];
        pos += 4;
        return true;
    }
    bool f64(double *v) {
        mark = pos;
        if (size - pos < 8) return false;
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = bits << 8 | data[pos + i];
        memcpy(v, &bits, sizeof bits);
        pos += 8;
        return true;
    }
    // A length and that many bytes; false when they are not all there.
    bool text(std::string *t, uint32_t length) {
        // The mark is left alone, so when the bytes run out the error points at the length field
        // that asked for them.
        if (size - pos < length) return false;
        t->assign(reinterpret_cast<const char *>(data + pos), length);
        pos += length;
        return true;
    }
};

// One tagged value. Returns "" or what was expected; `in.mark` is where.
std::string readValue(In &in, RecordValue *v) {
    uint8_t tag = 0;
    if (!in.u8(&tag)) return "a value's type tag";
    size_t at = in.mark;
    switch (tag) {
        case static_cast<uint8_t>(ValueKind::I4):
        case static_cast<uint8_t>(ValueKind::U4):
        case static_cast<uint8_t>(ValueKind::FP):
            v->kind = static_cast<ValueKind>(tag);
            if (!in.u32(&v->bits)) return "the value's 4 bytes";
            break;
        case static_cast<uint8_t>(ValueKind::I2): {
            uint16_t bits = 0;
            // The two bytes are read unsigned and then taken as signed: FF FF gives -1.
            if (!in.u16(&bits)) return "the value's 2 bytes";
            *v = RecordValue::i2(static_cast<int16_t>(bits));
            break;
        }
        case static_cast<uint8_t>(ValueKind::Str): {
            uint32_t length = 0;
            if (!in.u32(&length)) return "the string's length";
            v->kind = ValueKind::Str;
            if (!in.text(&v->text, length))
                return "the string's " + std::to_string(length) + " bytes";
            size_t nul = v->text.find('\0');
            if (nul != std::string::npos) {
                // pos is already past the string, so going back by its length gives its first
                // byte. With a string of 5 bytes from byte 20 and a NUL at index 2, pos is 25 and
                // the mark becomes 22.
                in.mark = in.pos - length + nul;
                return "a string without NUL bytes";
            }
            break;
        }
        default:
            in.mark = at;
            return "a value type tag: 1 I4, 2 I2, 3 U4, 4 FP or 5 Str";
    }
    return "";
}

// Reads one file from front to back, passing each entry to the checker, which puts it into the
// document. The version and range flags are not reset, so one reader serves one run. It keeps
// pointers to the bytes and works on the given document, and both must outlive it.
class BinaryReader {
public:
    BinaryReader(const std::string &bytes, SceneDocument *doc)
        : in_{reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()}, checker_(doc) {}

    bool run(std::string *error) {
        uint32_t version = 0;
        double fps = 0, time = 0;
        if (in_.size < 4 || memcmp(in_.data, SCENE_BINARY_MAGIC, 4) != 0)
            return fail(error, 0, "the magic bytes PQSB");
        // The magic was compared without a read, so the position is moved past it by hand.
        in_.pos = 4;
        if (!in_.u32(&version) ||
            (version != SCENE_FILE_VERSION && version != SCENE_FILE_VERSION_UNGROUPED))
            return fail(error, in_.mark,
                        "format version " + std::to_string(SCENE_FILE_VERSION) + " or " +
                            std::to_string(SCENE_FILE_VERSION_UNGROUPED));
        // Must be set before the entries are read, since readInstance chooses its layout by it.
        grouped_ = version == SCENE_FILE_VERSION;
        if (!in_.f64(&fps)) return fail(error, in_.mark, "the frames per second");
        std::string e = checker_.setFramesPerSecond(fps);
        if (!e.empty()) return fail(error, in_.mark, e);
        if (!in_.f64(&time)) return fail(error, in_.mark, "the scene time");
        e = checker_.setTime(time);
        if (!e.empty()) return fail(error, in_.mark, e);

        // Offsets of the item tags, in the order of the items, so that a bad index from finish can
        // be turned into a place in the file.
        std::vector<size_t> itemOffsets;
        // Each round uses up at least the tag byte or fails, so the loop ends. The fixed header is
        // 4 + 4 + 8 + 8 bytes, which puts the first tag at byte 24.
        for (;;) {
            uint8_t tag = 0;
            if (!in_.u8(&tag)) return fail(error, in_.mark, "an entry tag (0 ends the file)");
            // Kept because reading the entry's fields moves the mark.
            size_t at = in_.mark;
            if (tag == TAG_END) break;
            switch (tag) {
                case TAG_ITEM:
                    e = readItem();
                    break;
                case TAG_GROUP:
                    e = readGroup();
                    break;
                case TAG_CHANNEL:
                    e = readChannel();
                    break;
                case TAG_INSTANCE:
                    e = readInstance();
                    break;
                case TAG_RANGE:
                    e = readRange();
                    break;
                default:
                    return fail(error, at,
                                "an entry tag: 0 end, 1 item, 2 group, 3 channel, 4 instance, "
                                "5 range");
            }
            if (!e.empty()) return fail(error, in_.mark, e);
            // Added only after the item was accepted, which keeps this list the same length as the
            // document's items.
            if (tag == TAG_ITEM) itemOffsets.push_back(at);
        }
        // Checked so that bytes after the end tag are refused rather than ignored.
        if (in_.pos != in_.size)
            return fail(error, in_.pos, "the end of the file after the end tag");
        size_t badItem = 0;
        // Parents can be checked only now, as an item may name one that comes later in the file.
        e = checker_.finish(&badItem);
        if (!e.empty()) return fail(error, itemOffsets[badItem], e);
        return true;
    }

private:
    bool fail(std::string *error, size_t offset, const std::string &expected) {
        *error = "byte " + std::to_string(offset) + ": expected " + expected;
        return false;
    }

    bool name(SceneName *n) {
        uint32_t length = 0;
        if (!in_.u32(&length)) return false;
        // The marker must be tested before the length is used, or it would be taken for a name of
        // 4294967295 bytes.
        if (length == NO_NAME) {
            n->present = false;
            n->text.clear();
            return true;
        }
        n->present = true;
        return in_.text(&n->text, length);
    }

    // The checker's verdict, pointed at the start of the entry's fields.
    std::string check(const std::string &e, size_t fieldsAt) {
        // Some rules involve several fields, so the mark of the last field read would mislead. On
        // success the mark is left as it was.
        if (!e.empty()) in_.mark = fieldsAt;
        return e;
    }

    std::string readItem() {
        SceneItem item;
        uint8_t type = 0, renamed = 0;
        // This is the byte after the tag. A field that is cut short is reported at its own offset,
        // a rule broken by the item as a whole at this one.
        size_t start = in_.pos;
        if (!in_.u32(&item.id)) return "the item's id";
        if (!in_.u8(&type)) return "the item's type";
        // Any byte is taken here; addItem refuses one that is not an item type.
        item.type = type;
        if (!name(&item.name)) return "the item's name";
        if (!in_.u32(&item.object)) return "the bone's object";
        if (!in_.u32(&item.parent)) return "the item's parent";
        if (!in_.u32(&item.group)) return "the item's group id";
        // Other nonzero bytes are refused rather than read as true, since the writer would turn
        // them into 1 and the file would not come back the same.
        if (!in_.u8(&renamed) || renamed > 1) return "0 or 1: whether the group has its own name";
        item.groupRenamed = renamed == 1;
        // The second name is in the file only when the flag is 1; reading it regardless would take
        // bytes of the next entry.
        if (item.groupRenamed && !name(&item.groupName)) return "the group's name";
        return check(checker_.addItem(item), start);
    }

    std::string readGroup() {
        SceneGroup group;
        size_t start = in_.pos;
        if (!in_.u32(&group.id)) return "the group's id";
        if (!name(&group.name)) return "the group's name";
        if (!in_.u32(&group.parent)) return "the group's parent";
        return check(checker_.addGroup(group), start);
    }

    std::string readChannel() {
        SceneChannel channel;
        uint32_t type = 0, keys = 0;
        uint8_t envelope = 0;
        size_t start = in_.pos;
        if (!name(&channel.name)) return "the channel's name";
        if (!in_.u32(&channel.group)) return "the channel's group";
        if (!in_.u32(&type)) return "the channel's type";
        // The writer stores the type as unsigned, so this cast brings a negative one back.
        channel.type = static_cast<int32_t>(type);
        if (!in_.u8(&envelope) || envelope > 1)
            return "0 or 1: whether the channel has an envelope";
        channel.envelope = envelope == 1;
        // The channel is added while its key list is still empty, because addKey appends to the
        // last channel. It also means a bad channel is refused before its keys are read.
        std::string e = check(checker_.addChannel(channel), start);
        if (!e.empty()) return e;
        if (!in_.u32(&keys)) return "the number of keys";
        // Nothing is reserved from the count. A key takes 16 bytes, so a huge count in a short
        // file fails at the first key that is not there.
        for (uint32_t k = 0; k < keys; ++k) {
            KeyValue key{0, 0};
            size_t keyAt = in_.pos;
            if (!in_.f64(&key.time)) return "key " + std::to_string(k + 1) + "'s time";
            if (!in_.f64(&key.value)) return "key " + std::to_string(k + 1) + "'s value";
            e = check(checker_.addKey(key), keyAt);
            if (!e.empty()) return e;
        }
        return "";
    }

    // Two signed 32-bit frames, first and last; once in a file.
    std::string readRange() {
        // The mark still stands on the tag here, so the error points at the second range entry.
        if (sawRange_) return "one range entry only";
        uint32_t start = 0, end = 0;
        if (!in_.u32(&start) || !in_.u32(&end)) return "the first and last frames of the range";
        sawRange_ = true;
        // The casts restore negative frames: F6 FF FF FF is read as 4294967286 and becomes -10.
        return checker_.setRange(static_cast<int32_t>(start), static_cast<int32_t>(end));
    }

    // Version 2: a count of groups, each a count of values and the values;
    // version 1: a count of values and the values, the grouping not known.
    std::string readInstance() {
        InstanceRecord record;
        uint32_t count = 0;
        SceneName server;
        // A server name uses the same layout as other names, but the "no name" marker is refused.
        if (!name(&server) || !server.present) return "the server's name";
        record.server = server.text;
        if (!grouped_) {
            if (!in_.u32(&count)) return "the number of values";
            // The values go straight into the record without addGroup, which leaves its grouping
            // not known.
            std::string e = readValues(count, &record.values);
            if (!e.empty()) return e;
            return checker_.addInstance(std::move(record));
        }
        if (!in_.u32(&count)) return "the number of groups";
        for (uint32_t g = 0; g < count; ++g) {
            uint32_t size = 0;
            // The offset of this group's count, used when the group as a whole is refused.
            size_t at = in_.pos;
            if (!in_.u32(&size)) return "the number of values of group " + std::to_string(g + 1);
            if (size == 0) return check("a group of at least one value", at);
            std::vector<RecordValue> group;
            std::string e = readValues(size, &group);
            if (!e.empty()) return e;
            // The record is checked after each group instead of once at the end, so that an error
            // points at the group that caused it.
            record.addGroup(std::move(group));
            e = checkGroups(record);
            if (!e.empty()) return check(e, at);
        }
        return checker_.addInstance(std::move(record));
    }

    // `count` tagged values; the count is not trusted to size anything.
    std::string readValues(uint32_t count, std::vector<RecordValue> *values) {
        // Values are added one by one as they are read. The shortest, an I2, takes 3 bytes, so a
        // false count runs out of input soon.
        for (uint32_t k = 0; k < count; ++k) {
            RecordValue v;
            std::string e = readValue(in_, &v);
            if (!e.empty()) return e;
            values->push_back(std::move(v));
        }
        return "";
    }

    In in_;
    SceneChecker checker_;
    bool grouped_ = true;  // the file's version keeps write calls together
    bool sawRange_ = false;
};

}  // namespace

// The result has no count and no groups, just the values one after another, so the reader needs
// the total size to know where they end.
std::string encodeInstanceValues(const std::vector<RecordValue> &values) {
    Out out;
    for (const RecordValue &v : values) out.value(v);
    return out.bytes;
}

bool decodeInstanceValues(const uint8_t *bytes, size_t size, std::vector<RecordValue> *values,
                          size_t *stoppedAt) {
    In in{bytes, size};
    // Values are appended to what the vector already holds, and those read before a failure stay.
    // An I2 followed by an I4 cut after two bytes gives one value, false, and stoppedAt 3. Size 0
    // gives true.
    while (in.pos < size) {
        RecordValue v;
        size_t at = in.pos;
        if (!readValue(in, &v).empty()) {
            if (stoppedAt) *stoppedAt = at;
            return false;
        }
        values->push_back(std::move(v));
    }
    if (stoppedAt) *stoppedAt = size;
    return true;
}

std::string writeSceneBinary(const SceneDocument &doc) {
    Out out;
    out.bytes.append(SCENE_BINARY_MAGIC, 4);
    // Chosen once for the document, because the header and every instance block must agree on the
    // layout.
    const int version = sceneFileVersion(doc);
    out.u32(static_cast<uint32_t>(version));
    out.f64(doc.framesPerSecond);
    out.f64(doc.time);
    // Leaving out a default range loses nothing, as a new SceneDocument starts with those frames.
    if (!doc.defaultRange()) {
        out.u8(TAG_RANGE);
        out.u32(static_cast<uint32_t>(doc.frameStart));
        out.u32(static_cast<uint32_t>(doc.frameEnd));
    }
    // Following the steps, not the two lists, puts each group after its parent and each object
    // before its bones, as the checker requires.
    for (const SceneStep &step : doc.steps) {
        if (step.isItem) {
            const SceneItem &it = doc.items[step.index];
            out.u8(TAG_ITEM);
            out.u32(it.id);
            out.u8(static_cast<uint8_t>(it.type));
            out.name(it.name);
            out.u32(it.object);
            out.u32(it.parent);
            out.u32(it.group);
            out.u8(it.groupRenamed ? 1 : 0);
            if (it.groupRenamed) out.name(it.groupName);
        } else {
            const SceneGroup &g = doc.groups[step.index];
            out.u8(TAG_GROUP);
            out.u32(g.id);
            out.name(g.name);
            out.u32(g.parent);
        }
    }
    // Channels come after the steps because addChannel accepts only groups already made.
    for (const SceneChannel &c : doc.channels) {
        out.u8(TAG_CHANNEL);
        out.name(c.name);
        out.u32(c.group);
        out.u32(static_cast<uint32_t>(c.type));
        out.u8(c.envelope ? 1 : 0);
        out.u32(static_cast<uint32_t>(c.keys.size()));
        for (const KeyValue &k : c.keys) {
            out.f64(k.time);
            out.f64(k.value);
        }
    }
    for (const InstanceRecord &r : doc.instances) {
        out.u8(TAG_INSTANCE);
        out.text(r.server);
        // Version 1 has no place for groups, so an instance that does have them is also written
        // here as a flat list.
        if (version == SCENE_FILE_VERSION_UNGROUPED) {
            out.u32(static_cast<uint32_t>(r.values.size()));
            for (const RecordValue &v : r.values) out.value(v);
            continue;
        }
        out.u32(static_cast<uint32_t>(r.groups.size()));
        // The group sizes cut the flat value list into runs. Sizes 2 and 1 write values 0 and 1,
        // then value 2, with at going 0, 2, 3. The sizes must not add up to more than the values
        // held.
        size_t at = 0;
        for (uint32_t size : r.groups) {
            out.u32(size);
            for (uint32_t k = 0; k < size; ++k) out.value(r.values[at + k]);
            at += size;
        }
    }
    out.u8(TAG_END);
    return out.bytes;
}

bool parseSceneBinary(const std::string &bytes, SceneDocument *doc, std::string *error) {
    // Read into a local document, so a refused file leaves the caller's untouched, including
    // entries accepted before the error.
    SceneDocument parsed;
    BinaryReader reader(bytes, &parsed);
    if (!reader.run(error)) return false;
    *doc = std::move(parsed);
    return true;
}

}  // namespace hostsim
