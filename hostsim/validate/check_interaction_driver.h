// The interaction check's host side: the seeded scene and banks it presses
// on, the viewport sizes and times, the pixels pressed, the displacements
// and handles chosen, and the events a host makes for them
// (check_interaction.cpp). Every random choice of the check is made here,
// in the order the check asks for them, so a seed gives one run.
#ifndef HOSTSIM_VALIDATE_CHECK_INTERACTION_DRIVER_H
#define HOSTSIM_VALIDATE_CHECK_INTERACTION_DRIVER_H

#include <vector>

#include "host/gizmo.h"
#include "host/host_types.h"
#include "hostsim/module_adapter/bank_record.h"
#include "hostsim/validate/check.h"
#include "hostsim/validate/check_interaction_model.h"
#include "hostsim/validate/module_host.h"

namespace hostsim {
namespace validate {

class InteractionDriver {
public:
    InteractionDriver(CheckContext &ctx, ModuleHost &mh) : ctx_(ctx), mh_(mh) {}

    // The random scene, more keys at times on and off whole frames, and
    // channels without an envelope that a path still finds: the channels
    // banks may bind.
    std::vector<HostChannel> buildScene();
    // A bank of 0 to 8 sliders on `channels` with a random place, width,
    // collapse state, flags and ranges.
    BankRecordDesc randomRecord(const std::vector<HostChannel> &channels);
    // Viewport 0's size for session `s`, in the host and in the model.
    void viewSize(long s, BankModel *m);
    // The width of the widest label, read from the track of an expanded
    // copy of the bank (trackX = x + TRACK_INSET + labelWidth) into the
    // model. False with a finding.
    bool measureLabels(BankRecordDesc desc, BankModel *m);
    // A time change, on a key of a bound slider or between keys.
    void setTime(const BankModel &m);
    // None, small, large and negative.
    int displacement();
    // A pixel on the title strip, on its edge, on a button, on the body or
    // outside the bank.
    void pressPixel(const BankModel &m, double *px, double *py);
    // A handle of a bank of `sliders` sliders, now and then one past the last.
    int chooseHandle(int sliders);
    // The event of a pointer at pixel (px, py) displaced by (dx, dy), in viewport 0.
    ToolEvent event(double px, double py, int dx, int dy);

private:
    Scene &scene() { return mh_.scene(); }

    CheckContext &ctx_;
    ModuleHost &mh_;
};

}  // namespace validate
}  // namespace hostsim

#endif
