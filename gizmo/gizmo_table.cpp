// PLACEHOLDER: replaced by the gizmo implementation.
#include "gizmo/bank_gizmo.h"
namespace plinq {
void fillGizmoFuncs(GizmoFuncs *) {}
}  // namespace plinq
