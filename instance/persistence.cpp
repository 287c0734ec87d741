// The bank's record in the host's scene file: what `save` writes inside the
// host's frame for one bank and how `load` reads it back and binds each
// slider to its channel in the freshly loaded scene.
//
// Record, version 2 (version 1 lacks the per-slider item); each group
// between bars is one write call with its count, and read back with one
// call of the same count, for hosts that keep a call's values together:
//   I4 version | Str bankName | I4 sliderCount | I4 bankFlags | I4 collapsed
//   FP width | I2 savedX, savedY | FP panelColor x3
//   per slider: Str path names, each its own call (none when the path lost
//               one) | U4 channelItem (v2) | FP rangeMin, rangeMax
//               | FP color x3 | I4 flags | Str label
//
// A scene file is outside input, so `load` takes nothing on trust: every
// read lands in a temporary that holds the field's current value, so a read
// that finds nothing leaves the field as `create` made it; counts out of
// range are brought into range without losing step with the record; and no
// text is copied past its array.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "bank/bank_geometry.h"
#include "bank/slider_bank.h"
#include "binding/binding_upkeep.h"
#include "binding/channel_path.h"
#include "binding/slider_titles.h"
#include "instance/bank_instance.h"
#include "runtime/allocation.h"

namespace plinq {

namespace {

constexpr int32_t RECORD_VERSION = 2;
// Longest path name taken from a record; longer ones are cut.
constexpr int MAX_PATH_NAME = 300;

// ---------------------------------------------------------------- writing

void writeI4(const SaveState *s, int32_t value) {
    if (s->writeI4) s->writeI4(s->writeData, &value, 1);
}

void writeU4(const SaveState *s, uint32_t value) {
    if (s->writeU4) s->writeU4(s->writeData, &value, 1);
}

void writeFloats(const SaveState *s, const double *values, int n) {
    float narrowed[3];
    for (int i = 0; i < n; ++i) narrowed[i] = static_cast<float>(values[i]);
    if (s->writeFP) s->writeFP(s->writeData, narrowed, n);
}

void writeFloats(const SaveState *s, const float *values, int n) {
    if (s->writeFP) s->writeFP(s->writeData, values, n);
}

void writeStr(const SaveState *s, const char *text) {
    if (s->writeStr) s->writeStr(s->writeData, text);
}

// A pixel position truncated toward zero and kept to its low 16 bits, read
// as signed: 123.9 gives 123, 40000 gives -25536. fmod keeps the low bits of
// any finite value exactly, where a plain cast of a large one would be
// undefined; a value that is not finite has no integer part and gives 0.
int16_t lowSixteenBits(double value) {
    if (!isfinite(value)) return 0;
    double low = fmod(trunc(value), 65536.0);  // exact, within (-65536, 65536)
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(low)));
}

// Writes a slider's path names, or none at all when one of them is missing
// (null or empty): the reader ends a slider's names at the first value that
// is not a non-empty string, so writing one would put the rest of the record
// out of step, and leaving it out would save a shorter path that can name
// another channel.
void writeNames(const SaveState *s, const char *const *names, int count) {
    for (int i = 0; i < count; ++i)
        if (!names[i] || !names[i][0]) return;
    for (int i = 0; i < count; ++i) writeStr(s, names[i]);
}

// A bound slider's names come from its live channel, not the stored path:
// the channel may have been renamed since it was bound. A chain too deep for
// a slider's path writes none, since a reader could keep only its outermost
// names.
void writeLivePath(const SaveState *s, HostChannel channel) {
    const char *names[PATH_SLOTS];
    int count = channelPathNames(channel, names, PATH_SLOTS);
    if (count > PATH_SLOTS) return;
    writeNames(s, names, count);
}

// An unbound slider keeps the path it was last bound by (or loaded with),
// so that a scene saved while its channels are missing still finds them
// when they come back. A path that lost a name is not written.
void writeStoredPath(const SaveState *s, const SliderEntry &slider) {
    if (slider.incomplete) return;
    writeNames(s, slider.path, usedNames(slider));
}

// ---------------------------------------------------------------- reading

// Reads over a load state. The counts the numeric reads return are not
// used: hosts answer them in their own ways (the count read, 0, a number of
// bytes). A read that finds nothing leaves the values it was given alone,
// so every read lands in a temporary holding the field's current value.
//
// `consumed` tells whether the record gave anything since it was last
// cleared: a slider of which the record holds nothing is the sign that the
// record has ended. It is told without the counts, from what every slider
// holds: its floats, which a read that gives them overwrites (they start as
// a marker no read leaves behind), and its strings, whose read result says
// whether one was there.
struct Reader {
    const LoadState *state;
    bool consumed;

    int32_t i4(int32_t current) {
        int32_t value = current;
        if (state->readI4) state->readI4(state->readData, &value, 1);
        return value;
    }

    uint32_t u4(uint32_t current) {
        uint32_t value = current;
        if (state->readU4) state->readU4(state->readData, &value, 1);
        return value;
    }

    // `values` hold the fields' current values; those the record does not
    // give stay as they are.
    void i2(int16_t *values, int n) {
        if (state->readI2) state->readI2(state->readData, values, n);
    }

    // Up to three floats into float or double fields. None that is not
    // finite is taken: geometry and ranges are later turned into pixel
    // positions. A value the read left as the marker was not read.
    template <typename T>
    void floats(T *fields, int n) {
        static const uint32_t UNREAD = 0x7FC0F1A7u;  // a quiet NaN: never taken as a value
        float values[3];
        for (int i = 0; i < 3; ++i) memcpy(&values[i], &UNREAD, sizeof UNREAD);
        if (!state->readFP) return;
        state->readFP(state->readData, values, n);
        for (int i = 0; i < n; ++i) {
            uint32_t bits;
            memcpy(&bits, &values[i], sizeof bits);
            if (bits != UNREAD) consumed = true;
            if (isfinite(values[i])) fields[i] = values[i];
        }
    }

    // The next string value into `buffer` (maxLen + 1 bytes), which holds
    // the field's current text beforehand: a host that finds no string
    // leaves it so. Returns the host's result: > 0 for a non-empty string.
    int str(char *buffer, int maxLen) {
        if (!state->readStr) return 0;
        int result = state->readStr(state->readData, buffer, maxLen);
        buffer[maxLen] = '\0';  // whatever the host did, the text ends here
        if (result > 0) consumed = true;
        return result;
    }
};

// Lets go of every slider the bank holds, as copy does for its destination,
// and clears the slots: a record gives a whole new set of sliders.
void clearSliders(SliderBank *bank) {
    releaseSliders(bank);
    memset(bank->sliders, 0, sizeof bank->sliders);
    bank->sliderCount = 0;
}

// Reads a slider's path names into `slider.path`: up to PATH_SLOTS names,
// ended by the first read that gives no non-empty string. Names past the
// slots are read and dropped, so the item and range after them are read
// from their own values.
void readPath(Reader &reader, SliderEntry &slider) {
    char name[MAX_PATH_NAME + 1];
    int stored = 0;
    for (;;) {
        name[0] = '\0';
        if (reader.str(name, MAX_PATH_NAME) <= 0) break;
        // A name past the slots or whose copy cannot be had is dropped (the
        // next takes its slot), and the shorter path is marked as such.
        char *copy = stored < PATH_SLOTS ? copyName(name) : nullptr;
        if (copy)
            slider.path[stored++] = copy;
        else
            slider.incomplete = true;
    }
    slider.pathCount = stored;
}

// One slider of the record into `slider` (a clear slot), unbound: the
// bank's sliders are bound together once all are read. Returns false when
// the record held nothing of it.
bool readSlider(SliderBank *bank, int index, Reader &reader, int32_t version) {
    SliderEntry &slider = bank->sliders[index];
    memset(&slider, 0, sizeof slider);
    reader.consumed = false;
    readPath(reader, slider);
    // Stored as the handle's low 32 bits; widened back as signed.
    HostItem item = nullptr;
    if (version > 1)
        item =
            reinterpret_cast<HostItem>(static_cast<intptr_t>(static_cast<int32_t>(reader.u4(0))));
    // Kept whether or not the scene holds it yet: the host may place its
    // items, or remap their ids, after the load (bind_pass.h).
    slider.channelItem = item;

    double range[2] = {slider.rangeMin, slider.rangeMax};
    reader.floats(range, 2);
    slider.rangeMin = range[0];
    slider.rangeMax = range[1];
    reader.floats(slider.color, 3);
    slider.flags = static_cast<uint32_t>(reader.i4(0));
    reader.str(slider.label, LABEL_SIZE - 1);
    return reader.consumed;
}

// Reads past a slider the bank has no slot for. Returns false once the
// record held nothing of it, which also ends the skipping: a count of two
// thousand million sliders then costs one empty read of each kind.
bool skipSlider(Reader &reader, int32_t version) {
    reader.consumed = false;
    char text[MAX_PATH_NAME + 1];
    for (;;) {
        text[0] = '\0';
        if (reader.str(text, MAX_PATH_NAME) <= 0) break;
    }
    if (version > 1) reader.u4(0);
    double values[5] = {};
    reader.floats(values, 2);
    reader.floats(values + 2, 3);
    reader.i4(0);
    text[0] = '\0';
    reader.str(text, LABEL_SIZE - 1);
    return reader.consumed;
}

}  // namespace

const char *save(SliderBank *bank, const SaveState *state) {
    if (!bank || !state) return nullptr;
    int count = usedSliders(bank);
    writeI4(state, RECORD_VERSION);
    writeStr(state, bank->bankName);
    writeI4(state, count);
    writeI4(state, static_cast<int32_t>(bank->bankFlags));
    writeI4(state, bank->collapsed);
    writeFloats(state, &bank->width, 1);
    bank->savedX = lowSixteenBits(bank->x);
    bank->savedY = lowSixteenBits(bank->y);
    int16_t position[2] = {bank->savedX, bank->savedY};
    if (state->writeI2) state->writeI2(state->writeData, position, 2);
    writeFloats(state, bank->panelColor, 3);

    for (int i = 0; i < count; ++i) {
        const SliderEntry &slider = bank->sliders[i];
        if (slider.channel)
            writeLivePath(state, slider.channel);
        else
            writeStoredPath(state, slider);
        writeU4(state, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(slider.channelItem)));
        const double range[2] = {slider.rangeMin, slider.rangeMax};
        writeFloats(state, range, 2);
        writeFloats(state, slider.color, 3);
        writeI4(state, static_cast<int32_t>(slider.flags));
        writeStr(state, slider.label);
    }
    return nullptr;
}

const char *load(SliderBank *bank, const LoadState *state) {
    if (!bank || !state) return nullptr;
    clearSliders(bank);
    Reader reader{state, false};

    int32_t version = reader.i4(RECORD_VERSION);

    char name[BANK_NAME_SIZE];
    memcpy(name, bank->bankName, sizeof name);
    reader.str(name, BANK_NAME_SIZE - 1);
    memcpy(bank->bankName, name, sizeof name);

    int32_t storedCount = reader.i4(0);
    bank->bankFlags = static_cast<uint32_t>(reader.i4(static_cast<int32_t>(bank->bankFlags)));
    bank->collapsed = reader.i4(bank->collapsed);
    reader.floats(&bank->width, 1);
    int16_t position[2] = {bank->savedX, bank->savedY};
    reader.i2(position, 2);
    bank->savedX = position[0];
    bank->savedY = position[1];
    bank->x = bank->savedX;
    bank->y = bank->savedY;
    reader.floats(bank->panelColor, 3);

    // A negative count loads no slider; past MAX_SLIDERS the bank keeps the
    // first MAX_SLIDERS and reads over the rest. A slider of which the
    // record holds nothing has ended it: the count is cut there.
    int count = heldSliderCount(storedCount);
    bool ended = false;
    for (int i = 0; i < count; ++i) {
        if (!readSlider(bank, i, reader, version)) {
            ended = true;
            break;
        }
        bank->sliderCount = i + 1;
    }
    for (int32_t i = MAX_SLIDERS; !ended && i < storedCount; ++i)
        ended = !skipSlider(reader, version);
    // Which slider binds a channel two of them name is decided from the
    // whole bank, as every rebind pass decides it.
    bindLoadedSliders(bank);

    recomputeLabelWidth(bank);
    updateTrackGeometry(bank);
    return nullptr;
}

}  // namespace plinq
