// How closely a module session watches the module, as a validating host
// does: Plain passes every call through and answers what failed; Strict
// also fails a call for the misuse it caused (module_session.h and
// gizmo_proxy.h say what each of them holds against which call).
#ifndef HOSTSIM_SESSION_CHECKING_H
#define HOSTSIM_SESSION_CHECKING_H

namespace hostsim {

enum class Checking {
    Plain,   // calls pass through; a failure is what the call answered
    Strict,  // also misuse, empty members and bad reads fail the call
};

}  // namespace hostsim

#endif
