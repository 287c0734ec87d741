// The interaction check's verdicts: each gizmo call against the host's
// watch (no allocation, no misuse), each handle step against the model's
// prediction (keys, commands, the graph editor, the clock), and after
// every step the bank's place, width and handle count as its handles show
// them (check_interaction.cpp). Each returns false with the finding, named
// after where the check is.
#ifndef HOSTSIM_VALIDATE_CHECK_INTERACTION_JUDGE_H
#define HOSTSIM_VALIDATE_CHECK_INTERACTION_JUDGE_H

#include <stddef.h>

#include <string>
#include <vector>

#include "hostsim/session/gizmo_proxy.h"
#include "hostsim/validate/check.h"
#include "hostsim/validate/check_interaction_driver.h"
#include "hostsim/validate/check_interaction_model.h"
#include "hostsim/validate/module_host.h"

namespace hostsim {
namespace validate {

// A double with all its digits ("%.17g").
std::string preciseText(double v);
// Two doubles the same up to the rounding of a different but equivalent
// order of operations.
bool nearlyEqual(double a, double b);
// "" when the keys are as expected, else what differs.
std::string keyDifference(const std::vector<KeyValue> &expected, const std::vector<KeyValue> &got);

class InteractionJudge {
public:
    // `where` names the session and press under way in every finding.
    InteractionJudge(CheckContext &ctx, ModuleHost &mh, InteractionDriver &driver,
                     const BankModel &model, const std::string &where)
        : ctx_(ctx), mh_(mh), driver_(driver), m_(model), where_(where) {}

    // The bank the presses go to.
    void setBank(void *bank, GizmoProxy *gizmo) {
        bank_ = bank;
        gizmo_ = gizmo;
    }

    // A gizmo call allocated nothing and misused nothing.
    bool call(const std::string &what, long callsBefore);
    // What the handle step `what` did, against `expected`; `commandsBefore`
    // and `editsBefore` are the sizes of the scene's logs before it.
    bool step(const std::string &what, const StepPrediction &expected, size_t commandsBefore,
              size_t editsBefore);
    // The bank's place and width as its handles show them, and the handle
    // count, against the model.
    bool positions(const std::string &when);
    // What the bank saves agrees with the model's collapse state and width.
    bool saved();

private:
    bool keys(const std::string &what, const StepPrediction &expected);
    bool commands(const std::string &what, const StepPrediction &expected, size_t commandsBefore);
    bool graphEditor(const std::string &what, const StepPrediction &expected, size_t editsBefore);
    // The pixel position of handle `h`, through the host's viewport.
    bool handlePixel(int h, double *px, double *py);

    CheckContext &ctx_;
    ModuleHost &mh_;
    InteractionDriver &driver_;
    const BankModel &m_;
    const std::string &where_;
    void *bank_ = nullptr;
    GizmoProxy *gizmo_ = nullptr;
};

}  // namespace validate
}  // namespace hostsim

#endif
