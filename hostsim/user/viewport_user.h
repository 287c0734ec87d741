// A module session's banks in its viewports, as a user meets them: banks
// made from records with their gizmo, placed where they can be seen, and
// the viewport drawn, rendered and driven with the pointer. The session
// (session/module_session.h) owns the module, the banks and their gizmos;
// this keeps what was last drawn. The render and drag verbs, the window and
// the gizmo tests through the module file use it.
#ifndef HOSTSIM_VIEWPORT_USER_H
#define HOSTSIM_VIEWPORT_USER_H

#include <string>
#include <vector>

#include "host/gizmo.h"
#include "hostsim/files/instance_record.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/picture/draw_recorder.h"
#include "hostsim/picture/rasterizer.h"
#include "hostsim/services/viewports.h"
#include "hostsim/session/module_session.h"
#include "hostsim/user/pointer_driver.h"
#include "hostsim/world/transforms.h"

namespace hostsim {

class ViewportUser {
public:
    // The module session must outlive this.
    explicit ViewportUser(ModuleSession &session);
    ViewportUser(const ViewportUser &) = delete;
    ViewportUser &operator=(const ViewportUser &) = delete;

    // A bank made with `create` and filled by `load` from `record`, with
    // the gizmo activated on it; null (with `error`) when that fails.
    void *addBank(const InstanceRecord &record, std::string *error);
    // Ends the gizmo on `bank` (its `done`) and destroys the instance.
    // False for a bank the session does not hold.
    bool removeBank(void *bank);
    // Where a new bank goes in viewport `view`: the first place, row by
    // row on a 16-pixel grid, where it lies inside the viewport and at least
    // PLACE_GAP pixels from every other bank as last drawn, so it is seen;
    // in a full viewport a cascade down and right from the corner. The host
    // carries it there as a person would: a press on its title strip and
    // one motion.
    void placeBank(void *bank, int view);
    static constexpr double PLACE_GAP = 8;
    // Activates the gizmo on every live instance that has none yet (e.g.
    // those a scene file's loading made).
    bool activateGizmos(std::string *error);

    // The face rig and its bank (demo_scene.h) in the host's empty scene.
    bool loadDemo(std::string *error);

    // Opens `module` in the session, makes viewport 0 `width` x `height`
    // and loads `scene` with the gizmo on every bank: a scene file (either
    // encoding, told in *encoding), "demo" for the face rig with its bank,
    // or "" for an empty scene. Viewport 0, a front view, is then framed on
    // the scene (frameView). False with `error`; a load the module refuses
    // names the file.
    bool open(const std::string &module, const std::string &scene, int width, int height,
              std::string *error, SceneEncoding *encoding = nullptr);

    ModuleSession &session() const { return session_; }

    // The banks with their gizmo, in creation order.
    const std::vector<void *> &banks() const { return session_.gizmoBanks(); }
    // The bank's gizmo as the host calls it (the session's proxy), or null.
    GizmoProxy *gizmo(void *bank) const { return session_.activeGizmo(bank); }

    // Frames viewport `view` on the scene at its current time
    // (picture/scene_framing.h); with `kind`, makes it that view first.
    // False for an unknown viewport or a scene without items (the view's
    // kind is set all the same). The banks stay where they are: they are
    // drawn in viewport pixels.
    bool frameView(int view);
    bool frameView(int view, ViewKind kind);

    // Draws every bank over viewport `view` into `recorder` (cleared
    // first), in creation order, and notes what each drew.
    void drawAll(DrawRecorder &recorder);
    // The viewport as a person sees it, into `image` (the viewport's size):
    // the background, the scene layer (picture/scene_layer.h), then
    // drawAll's calls over it.
    void paint(int view, DrawRecorder &recorder, Image &image);
    // paint into a new picture.
    Image render(int view);

    // The bank a press at pixel (px, py) of the last drawAll goes to: the
    // last drawn whose drawing covers the pixel; null when none does (a
    // press on the bare viewport reaches no bank).
    void *bankAt(double px, double py) const;
    // The box the last drawAll's drawing of `bank` covers, x0, y0, x1, y1 in
    // viewport pixels; false when it drew nothing.
    bool extent(void *bank, double box[4]) const;
    // Limits `pointer`'s handles to what is drawn of `bank` (see setReach).
    void reachOf(void *bank, PointerDriver &pointer) const;

    // A pointer drag on the bank under `from`, with a redraw of `view`
    // into `recorder` after every step. No bank under the press: nothing
    // done, and the report says `reached` false.
    DragReport drag(int view, int fromX, int fromY, int toX, int toY, int steps,
                    DrawRecorder &recorder, void **bank = nullptr);

private:
    struct Extent {
        void *bank;
        double x0, y0, x1, y1;
        bool drew;
    };
    ModuleSession &session_;
    Host &host_;
    std::vector<Extent> extents_;
    // Kept between paints, so that a window painting every frame reuses them.
    WorldPose pose_;
    std::vector<DrawCall> layer_;
};

}  // namespace hostsim

#endif
