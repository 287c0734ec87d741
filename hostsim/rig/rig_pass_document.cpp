// Passes 7 and 8 of the rig import (rig_passes.h): the scene's frame range,
// and the document itself, checked item by item and channel by channel as
// a scene file is, with the key limit.
#include <stdint.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hostsim/files/scene_file_check.h"
#include "hostsim/rig/rig_passes.h"

namespace hostsim {
namespace rig {

namespace {

constexpr const char *STANDARD_NAME[STANDARD_COUNT] = {"Position.X", "Position.Y", "Position.Z",
                                                       "Rotation.H", "Rotation.P", "Rotation.B",
                                                       "Scale.X",    "Scale.Y",    "Scale.Z"};
constexpr int STANDARD_TYPE[STANDARD_COUNT] = {CHANNEL_TYPE_DISTANCE,
                                               CHANNEL_TYPE_DISTANCE,
                                               CHANNEL_TYPE_DISTANCE,
                                               LWET_ANGLE,
                                               LWET_ANGLE,
                                               LWET_ANGLE,
                                               CHANNEL_TYPE_NUMBER,
                                               CHANNEL_TYPE_NUMBER,
                                               CHANNEL_TYPE_NUMBER};

// A 4x4 matrix of Assimp's as T * R * S in the host's space.
struct Trs {
    double pos[3] = {0, 0, 0};
    Hpb rot;
    double scale[3] = {1, 1, 1};
};

// T * R * S of `m` in the host's space.
Trs hostTrs(const aiMatrix4x4 &m) {
    aiVector3D scale, pos;
    aiQuaternion q;
    m.Decompose(scale, q, pos);
    Trs t;
    t.pos[0] = pos.x;
    t.pos[1] = pos.y;
    t.pos[2] = -pos.z;
    double r[3][3];
    matrixFromQuaternion(mirrorZ(Quaternion{q.w, q.x, q.y, q.z}), r);
    t.rot = hpbFromMatrix(r);
    t.scale[0] = scale.x;
    t.scale[1] = scale.y;
    t.scale[2] = scale.z;
    return t;
}

// Sorts a track by time and merges keys closer than the host's tolerance
// (the later one wins, as a key set twice does). Returns keys merged.
size_t settle(Track &track) {
    std::vector<KeyValue> &k = track.keys;
    std::stable_sort(k.begin(), k.end(),
                     [](const KeyValue &a, const KeyValue &b) { return a.time < b.time; });
    size_t out = 0;
    for (size_t i = 0; i < k.size(); ++i) {
        if (out > 0 && !(k[i].time - k[out - 1].time > Scene::KEY_TIME_TOLERANCE)) {
            k[out - 1].value = k[i].value;
            continue;
        }
        k[out++] = k[i];
    }
    const size_t merged = k.size() - out;
    k.resize(out);
    return merged;
}

// The document as it is made. `bad_` holds the checker's first complaint;
// once it has one, nothing more is added.
class DocumentMaker {
public:
    explicit DocumentMaker(RigBuild &b) : b_(b), checker_(&doc_) {}

    bool make(SceneDocument *out, std::string *error) {
        bad_ = checker_.setFramesPerSecond(b_.fps);
        if (b_.anim && bad_.empty()) bad_ = checker_.setRange(b_.start, b_.end);
        if (bad_.empty()) bad_ = checker_.setTime(b_.startTime);
        for (const Made &m : b_.made)
            if (bad_.empty()) bad_ = checker_.addItem(m.item);
        morphGroups();
        if (!channels(error)) return false;
        size_t badItem = 0;
        if (bad_.empty()) bad_ = checker_.finish(&badItem);
        if (!bad_.empty()) {
            *error = "the rig makes no scene: expected " + bad_;
            return false;
        }
        if (merged_)
            b_.note(std::to_string(merged_) + " key(s) closer than " +
                    std::to_string(Scene::KEY_TIME_TOLERANCE) +
                    " s to the one before merged into it");
        b_.report->keys = keys_;
        *out = std::move(doc_);
        return true;
    }

private:
    // One group for each object with morph targets, numbered after every
    // item's group.
    void morphGroups() {
        uint32_t nextGroup = static_cast<uint32_t>(b_.made.size()) + 1;
        morphGroup_.assign(b_.made.size(), 0);
        for (size_t i = 0; i < b_.made.size() && bad_.empty(); ++i) {
            if (b_.made[i].targetNames.empty()) continue;
            SceneGroup g;
            g.id = morphGroup_[i] = nextGroup++;
            g.name.text = Scene::MORPH_GROUP_NAME;
            g.parent = b_.made[i].item.group;
            bad_ = checker_.addGroup(g);
        }
    }

    // The channels in the order the host walks its group tree (a scene
    // saved after a load lists them so, and a file in that order loads and
    // saves to the same bytes): an item's group under the outermost group,
    // then the groups inside it in the order they were made, its bones' in
    // id order and then its morph group, made after every item.
    bool channels(std::string *error) {
        std::vector<std::vector<size_t>> bonesOf(b_.made.size());
        for (size_t i = 0; i < b_.made.size(); ++i)
            if (b_.made[i].item.type == ITEM_BONE) bonesOf[b_.made[i].item.object - 1].push_back(i);
        for (size_t i = 0; i < b_.made.size() && bad_.empty(); ++i) {
            if (b_.made[i].item.type == ITEM_BONE) continue;
            if (!standardChannels(b_.made[i], error)) return false;
            for (size_t bone : bonesOf[i])
                if (!standardChannels(b_.made[bone], error)) return false;
            if (!morphChannels(i, error)) return false;
        }
        return true;
    }

    bool standardChannels(Made &m, std::string *error) {
        const Trs rest = hostTrs(m.pre * m.node->mTransformation);
        const double restValue[STANDARD_COUNT] = {rest.pos[0],   rest.pos[1],   rest.pos[2],
                                                  rest.rot.h,    rest.rot.p,    rest.rot.b,
                                                  rest.scale[0], rest.scale[1], rest.scale[2]};
        for (int c = 0; c < STANDARD_COUNT; ++c)
            if (!addTrack(STANDARD_NAME[c], m.item.group, STANDARD_TYPE[c], m.tracks[c],
                          restValue[c], error))
                return false;
        return true;
    }

    bool morphChannels(size_t i, std::string *error) {
        Made &m = b_.made[i];
        if (!morphGroup_[i]) return true;
        const aiMesh *mesh = meshWithTargets(b_.s, *m.node);
        for (size_t t = 0; t < m.targetNames.size(); ++t) {
            const aiAnimMesh *target =
                mesh && t < mesh->mNumAnimMeshes ? mesh->mAnimMeshes[t] : nullptr;
            const double rest = target && std::isfinite(target->mWeight) ? target->mWeight : 0.0;
            if (!addTrack(m.targetNames[t], morphGroup_[i], LWET_PERCENT, m.targetTracks[t], rest,
                          error))
                return false;
        }
        return true;
    }

    // One channel: its keys settled, or its rest value as its one key when
    // the file gives it none; the key limit over all channels so far.
    bool addTrack(const std::string &name, uint32_t group, int type, Track &track, double rest,
                  std::string *error) {
        if (track.keys.empty()) track.keys.push_back({b_.startTime, rest});
        merged_ += settle(track);
        keys_ += track.keys.size();
        if (keys_ > b_.options.maxKeys) {
            *error = "the rig has more than " + std::to_string(b_.options.maxKeys) +
                     " keys, the most the host holds";
            return false;
        }
        SceneChannel c;
        c.name.text = name;
        c.group = group;
        c.type = type;
        c.keys = std::move(track.keys);
        bad_ = checker_.addChannel(c);
        if (!bad_.empty()) *error = "the rig makes no scene: expected " + bad_;
        return bad_.empty();
    }

    RigBuild &b_;
    SceneDocument doc_;
    SceneChecker checker_;
    std::string bad_;
    std::vector<uint32_t> morphGroup_;  // each item's morph group, 0: none
    size_t merged_ = 0;                 // keys merged into the one before
    size_t keys_ = 0;                   // keys of the channels added so far
};

}  // namespace

// From the animation's start (0, or an earlier key) to its duration (or a
// later key), in whole frames; a rig without animation keeps the scene's
// own range and starts at frame 0.
bool chooseFrameRange(RigBuild &b, std::string *error) {
    if (b.anim) {
        const double duration = std::isfinite(b.anim->mDuration) ? b.seconds(b.anim->mDuration) : 0;
        const double first = b.anyKey ? std::min(0.0, b.firstKey) : 0.0;
        const double last = std::max(duration, b.anyKey ? b.lastKey : 0.0);
        b.start = std::floor(first * b.fps + 1e-6);
        b.end = std::ceil(last * b.fps - 1e-6);
        if (b.end < b.start) b.end = b.start;
        if (std::fabs(b.start) > MAX_SCENE_FRAME || std::fabs(b.end) > MAX_SCENE_FRAME) {
            *error = "the animation runs past frame " + std::to_string(MAX_SCENE_FRAME) +
                     ", the last the host holds";
            return false;
        }
    }
    b.startTime = b.start / b.fps;
    return true;
}

bool makeDocument(RigBuild &b, SceneDocument *out, std::string *error) {
    return DocumentMaker(b).make(out, error);
}

}  // namespace rig
}  // namespace hostsim
