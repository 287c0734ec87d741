// Passes 4 to 6 of the rig import (rig_passes.h): the chosen animation's
// keys on the items' standard channels and on their morph targets, and the
// span the keys cover. Keys with a time or a value that is not finite are
// left out; a channel left without keys takes its rest value when the
// document is made (makeDocument).
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "hostsim/rig/rig_passes.h"

namespace hostsim {
namespace rig {

namespace {

bool finiteKey(double t, double v) {
    return std::isfinite(t) && std::isfinite(v);
}

// One animation channel's keys on the item it animates. A key replaces the
// node's own transform; what was folded in above it (pivot helpers, the
// file's unit) still applies.
class NodeKeys {
public:
    NodeKeys(const RigBuild &b, const aiNodeAnim &ch, Made &m)
        : b_(b), ch_(ch), m_(m), plainPre_(m.pre.IsIdentity()) {
        aiVector3D prePos;
        m.pre.Decompose(preScale_, preQ_, prePos);
    }

    void take() {
        positions();
        rotations();
        scales();
    }

private:
    void positions() {
        for (unsigned k = 0; k < ch_.mNumPositionKeys; ++k) {
            const aiVectorKey &key = ch_.mPositionKeys[k];
            aiVector3D p = key.mValue;
            if (!plainPre_) p = m_.pre * p;
            const double t = b_.seconds(key.mTime);
            if (!finiteKey(t, p.x) || !finiteKey(t, p.y) || !finiteKey(t, p.z)) continue;
            m_.tracks[PX].keys.push_back({t, p.x});
            m_.tracks[PY].keys.push_back({t, p.y});
            m_.tracks[PZ].keys.push_back({t, -double(p.z)});
        }
    }

    // Each key's angles made continuous with the one before.
    void rotations() {
        Hpb previous;
        bool first = true;
        for (unsigned k = 0; k < ch_.mNumRotationKeys; ++k) {
            const aiQuatKey &key = ch_.mRotationKeys[k];
            aiQuaternion q = key.mValue;
            if (!plainPre_) q = preQ_ * q;
            const double t = b_.seconds(key.mTime);
            if (!finiteKey(t, q.w) || !finiteKey(q.x, q.y) || !std::isfinite(q.z)) continue;
            double r[3][3];
            matrixFromQuaternion(mirrorZ(Quaternion{q.w, q.x, q.y, q.z}), r);
            Hpb hpb = hpbFromMatrix(r);
            if (!first) hpb = unwrapHpb(hpb, previous);
            previous = hpb;
            first = false;
            m_.tracks[RH].keys.push_back({t, hpb.h});
            m_.tracks[RP].keys.push_back({t, hpb.p});
            m_.tracks[RB].keys.push_back({t, hpb.b});
        }
    }

    void scales() {
        for (unsigned k = 0; k < ch_.mNumScalingKeys; ++k) {
            const aiVectorKey &key = ch_.mScalingKeys[k];
            const double t = b_.seconds(key.mTime);
            aiVector3D sc = key.mValue;
            if (!plainPre_)
                sc = aiVector3D(sc.x * preScale_.x, sc.y * preScale_.y, sc.z * preScale_.z);
            if (!finiteKey(t, sc.x) || !finiteKey(t, sc.y) || !finiteKey(t, sc.z)) continue;
            m_.tracks[SX].keys.push_back({t, sc.x});
            m_.tracks[SY].keys.push_back({t, sc.y});
            m_.tracks[SZ].keys.push_back({t, sc.z});
        }
    }

    const RigBuild &b_;
    const aiNodeAnim &ch_;
    Made &m_;
    const bool plainPre_;
    aiVector3D preScale_;
    aiQuaternion preQ_;
};

// One target channel per target of the object's first mesh with targets,
// named after the target or "Target N" (from 1).
void makeTargets(const aiScene &s, Made &m) {
    const aiMesh *withTargets = meshWithTargets(s, *m.node);
    if (!withTargets || m.item.type != ITEM_OBJECT) return;
    for (unsigned t = 0; t < withTargets->mNumAnimMeshes; ++t) {
        const aiAnimMesh *target = withTargets->mAnimMeshes[t];
        std::string name;
        if (target) hostName(target->mName, &name);
        if (name.empty()) name = "Target " + std::to_string(t + 1);
        m.targetNames.push_back(name);
        m.targetTracks.emplace_back();
    }
}

void widenSpan(RigBuild &b, const Track &track) {
    for (const KeyValue &k : track.keys) {
        b.firstKey = b.anyKey ? std::min(b.firstKey, k.time) : k.time;
        b.lastKey = b.anyKey ? std::max(b.lastKey, k.time) : k.time;
        b.anyKey = true;
    }
}

}  // namespace

void takeNodeKeys(RigBuild &b) {
    size_t unused = 0, repeated = 0;
    std::map<std::string, size_t> taken;  // channels of each name taken so far
    for (unsigned c = 0; b.anim && c < b.anim->mNumChannels; ++c) {
        const aiNodeAnim *ch = b.anim->mChannels[c];
        if (!ch) continue;
        const std::string node = ch->mNodeName.C_Str();
        auto found = b.byName.find(node);
        if (found == b.byName.end()) {
            ++unused;
            continue;
        }
        size_t &nth = taken[node];
        if (nth >= found->second.size()) {
            ++repeated;
            continue;
        }
        NodeKeys(b, *ch, b.made[found->second[nth++]]).take();
    }
    if (unused)
        b.note(std::to_string(unused) +
               " animated node(s) of the file are no item; their keys are not taken");
    if (repeated)
        b.note(
            std::to_string(repeated) +
            " channel(s) of the animation name a node more often than the file has it; not taken");
}

// A morph channel on a node that is no item, or on an item without
// targets, is passed over; a weight for a target the mesh has not is left
// out.
void takeMorphKeys(RigBuild &b) {
    for (Made &m : b.made) makeTargets(b.s, m);
    for (unsigned c = 0; b.anim && c < b.anim->mNumMorphMeshChannels; ++c) {
        const aiMeshMorphAnim *ch = b.anim->mMorphMeshChannels[c];
        if (!ch) continue;
        auto found = b.byName.find(ch->mName.C_Str());
        if (found == b.byName.end() || b.made[found->second.front()].targetTracks.empty()) continue;
        Made &m = b.made[found->second.front()];
        for (unsigned k = 0; k < ch->mNumKeys; ++k) {
            const aiMeshMorphKey &key = ch->mKeys[k];
            const double t = b.seconds(key.mTime);
            for (unsigned j = 0; j < key.mNumValuesAndWeights; ++j) {
                const unsigned target = key.mValues[j];
                if (target < m.targetTracks.size() && finiteKey(t, key.mWeights[j]))
                    m.targetTracks[target].keys.push_back({t, key.mWeights[j]});
            }
        }
    }
}

// From the earliest key of any channel to the latest.
void measureKeySpan(RigBuild &b) {
    for (const Made &m : b.made) {
        for (const Track &t : m.tracks) widenSpan(b, t);
        for (const Track &t : m.targetTracks) widenSpan(b, t);
    }
}

}  // namespace rig
}  // namespace hostsim
