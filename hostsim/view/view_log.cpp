#include "hostsim/view/view_log.h"

#include <stdio.h>
#include <string.h>

#include <cmath>

#include "hostsim/module_adapter/live_bank.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

std::string number(double v) {
    char text[32];
    snprintf(text, sizeof text, "%.4g", v);
    return text;
}

std::string bankName(const LiveBank &b) {
    return "\"" + b.name() + "\"";
}

// The slider's label, else its channel's name, else its number.
std::string sliderName(Scene &scene, const LiveSlider &s, int index) {
    const std::string label = s.label();
    if (!label.empty()) return label;
    if (s.channel() && scene.channelName(s.channel())) return scene.channelName(s.channel());
    return "slider " + std::to_string(index);
}

bool keyAt(Scene &scene, HostEnvelope env, double time) {
    for (const KeyValue &k : scene.keys(env))
        if (std::fabs(k.time - time) <= Scene::KEY_TIME_TOLERANCE) return true;
    return false;
}

}  // namespace

int sliderCountOf(const void *bank) {
    return LiveBank(bank).sliderCount();
}

std::string channelPathText(Scene &scene, HostChannel c) {
    if (!c) return "";
    std::string text = scene.channelName(c) ? scene.channelName(c) : "(unnamed)";
    for (HostChanGroup g = scene.channelParent(c); g && g != scene.rootGroup();
         g = scene.groupParent(g))
        text = std::string(scene.groupName(g) ? scene.groupName(g) : "(unnamed)") + "/" + text;
    return text;
}

std::string envelopePathText(Scene &scene, HostEnvelope env) {
    for (HostChannel c : scene.channelsBelow(scene.rootGroup()))
        if (scene.channelEnvelope(c) == env) return channelPathText(scene, c);
    return "";
}

PressMemo memoBeforePress(Scene &scene, const void *bank, int handle) {
    PressMemo m;
    const LiveBank b(bank);
    m.handle = handle;
    m.sliders = sliderCountOf(bank);
    m.frame = scene.frame();
    m.collapsed = b.collapsed() == 1;
    m.x = b.x();
    m.y = b.y();
    m.width = b.width();
    if (handle >= 0 && handle < 3 * m.sliders && handle % 3 == 0) {
        const LiveSlider s = b.slider(handle / 3);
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
    if (r.downResult == 1) {
        if (b.x() == m.x && b.y() == m.y) return "";
        return name + " moved to " + number(b.x()) + "," + number(b.y());
    }
    const int h = r.handle;
    if (h < 0) return "";
    if (h < 3 * m.sliders) {
        const int i = h / 3;
        if (i >= sliderCountOf(bank)) return "";
        const LiveSlider s = b.slider(i);
        const std::string who = name + " / " + sliderName(scene, s, i);
        HostEnvelope env = s.channel() ? scene.channelEnvelope(s.channel()) : nullptr;
        if (!env) return who + ": no channel with keys, nothing changed";
        if (h % 3 == 0) {
            const double after = scene.evaluate(env, scene.time());
            const bool keyed = keyAt(scene, env, scene.time());
            const std::string head =
                "knob drag: " + who + " (" + channelPathText(scene, s.channel()) + "): ";
            if (!keyed && !m.keyAtTime)
                return head + "no key at frame " + std::to_string(scene.frame()) +
                       " and auto-key is off: nothing changed";
            return head + number(m.value) + " -> " + number(after) + " at frame " +
                   std::to_string(scene.frame()) +
                   (m.keyAtTime ? ", key changed" : ", key created");
        }
        const char *arrow = h % 3 == 1 ? "previous-key arrow: " : "next-key arrow: ";
        if (scene.frame() == m.frame)
            return arrow + who + ": no key " + (h % 3 == 1 ? "before" : "after") + " frame " +
                   std::to_string(m.frame);
        return arrow + who + ": frame " + std::to_string(m.frame) + " -> " +
               std::to_string(scene.frame());
    }
    switch (h - 3 * m.sliders) {
        case 0:
            return b.width() == m.width ? ""
                                        : name + " resized to " + number(b.width()) + " px wide";
        case 1:
            return b.x() == m.x && b.y() == m.y
                       ? ""
                       : name + " moved to " + number(b.x()) + "," + number(b.y());
        case 2:
            return name + ((b.collapsed() == 1) ? " collapsed" : " expanded");
        default:
            return "";  // the graph editor: the host logs what it opened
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
