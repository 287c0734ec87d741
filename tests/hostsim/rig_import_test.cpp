// Rigs no one here wrote (Assimp's own test models, fetched by
// scripts/install-deps), imported and held to what Assimp reports of the
// same file: the node tree, the key counts, and the values at key times.
// Where the models are missing the tests skip, saying so.
#include "hostsim/rig/rig_import.h"

#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <assimp/Importer.hpp>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hostsim/core/host.h"
#include "hostsim/session/module_session.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/rig/rig_convert.h"
#include "hostsim/services/viewports.h"
#include "hostsim/world/scene.h"
#include "hostsim/world/transforms.h"
#include "support/param_name.h"
#include "support/temp_dir.h"

namespace {

using hostsim::SceneChannel;
using hostsim::SceneDocument;
using hostsim::SceneItem;

const std::string models = PLINQ_RIG_MODELS;

bool present(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

#define REQUIRE_MODEL(path)                                                                 \
    do {                                                                                    \
        if (!present(path))                                                                 \
            GTEST_SKIP() << (path) << " is missing: scripts/install-deps fetches Assimp's " \
                         << "test models";                                                  \
    } while (0)

struct RigFile {
    const char *name;
    const char *path;    // under the models folder
    bool heavy = false;  // too slow to write and read back under an emulator or sanitizer
};

void PrintTo(const RigFile &f, std::ostream *os) {
    *os << f.name;
}

const RigFile rigFiles[] = {
    {"mocap_bvh", "BVH/01_01.bvh", true},
    {"blender_fbx", "FBX/animation_with_skeleton.fbx"},
    {"skeleton_beside_mesh_fbx", "FBX/huesitos.fbx"},
    {"morph_gltf", "glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf"},
    {"skin_gltf", "glTF2/simple_skin/simple_skin.gltf"},
    {"nested_collada", "Collada/box_nested_animation.dae"},
    {"full_turns_collada", "Collada/anims_with_full_rotations_between_keys.DAE"},
};

// The document and, beside it, Assimp's own reading of the same file.
struct Both {
    SceneDocument doc;
    hostsim::RigImportReport report;
    Assimp::Importer importer;
    const aiScene *scene = nullptr;
};

void readBoth(const std::string &path, Both *both) {
    std::string error;
    ASSERT_TRUE(
        hostsim::importRig(path, hostsim::RigImportOptions(), &both->doc, &both->report, &error))
        << error;
    both->importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    both->scene = both->importer.ReadFile(path, 0);
    ASSERT_NE(both->scene, nullptr) << both->importer.GetErrorString();
}

const SceneItem *itemNamed(const SceneDocument &doc, const std::string &name) {
    for (const SceneItem &it : doc.items)
        if (it.name.text == name) return &it;
    return nullptr;
}

const SceneChannel *channelOf(const SceneDocument &doc, const SceneItem &item, const char *name) {
    for (const SceneChannel &c : doc.channels)
        if (c.group == item.group && c.name.text == name) return &c;
    return nullptr;
}

double unitOf(const aiScene &s) {
    if (!s.mMetaData) return 1;
    float cm = 0;
    return s.mMetaData->Get("UnitScaleFactor", cm) && cm > 0 ? cm / 100.0 : 1.0;
}

class RigFiles : public ::testing::TestWithParam<RigFile> {
protected:
    void SetUp() override {
        path = models + "/" + GetParam().path;
        REQUIRE_MODEL(path);
        readBoth(path, &both);
    }
    std::string path;
    Both both;
};

TEST_P(RigFiles, ItemsAreTheNodeTree) {
    // Every node but a root that only gathers the others is an item of the
    // same name, whose parent is the item of the node's parent.
    const aiNode *root = both.scene->mRootNode;
    const bool gathers = root->mNumMeshes == 0 && root->mTransformation.IsIdentity();
    std::vector<std::pair<std::string, std::string>> expected;  // name, parent's name
    std::vector<const aiNode *> stack{root};
    while (!stack.empty()) {
        const aiNode *n = stack.back();
        stack.pop_back();
        if (!(n == root && gathers)) {
            const aiNode *p = n->mParent;
            expected.push_back(
                {n->mName.C_Str(), p && !(p == root && gathers) ? p->mName.C_Str() : "(none)"});
        }
        for (unsigned i = n->mNumChildren; i-- > 0;) stack.push_back(n->mChildren[i]);
    }
    std::vector<std::pair<std::string, std::string>> got;
    for (const SceneItem &it : both.doc.items)
        got.push_back(
            {it.name.text, it.parent ? both.doc.items[it.parent - 1].name.text : "(none)"});
    EXPECT_EQ(got, expected);
    for (const SceneItem &it : both.doc.items)
        EXPECT_EQ(it.name.text.find("$AssimpFbx$"), std::string::npos) << it.name.text;

    // Joints are bones (unless at the top of their skeleton), of an object.
    std::set<std::string> joints;
    for (unsigned m = 0; m < both.scene->mNumMeshes; ++m)
        for (unsigned b = 0; b < both.scene->mMeshes[m]->mNumBones; ++b)
            joints.insert(both.scene->mMeshes[m]->mBones[b]->mName.C_Str());
    for (const SceneItem &it : both.doc.items) {
        if (it.type == ITEM_BONE) {
            ASSERT_GT(it.object, 0u);
            EXPECT_EQ(both.doc.items[it.object - 1].type, ITEM_OBJECT);
        } else if (joints.count(it.name.text) && it.parent) {
            EXPECT_NE(both.doc.items[it.parent - 1].type, ITEM_BONE)
                << it.name.text << " is a joint below a bone but no bone";
        }
    }
}

TEST_P(RigFiles, KeyCountsAreTheFilesAndValuesMatchAtKeyTimes) {
    if (both.scene->mNumAnimations == 0) GTEST_SKIP() << "no animation";
    const aiAnimation *anim = both.scene->mAnimations[0];
    const double tps = anim->mTicksPerSecond > 0 ? anim->mTicksPerSecond : 25.0;
    const double unit = unitOf(*both.scene);
    size_t checked = 0;
    std::set<std::string> seen;
    for (unsigned c = 0; c < anim->mNumChannels; ++c) {
        const aiNodeAnim *ch = anim->mChannels[c];
        const SceneItem *item = itemNamed(both.doc, ch->mNodeName.C_Str());
        if (!item || !seen.insert(ch->mNodeName.C_Str()).second) continue;
        const double scale = item->parent == 0 ? unit : 1.0;  // the file's unit, at the top
        const SceneChannel *px = channelOf(both.doc, *item, "Position.X");
        const SceneChannel *py = channelOf(both.doc, *item, "Position.Y");
        const SceneChannel *pz = channelOf(both.doc, *item, "Position.Z");
        const SceneChannel *rh = channelOf(both.doc, *item, "Rotation.H");
        const SceneChannel *rp = channelOf(both.doc, *item, "Rotation.P");
        const SceneChannel *rb = channelOf(both.doc, *item, "Rotation.B");
        const SceneChannel *sx = channelOf(both.doc, *item, "Scale.X");
        ASSERT_TRUE(px && py && pz && rh && rp && rb && sx) << item->name.text;
        ASSERT_EQ(px->keys.size(), ch->mNumPositionKeys) << item->name.text;
        ASSERT_EQ(pz->keys.size(), ch->mNumPositionKeys) << item->name.text;
        ASSERT_EQ(rh->keys.size(), ch->mNumRotationKeys) << item->name.text;
        ASSERT_EQ(rb->keys.size(), ch->mNumRotationKeys) << item->name.text;
        ASSERT_EQ(sx->keys.size(), ch->mNumScalingKeys) << item->name.text;
        // Five key times spread over each kind of key.
        for (int f = 0; f < 5; ++f) {
            const unsigned k = static_cast<unsigned>((ch->mNumPositionKeys - 1) * f / 4);
            const aiVectorKey &pk = ch->mPositionKeys[k];
            EXPECT_NEAR(px->keys[k].time, pk.mTime / tps, 1e-9);
            const double want[3] = {pk.mValue.x * scale, pk.mValue.y * scale, -pk.mValue.z * scale};
            const double got[3] = {px->keys[k].value, py->keys[k].value, pz->keys[k].value};
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(got[a], want[a], 1e-6 * std::max(1.0, std::fabs(want[a])))
                    << item->name.text << " position key " << k << " axis " << a;

            const unsigned r = static_cast<unsigned>((ch->mNumRotationKeys - 1) * f / 4);
            const aiQuatKey &rk = ch->mRotationKeys[r];
            EXPECT_NEAR(rh->keys[r].time, rk.mTime / tps, 1e-9);
            double fromFile[3][3], fromHpb[3][3];
            hostsim::matrixFromQuaternion(
                hostsim::mirrorZ({rk.mValue.w, rk.mValue.x, rk.mValue.y, rk.mValue.z}), fromFile);
            hostsim::matrixFromHpb({rh->keys[r].value, rp->keys[r].value, rb->keys[r].value},
                                   fromHpb);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(fromHpb[i][j], fromFile[i][j], 1e-6)
                        << item->name.text << " rotation key " << r;
            ++checked;
        }
    }
    // Morph weights: one channel per target, a key per weight key of it.
    for (unsigned c = 0; c < anim->mNumMorphMeshChannels; ++c) {
        const aiMeshMorphAnim *ch = anim->mMorphMeshChannels[c];
        const SceneItem *item = itemNamed(both.doc, ch->mName.C_Str());
        ASSERT_NE(item, nullptr);
        std::map<unsigned, std::vector<std::pair<double, double>>> byTarget;
        for (unsigned k = 0; k < ch->mNumKeys; ++k)
            for (unsigned j = 0; j < ch->mKeys[k].mNumValuesAndWeights; ++j)
                byTarget[ch->mKeys[k].mValues[j]].push_back(
                    {ch->mKeys[k].mTime / tps, ch->mKeys[k].mWeights[j]});
        uint32_t morphGroup = 0;
        for (const hostsim::SceneGroup &g : both.doc.groups)
            if (g.parent == item->group && g.name.text == "MorphGroup") morphGroup = g.id;
        ASSERT_NE(morphGroup, 0u);
        std::vector<const SceneChannel *> targets;
        for (const SceneChannel &sc : both.doc.channels)
            if (sc.group == morphGroup) targets.push_back(&sc);
        ASSERT_EQ(targets.size(), byTarget.size());
        for (const auto &t : byTarget) {
            const SceneChannel &sc = *targets.at(t.first);
            EXPECT_EQ(sc.type, LWET_PERCENT);
            ASSERT_EQ(sc.keys.size(), t.second.size());
            for (size_t k = 0; k < sc.keys.size(); ++k) {
                EXPECT_NEAR(sc.keys[k].time, t.second[k].first, 1e-9);
                EXPECT_NEAR(sc.keys[k].value, t.second[k].second, 1e-7);
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0u) << "the animation keys no item";
}

TEST_P(RigFiles, UnkeyedChannelsHoldTheRestPoseAtTheStart) {
    const double start = both.doc.frameStart / both.doc.framesPerSecond;
    std::set<std::string> animated;
    for (unsigned a = 0; both.scene->mNumAnimations && a < both.scene->mAnimations[0]->mNumChannels;
         ++a)
        animated.insert(both.scene->mAnimations[0]->mChannels[a]->mNodeName.C_Str());
    const double unit = unitOf(*both.scene);
    std::vector<const aiNode *> stack{both.scene->mRootNode};
    size_t checked = 0;
    while (!stack.empty()) {
        const aiNode *n = stack.back();
        stack.pop_back();
        for (unsigned i = 0; i < n->mNumChildren; ++i) stack.push_back(n->mChildren[i]);
        const SceneItem *item = itemNamed(both.doc, n->mName.C_Str());
        size_t named = 0;
        for (const SceneItem &it : both.doc.items) named += it.name.text == n->mName.C_Str();
        if (!item || named != 1 || animated.count(n->mName.C_Str())) continue;
        aiVector3D s, p;
        aiQuaternion q;
        n->mTransformation.Decompose(s, q, p);
        const double scale = item->parent == 0 ? unit : 1.0;
        const struct {
            const char *name;
            double value;
        } rest[] = {{"Position.X", p.x * scale},  {"Position.Y", p.y * scale},
                    {"Position.Z", -p.z * scale}, {"Scale.X", s.x * scale},
                    {"Scale.Y", s.y * scale},     {"Scale.Z", s.z * scale}};
        for (const auto &r : rest) {
            const SceneChannel *c = channelOf(both.doc, *item, r.name);
            ASSERT_NE(c, nullptr);
            ASSERT_EQ(c->keys.size(), 1u) << item->name.text << " " << r.name;
            EXPECT_DOUBLE_EQ(c->keys[0].time, start);
            EXPECT_NEAR(c->keys[0].value, r.value, 1e-6 * std::max(1.0, std::fabs(r.value)))
                << item->name.text << " " << r.name;
        }
        double fromFile[3][3], fromHpb[3][3];
        hostsim::matrixFromQuaternion(hostsim::mirrorZ({q.w, q.x, q.y, q.z}), fromFile);
        hostsim::matrixFromHpb({channelOf(both.doc, *item, "Rotation.H")->keys[0].value,
                                channelOf(both.doc, *item, "Rotation.P")->keys[0].value,
                                channelOf(both.doc, *item, "Rotation.B")->keys[0].value},
                               fromHpb);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(fromHpb[i][j], fromFile[i][j], 1e-6);
        ++checked;
    }
    if (checked == 0) GTEST_SKIP() << "every item is animated";
}

TEST_P(RigFiles, TheDocumentIsAScene) {
    if (PLINQ_SLOW_BUILD && GetParam().heavy)
        GTEST_SKIP() << "the 2,752-frame capture is written and read in the native run only";
    // What a scene file holds: written and read back, it is the same.
    for (hostsim::SceneEncoding e :
         {hostsim::SceneEncoding::Text, hostsim::SceneEncoding::Binary}) {
        SceneDocument back;
        std::string error;
        ASSERT_TRUE(hostsim::parseScene(hostsim::writeScene(both.doc, e), &back, &error)) << error;
        EXPECT_TRUE(back == both.doc);
    }
    // Every item has the nine standard channels.
    for (const SceneItem &it : both.doc.items)
        for (const char *name : {"Position.X", "Position.Y", "Position.Z", "Rotation.H",
                                 "Rotation.P", "Rotation.B", "Scale.X", "Scale.Y", "Scale.Z"})
            EXPECT_NE(channelOf(both.doc, it, name), nullptr) << it.name.text << " " << name;
}

INSTANTIATE_TEST_SUITE_P(Models, RigFiles, ::testing::ValuesIn(rigFiles),
                         testsupport::CaseName());

// ------------------------------------------------------------ time

struct TimeCase {
    const char *path;
    const char *animation;
    double fps;  // asked for; 0: the file's
    double expectFps;
    int frameStart, frameEnd;
};

class RigTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(RigTime, RateAndRangeAreTheAnimations) {
    const TimeCase &c = GetParam();
    const std::string path = models + "/" + c.path;
    REQUIRE_MODEL(path);
    hostsim::RigImportOptions options;
    options.animation = c.animation;
    options.framesPerSecond = c.fps;
    SceneDocument doc;
    std::string error;
    ASSERT_TRUE(hostsim::importRig(path, options, &doc, nullptr, &error)) << error;
    EXPECT_DOUBLE_EQ(doc.framesPerSecond, c.expectFps);
    EXPECT_EQ(doc.frameStart, c.frameStart);
    EXPECT_EQ(doc.frameEnd, c.frameEnd);
    EXPECT_DOUBLE_EQ(doc.time, c.frameStart / c.expectFps);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RigTime,
    ::testing::Values(
        // 2,752 frames at 1 / 0.0083333 s per frame, as the file says (and
        // Assimp reads it, in single precision).
        TimeCase{"BVH/01_01.bvh", "", 0, 1 / double(0.0083333f), 0, 2751},
        // Asked for 30: the same 22.9 s, keys where the file has them.
        TimeCase{"BVH/01_01.bvh", "", 30, 30, 0, 688},
        // Blender's FBX at its custom 24 per second, by name and by index.
        TimeCase{"FBX/animation_with_skeleton.fbx", "", 0, 24, 0, 20},
        TimeCase{"FBX/animation_with_skeleton.fbx", "Armature|ArmatureAction", 0, 24, 0, 20},
        TimeCase{"FBX/animation_with_skeleton.fbx", "0", 0, 24, 0, 20},
        TimeCase{"FBX/huesitos.fbx", "", 0, 25, 0, 39},
        // Keys from 1/24 s to past the stated duration: the range takes in
        // frame 0 and the last key.
        TimeCase{"Collada/box_nested_animation.dae", "", 0, 30, 0, 51},
        // glTF states no rate: 30; 4.2 s of animation.
        TimeCase{"glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf", "", 0,
                 30, 0, 126}));

TEST(RigTime, AnAnimationTheFileLacksIsRefused) {
    const std::string path = models + "/FBX/huesitos.fbx";
    REQUIRE_MODEL(path);
    for (const char *name : {"1", "-0", "Walk", "+0"}) {
        hostsim::RigImportOptions options;
        options.animation = name;
        SceneDocument doc;
        doc.framesPerSecond = 7;
        std::string error;
        EXPECT_FALSE(hostsim::importRig(path, options, &doc, nullptr, &error)) << name;
        EXPECT_NE(error.find(path + ": no animation \"" + name + "\""), std::string::npos) << error;
        EXPECT_EQ(doc.framesPerSecond, 7) << "the document was touched";
    }
}

// ------------------------------------------------------ own small files

class RigText : public testsupport::TempDirTest {
protected:
    std::string write(const std::string &name, const std::string &text) {
        const std::string p = path(name);
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

// A BVH file: a root and a chain of joints named `names`, with `frames`
// frames `frameTime` seconds apart, every joint unturned but the last,
// which turns `yDegrees` more about Y at each frame.
std::string chainBvh(const std::vector<std::string> &names, int frames,
                     const std::string &frameTime = "0.04", int yDegrees = 0) {
    std::string s =
        "HIERARCHY\nROOT Root\n{\n  OFFSET 0 0 0\n  CHANNELS 3 Zrotation Xrotation Yrotation\n";
    for (const std::string &n : names)
        s += "  JOINT " + n + "\n  {\n  OFFSET 0 1 0\n  CHANNELS 3 Zrotation Xrotation Yrotation\n";
    s += "  End Site\n  {\n  OFFSET 0 1 0\n  }\n";
    for (size_t i = 0; i < names.size(); ++i) s += "  }\n";
    s += "}\nMOTION\nFrames: " + std::to_string(frames) + "\nFrame Time: " + frameTime + "\n";
    for (int f = 0; f < frames; ++f) {
        for (size_t j = 0; j < names.size(); ++j) s += "0 0 0 ";
        s += "0 0 " + std::to_string(yDegrees * f) + "\n";
    }
    return s;
}

TEST_F(RigText, NamesAreKeptByteForByteAndCutAtTheLimit) {
    // 250 ASCII bytes, then two-byte characters: the cut lands inside one
    // and goes back to where it begins.
    std::string longName(250, 'a');
    for (int i = 0; i < 10; ++i) longName += "\xC3\xA9";
    const std::string p =
        write("names.bvh", chainBvh({"Arm", "Arm", longName, "Jo\xC3\xABl:L"}, 2));
    SceneDocument doc;
    hostsim::RigImportReport report;
    std::string error;
    ASSERT_TRUE(hostsim::importRig(p, hostsim::RigImportOptions(), &doc, &report, &error)) << error;
    ASSERT_EQ(doc.items.size(), 6u);  // the root, four joints, the End Site
    EXPECT_EQ(doc.items[1].name.text, "Arm");
    EXPECT_EQ(doc.items[2].name.text, "Arm");  // duplicates stay
    // Each "Arm" takes the animation channel of its own joint: the second
    // channel of a name goes to the second node of that name.
    for (uint32_t arm : {2u, 3u}) {
        size_t keyed = 0;
        for (const SceneChannel &c : doc.channels)
            if (c.group == doc.items[arm - 1].group && c.name.text == "Rotation.H")
                keyed = c.keys.size();
        EXPECT_EQ(keyed, 2u) << "item " << arm;
    }
    EXPECT_EQ(doc.items[4].name.text, "Jo\xC3\xABl:L");
    EXPECT_EQ(doc.items[5].name.text, "EndSite_Jo\xC3\xABl:L");  // Assimp's name for it
    const std::string &cut = doc.items[3].name.text;
    EXPECT_EQ(cut.size(), 254u);
    EXPECT_EQ(cut, longName.substr(0, 254));
    ASSERT_EQ(report.notes.size(), 1u);
    EXPECT_NE(report.notes[0].find("cut"), std::string::npos) << report.notes[0];
    // Each bone's parent is the one before it; the first bone's is the root object.
    EXPECT_EQ(doc.items[0].type, ITEM_OBJECT);
    for (size_t i = 1; i < doc.items.size(); ++i) {
        EXPECT_EQ(doc.items[i].type, ITEM_BONE);
        EXPECT_EQ(doc.items[i].object, 1u);
        EXPECT_EQ(doc.items[i].parent, i);
    }
}

TEST_F(RigText, KeyTimesFollowTheFrameTimeOrTwentyFiveTicksASecond) {
    // A frame time of 0.1 s: frames 0.1 s apart, 10 frames a second. None,
    // or one below zero: ticks of 1/25 s, and the scene at 30. A rate of
    // 1 to 1000 frames a second is the scene's; beyond, the scene runs at
    // 30 and the keys stay where the file puts them.
    const struct {
        const char *frameTime;
        double keyStep, fps;
    } cases[] = {{"0.1", 0.1, 10}, {"0", 0.04, 30},        {"-0.5", 0.04, 30},    {"1", 1, 1},
                 {"2", 2, 30},     {"0.001", 0.001, 1000}, {"0.0005", 0.0005, 30}};
    for (const auto &c : cases) {
        const std::string p = write("time.bvh", chainBvh({"A"}, 4, c.frameTime));
        SceneDocument doc;
        std::string error;
        ASSERT_TRUE(hostsim::importRig(p, hostsim::RigImportOptions(), &doc, nullptr, &error))
            << error;
        EXPECT_NEAR(doc.framesPerSecond, c.fps, 1e-5 * c.fps) << c.frameTime;
        const SceneChannel *h = channelOf(doc, doc.items[1], "Rotation.H");
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(h->keys.size(), 4u);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(h->keys[k].time, c.keyStep * k, 1e-6) << c.frameTime;
    }
}

TEST_F(RigText, TheRangeEndsAtTheLastWholeFrame) {
    // Four frames 0.1 s apart (0.1 read as a float: a hair over) asked for
    // at 10 per second end at frame 3, not 4.
    const std::string p = write("tenth.bvh", chainBvh({"A"}, 4, "0.1"));
    hostsim::RigImportOptions options;
    options.framesPerSecond = 10;
    SceneDocument doc;
    std::string error;
    ASSERT_TRUE(hostsim::importRig(p, options, &doc, nullptr, &error)) << error;
    EXPECT_EQ(doc.frameStart, 0);
    EXPECT_EQ(doc.frameEnd, 3);
}

TEST_F(RigText, ANameOfExactlyTheLimitIsKept) {
    const std::string name(hostsim::MAX_RIG_NAME_BYTES, 'b');
    const std::string p = write("limit.bvh", chainBvh({name, "Tip"}, 1));
    SceneDocument doc;
    hostsim::RigImportReport report;
    std::string error;
    ASSERT_TRUE(hostsim::importRig(p, hostsim::RigImportOptions(), &doc, &report, &error)) << error;
    EXPECT_EQ(doc.items[1].name.text, name);
    EXPECT_TRUE(report.notes.empty());
    // One byte more is cut back to the limit.
    const std::string longer = write("over.bvh", chainBvh({name + "c", "Tip"}, 1));
    ASSERT_TRUE(hostsim::importRig(longer, hostsim::RigImportOptions(), &doc, &report, &error))
        << error;
    EXPECT_EQ(doc.items[1].name.text, name);
    EXPECT_EQ(report.notes.size(), 1u);
}

struct LimitCase {
    size_t maxItems, maxKeys;
    bool taken;
};

class RigLimits : public RigText, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(RigLimits, ARigBeyondTheLimitsIsRefusedNotCut) {
    // Root, 2 joints, End Site: 4 items. Keys: 3 keyed rotation channels
    // of 5 frames on each of 3 animated items (45), and one rest key on
    // each of the other 36 - 9 = 27 channels: 72.
    const std::string p = write("small.bvh", chainBvh({"A", "B"}, 5));
    const LimitCase &c = GetParam();
    hostsim::RigImportOptions options;
    options.maxItems = c.maxItems;
    options.maxKeys = c.maxKeys;
    SceneDocument doc;
    hostsim::RigImportReport report;
    std::string error;
    const bool taken = hostsim::importRig(p, options, &doc, &report, &error);
    EXPECT_EQ(taken, c.taken) << error;
    if (taken) {
        EXPECT_EQ(report.keys, 72u);
        EXPECT_EQ(doc.items.size(), 4u);
    } else {
        const std::string limit = c.maxItems < 4 ? std::to_string(c.maxItems) + " items"
                                                 : std::to_string(c.maxKeys) + " keys";
        EXPECT_NE(error.find(limit), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_TRUE(doc.items.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Boundaries, RigLimits,
                         ::testing::Values(LimitCase{4, 72, true}, LimitCase{3, 72, false},
                                           LimitCase{4, 71, false}, LimitCase{0, 1000, false}));

TEST_F(RigText, RigFilesAreToldByExtensionAndFirstBytes) {
    const std::string scene = hostsim::writeSceneText(SceneDocument());
    const struct {
        std::string name, bytes;
        bool rig;
    } cases[] = {
        {"a.fbx", "x", true},    {"b.BVH", "x", true},      {"c.gltf", "x", true},
        {"d.dae", "x", true},    {"e.scene", scene, false}, {"f.bscene", "PQSB", false},
        {"g.obj", scene, false},  // a scene file, whatever its name
        {"noext", "x", false},   {"h.txt", "x", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hostsim::isRigFile(write(c.name, c.bytes)), c.rig) << c.name;
    EXPECT_TRUE(hostsim::rigImportAvailable());
}

TEST_F(RigText, ReadSceneOrRigOpensBoth) {
    const std::string rig = write("arm.bvh", chainBvh({"Upper", "Lower"}, 3));
    SceneDocument fromRig, fromScene;
    std::string error;
    hostsim::SceneEncoding encoding = hostsim::SceneEncoding::Binary;
    ASSERT_TRUE(hostsim::readSceneOrRig(rig, &fromRig, &error, &encoding)) << error;
    EXPECT_EQ(encoding, hostsim::SceneEncoding::Text);
    EXPECT_EQ(fromRig.items.size(), 4u);
    const std::string scene =
        write("arm.bscene", hostsim::writeScene(fromRig, hostsim::SceneEncoding::Binary));
    ASSERT_TRUE(hostsim::readSceneOrRig(scene, &fromScene, &error, &encoding)) << error;
    EXPECT_EQ(encoding, hostsim::SceneEncoding::Binary);
    EXPECT_TRUE(fromScene == fromRig);
}

// A glTF file whose skeleton sits beside its mesh at the top: "Body" with
// a mesh skinned to "Hip" and its child "Knee", which no object is above.
const char *const skeletonBesideMesh =
    R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],"nodes":[{"name":"Body","mesh":0,"skin":0},{"name":"Hip","translation":[0,1,0],"children":[2]},{"name":"Knee","translation":[0,-0.5,0]}],"meshes":[{"primitives":[{"attributes":{"POSITION":0,"JOINTS_0":1,"WEIGHTS_0":2}}]}],"skins":[{"joints":[1,2],"inverseBindMatrices":3}],"buffers":[{"byteLength":224,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAEAAAABAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAAAAAACAPwAAgD8AAAAAAAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAIC/AAAAAAAAgD8="}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":12},{"buffer":0,"byteOffset":48,"byteLength":48},{"buffer":0,"byteOffset":96,"byteLength":128}],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},{"bufferView":1,"componentType":5121,"count":3,"type":"VEC4"},{"bufferView":2,"componentType":5126,"count":3,"type":"VEC4"},{"bufferView":3,"componentType":5126,"count":2,"type":"MAT4"}]})";

TEST_F(RigText, ASkeletonBesideItsMeshIsAnObjectWithItsBones) {
    const std::string p = write("beside.gltf", skeletonBesideMesh);
    SceneDocument doc;
    std::string error;
    ASSERT_TRUE(hostsim::importRig(p, hostsim::RigImportOptions(), &doc, nullptr, &error)) << error;
    ASSERT_EQ(doc.items.size(), 3u);  // the gathering root is no item
    EXPECT_EQ(doc.items[0].name.text, "Body");
    EXPECT_EQ(doc.items[0].type, ITEM_OBJECT);
    EXPECT_EQ(doc.items[1].name.text, "Hip");
    EXPECT_EQ(doc.items[1].type, ITEM_OBJECT);  // the top of its skeleton
    EXPECT_EQ(doc.items[1].parent, 0u);
    EXPECT_EQ(doc.items[2].name.text, "Knee");
    EXPECT_EQ(doc.items[2].type, ITEM_BONE);
    EXPECT_EQ(doc.items[2].object, 2u);
    EXPECT_EQ(doc.items[2].parent, 2u);
}

TEST_F(RigText, ASpinIsKeyedWithoutJumps) {
    // One joint turning 100 degrees a frame about Y: H moves by that much
    // every key (downwards: mirroring Z turns the sense of a turn about Y),
    // past the half turn where the angle read alone would jump by a whole
    // turn.
    const std::string p = write("spin.bvh", chainBvh({"Spinner"}, 6, "0.04", 100));
    SceneDocument doc;
    std::string error;
    ASSERT_TRUE(hostsim::importRig(p, hostsim::RigImportOptions(), &doc, nullptr, &error)) << error;
    const SceneChannel *h = channelOf(doc, doc.items[1], "Rotation.H");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->keys.size(), 6u);
    const double step = 100 * 3.14159265358979323846 / 180;
    for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(h->keys[k].value, -step * k, 1e-5) << "key " << k;
}

TEST(RigMocap, EveryNodeBelowTheRootIsABone) {
    // In a BVH file every joint is a bone, also those no mesh bone names
    // (Assimp leaves "Spine1" and the hands out of its mesh's bones).
    const std::string path = models + "/BVH/01_01.bvh";
    REQUIRE_MODEL(path);
    SceneDocument doc;
    std::string error;
    ASSERT_TRUE(hostsim::importRig(path, hostsim::RigImportOptions(), &doc, nullptr, &error))
        << error;
    ASSERT_EQ(doc.items.size(), 38u);
    EXPECT_EQ(doc.items[0].name.text, "Hips");
    EXPECT_EQ(doc.items[0].type, ITEM_OBJECT);
    for (size_t i = 1; i < doc.items.size(); ++i) {
        EXPECT_EQ(doc.items[i].type, ITEM_BONE) << doc.items[i].name.text;
        EXPECT_EQ(doc.items[i].object, 1u) << doc.items[i].name.text;
    }
}

TEST_F(RigText, KeysCloserThanTheToleranceMergeTheLaterWinning) {
    // Frames 0.5 microseconds apart: the first three lie within the host's
    // key tolerance of the first and become one key, with the value of the
    // last of them; the fourth is a key of its own.
    const std::string p = write("fast.bvh", chainBvh({"Fast"}, 4, "0.0000005", 10));
    SceneDocument doc;
    hostsim::RigImportReport report;
    std::string error;
    ASSERT_TRUE(hostsim::importRig(p, hostsim::RigImportOptions(), &doc, &report, &error)) << error;
    const SceneChannel *h = channelOf(doc, doc.items[1], "Rotation.H");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->keys.size(), 2u);
    const double degree = 3.14159265358979323846 / 180;
    EXPECT_NEAR(h->keys[0].value, -20 * degree, 1e-5);
    EXPECT_NEAR(h->keys[1].value, -30 * degree, 1e-5);
    bool noted = false;
    for (const std::string &n : report.notes) noted |= n.find("merged") != std::string::npos;
    EXPECT_TRUE(noted);
}

// A Collada file whose one animation starts a second before zero.
const char *const keysBeforeZero = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_animations>
    <animation id="move">
      <source id="t"><float_array id="t-a" count="2">-1 1</float_array>
        <technique_common><accessor source="#t-a" count="2" stride="1"><param name="TIME" type="float"/></accessor></technique_common></source>
      <source id="v"><float_array id="v-a" count="2">0 5</float_array>
        <technique_common><accessor source="#v-a" count="2" stride="1"><param name="X" type="float"/></accessor></technique_common></source>
      <sampler id="s"><input semantic="INPUT" source="#t"/><input semantic="OUTPUT" source="#v"/></sampler>
      <channel source="#s" target="Mover/location.X"/>
    </animation>
  </library_animations>
  <library_visual_scenes>
    <visual_scene id="Scene" name="Scene">
      <node id="Mover" name="Mover"><translate sid="location">0 0 0</translate></node>
      <node id="Still" name="Still"><translate sid="location">1 2 3</translate></node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#Scene"/></scene>
</COLLADA>
)";

TEST_F(RigText, AnAnimationBeforeZeroStartsTheSceneThere) {
    const std::string p = write("early.dae", keysBeforeZero);
    SceneDocument doc;
    std::string error;
    ASSERT_TRUE(hostsim::importRig(p, hostsim::RigImportOptions(), &doc, nullptr, &error)) << error;
    EXPECT_EQ(doc.frameStart, -30);
    EXPECT_EQ(doc.frameEnd, 30);
    EXPECT_DOUBLE_EQ(doc.time, -1);
    const SceneItem *still = itemNamed(doc, "Still");
    ASSERT_NE(still, nullptr);
    const SceneChannel *x = channelOf(doc, *still, "Position.X");
    const SceneChannel *z = channelOf(doc, *still, "Position.Z");
    ASSERT_TRUE(x && z);
    ASSERT_EQ(x->keys.size(), 1u);
    EXPECT_DOUBLE_EQ(x->keys[0].time, -1);  // the rest pose at the scene's start
    EXPECT_DOUBLE_EQ(x->keys[0].value, 1);
    EXPECT_DOUBLE_EQ(z->keys[0].value, -3);
}

// Without an animation the rig stands in its rest pose in a new scene's
// range, from frame 0.
TEST_F(RigText, ARigWithoutAnimationKeepsANewScenesRange) {
    std::string text = keysBeforeZero;
    const size_t from = text.find("  <library_animations>");
    const size_t to = text.find("  <library_visual_scenes>");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    text.erase(from, to - from);
    const std::string p = write("still.dae", text);
    SceneDocument doc;
    hostsim::RigImportReport report;
    std::string error;
    ASSERT_TRUE(hostsim::importRig(p, hostsim::RigImportOptions(), &doc, &report, &error)) << error;
    EXPECT_EQ(report.animations, 0);
    EXPECT_EQ(report.animationIndex, -1);
    EXPECT_TRUE(doc.defaultRange()) << doc.frameStart << " to " << doc.frameEnd;
    EXPECT_DOUBLE_EQ(doc.time, 0);
    const SceneItem *still = itemNamed(doc, "Still");
    ASSERT_NE(still, nullptr);
    const SceneChannel *y = channelOf(doc, *still, "Position.Y");
    ASSERT_NE(y, nullptr);
    ASSERT_EQ(y->keys.size(), 1u);
    EXPECT_DOUBLE_EQ(y->keys[0].time, 0);
    EXPECT_DOUBLE_EQ(y->keys[0].value, 2);
}

TEST(RigMocap, TheActorFacesTheFrontViewLeftArmOnThePicturesRight) {
    // Loaded into a host and posed at the start: in the front view (screen
    // right = +X) the actor's left hand lies right of the right hand, and
    // the head above the feet.
    const std::string path = models + "/BVH/01_01.bvh";
    REQUIRE_MODEL(path);
    SceneDocument doc;
    std::string error;
    ASSERT_TRUE(hostsim::importRig(path, hostsim::RigImportOptions(), &doc, nullptr, &error))
        << error;
    hostsim::ModuleSession session;
    ASSERT_TRUE(session.loadScene(doc, &error)) << error;
    hostsim::Scene &scene = session.scene();
    hostsim::WorldPose pose;
    pose.compute(scene, scene.time());
    auto at = [&](const char *name) {
        const hostsim::Transform *t = pose.find(scene.findItem(name));
        EXPECT_NE(t, nullptr) << name;
        return t ? hostsim::Vec3{t->t[0], t->t[1], t->t[2]} : hostsim::Vec3{0, 0, 0};
    };
    EXPECT_GT(at("LeftHand").x, at("RightHand").x + 5);
    EXPECT_GT(at("LeftFoot").x, at("RightFoot").x);
    EXPECT_GT(at("Head").y, at("LeftFoot").y + 10);
    // Facing the viewer: the toes point toward the front view's eye (-Z).
    EXPECT_LT(at("LeftToeBase").z, at("LeftFoot").z);
}

}  // namespace
