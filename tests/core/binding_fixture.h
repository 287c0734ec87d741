// A host with a living scene and the master handler activated on it, for
// the channel binding and bank lifecycle tests: plinq::hostServices point
// at the host's services while a BindingWorld lives.
#ifndef PLINQ_TESTS_CORE_BINDING_FIXTURE_H
#define PLINQ_TESTS_CORE_BINDING_FIXTURE_H

#include <gtest/gtest.h>
#include <string.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/allocation.h"
#include "bank/slider_bank.h"
#include "binding/binding_upkeep.h"
#include "binding/slider_titles.h"
#include "binding/channel_path.h"
#include "hostsim/world/scene.h"
#include "module/activation.h"
#include "support/handler_host.h"
#include "runtime/host_services.h"

namespace plinq_test {

// Label widths in these tests: 7 pixels per byte, so that a test can tell
// which text was measured.
constexpr int PIXELS_PER_BYTE = 7;

class BindingWorld : public HandlerHost {
public:
    BindingWorld() {
        EXPECT_EQ(activateLinked(plinq::activateHandler, 4), 0);
        // A text measure whose answer a test can predict.
        if (plinq::hostServices.panels) {
            panels_ = *plinq::hostServices.panels;
            panels_.drawFuncs = &drawFuncs_;
            plinq::hostServices.panels = &panels_;
        }
    }
    ~BindingWorld() {
        tearDown();
        plinq::allocationsUntilFailure = -1;
        plinq::failuresInARow = -1;
        plinq::hostServices = plinq::HostServices{};
    }
    BindingWorld(const BindingWorld &) = delete;
    BindingWorld &operator=(const BindingWorld &) = delete;

    hostsim::Scene &scene() { return host.scene(); }
    hostsim::Instances &instances() { return host.instances(); }

    // A bank made by the host through the handler's create.
    plinq::SliderBank *newBank() {
        return static_cast<plinq::SliderBank *>(host.instances().create());
    }
    void destroyBank(plinq::SliderBank *bank) { host.instances().destroy(bank); }

    // Binds the bank's next slider to `channel` as "Add Channel" does: the
    // path from the live channel, the owner, the callback, the title.
    int addSlider(plinq::SliderBank *bank, HostChannel channel) {
        int index = bank->sliderCount++;
        plinq::SliderEntry &slider = bank->sliders[index];
        slider.pathCount =
            plinq::buildChannelPath(channel, slider.path, plinq::PATH_SLOTS, &slider.incomplete,
                                    &slider.firstNameLost);
        slider.channel = channel;
        slider.channelItem = plinq::findChannelOwner(channel);
        plinq::hostServices.channelInfo->setChannelEvent(channel, plinq::onChannelEvent, bank);
        plinq::refreshSliderLabel(bank, index);
        return index;
    }

    // An unbound slider with the given path and owner, as a scene load
    // leaves one whose channel is missing.
    int addUnboundSlider(plinq::SliderBank *bank, std::initializer_list<const char *> names,
                         HostItem owner = nullptr) {
        int index = bank->sliderCount++;
        plinq::SliderEntry &slider = bank->sliders[index];
        int n = 0;
        for (const char *name : names) slider.path[n++] = name ? plinq::copyName(name) : nullptr;
        slider.pathCount = n;
        slider.channelItem = owner;
        return index;
    }

    // A time change as the host makes it: event 2 to every instance.
    void timeChange(double seconds) { host.scene().setTime(seconds); }

private:
    static int textWidth(HostPanel, const char *text) {
        return text ? PIXELS_PER_BYTE * static_cast<int>(strlen(text)) : 0;
    }

    PanelServices panels_{};
    PanelDrawFuncs drawFuncs_{&BindingWorld::textWidth};
};

// The stored names of a path, a null slot as "(null)".
// Two objects of one name, each with the standard channels: what a path
// alone cannot tell apart.
struct SameNamedObjects {
    HostItem first, second;
    SameNamedObjects(hostsim::Scene &s, const char *name)
        : first(s.addObject(name)), second(s.addObject(name)) {
        s.addStandardChannels(first);
        s.addStandardChannels(second);
    }
};

inline std::vector<std::string> pathNames(char *const *slots, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(slots[i] ? slots[i] : "(null)");
    return names;
}

inline std::vector<std::string> pathNames(const plinq::SliderEntry &slider) {
    return pathNames(slider.path, slider.pathCount);
}

}  // namespace plinq_test

#endif
