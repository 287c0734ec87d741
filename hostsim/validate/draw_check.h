// One draw of a bank, judged: the module may allocate nothing during it
// (counted by the allocation interception), every recorded call must be
// valid for the host (the recorder notes misuse) and every coordinate,
// texture coordinate and colour must be a finite number.
#ifndef HOSTSIM_VALIDATE_DRAW_CHECK_H
#define HOSTSIM_VALIDATE_DRAW_CHECK_H

#include <string>

namespace hostsim {
namespace validate {

class CheckContext;
class ModuleHost;

// Draws `bank` over viewport `view` through its gizmo. False with a finding
// naming `what` when the draw is not right.
bool drawAndJudge(CheckContext &ctx, ModuleHost &mh, void *bank, int view, const std::string &what);

}  // namespace validate
}  // namespace hostsim

#endif
