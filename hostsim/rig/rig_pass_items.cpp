// Pass 3 of the rig import (rig_passes.h): the file's node tree as items,
// depth first, parents before children, children in file order. FBX pivot
// helpers are folded into the node below them, the file's unit into the
// top-level items, and a rig beyond the item limit is refused.
#include <stdint.h>

#include <set>
#include <string>
#include <vector>

#include "hostsim/core/quote.h"
#include "hostsim/rig/rig_passes.h"

namespace hostsim {
namespace rig {

namespace {

// Assimp's FBX reader names the nodes it adds for pivots so.
constexpr const char *FBX_HELPER_MARK = "$AssimpFbx$";

// The names the file gives its bones, lights and cameras: a node of one of
// these names is that kind of item.
struct NamedKinds {
    std::set<std::string> joints, lights, cameras;
};

NamedKinds namedKinds(const aiScene &s) {
    NamedKinds k;
    for (unsigned m = 0; m < s.mNumMeshes; ++m) {
        const aiMesh *mesh = s.mMeshes[m];
        for (unsigned b = 0; mesh && b < mesh->mNumBones; ++b)
            if (mesh->mBones[b]) k.joints.insert(mesh->mBones[b]->mName.C_Str());
    }
    for (unsigned i = 0; i < s.mNumLights; ++i)
        if (s.mLights[i]) k.lights.insert(s.mLights[i]->mName.C_Str());
    for (unsigned i = 0; i < s.mNumCameras; ++i)
        if (s.mCameras[i]) k.cameras.insert(s.mCameras[i]->mName.C_Str());
    return k;
}

// A node on the way down the tree.
struct Visit {
    const aiNode *node;
    uint32_t parentItem;  // 0: none
    uint32_t objectItem;  // the nearest object above, 0: none
    aiMatrix4x4 pre;      // helpers folded on the way down
};

// The nodes the walk starts from: the root's children when the root only
// gathers them, else the root; the last on top.
std::vector<Visit> startingNodes(const aiNode *root) {
    std::vector<Visit> stack;
    const bool rootGathers = root->mNumMeshes == 0 && root->mTransformation.IsIdentity();
    if (rootGathers) {
        for (unsigned i = root->mNumChildren; i-- > 0;)
            if (root->mChildren[i]) stack.push_back({root->mChildren[i], 0, 0, aiMatrix4x4()});
    } else {
        stack.push_back({root, 0, 0, aiMatrix4x4()});
    }
    return stack;
}

// The walk: an explicit stack, so a deep chain cannot overrun the
// program's.
class ItemWalk {
public:
    explicit ItemWalk(RigBuild &b) : b_(b), kinds_(namedKinds(b.s)) {
        aiMatrix4x4::Scaling(aiVector3D(float(b.unit)), unitScale_);
    }

    bool run(std::string *error) {
        std::vector<Visit> stack = startingNodes(b_.s.mRootNode);
        while (!stack.empty()) {
            Visit v = stack.back();
            stack.pop_back();
            const aiNode *n = v.node;
            if (!met_.insert(n).second) {
                *error = "the node " + quoted(n->mName.C_Str()) + " is met twice in the node tree";
                return false;
            }
            if (std::string(n->mName.C_Str()).find(FBX_HELPER_MARK) != std::string::npos) {
                // A pivot helper: its transform goes into the node below it.
                v.pre = v.pre * n->mTransformation;
                ++helpers_;
            } else if (!makeItem(&v, error)) {
                return false;
            }
            for (unsigned i = n->mNumChildren; i-- > 0;)
                if (n->mChildren[i])
                    stack.push_back({n->mChildren[i], v.parentItem, v.objectItem, v.pre});
        }
        if (helpers_)
            b_.note(std::to_string(helpers_) + " FBX pivot helper node(s) folded into their node");
        if (b_.made.empty()) {
            *error = "the file has no nodes";
            return false;
        }
        return true;
    }

private:
    // The item of `v`'s node; `v` becomes what its children inherit.
    bool makeItem(Visit *v, std::string *error) {
        if (b_.made.size() >= b_.options.maxItems) {
            *error = "the rig has more than " + std::to_string(b_.options.maxItems) +
                     " items, the most the host holds";
            return false;
        }
        const aiNode *n = v->node;
        const std::string raw = n->mName.C_Str();
        Made m;
        m.node = n;
        m.pre = v->parentItem == 0 ? unitScale_ * v->pre : v->pre;
        SceneItem &it = m.item;
        it.id = static_cast<uint32_t>(b_.made.size() + 1);
        it.group = it.id;
        std::string name;
        if (hostName(n->mName, &name))
            b_.note("the name of node " + quoted(raw) + " is cut to " + quoted(name) + " (" +
                    std::to_string(MAX_RIG_NAME_BYTES) + " bytes at most)");
        it.name.text = name;
        it.type = itemType(*n, v->objectItem);
        if (it.type == ITEM_BONE) it.object = v->objectItem;
        it.parent = v->parentItem;
        v->parentItem = it.id;
        if (it.type == ITEM_OBJECT) v->objectItem = it.id;
        v->pre = aiMatrix4x4();
        b_.byName[raw].push_back(b_.made.size());
        b_.made.push_back(std::move(m));
        return true;
    }

    // What a node is: an object when it has meshes, a bone when it is a
    // joint below an object, a skeleton's root when a joint on its own,
    // else a light or camera of its name, else a null (an object).
    int itemType(const aiNode &n, uint32_t objectItem) const {
        const std::string raw = n.mName.C_Str();
        const bool joint = b_.bvh ? &n != b_.s.mRootNode : kinds_.joints.count(raw) > 0;
        if (n.mNumMeshes > 0) return ITEM_OBJECT;
        if (joint && objectItem != 0) return ITEM_BONE;
        if (joint) return ITEM_OBJECT;  // the root of a skeleton
        if (kinds_.lights.count(raw)) return ITEM_LIGHT;
        if (kinds_.cameras.count(raw)) return ITEM_CAMERA;
        return ITEM_OBJECT;  // a null
    }

    RigBuild &b_;
    const NamedKinds kinds_;
    aiMatrix4x4 unitScale_;
    std::set<const aiNode *> met_;
    size_t helpers_ = 0;
};

}  // namespace

bool makeItems(RigBuild &b, std::string *error) {
    return ItemWalk(b).run(error);
}

}  // namespace rig
}  // namespace hostsim
