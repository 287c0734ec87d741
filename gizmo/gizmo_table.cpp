// The gizmo's function table, filled by the "MasterGizmo" activation.
#include "gizmo/bank_gizmo.h"

namespace plinq {

namespace {
SliderBank *asBank(void *inst) {
    return static_cast<SliderBank *>(inst);
}
}  // namespace

void fillGizmoFuncs(GizmoFuncs *funcs) {
    if (!funcs) return;
    // Members after up belong to the host and stay as it set them.
    funcs->done = [](void *) {};
    funcs->draw = [](void *inst, CustomObjAccess *access) { gizmoDraw(asBank(inst), access); };
    funcs->help = [](void *, ToolEvent *) { return GIZMO_HELP; };
    funcs->dirty = [](void *inst) { return gizmoDirty(asBank(inst)); };
    funcs->count = [](void *inst, ToolEvent *) { return gizmoCount(asBank(inst)); };
    funcs->handle = [](void *inst, ToolEvent *event, int index, double pos[3]) {
        return gizmoHandle(asBank(inst), event, index, pos);
    };
    funcs->start = [](void *inst, ToolEvent *) { return gizmoStart(asBank(inst)); };
    funcs->adjust = [](void *inst, ToolEvent *event, int index) {
        return gizmoAdjust(asBank(inst), event, index);
    };
    funcs->down = [](void *inst, ToolEvent *event) { return gizmoDown(asBank(inst), event); };
    funcs->move = [](void *inst, ToolEvent *event) { gizmoMove(asBank(inst), event); };
    funcs->up = [](void *inst, ToolEvent *) { gizmoUp(asBank(inst)); };
}

}  // namespace plinq
