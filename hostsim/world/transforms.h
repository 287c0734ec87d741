// Where each item stands at a time: its local transform from its Position,
// Rotation and Scale channels, and its world transform along its parent
// chain (hostsim/README.md, "Transforms").
//
// The world is left-handed: +X right, +Y up, +Z away from the viewer of the
// front view. Vectors are columns; an item's local transform is
//
//   M = T(Position.X, Position.Y, Position.Z) * R * S(Scale.X, Scale.Y, Scale.Z)
//   R = Ry(H) * Rx(P) * Rz(B)     (H, P, B: "Rotation.H/P/B", radians)
//
// and its world transform is its parent's world transform times M. Rig
// import builds H, P and B to the same formula (rotationFromHpb), so a rig
// read in stands as it stood where it was made.
#ifndef HOSTSIM_WORLD_TRANSFORMS_H
#define HOSTSIM_WORLD_TRANSFORMS_H

#include <stddef.h>

#include <vector>

#include "host/host_types.h"

namespace hostsim {

class Scene;

// An affine transform: p' = m * p + t.
struct Transform {
    double m[3][3];  // rotation times scale; m[row][column]
    double t[3];     // translation: where the item's origin lies
};

// The identity: no move, no turn, full size.
Transform identityTransform();

// R = Ry(h) * Rx(p) * Rz(b), with
//   Ry(h) = [[cos h, 0, sin h], [0, 1, 0], [-sin h, 0, cos h]]
//   Rx(p) = [[1, 0, 0], [0, cos p, -sin p], [0, sin p, cos p]]
//   Rz(b) = [[cos b, -sin b, 0], [sin b, cos b, 0], [0, 0, 1]]
// written into m[row][column].
void rotationFromHpb(double h, double p, double b, double m[3][3]);

// parent * local.
Transform composeTransforms(const Transform &parent, const Transform &local);

// out = x.m * in, a direction turned and stretched as the item's axes
// are; `in` and `out` may be the same array.
void transformDirection(const Transform &x, const double in[3], double out[3]);

// The item's local transform at `time`. A missing channel counts 0 (Scale:
// 1); a Scale channel without an envelope or whose envelope has no keys
// counts 1, so an item made with unkeyed standard channels keeps its size;
// a value that is not a finite number counts as the default. Of two
// channels of one name in the item's group the first counts, as a channel
// path finds it.
Transform localTransform(const Scene &scene, HostItem item, double time);

// Every item's world transform at one time, computed in one pass: each
// item's local transform once (9 envelope evaluations, binary searches),
// and each parent's world transform once, shared by its children. Kept
// between passes, so a window that draws every frame allocates nothing
// once the scene's size is reached.
class WorldPose {
public:
    // Computes every item of `scene` at `time`. An item's parent is its
    // parent bone, or its object for a bone at the root of its object, as
    // `Scene::itemParent` answers. A parent chain that goes round (a
    // fixture can make one) is cut where the walk up from an item comes
    // back to an item already on it: that item counts as having no parent.
    void compute(const Scene &scene, double time);

    // The item's world transform as last computed; null for an item that
    // was not in the scene then.
    const Transform *find(HostItem item) const;
    // The parent whose transform the item's was built on (none at a root
    // and where a chain that goes round was cut).
    HostItem parentUsed(HostItem item) const;
    // The items computed, in host order.
    size_t size() const { return world_.size(); }
    HostItem item(size_t index) const;
    const Transform &at(size_t index) const { return world_[index]; }

private:
    std::vector<Transform> world_;  // by item id - 1 (ids are 1, 2, ... in host order)
    std::vector<size_t> parent_;    // index of the parent used, or NONE
    std::vector<unsigned char> state_;
    std::vector<size_t> chain_;
    static constexpr size_t NONE = static_cast<size_t>(-1);
};

// One item's world transform at `time` (one whole pass; for a single
// question, not for a frame).
Transform worldTransform(const Scene &scene, HostItem item, double time);

}  // namespace hostsim

#endif
