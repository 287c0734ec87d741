#include "hostsim/world/transforms.h"

#include <stdint.h>
#include <string.h>

#include <cmath>

#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

// The nine channels a transform reads, in the order of `values` below.
enum Slot { POS_X, POS_Y, POS_Z, ROT_H, ROT_P, ROT_B, SCALE_X, SCALE_Y, SCALE_Z, SLOTS };

// "Position.X" -> POS_X, ...; -1 for any other name. The prefix is matched
// once, then the one letter after the dot.
int slotOf(const char *name) {
    if (!name) return -1;
    const char *rest = nullptr;
    int first = 0;
    if (strncmp(name, "Position.", 9) == 0) {
        rest = name + 9;
        first = POS_X;
    } else if (strncmp(name, "Rotation.", 9) == 0) {
        rest = name + 9;
        first = ROT_H;
    } else if (strncmp(name, "Scale.", 6) == 0) {
        rest = name + 6;
        first = SCALE_X;
    } else {
        return -1;
    }
    if (!rest[0] || rest[1]) return -1;
    const char *letters = first == ROT_H ? "HPB" : "XYZ";
    const char *at = strchr(letters, rest[0]);
    return at ? first + static_cast<int>(at - letters) : -1;
}

size_t indexOf(HostItem item) {
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(item)) - 1;
}

}  // namespace

Transform identityTransform() {
    Transform x{};
    x.m[0][0] = x.m[1][1] = x.m[2][2] = 1.0;
    return x;
}

void rotationFromHpb(double h, double p, double b, double m[3][3]) {
    const double ch = std::cos(h), sh = std::sin(h);
    const double cp = std::cos(p), sp = std::sin(p);
    const double cb = std::cos(b), sb = std::sin(b);
    // Ry(h) * Rx(p), then times Rz(b).
    const double yx[3][3] = {{ch, sh * sp, sh * cp}, {0, cp, -sp}, {-sh, ch * sp, ch * cp}};
    for (int r = 0; r < 3; ++r) {
        m[r][0] = yx[r][0] * cb + yx[r][1] * sb;
        m[r][1] = -yx[r][0] * sb + yx[r][1] * cb;
        m[r][2] = yx[r][2];
    }
}

Transform composeTransforms(const Transform &parent, const Transform &local) {
    Transform out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = parent.m[r][0] * local.m[0][c] + parent.m[r][1] * local.m[1][c] +
                          parent.m[r][2] * local.m[2][c];
        out.t[r] = parent.m[r][0] * local.t[0] + parent.m[r][1] * local.t[1] +
                   parent.m[r][2] * local.t[2] + parent.t[r];
    }
    return out;
}

void transformDirection(const Transform &x, const double in[3], double out[3]) {
    const double v[3] = {in[0], in[1], in[2]};
    for (int r = 0; r < 3; ++r) out[r] = x.m[r][0] * v[0] + x.m[r][1] * v[1] + x.m[r][2] * v[2];
}

Transform localTransform(const Scene &scene, HostItem item, double time) {
    double values[SLOTS] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    bool found[SLOTS] = {};
    // One walk over the item's channels finds all nine; the first of two
    // same-named channels counts.
    const HostChanGroup group = scene.itemChanGroup(item);
    for (HostChannel c = group ? scene.nextChannel(group, nullptr) : nullptr; c;
         c = scene.nextChannel(group, c)) {
        const int slot = slotOf(scene.channelName(c));
        if (slot < 0 || found[slot]) continue;
        found[slot] = true;
        const HostEnvelope env = scene.channelEnvelope(c);
        // An envelope without keys evaluates to 0: a scale of 0 would
        // flatten the item, so an unkeyed Scale keeps the default.
        if (!env || (slot >= SCALE_X && !scene.nextKey(env, nullptr))) continue;
        const double v = scene.evaluate(env, time);
        if (std::isfinite(v)) values[slot] = v;
    }
    Transform x;
    rotationFromHpb(values[ROT_H], values[ROT_P], values[ROT_B], x.m);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) x.m[r][c] *= values[SCALE_X + c];
        x.t[r] = values[POS_X + r];
    }
    return x;
}

void WorldPose::compute(const Scene &scene, double time) {
    const size_t n = static_cast<size_t>(scene.itemCount());
    world_.resize(n);
    parent_.assign(n, NONE);
    // 0: not yet computed, 1: on the chain being walked, 2: computed.
    state_.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (state_[i] == 2) continue;
        // Up the chain to a computed item, a root, or an item already on
        // the chain (a chain that goes round); then down, each item built
        // on the one above it.
        chain_.clear();
        size_t at = i;
        while (at != NONE && state_[at] == 0) {
            state_[at] = 1;
            chain_.push_back(at);
            const HostItem parent = scene.itemParent(scene.itemById(static_cast<uint32_t>(at + 1)));
            // A live item's parent is a live item: its id is at most n.
            at = parent ? indexOf(parent) : NONE;
        }
        size_t above = at != NONE && state_[at] == 2 ? at : NONE;
        for (size_t k = chain_.size(); k-- > 0;) {
            const size_t item = chain_[k];
            const Transform local =
                localTransform(scene, scene.itemById(static_cast<uint32_t>(item + 1)), time);
            world_[item] = above == NONE ? local : composeTransforms(world_[above], local);
            parent_[item] = above;
            state_[item] = 2;
            above = item;
        }
    }
}

const Transform *WorldPose::find(HostItem item) const {
    const size_t i = indexOf(item);
    return item && i < world_.size() ? &world_[i] : nullptr;
}

HostItem WorldPose::parentUsed(HostItem item) const {
    const size_t i = indexOf(item);
    if (!item || i >= parent_.size() || parent_[i] == NONE) return nullptr;
    return this->item(parent_[i]);
}

HostItem WorldPose::item(size_t index) const {
    return reinterpret_cast<HostItem>(static_cast<uintptr_t>(index + 1));
}

Transform worldTransform(const Scene &scene, HostItem item, double time) {
    WorldPose pose;
    pose.compute(scene, time);
    const Transform *x = pose.find(item);
    return x ? *x : identityTransform();
}

}  // namespace hostsim
