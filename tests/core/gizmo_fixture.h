// A host with a living scene, the master handler activated on it and one
// bank made through the handler's create, for the gizmo's tests.
// plinq::hostServices point at the host's services while a GizmoWorld lives.
#ifndef PLINQ_TESTS_CORE_GIZMO_FIXTURE_H
#define PLINQ_TESTS_CORE_GIZMO_FIXTURE_H

#include <gtest/gtest.h>

#include "bank/slider_bank.h"
#include "gizmo/bank_gizmo.h"
#include "hostsim/picture/draw_recorder.h"
#include "hostsim/services/viewports.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "module/activation.h"
#include "support/handler_host.h"
#include "runtime/host_services.h"

namespace gizmo_test {

class GizmoWorld : public ::testing::Test, public plinq_test::HandlerHost {
protected:
    GizmoWorld() {
        EXPECT_EQ(activateLinked(plinq::activateHandler, MASTER_HANDLER_VERSION), 0);
        bank = static_cast<plinq::SliderBank *>(host.instances().create());
        EXPECT_NE(bank, nullptr);
        plinq::fillGizmoFuncs(&funcs);

        object = scene().addObject("Face");
        scene().addStandardChannels(object);
    }
    ~GizmoWorld() override {
        tearDown();
        plinq::hostServices = plinq::HostServices{};
    }

    hostsim::Scene &scene() { return host.scene(); }
    hostsim::Viewports &viewports() { return host.viewports(); }

    // The next slider of the bank on `channel` (none: an unbound slider),
    // with its range, cached value, label and flags.
    int addSlider(HostChannel channel, double rangeMin, double rangeMax, double value,
                  const char *label = "", uint32_t flags = 0) {
        const int i = bank->sliderCount++;
        plinq::SliderEntry &s = bank->sliders[i];
        s.channel = channel;
        s.rangeMin = rangeMin;
        s.rangeMax = rangeMax;
        s.value = value;
        s.flags = flags;
        plinq::copyText(s.label, plinq::LABEL_SIZE, label);
        return i;
    }

    // A channel of the object with keys (time, value).
    HostChannel keyedChannel(const char *name, std::initializer_list<hostsim::KeyValue> keys) {
        HostChannel channel = scene().itemChannel(object, name);
        EXPECT_NE(channel, nullptr) << name;
        HostEnvelope env = scene().channelEnvelope(channel);
        for (const hostsim::KeyValue &k : keys) scene().setKey(env, k.time, k.value);
        return channel;
    }

    HostEnvelope envelopeOf(HostChannel channel) { return scene().channelEnvelope(channel); }

    void draw(hostsim::DrawRecorder &recorder) { funcs.draw(bank, recorder.access()); }

    ToolEvent eventAtPixel(double px, double py, int dx = 0, int dy = 0, int view = 0) {
        ToolEvent e{};
        e.view = view;
        e.dx = dx;
        e.dy = dy;
        viewports().unproject(view, px, py, 0.0, e.pos);
        return e;
    }

    plinq::SliderBank *bank = nullptr;
    GizmoFuncs funcs{};
    HostItem object = nullptr;
};

}  // namespace gizmo_test

#endif
