/*
 * Opens a module, activates its master handler, then creates banks and drives their gizmos: draws
 * them, renders a view, drags with the pointer. openModule comes first, since addBank and
 * activateGizmos refuse to run without a module. banks_ and gizmos_ run in parallel, index for
 * index. drawAll rebuilds extents_ in that same order, and bankAt reads them to find the bank
 * under a pixel, so a hit test answers for the last drawing.
 */
#include "hostsim/user/gizmo_session.h"

#include <algorithm>

#include "hostsim/host/host.h"
#include "hostsim/host/module_loader.h"
#include "hostsim/services/viewports.h"
#include "hostsim/user/demo_scene.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {

// handler_ points at this object's own inst_ and item_ tables, so its pointers hold only while the
// session stays at its address.
GizmoSession::GizmoSession(Host &host) : host_(host) {
    handler_.inst = &inst_;
    handler_.item = &item_;
}

GizmoSession::~GizmoSession() {
    // The instances' functions live in the module: destroy them before it closes.
    host_.instances().destroyAll();
    module_.reset();
}

bool GizmoSession::openModule(const std::string &path, std::string *error) {
    std::string why;
    module_ = LoadedModule::open(path, why);
    if (!module_) {
        if (error) *error = why;
        return false;
    }
    const int result =
        module_->activate(MASTER_HANDLER_CLASS, MASTER_HANDLER_VERSION, &handler_, &why);
    if (result != AFUNC_OK) {
        if (error)
            *error =
                "MasterHandler activation: " + (why.empty() ? activationResultName(result) : why);
        return false;
    }
    host_.instances().setHandler(handler_);
    return true;
}

// Null means the bank has no table yet: activateGizmos takes that as work to do, drag as nothing
// to press.
const GizmoFuncs *GizmoSession::gizmo(void *bank) const {
    for (size_t i = 0; i < banks_.size(); ++i)
        if (banks_[i] == bank) return gizmos_[i].get();
    return nullptr;
}

bool GizmoSession::activateGizmos(std::string *error) {
    if (!module_) {
        if (error) *error = "no module";
        return false;
    }
    for (void *inst : host_.instances().live()) {
        if (gizmo(inst)) continue;
        // Value-initialised, so that members the module does not fill can be found below. On the
        // heap, because the table's address must not change when gizmos_ grows.
        std::unique_ptr<GizmoFuncs> funcs(new GizmoFuncs{});
        GizmoRecord record{inst, funcs.get()};
        std::string why;
        const int result = module_->activate(MASTER_GIZMO_CLASS, 1, &record, &why);
        if (result != AFUNC_OK) {
            if (error)
                *error =
                    "MasterGizmo activation: " + (why.empty() ? activationResultName(result) : why);
            return false;
        }
        // A missing member is reported but does not fail the activation, which is why drawAll
        // tests draw before calling it.
        for (const std::string &m : missingGizmoMembers(*funcs))
            host_.misuse("MasterGizmo activation left " + m + " empty");
        banks_.push_back(inst);
        gizmos_.push_back(std::move(funcs));
    }
    return true;
}

void *GizmoSession::addBank(const InstanceRecord &record, std::string *error) {
    if (!module_) {
        if (error) *error = "no module";
        return nullptr;
    }
    std::string why;
    void *bank = host_.instances().create(&why);
    if (!bank) {
        if (error) *error = "create: " + why;
        return nullptr;
    }
    const InstanceFuncs &funcs = host_.instances().funcs();
    if (funcs.load) {
        RecordReader reader(record);
        // load answers null on success and a text on failure. The instance is destroyed before it
        // gets into banks_, so no entry there points to it.
        if (const char *text = funcs.load(bank, reader.state())) {
            if (error) *error = std::string("load: ") + text;
            host_.instances().destroy(bank);
            return nullptr;
        }
    }
    if (!activateGizmos(error)) return nullptr;
    return bank;
}

bool GizmoSession::loadDemo(std::string *error) {
    buildFaceRig(host_.scene());
    if (!addBank(bankRecord(faceRigBank()), error)) return false;
    // As after a scene load: the bank binds and reads its values.
    host_.scene().notifyItemsChanged();
    return true;
}

void GizmoSession::drawAll(DrawRecorder &recorder) {
    recorder.clear();
    extents_.clear();
    for (size_t i = 0; i < banks_.size(); ++i) {
        // Calls from this index on belong to bank i: with 5 calls recorded and 3 added, k runs
        // from 5 to 7.
        const size_t first = recorder.calls().size();
        if (gizmos_[i]->draw) gizmos_[i]->draw(banks_[i], recorder.access());
        // The box starts inside out, so the first quad corner replaces all four bounds. A bank
        // without quads keeps drew false and cannot be hit.
        Extent e{banks_[i], 1e300, 1e300, -1e300, -1e300, false};
        for (size_t k = first; k < recorder.calls().size(); ++k) {
            const DrawCall &c = recorder.calls()[k];
            if (c.kind != DrawKind::Quad) continue;
            for (int p = 0; p < 4; ++p) {
                e.x0 = std::min(e.x0, c.pos[p][0]);
                e.y0 = std::min(e.y0, c.pos[p][1]);
                e.x1 = std::max(e.x1, c.pos[p][0]);
                e.y1 = std::max(e.y1, c.pos[p][1]);
            }
            e.drew = true;
        }
        extents_.push_back(e);
    }
}

Image GizmoSession::render(int view) {
    DrawRecorder recorder(view);
    drawAll(recorder);
    const Viewport *vp = host_.viewports().find(view);
    Image image(vp ? vp->width : 0, vp ? vp->height : 0, VIEWPORT_BACKGROUND);
    rasterize(recorder.calls(), image);
    return image;
}

// Searched from the last drawn bank back, so where boxes overlap the later one wins. The right and
// bottom edges are outside: a box from 10 to 30 holds 10 but not 30. A miss falls back to the
// first bank, which still gets the press.
void *GizmoSession::bankAt(double px, double py) const {
    for (auto it = extents_.rbegin(); it != extents_.rend(); ++it)
        if (it->drew && px >= it->x0 && px < it->x1 && py >= it->y0 && py < it->y1) return it->bank;
    return banks_.empty() ? nullptr : banks_.front();
}

DragReport GizmoSession::drag(int view, int fromX, int fromY, int toX, int toY, int steps,
                              DrawRecorder &recorder, void **bankOut) {
    recorder.setView(view);
    drawAll(recorder);  // what the user sees when pressing
    void *bank = bankAt(fromX, fromY);
    if (bankOut) *bankOut = bank;
    const GizmoFuncs *funcs = gizmo(bank);
    if (!funcs) return DragReport{};
    // Each redraw refills the caller's recorder and extents_, but the bank was chosen before and
    // stays the same for the whole drag.
    PointerDriver pointer(*funcs, bank, view, [this, &recorder] { drawAll(recorder); });
    return pointer.drag(fromX, fromY, toX, toY, steps);
}

}  // namespace hostsim
