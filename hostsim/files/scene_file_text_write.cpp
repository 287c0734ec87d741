// The text encoding of scene files, written: one entry per line, names
// quoted with escapes, numbers written so that they read back to the same
// bits (scene_file_text_read.cpp reads it).
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>

#include "hostsim/files/scene_file.h"
#include "hostsim/files/scene_file_check.h"
#include "hostsim/world/type_words.h"

namespace hostsim {

namespace {

std::string quote(const SceneName &name) {
    if (!name.present) return "none";
    std::string out = "\"";
    for (unsigned char c : name.text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Control bytes and the 8-bit half as escapes: files stay ASCII,
                // whatever the host's character set.
                if (c < 0x20 || c >= 0x7F) {
                    char esc[5];
                    snprintf(esc, sizeof esc, "\\x%02X", c);
                    out += esc;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string quote(const std::string &text) {
    SceneName n;
    n.text = text;
    return quote(n);
}

// The shortest decimal that reads back to the same value, without an
// exponent when one of at most `digits` digits does (30, not 3e+01).
template <typename T>
std::string shortest(T v, int digits, bool (*same)(const char *, T)) {
    char buf[48], first[48] = "";
    for (int precision = 1; precision <= digits; ++precision) {
        snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (!same(buf, v)) continue;
        if (!strchr(buf, 'e')) return buf;
        if (!first[0]) memcpy(first, buf, sizeof buf);
    }
    if (first[0]) return first;
    // At most 17 significant digits (a double's), which keeps "%.*g" well
    // inside the buffer.
    snprintf(buf, sizeof buf, "%.*g", digits < 17 ? digits : 17, static_cast<double>(v));
    return buf;
}

std::string number(double v) {
    return shortest<double>(v, 17, [](const char *s, double x) { return strtod(s, nullptr) == x; });
}

// A float as the shortest decimal; a NaN as its bits, so that every float
// survives.
std::string floatText(float v) {
    if (std::isnan(v)) {
        char buf[16];
        uint32_t bits;
        memcpy(&bits, &v, sizeof bits);
        snprintf(buf, sizeof buf, "0x%08X", bits);
        return buf;
    }
    return shortest<float>(v, 9, [](const char *s, float x) { return strtof(s, nullptr) == x; });
}

std::string channelTypeText(int type) {
    const char *word = channelTypeWord(type);
    return word ? word : std::to_string(type);
}

// "KIND VALUE", or the value alone after the first of a group.
std::string valueText(const RecordValue &v, bool withKind = true) {
    std::string out = withKind ? std::string(valueKindName(v.kind)) + " " : std::string();
    switch (v.kind) {
        case ValueKind::I4:
            return out + std::to_string(v.asI4());
        case ValueKind::I2:
            return out + std::to_string(v.asI2());
        case ValueKind::U4:
            return out + std::to_string(v.asU4());
        case ValueKind::FP:
            return out + floatText(v.asFP());
        case ValueKind::Str:
            return out + quote(v.text);
    }
    return out;
}

}  // namespace

std::string writeSceneText(const SceneDocument &doc) {
    std::string out;
    const int version = sceneFileVersion(doc);
    out += std::string(SCENE_TEXT_HEADER) + " " + std::to_string(version) + "\n";
    out += "fps " + number(doc.framesPerSecond) + "\n";
    out += "time " + number(doc.time) + "\n";
    if (!doc.defaultRange())
        out +=
            "range " + std::to_string(doc.frameStart) + " " + std::to_string(doc.frameEnd) + "\n";
    for (const SceneStep &step : doc.steps) {
        if (step.isItem) {
            const SceneItem &it = doc.items[step.index];
            out += std::string(itemTypeWord(it.type)) + " " + std::to_string(it.id) + " " +
                   quote(it.name);
            if (it.object) out += " object " + std::to_string(it.object);
            if (it.parent) out += " parent " + std::to_string(it.parent);
            out += " group " + std::to_string(it.group);
            if (it.groupRenamed) out += " named " + quote(it.groupName);
        } else {
            const SceneGroup &g = doc.groups[step.index];
            out += "group " + std::to_string(g.id) + " " + quote(g.name) + " in " +
                   std::to_string(g.parent);
        }
        out += "\n";
    }
    for (const SceneChannel &c : doc.channels) {
        out += "channel " + quote(c.name) + " in " + std::to_string(c.group) + " " +
               channelTypeText(c.type);
        if (!c.envelope) out += " noenvelope";
        out += "\n";
        for (const KeyValue &k : c.keys)
            out += "key " + number(k.time) + " " + number(k.value) + "\n";
    }
    for (const InstanceRecord &r : doc.instances) {
        out += "instance " + quote(r.server) + " {\n";
        if (version == SCENE_FILE_VERSION_UNGROUPED) {
            for (const RecordValue &v : r.values) out += "  " + valueText(v) + "\n";
        } else {
            // One line per write call: its kind, then its values.
            size_t at = 0;
            for (uint32_t size : r.groups) {
                out += "  " + valueText(r.values[at]);
                for (uint32_t k = 1; k < size; ++k) out += " " + valueText(r.values[at + k], false);
                out += "\n";
                at += size;
            }
        }
        out += "}\n";
    }
    out += "end\n";
    return out;
}

}  // namespace hostsim
