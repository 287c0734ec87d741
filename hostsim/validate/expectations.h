// What the checks expect of this project's module beyond what any module of
// the protocol must do: the behaviours its design fixes (texts, which
// services it reports, what it allocates, how it writes an unbound
// slider). Kept in one place so that a change of the module's behaviour is
// one change here; every check that relies on one of these reads it from
// this file. The bank's shape (its slider limit, flag bits, handles and
// layout) is the adapter's, hostsim/module_adapter/bank_shape.h, which the
// checks read as every other part of hostsim does.
#ifndef HOSTSIM_VALIDATE_EXPECTATIONS_H
#define HOSTSIM_VALIDATE_EXPECTATIONS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "host/channel_info.h"
#include "host/envelopes.h"
#include "host/item_info.h"
#include "host/master_handler.h"
#include "host/master_interface.h"
#include "host/messages.h"
#include "host/misc_services.h"
#include "host/panel_services.h"
#include "host/scene_info.h"
#include "host/time_info.h"
#include "host/viewport_info.h"
#include "hostsim/module_adapter/bank_shape.h"

namespace hostsim {
namespace validate {
namespace expect {

// ------------------------------------------------------------ activation

// The interface versions the handler and interface activations accept;
// every other version answers 1 and fills nothing. The gizmo activation
// looks at no version: it always answers 0.
constexpr int HANDLER_VERSION = MASTER_HANDLER_VERSION;
constexpr int INTERFACE_VERSION = MASTER_INTERFACE_VERSION;
constexpr bool GIZMO_IGNORES_VERSION = true;

// The master handler's type and the flags word it answers for every bank
// (bit 2: it wants the scene notification, event 278).
constexpr int HANDLER_TYPE = 0;
constexpr unsigned HANDLER_FLAGS = 2;

// The services the handler activation asks for, in order; `reported`: a
// missing one is shown as the error "Can't get global" / its name,
// otherwise the activation fails without a message.
struct Service {
    const char *name;
    bool reported;
};
inline const std::vector<Service> &handlerServices() {
    static const std::vector<Service> services = {
        {SERVICE_MESSAGES, false},       {SERVICE_TIME_INFO, false},    {SERVICE_ITEM_INFO, false},
        {SERVICE_INSTANCE_UPDATE, true}, {SERVICE_CHANNEL_INFO, true},  {SERVICE_ENVELOPES, false},
        {SERVICE_INTERFACE_INFO, true},  {SERVICE_VIEWPORT_INFO, true}, {SERVICE_PANELS, true},
        {SERVICE_SCENE_INFO, true},
    };
    return services;
}
constexpr const char *MISSING_SERVICE_TEXT = "Can't get global";
// The interface activation asks for the panel services only; without them
// it answers 2 and shows nothing.
constexpr const char *INTERFACE_SERVICE = SERVICE_PANELS;

// ------------------------------------------------------------ lifecycle

// descln: "Slider_" and the bank's whole name.
constexpr const char *DESCRIPTION_PREFIX = "Slider_";
// The error text of a create whose bank cannot be allocated.
constexpr const char *CREATE_FAILED_TEXT = "Tiny Allocation Failed";

// ------------------------------------------------------------ the record

// The record's longest texts, as load takes them, and its most sliders.
constexpr size_t MAX_BANK_NAME = 255;
constexpr size_t MAX_LABEL = 79;
constexpr size_t MAX_PATH_NAME = 300;
using hostsim::MAX_SLIDERS;
constexpr int PATH_SLOTS = 24;

// Names `save` writes for a slider that is not bound: its stored path, so
// that a scene saved while the slider's channel is missing finds it again
// when it comes back. A path that lost a name (`incomplete`: a copy that
// could not be made, a name past the slots, a name the host did not give)
// writes none, and so does one holding an empty name, which would end the
// slider's names early for a reader. Bound sliders write their live
// channel's path, or none when it has an unnamed level or is deeper than
// the slots.
inline std::vector<std::string> savedNamesOfUnbound(const std::vector<std::string> &storedPath,
                                                    bool incomplete) {
    if (incomplete) return {};
    for (const std::string &name : storedPath)
        if (name.empty() || name[0] == '\0') return {};
    return storedPath;
}

// "Quit" (event 1 with that text) withdraws every callback and unbinds
// every slider, keeping its path and owner: a later time change binds
// them again.
constexpr const char *QUIT_COMMAND = "Quit";

// ------------------------------------------------------------ binding

// A path that lost a name (its copy could not be allocated) never binds,
// even when what is left of it happens to name another channel; one whose
// only lost name is the first, given empty, binds once its owner's name
// takes that place (binding_model.cpp). A stored owner that the scene holds
// binds only a channel it holds and is never replaced (path_rules.h); one
// it does not hold at load is dropped, and the slider binds by its path.

// A channel is bound to one slider of a bank at most. Where two want it,
// the one whose stored owner the scene holds and holds the channel binds
// it; sliders that bind by path alone take what is left; lower indexes
// first within each (load and the rebind pass leave the rest unbound).
constexpr bool ONE_SLIDER_PER_CHANNEL = true;

// ------------------------------------------------------------ allocations

// Each stored name `load` keeps is one allocation, in record order; one
// that fails drops that name and leaves the slider's path incomplete (never
// resolved, never written, the slider unbound with its stored owner).
// Between the names `load` and the rebind pass also allocate tables of what
// the scene answered within the call; how many depends on the scene, and
// one that fails changes no result. `copy` allocates one block per stored
// name (a failed one leaves the path incomplete), `create` one block (the
// bank), the rebind pass one per repaired first name besides its tables (a
// failed one leaves the old name for the next pass).
constexpr bool LOAD_ALLOCATES_ONE_BLOCK_PER_NAME = true;
constexpr bool SCENE_TABLES_CHANGE_NO_RESULT = true;

// ----------------------------------------------------------------- panel

// What the options callback answers when the panel is closed without
// confirming (a confirmed close answers no text). Both keep every edit.
constexpr const char *PANEL_CANCEL_TEXT = "Yow!";

}  // namespace expect
}  // namespace validate
}  // namespace hostsim

#endif
