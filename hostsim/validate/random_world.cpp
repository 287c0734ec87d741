/*
 * Builds random scenes and bank records from one seeded context, and describes where lists of
 * record values go wrong. Every random choice is drawn from the CheckContext, so the order of the
 * draws is part of the result: adding or moving one changes all that follow for the same seed. The
 * channels buildRandomScene returns are meant to go to randomBank, which binds sliders to them.
 * The two functions at the end draw nothing; they return a text for the first fault they meet, and
 * an empty one when there is none.
 */
#include "hostsim/validate/random_world.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <sstream>

#include "host/channel_info.h"
#include "hostsim/world/scene.h"

namespace hostsim {
namespace validate {

namespace {

// Few names, so that items often share one and paths collide.
const char *const itemNames[] = {"Face", "Arm", "Body", "Lamp", "Face", "Cam"};
// The counts passed to ctx.pick below are literals, 6 for the items and 3 for bones and morphs, so
// they must change with the lengths of these arrays.
const char *const boneNames[] = {"Upper", "Lower", "Jaw"};
const char *const morphNames[] = {"Smile", "Blink", "Frown"};

// Slots of a path: the deep chain gives its channel this many names.
constexpr int PATH_NAMES = 24;

}  // namespace

std::string randomText(CheckContext &ctx, size_t length) {
    // Eight bytes from each draw: texts of a megabyte are made often.
    std::string text(length, ' ');
    // The last draw may be used in part: a length of 10 takes two draws, eight bytes from the
    // first and two from the second. A length of 0 draws nothing.
    for (size_t i = 0; i < length; i += 8) {
        uint64_t bits = ctx.rng()();
        for (size_t k = 0; k < 8 && i + k < length; ++k, bits >>= 8) {
            const char c = static_cast<char>(bits & 0xFF);
            // Zero becomes 1, so that a reader of c_str() sees the whole length.
            text[i + k] = c ? c : '\x01';
        }
    }
    return text;
}

// Redraws until the value is finite, so the number of draws can vary from call to call.
float randomFiniteFloat(CheckContext &ctx) {
    for (;;) {
        uint32_t bits = ctx.bits32();
        float f;
        // Copying the bytes keeps the bit pattern; a cast would convert the number instead.
        memcpy(&f, &bits, sizeof f);
        if (isfinite(f)) return f;
    }
}

std::vector<HostChannel> buildRandomScene(CheckContext &ctx, Scene &scene,
                                          const SceneShape &shape) {
    int serial = 0;
    // Objects and bones share one counter, so no two numbered names are equal even when the pool
    // gives the same word twice, as in "Face1" and "Face2".
    auto named = [&](const char *pool) {
        return shape.uniqueNames ? pool + std::to_string(++serial) : std::string(pool);
    };
    scene.holdItemEvents();
    std::vector<HostItem> objects;
    for (int i = 0; i < shape.objects; ++i) {
        HostItem object = scene.addObject(named(itemNames[ctx.pick(6)]).c_str());
        scene.addStandardChannels(object);
        scene.addMorphChannel(object, morphNames[ctx.pick(3)]);
        scene.addMorphChannel(object, morphNames[ctx.pick(3)]);
        objects.push_back(object);
    }
    // Without objects there is nothing to hang a bone on, and ctx.pick would be asked to choose
    // from none.
    for (int i = 0; i < shape.boneChains && !objects.empty(); ++i) {
        HostItem object = objects[static_cast<size_t>(ctx.pick(static_cast<int>(objects.size())))];
        HostItem upper = scene.addBone(object, named(boneNames[ctx.pick(3)]).c_str());
        HostItem lower = scene.addBone(object, named(boneNames[ctx.pick(3)]).c_str(), upper);
        scene.addStandardChannels(upper);
        scene.addStandardChannels(lower);
    }
    if (shape.lightAndCamera) {
        scene.addStandardChannels(scene.addLight("Lamp"));
        scene.addStandardChannels(scene.addCamera("Cam"));
    }
    if (shape.deepChain && !objects.empty()) {
        // The object's group, then 22 groups: 23 group names and the channel.
        HostChanGroup group = scene.itemChanGroup(objects.front());
        for (int depth = 1; depth < PATH_NAMES - 1; ++depth) {
            // The 1 added here keeps a random group name from being empty: its length is 1 to 300.
            std::string name = shape.longNames ? randomText(ctx, 1 + ctx.pick(300))
                                               : "Level" + std::to_string(depth);
            group = scene.addGroup(group, name.c_str());
        }
        scene.addChannel(group, "Deep", CHANNEL_TYPE_NUMBER);
    }
    scene.releaseItemEvents();

    std::vector<HostChannel> found;
    // Where names repeat, a path may lead to another channel of the same name. Such a channel is
    // left out, since a slider stored by path would come back bound to the other one.
    for (HostChannel c : scene.channelsBelow(scene.rootGroup()))
        if (resolvePath(scene, channelPath(scene, c)) == c) found.push_back(c);
    // Keys, so that values differ with the time.
    for (HostChannel c : found)
        if (ctx.chance(50)) {
            HostEnvelope e = scene.channelEnvelope(c);
            // Values run from -1 to 1 in steps of 0.001: a pick of 500 gives -0.5.
            scene.setKey(e, 0.0, ctx.pick(2001) / 1000.0 - 1.0);
            // The second key lies 1 to 10 seconds in, so it never falls on the first.
            scene.setKey(e, 1.0 + ctx.pick(10), ctx.pick(2001) / 1000.0 - 1.0);
        }
    return found;
}

BankRecordDesc randomBank(CheckContext &ctx, const Scene &scene,
                          const std::vector<HostChannel> &channels, const BankShape &shape) {
    BankRecordDesc desc;
    desc.name = randomText(ctx, shape.fullTexts ? 255 : static_cast<size_t>(ctx.pick(256)));
    desc.bankFlags = static_cast<int32_t>(ctx.bits32());
    // Mostly the plain 0 or 1, but about one record in five gets any 32-bit value.
    desc.collapsed = ctx.chance(80) ? ctx.pick(2) : static_cast<int32_t>(ctx.bits32());
    desc.width = randomFiniteFloat(ctx);
    desc.x = static_cast<int16_t>(ctx.bits32());
    desc.y = static_cast<int16_t>(ctx.bits32());
    for (float &c : desc.color) c = randomFiniteFloat(ctx);

    // A working copy: each channel taken is erased from it, which keeps two sliders from holding
    // the same one.
    std::vector<HostChannel> free = channels;
    const int count = shape.sliders >= 0 ? shape.sliders : ctx.pick(65);
    for (int i = 0; i < count; ++i) {
        BankRecordSlider s;
        // Once the channels run out the remaining sliders are unbound, whatever unboundPercent
        // says.
        if (!free.empty() && !ctx.chance(shape.unboundPercent)) {
            const size_t k = static_cast<size_t>(ctx.pick(static_cast<int>(free.size())));
            HostChannel c = free[k];
            free.erase(free.begin() + static_cast<long>(k));
            s.path = channelPath(scene, c);
            s.item = storedItem(channelOwner(scene, c));
        } else {
            // Unbound: no names, and an item of any value (load keeps it only
            // when the scene holds such an item).
            s.item = ctx.chance(50) ? 0 : ctx.bits32();
        }
        s.rangeMin = randomFiniteFloat(ctx);
        s.rangeMax = randomFiniteFloat(ctx);
        for (float &c : s.color) c = randomFiniteFloat(ctx);
        s.flags = static_cast<int32_t>(ctx.bits32());
        s.label = randomText(ctx, shape.fullTexts ? 79 : static_cast<size_t>(ctx.pick(80)));
        desc.sliders.push_back(s);
    }
    return desc;
}

std::string firstNonFiniteFloat(const std::vector<RecordValue> &values) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].kind != ValueKind::FP) continue;
        float f;
        memcpy(&f, &values[i].bits, sizeof f);
        if (isfinite(f)) continue;
        char bits[16];
        snprintf(bits, sizeof bits, "0x%08X", values[i].bits);
        return "value " + std::to_string(i) + " (" + recordFieldName(values, i) + ") is " +
               (isnan(f) ? "NaN" : "infinite") +
               " (bits " + bits + ")";
    }
    return "";
}

// Compares the common part first and the lengths only after it, so lists of 5 and 7 values that
// agree on the first 5 are reported by their counts.
std::string firstDifference(const std::vector<RecordValue> &expected,
                            const std::vector<RecordValue> &saved) {
    const size_t n = expected.size() < saved.size() ? expected.size() : saved.size();
    for (size_t i = 0; i < n; ++i) {
        if (expected[i] == saved[i]) continue;
        std::ostringstream out;
        out << "value " << i << " (" << recordFieldName(expected, i) << "): expected "
            << expected[i] << ", saved " << saved[i];
        std::string text = out.str();
        // Random texts print as raw bytes; keep the line short and printable.
        for (char &c : text)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                c = '?';
        return text.size() > 300 ? text.substr(0, 300) + "..." : text;
    }
    if (expected.size() != saved.size())
        return std::to_string(expected.size()) + " values expected, " +
               std::to_string(saved.size()) + " saved";
    return "";
}

}  // namespace validate
}  // namespace hostsim
