// The rig import through Assimp: the file's node tree, its chosen
// animation and its morph targets made into a scene document. The mapping
// is written down in hostsim/README.md ("Rigs"); this file keeps to it.
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hostsim/core/quote.h"
#include "hostsim/files/scene_file_check.h"
#include "hostsim/rig/rig_convert.h"
#include "hostsim/rig/rig_import.h"

namespace hostsim {

namespace {

// Assimp's FBX reader names the nodes it adds for pivots so.
constexpr const char *FBX_HELPER_MARK = "$AssimpFbx$";
// What a BVH file is told by.
constexpr const char *BVH_FORMAT_MARK = "BVH";
// File rates that make no sense as a scene's frames per second.
constexpr double MIN_FILE_FPS = 1, MAX_FILE_FPS = 1000;

// The reading Assimp is asked for: the node tree as it is in the file, no
// post-processing that moves a node or a key. Not Assimp's validation
// either: it refuses two bones of one name, which real rigs have and the
// host keeps; what this file reads of Assimp's structures it checks itself
// (indices against their counts, null entries, a node met twice).
unsigned readFlags() {
    return 0;
}

void configure(Assimp::Importer &importer) {
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
}

std::string lowerExtension(const std::string &path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    for (char &c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// A name as the host keeps it: up to the first NUL (the host's names are C
// strings) and at most MAX_RIG_NAME_BYTES bytes, cut where a UTF-8
// character begins. True when it was cut.
bool hostName(const aiString &in, std::string *out) {
    std::string s(in.C_Str());
    bool cut = s.size() != in.length;
    if (s.size() > MAX_RIG_NAME_BYTES) {
        size_t keep = MAX_RIG_NAME_BYTES;
        while (keep > 0 && (static_cast<unsigned char>(s[keep]) & 0xC0) == 0x80) --keep;
        s.resize(keep);
        cut = true;
    }
    *out = s;
    return cut;
}

// A 4x4 matrix of Assimp's as T * R * S in the host's space.
struct Trs {
    double pos[3] = {0, 0, 0};
    Hpb rot;
    double scale[3] = {1, 1, 1};
};

// The frame rate an FBX file names (its "FrameRate" time mode), 0 for
// none or a custom one.
double fbxModeRate(int mode) {
    switch (mode) {
        case 1:
            return 120;
        case 2:
            return 100;
        case 3:
            return 60;
        case 4:
            return 50;
        case 5:
            return 48;
        case 6:
            return 30;
        case 7:
            return 30;
        case 8:
            return 30000.0 / 1001;
        case 9:
            return 30000.0 / 1001;
        case 10:
            return 25;
        case 11:
            return 24;
        case 12:
            return 1000;
        case 13:
            return 24000.0 / 1001;
        case 15:
            return 96;
        case 16:
            return 72;
        case 17:
            return 60000.0 / 1001;
        case 18:
            return 120000.0 / 1001;
        default:
            return 0;
    }
}

bool metaNumber(const aiScene &s, const char *key, double *out) {
    if (!s.mMetaData) return false;
    const aiMetadata &m = *s.mMetaData;
    for (unsigned i = 0; i < m.mNumProperties; ++i) {
        if (std::string(m.mKeys[i].C_Str()) != key || !m.mValues[i].mData) continue;
        const aiMetadataEntry &e = m.mValues[i];
        switch (e.mType) {
            case AI_INT32:
                *out = *static_cast<const int32_t *>(e.mData);
                return true;
            case AI_UINT64:
                *out = double(*static_cast<const uint64_t *>(e.mData));
                return true;
            case AI_FLOAT:
                *out = *static_cast<const float *>(e.mData);
                return true;
            case AI_DOUBLE:
                *out = *static_cast<const double *>(e.mData);
                return true;
            default:
                return false;
        }
    }
    return false;
}

std::string metaText(const aiScene &s, const char *key) {
    if (!s.mMetaData) return "";
    const aiMetadata &m = *s.mMetaData;
    for (unsigned i = 0; i < m.mNumProperties; ++i)
        if (std::string(m.mKeys[i].C_Str()) == key && m.mValues[i].mType == AI_AISTRING &&
            m.mValues[i].mData)
            return static_cast<const aiString *>(m.mValues[i].mData)->C_Str();
    return "";
}

// One channel's keys as they are gathered: sorted and merged at the end.
struct Track {
    std::vector<KeyValue> keys;
};

// The nine standard channels of an item in the host's order.
enum Standard { PX, PY, PZ, RH, RP, RB, SX, SY, SZ, STANDARD_COUNT };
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

// An item the import makes, before it goes into the document.
struct Made {
    const aiNode *node = nullptr;
    SceneItem item;
    aiMatrix4x4 pre;  // folded helpers' and the unit's transform before the node's own
    bool topLevel = false;
    Track tracks[STANDARD_COUNT];
    // Morph targets: names and their tracks.
    std::vector<std::string> targetNames;
    std::vector<Track> targetTracks;
};

class RigBuilder {
public:
    RigBuilder(const aiScene &scene, const RigImportOptions &options, RigImportReport *report)
        : s_(scene), options_(options), report_(report) {}

    // The document, or false with `error` (the reason, without the path).
    bool build(SceneDocument *out, std::string *error);

private:
    bool chooseAnimation(std::string *error);
    void chooseRate();
    bool makeItems(std::string *error);
    bool takeKeys();
    bool finish(SceneDocument *out, std::string *error);
    void note(const std::string &line) { report_->notes.push_back(line); }
    double seconds(double ticks) const { return ticks / ticksPerSecond_; }

    const aiScene &s_;
    const RigImportOptions &options_;
    RigImportReport *report_;
    const aiAnimation *anim_ = nullptr;
    double ticksPerSecond_ = DEFAULT_TICKS_PER_SECOND;
    bool ticksGiven_ = false;  // the file says how long a tick is
    double fps_ = DEFAULT_RIG_FPS;
    bool bvh_ = false;
    double unit_ = 1;  // world units per file unit
    std::vector<Made> made_;
    // The items of each node name, in node order: the k-th animation
    // channel of a name animates the k-th node of that name.
    std::map<std::string, std::vector<size_t>> byName_;
    size_t keys_ = 0;
    double firstKey_ = 0, lastKey_ = 0;
    bool anyKey_ = false;
};

bool RigBuilder::chooseAnimation(std::string *error) {
    report_->animations = static_cast<int>(s_.mNumAnimations);
    const std::string &want = options_.animation;
    if (s_.mNumAnimations == 0) {
        if (!want.empty()) {
            *error = "the file has no animation " + quoted(want);
            return false;
        }
        return true;
    }
    int index = -1;
    if (want.empty()) {
        index = 0;
    } else {
        char *end = nullptr;
        const long n = strtol(want.c_str(), &end, 10);
        const bool number = !want.empty() && *end == '\0' && want[0] != '+' && want[0] != '-';
        for (unsigned i = 0; i < s_.mNumAnimations && index < 0; ++i)
            if (s_.mAnimations[i] && want == s_.mAnimations[i]->mName.C_Str())
                index = static_cast<int>(i);
        if (index < 0 && number && n >= 0 && static_cast<unsigned long>(n) < s_.mNumAnimations)
            index = static_cast<int>(n);
        if (index < 0) {
            *error = "no animation " + quoted(want) + " (the file has " +
                     std::to_string(s_.mNumAnimations) + ", numbered from 0)";
            return false;
        }
    }
    anim_ = s_.mAnimations[index];
    report_->animationIndex = index;
    report_->animation = anim_->mName.C_Str();
    ticksGiven_ = std::isfinite(anim_->mTicksPerSecond) && anim_->mTicksPerSecond > 0;
    if (ticksGiven_) ticksPerSecond_ = anim_->mTicksPerSecond;
    return true;
}

void RigBuilder::chooseRate() {
    if (options_.framesPerSecond > 0) {
        fps_ = options_.framesPerSecond;
        return;
    }
    double rate = 0;
    if (bvh_ && ticksGiven_) {
        rate = ticksPerSecond_;  // one tick per frame: 1 / frame time
    } else {
        double mode = 0;
        if (metaNumber(s_, "FrameRate", &mode)) {
            rate = fbxModeRate(static_cast<int>(mode));
            double custom = 0;
            if (rate == 0 && metaNumber(s_, "CustomFrameRate", &custom)) rate = custom;
        }
    }
    if (rate >= MIN_FILE_FPS && rate <= MAX_FILE_FPS) {
        fps_ = rate;
    } else if (rate != 0) {
        note("the file's rate of " + std::to_string(rate) + " frames per second is not used; " +
             "the scene runs at " + std::to_string(int(DEFAULT_RIG_FPS)));
    }
}

bool RigBuilder::makeItems(std::string *error) {
    std::set<std::string> joints, lights, cameras;
    for (unsigned m = 0; m < s_.mNumMeshes; ++m) {
        const aiMesh *mesh = s_.mMeshes[m];
        for (unsigned b = 0; mesh && b < mesh->mNumBones; ++b)
            if (mesh->mBones[b]) joints.insert(mesh->mBones[b]->mName.C_Str());
    }
    for (unsigned i = 0; i < s_.mNumLights; ++i)
        if (s_.mLights[i]) lights.insert(s_.mLights[i]->mName.C_Str());
    for (unsigned i = 0; i < s_.mNumCameras; ++i)
        if (s_.mCameras[i]) cameras.insert(s_.mCameras[i]->mName.C_Str());

    // Depth first, parents before children, children in file order; an
    // explicit stack, so a deep chain cannot overrun the program's.
    struct Visit {
        const aiNode *node;
        uint32_t parentItem;  // 0: none
        uint32_t objectItem;  // the nearest object above, 0: none
        aiMatrix4x4 pre;      // helpers folded on the way down
    };
    const aiNode *root = s_.mRootNode;
    std::vector<Visit> stack;
    aiMatrix4x4 unitScale;
    aiMatrix4x4::Scaling(aiVector3D(float(unit_)), unitScale);
    const bool rootGathers = root->mNumMeshes == 0 && root->mTransformation.IsIdentity();
    if (rootGathers) {
        for (unsigned i = root->mNumChildren; i-- > 0;)
            if (root->mChildren[i]) stack.push_back({root->mChildren[i], 0, 0, aiMatrix4x4()});
    } else {
        stack.push_back({root, 0, 0, aiMatrix4x4()});
    }
    size_t helpers = 0;
    std::set<const aiNode *> met;
    while (!stack.empty()) {
        const Visit v = stack.back();
        stack.pop_back();
        const aiNode *n = v.node;
        if (!met.insert(n).second) {
            *error = "the node " + quoted(n->mName.C_Str()) + " is met twice in the node tree";
            return false;
        }
        const std::string raw = n->mName.C_Str();
        uint32_t parentItem = v.parentItem, objectItem = v.objectItem;
        aiMatrix4x4 pre = v.pre;
        if (raw.find(FBX_HELPER_MARK) != std::string::npos) {
            // A pivot helper: its transform goes into the node below it.
            pre = pre * n->mTransformation;
            ++helpers;
        } else {
            if (made_.size() >= options_.maxItems) {
                *error = "the rig has more than " + std::to_string(options_.maxItems) +
                         " items, the most the host holds";
                return false;
            }
            Made m;
            m.node = n;
            m.topLevel = parentItem == 0;
            m.pre = m.topLevel ? unitScale * pre : pre;
            SceneItem &it = m.item;
            it.id = static_cast<uint32_t>(made_.size() + 1);
            it.group = it.id;
            std::string name;
            if (hostName(n->mName, &name))
                note("the name of node " + quoted(raw) + " is cut to " + quoted(name) + " (" +
                     std::to_string(MAX_RIG_NAME_BYTES) + " bytes at most)");
            it.name.text = name;
            const bool joint = bvh_ ? n != root : joints.count(raw) > 0;
            if (n->mNumMeshes > 0) {
                it.type = ITEM_OBJECT;
            } else if (joint && objectItem != 0) {
                it.type = ITEM_BONE;
                it.object = objectItem;
            } else if (joint) {
                it.type = ITEM_OBJECT;  // the root of a skeleton
            } else if (lights.count(raw)) {
                it.type = ITEM_LIGHT;
            } else if (cameras.count(raw)) {
                it.type = ITEM_CAMERA;
            } else {
                it.type = ITEM_OBJECT;  // a null
            }
            it.parent = parentItem;
            parentItem = it.id;
            if (it.type == ITEM_OBJECT) objectItem = it.id;
            byName_[raw].push_back(made_.size());
            made_.push_back(std::move(m));
            pre = aiMatrix4x4();
        }
        for (unsigned i = n->mNumChildren; i-- > 0;)
            if (n->mChildren[i]) stack.push_back({n->mChildren[i], parentItem, objectItem, pre});
    }
    if (helpers) note(std::to_string(helpers) + " FBX pivot helper node(s) folded into their node");
    if (made_.empty()) {
        *error = "the file has no nodes";
        return false;
    }
    return true;
}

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

bool finiteKey(double t, double v) {
    return std::isfinite(t) && std::isfinite(v);
}

bool RigBuilder::takeKeys() {
    // The chosen animation's keys, by item; a channel left without keys
    // takes its rest value when the document is made (finish).
    size_t unused = 0, repeated = 0;
    std::map<std::string, size_t> taken;  // channels of each name taken so far
    for (unsigned c = 0; anim_ && c < anim_->mNumChannels; ++c) {
        const aiNodeAnim *ch = anim_->mChannels[c];
        if (!ch) continue;
        const std::string node = ch->mNodeName.C_Str();
        auto found = byName_.find(node);
        if (found == byName_.end()) {
            ++unused;
            continue;
        }
        size_t &nth = taken[node];
        if (nth >= found->second.size()) {
            ++repeated;
            continue;
        }
        Made &m = made_[found->second[nth++]];
        // A key replaces the node's own transform; what was folded in above
        // it (pivot helpers, the file's unit) still applies.
        const bool plainPre = m.pre.IsIdentity();
        const aiMatrix4x4 &pre = m.pre;
        for (unsigned k = 0; k < ch->mNumPositionKeys; ++k) {
            const aiVectorKey &key = ch->mPositionKeys[k];
            aiVector3D p = key.mValue;
            if (!plainPre) p = pre * p;
            const double t = seconds(key.mTime);
            if (!finiteKey(t, p.x) || !finiteKey(t, p.y) || !finiteKey(t, p.z)) continue;
            m.tracks[PX].keys.push_back({t, p.x});
            m.tracks[PY].keys.push_back({t, p.y});
            m.tracks[PZ].keys.push_back({t, -double(p.z)});
        }
        aiVector3D preScale, prePos;
        aiQuaternion preQ;
        pre.Decompose(preScale, preQ, prePos);
        Hpb previous;
        bool first = true;
        for (unsigned k = 0; k < ch->mNumRotationKeys; ++k) {
            const aiQuatKey &key = ch->mRotationKeys[k];
            aiQuaternion q = key.mValue;
            if (!plainPre) q = preQ * q;
            const double t = seconds(key.mTime);
            if (!finiteKey(t, q.w) || !finiteKey(q.x, q.y) || !std::isfinite(q.z)) continue;
            double r[3][3];
            matrixFromQuaternion(mirrorZ(Quaternion{q.w, q.x, q.y, q.z}), r);
            Hpb hpb = hpbFromMatrix(r);
            if (!first) hpb = unwrapHpb(hpb, previous);
            previous = hpb;
            first = false;
            m.tracks[RH].keys.push_back({t, hpb.h});
            m.tracks[RP].keys.push_back({t, hpb.p});
            m.tracks[RB].keys.push_back({t, hpb.b});
        }
        for (unsigned k = 0; k < ch->mNumScalingKeys; ++k) {
            const aiVectorKey &key = ch->mScalingKeys[k];
            const double t = seconds(key.mTime);
            aiVector3D sc = key.mValue;
            if (!plainPre) sc = aiVector3D(sc.x * preScale.x, sc.y * preScale.y, sc.z * preScale.z);
            if (!finiteKey(t, sc.x) || !finiteKey(t, sc.y) || !finiteKey(t, sc.z)) continue;
            m.tracks[SX].keys.push_back({t, sc.x});
            m.tracks[SY].keys.push_back({t, sc.y});
            m.tracks[SZ].keys.push_back({t, sc.z});
        }
    }
    if (unused)
        note(std::to_string(unused) +
             " animated node(s) of the file are no item; their keys are not taken");
    if (repeated)
        note(std::to_string(repeated) +
             " channel(s) of the animation name a node more often than the file has it; not taken");

    // Morph targets: one channel per target of the first of the node's
    // meshes that has targets.
    for (Made &m : made_) {
        const aiMesh *withTargets = nullptr;
        for (unsigned i = 0; i < m.node->mNumMeshes && !withTargets; ++i) {
            const unsigned index = m.node->mMeshes[i];
            if (index < s_.mNumMeshes && s_.mMeshes[index] && s_.mMeshes[index]->mNumAnimMeshes)
                withTargets = s_.mMeshes[index];
        }
        if (!withTargets || m.item.type != ITEM_OBJECT) continue;
        for (unsigned t = 0; t < withTargets->mNumAnimMeshes; ++t) {
            const aiAnimMesh *target = withTargets->mAnimMeshes[t];
            std::string name;
            if (target) hostName(target->mName, &name);
            if (name.empty()) name = "Target " + std::to_string(t + 1);
            m.targetNames.push_back(name);
            m.targetTracks.emplace_back();
        }
    }
    for (unsigned c = 0; anim_ && c < anim_->mNumMorphMeshChannels; ++c) {
        const aiMeshMorphAnim *ch = anim_->mMorphMeshChannels[c];
        if (!ch) continue;
        auto found = byName_.find(ch->mName.C_Str());
        if (found == byName_.end() || made_[found->second.front()].targetTracks.empty()) {
            ++unused;
            continue;
        }
        Made &m = made_[found->second.front()];
        for (unsigned k = 0; k < ch->mNumKeys; ++k) {
            const aiMeshMorphKey &key = ch->mKeys[k];
            const double t = seconds(key.mTime);
            for (unsigned j = 0; j < key.mNumValuesAndWeights; ++j) {
                const unsigned target = key.mValues[j];
                if (target < m.targetTracks.size() && finiteKey(t, key.mWeights[j]))
                    m.targetTracks[target].keys.push_back({t, key.mWeights[j]});
            }
        }
    }

    // The animation's span: from its start (0, or an earlier key) to its
    // duration (or a later key).
    auto span = [&](const Track &track) {
        for (const KeyValue &k : track.keys) {
            firstKey_ = anyKey_ ? std::min(firstKey_, k.time) : k.time;
            lastKey_ = anyKey_ ? std::max(lastKey_, k.time) : k.time;
            anyKey_ = true;
        }
    };
    for (Made &m : made_) {
        for (Track &t : m.tracks) span(t);
        for (Track &t : m.targetTracks) span(t);
    }
    return true;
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

bool RigBuilder::finish(SceneDocument *out, std::string *error) {
    SceneDocument doc;
    SceneChecker checker(&doc);
    std::string bad = checker.setFramesPerSecond(fps_);
    double start = 0, end = 0;
    if (anim_) {
        const double duration = std::isfinite(anim_->mDuration) ? seconds(anim_->mDuration) : 0;
        const double first = anyKey_ ? std::min(0.0, firstKey_) : 0.0;
        const double last = std::max(duration, anyKey_ ? lastKey_ : 0.0);
        start = std::floor(first * fps_ + 1e-6);
        end = std::ceil(last * fps_ - 1e-6);
        if (end < start) end = start;
        if (std::fabs(start) > MAX_SCENE_FRAME || std::fabs(end) > MAX_SCENE_FRAME) {
            *error = "the animation runs past frame " + std::to_string(MAX_SCENE_FRAME) +
                     ", the last the host holds";
            return false;
        }
        if (bad.empty()) bad = checker.setRange(start, end);
    }
    const double startTime = start / fps_;
    if (bad.empty()) bad = checker.setTime(startTime);
    for (const Made &m : made_)
        if (bad.empty()) bad = checker.addItem(m.item);

    uint32_t nextGroup = static_cast<uint32_t>(made_.size()) + 1;
    std::vector<uint32_t> morphGroups(made_.size(), 0);
    for (size_t i = 0; i < made_.size() && bad.empty(); ++i) {
        if (made_[i].targetNames.empty()) continue;
        SceneGroup g;
        g.id = morphGroups[i] = nextGroup++;
        g.name.text = Scene::MORPH_GROUP_NAME;
        g.parent = made_[i].item.group;
        bad = checker.addGroup(g);
    }

    size_t merged = 0;
    auto addTrack = [&](const std::string &name, uint32_t group, int type, Track &track,
                        double rest) -> bool {
        if (track.keys.empty()) track.keys.push_back({startTime, rest});
        merged += settle(track);
        keys_ += track.keys.size();
        if (keys_ > options_.maxKeys) {
            *error = "the rig has more than " + std::to_string(options_.maxKeys) +
                     " keys, the most the host holds";
            return false;
        }
        SceneChannel c;
        c.name.text = name;
        c.group = group;
        c.type = type;
        c.keys = std::move(track.keys);
        bad = checker.addChannel(c);
        if (!bad.empty()) *error = "the rig makes no scene: expected " + bad;
        return bad.empty();
    };
    auto standardChannels = [&](Made &m) -> bool {
        const Trs rest = hostTrs(m.pre * m.node->mTransformation);
        const double restValue[STANDARD_COUNT] = {rest.pos[0],   rest.pos[1],   rest.pos[2],
                                                  rest.rot.h,    rest.rot.p,    rest.rot.b,
                                                  rest.scale[0], rest.scale[1], rest.scale[2]};
        for (int c = 0; c < STANDARD_COUNT; ++c)
            if (!addTrack(STANDARD_NAME[c], m.item.group, STANDARD_TYPE[c], m.tracks[c],
                          restValue[c]))
                return false;
        return true;
    };
    auto morphChannels = [&](size_t i) -> bool {
        Made &m = made_[i];
        if (!morphGroups[i]) return true;
        const aiMesh *mesh = nullptr;
        for (unsigned k = 0; k < m.node->mNumMeshes && !mesh; ++k) {
            const unsigned index = m.node->mMeshes[k];
            if (index < s_.mNumMeshes && s_.mMeshes[index] && s_.mMeshes[index]->mNumAnimMeshes)
                mesh = s_.mMeshes[index];
        }
        for (size_t t = 0; t < m.targetNames.size(); ++t) {
            const aiAnimMesh *target =
                mesh && t < mesh->mNumAnimMeshes ? mesh->mAnimMeshes[t] : nullptr;
            const double rest = target && std::isfinite(target->mWeight) ? target->mWeight : 0.0;
            if (!addTrack(m.targetNames[t], morphGroups[i], LWET_PERCENT, m.targetTracks[t], rest))
                return false;
        }
        return true;
    };
    // The channels in the order the host walks its group tree (a scene
    // saved after a load lists them so, and a file in that order loads and
    // saves to the same bytes): an item's group under the outermost group,
    // then the groups inside it in the order they were made, its bones' in
    // id order and then its morph group, made after every item.
    std::vector<std::vector<size_t>> bonesOf(made_.size());
    for (size_t i = 0; i < made_.size(); ++i)
        if (made_[i].item.type == ITEM_BONE) bonesOf[made_[i].item.object - 1].push_back(i);
    for (size_t i = 0; i < made_.size() && bad.empty(); ++i) {
        if (made_[i].item.type == ITEM_BONE) continue;
        if (!standardChannels(made_[i])) return false;
        for (size_t bone : bonesOf[i])
            if (!standardChannels(made_[bone])) return false;
        if (!morphChannels(i)) return false;
    }
    size_t badItem = 0;
    if (bad.empty()) bad = checker.finish(&badItem);
    if (!bad.empty()) {
        *error = "the rig makes no scene: expected " + bad;
        return false;
    }
    if (merged)
        note(std::to_string(merged) + " key(s) closer than " +
             std::to_string(Scene::KEY_TIME_TOLERANCE) + " s to the one before merged into it");
    report_->keys = keys_;
    *out = std::move(doc);
    return true;
}

bool RigBuilder::build(SceneDocument *out, std::string *error) {
    if (!s_.mRootNode) {
        *error = "the file has no nodes";
        return false;
    }
    report_->format = metaText(s_, "SourceAsset_Format");
    bvh_ = report_->format.find(BVH_FORMAT_MARK) != std::string::npos;
    // FBX states how many centimetres a file unit is; the host's unit is
    // the metre.
    double cm = 0;
    if (metaNumber(s_, "UnitScaleFactor", &cm) && std::isfinite(cm) && cm > 0) unit_ = cm / 100;
    return chooseAnimation(error) && (chooseRate(), true) && makeItems(error) && takeKeys() &&
           finish(out, error);
}

}  // namespace

bool rigImportAvailable() {
    return true;
}

bool hasRigExtension(const std::string &path) {
    // Assimp's list, asked for once: a file list asks for every file of a
    // folder on every frame.
    static const std::set<std::string> extensions = [] {
        std::set<std::string> out;
        aiString list;
        Assimp::Importer().GetExtensionList(list);
        const std::string all = list.C_Str();  // "*.3ds;*.obj;..."
        size_t at = 0;
        while (at < all.size()) {
            size_t end = all.find(';', at);
            if (end == std::string::npos) end = all.size();
            std::string one = all.substr(at, end - at);
            if (one.compare(0, 1, "*") == 0) one.erase(0, 1);
            for (char &c : one) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (one.size() > 1) out.insert(one);
            at = end + 1;
        }
        return out;
    }();
    return extensions.count(lowerExtension(path)) > 0;
}

bool importRig(const std::string &path, const RigImportOptions &options, SceneDocument *doc,
               RigImportReport *report, std::string *error) {
    RigImportReport local;
    RigImportReport &r = report ? *report : local;
    r = RigImportReport();
    auto fail = [&](const std::string &why) {
        *error = path + ": " + why;
        return false;
    };
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return fail(std::string("cannot be read: ") + strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("is a directory, not a rig file");
    if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
    Assimp::Importer importer;
    configure(importer);
    const aiScene *scene = nullptr;
    try {
        scene = importer.ReadFile(path.c_str(), readFlags());
    } catch (const std::exception &e) {
        return fail(std::string("Assimp failed: ") + e.what());
    }
    if (!scene) {
        std::string why = importer.GetErrorString();
        for (char &c : why)
            if (c == '\n' || c == '\r') c = ' ';
        return fail("Assimp cannot read it: " +
                    (why.empty() ? std::string("no reason given") : why));
    }
    RigBuilder builder(*scene, options, &r);
    std::string why;
    SceneDocument built;
    if (!builder.build(&built, &why)) return fail(why);
    *doc = std::move(built);
    return true;
}

}  // namespace hostsim
