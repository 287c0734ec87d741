// The bank's viewport gizmo: geometry and handles, drawing, interaction.
#ifndef PLINQ_GIZMO_BANK_GIZMO_H
#define PLINQ_GIZMO_BANK_GIZMO_H

#include "bank/slider_bank.h"
#include "host/gizmo.h"

namespace plinq {

// Stores the gizmo operations in the host's table (members done .. up).
void fillGizmoFuncs(GizmoFuncs *funcs);

}  // namespace plinq

#endif
