// A host with a small scene, the handler and the interface activated on it,
// one bank, and a scripted user at its panel. The bank is looked at from
// inside; the panel's controls stay readable in the host after the panel
// was destroyed (the service keeps them, dead).
#ifndef PLINQ_TESTS_CORE_PANEL_FIXTURE_H
#define PLINQ_TESTS_CORE_PANEL_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bank/slider_bank.h"
#include "host/master_interface.h"
#include "hostsim/core/messages.h"
#include "hostsim/services/panels.h"
#include "hostsim/user/scripted_user.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "module/activation.h"
#include "panel/bank_panel.h"
#include "support/handler_host.h"
#include "runtime/host_services.h"

namespace panel_test {

// The scene: "Cube" with the standard channels and two morphs (percent
// channels in its "MorphGroup"), "Sphere" with the standard channels, and a
// light "Key" with the standard channels and a percent channel "Intensity".
class PanelWorld : public plinq_test::HandlerHost {
public:
    PanelWorld() {
        EXPECT_EQ(activateLinked(plinq::activateHandler, 4), 0);
        hostsim::Scene &s = host.scene();
        cube = s.addObject("Cube");
        s.addStandardChannels(cube);
        s.addMorphChannel(cube, "Smile");
        s.addMorphChannel(cube, "Blink");
        sphere = s.addObject("Sphere");
        s.addStandardChannels(sphere);
        light = s.addLight("Key");
        s.addStandardChannels(light);
        s.addChannel(s.itemChanGroup(light), "Intensity", LWET_PERCENT);
        bank = static_cast<plinq::SliderBank *>(host.instances().create());
        EXPECT_NE(bank, nullptr);
        InterfaceRecord record{};
        record.inst = bank;
        EXPECT_EQ(plinq::activateInterface(MASTER_INTERFACE_VERSION, host.globalFunc(), &record, nullptr), 0);
        options = record.options;
        host.messages().clear();
    }
    ~PanelWorld() {
        tearDown();
        plinq::hostServices = plinq::HostServices{};
    }
    PanelWorld(const PanelWorld &) = delete;
    PanelWorld &operator=(const PanelWorld &) = delete;

    HostChannel channel(HostItem item, const char *name) {
        return host.scene().itemChannel(item, name);
    }
    HostChannel morph(const char *name) {
        return host.scene().findChannel(host.scene().morphGroup(cube), name);
    }

    // Opens the bank's panel (as the host's options call) with the script
    // queued; returns what the options callback answered.
    const char *run(const std::string &script) {
        std::string error;
        EXPECT_TRUE(user.addScript(script, &error)) << error;
        const char *result = options(bank);
        EXPECT_EQ(user.failure(), "") << "the script stopped";
        return result;
    }

    // Opens the panel with a user who does whatever `act` does and then
    // confirms (or not).
    const char *runByHand(const std::function<void(hostsim::PanelState &)> &act, int confirm = 1) {
        hostsim::PanelService::User before = host.panels().user();
        host.panels().setUser([&](hostsim::PanelState &panel) {
            act(panel);
            return confirm;
        });
        const char *result = options(bank);
        host.panels().setUser(before);
        return result;
    }

    // The last panel built and one of its controls (alive or dead).
    hostsim::PanelState &panel() { return *host.panels().panels().back(); }
    hostsim::ControlState &control(const std::string &label, const std::string &typeName,
                                   int occurrence = 1) {
        hostsim::ControlState *c = panel().find(label, typeName, occurrence);
        EXPECT_NE(c, nullptr) << typeName << " \"" << label << "\"";
        return c ? *c : dummy_;
    }
    hostsim::ControlState &sliderSwatch() { return control(" ", "MiniRGBControl", 2); }
    hostsim::ControlState &bankSwatch() { return control(" ", "MiniRGBControl", 1); }
    hostsim::ControlState &popDown() { return control("Color Preset", "PopDownControl"); }
    hostsim::ControlState &list() { return control("Selected Channels", "ListBoxControl"); }
    hostsim::ControlState &browser() { return control(" All Channels", "ChannelControl"); }
    hostsim::ControlState &rangeMin() { return control("Range Min", "FloatControl"); }
    hostsim::ControlState &rangeMax() { return control("Range Max", "FloatControl"); }
    hostsim::ControlState &label() { return control("Label", "EditControl"); }

    // By hand, inside an open panel: the user picks `channel` in the browser.
    void pick(hostsim::PanelState &p, HostChannel ch) {
        hostsim::ControlState *c = p.find(" All Channels", "ChannelControl");
        ASSERT_NE(c, nullptr);
        c->pointer = ch;
        host.panels().fireEvent(*c);
    }

    int messagesOf(const std::string &kind) {
        int n = 0;
        for (const hostsim::MessageRecord &m : host.messages().log()) n += m.kind == kind;
        return n;
    }

    hostsim::ScriptedUser user{host};
    HostItem cube = nullptr, sphere = nullptr, light = nullptr;
    plinq::SliderBank *bank = nullptr;
    const char *(*options)(void *) = nullptr;

private:
    hostsim::ControlState dummy_;
};

}  // namespace panel_test

#endif
