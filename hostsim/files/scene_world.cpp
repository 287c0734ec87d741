// The world's part of a scene document: taken from a scene and made in one.
#include "hostsim/files/scene_world.h"

#include <stdint.h>

#include <map>
#include <set>

#include "hostsim/world/scene.h"

namespace hostsim {

// ---------------------------------------------------------------- capture

namespace {

SceneName nameOf(const char *text) {
    SceneName n;
    n.present = text != nullptr;
    if (text) n.text = text;
    return n;
}

uint32_t itemId(HostItem item) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item));
}

// The order things were made in, as far as the file has to repeat it:
// items in id order, each group after its parent and after the siblings
// before it. Among the steps that could come next an item goes first, then
// the group that comes first in the tree.
std::vector<SceneStep> creationOrder(const Scene &scene, const std::vector<HostItem> &items,
                                     const std::vector<HostChanGroup> &itemGroups,
                                     const std::vector<HostChanGroup> &treeOrder,
                                     const std::map<HostChanGroup, size_t> &customIndex) {
    std::map<HostChanGroup, size_t> position;  // tree pre-order position
    for (size_t i = 0; i < treeOrder.size(); ++i) position[treeOrder[i]] = i;
    HostChanGroup root = scene.rootGroup();
    std::map<HostChanGroup, size_t> siblingIndex;  // place among its parent's children
    for (HostChanGroup parent : treeOrder) {
        std::vector<HostChanGroup> children = scene.childGroups(parent);
        for (size_t k = 0; k < children.size(); ++k) siblingIndex[children[k]] = k;
    }
    {
        std::vector<HostChanGroup> top = scene.childGroups(root);
        for (size_t k = 0; k < top.size(); ++k) siblingIndex[top[k]] = k;
    }
    std::set<HostChanGroup> made{root};
    std::map<HostChanGroup, size_t> nextChild;  // per parent: children made so far

    auto ready = [&](HostChanGroup g) {
        HostChanGroup parent = scene.groupParent(g);
        return made.count(parent) && nextChild[parent] == siblingIndex[g];
    };
    auto make = [&](HostChanGroup g) {
        made.insert(g);
        ++nextChild[scene.groupParent(g)];
    };

    std::vector<SceneStep> steps;
    std::set<size_t> pending;  // tree positions of custom groups not yet made
    for (const auto &c : customIndex) pending.insert(position.at(c.first));
    size_t nextItem = 0;
    while (nextItem < items.size() || !pending.empty()) {
        if (nextItem < items.size() && ready(itemGroups[nextItem])) {
            make(itemGroups[nextItem]);
            steps.push_back({true, nextItem++});
            continue;
        }
        bool found = false;
        for (size_t p : pending) {
            if (ready(treeOrder[p])) {
                make(treeOrder[p]);
                steps.push_back({false, customIndex.at(treeOrder[p])});
                pending.erase(p);
                found = true;
                break;
            }
        }
        if (found) continue;
        // The host's order cannot be repeated exactly (it came about in a
        // way a file cannot replay); make the next item anyway.
        if (nextItem < items.size()) {
            make(itemGroups[nextItem]);
            steps.push_back({true, nextItem++});
        } else {
            size_t p = *pending.begin();
            make(treeOrder[p]);
            steps.push_back({false, customIndex.at(treeOrder[p])});
            pending.erase(pending.begin());
        }
    }
    return steps;
}

// The group tree in pre-order, walked without recursion, with each group's
// depth (the root's is 0). False with `error` past MAX_GROUP_DEPTH.
bool groupTree(const Scene &scene, std::vector<HostChanGroup> *treeOrder,
               std::map<HostChanGroup, int> *depth, std::string *error) {
    depth->insert({scene.rootGroup(), 0});
    std::vector<HostChanGroup> stack;
    {
        std::vector<HostChanGroup> top = scene.childGroups(nullptr);
        stack.assign(top.rbegin(), top.rend());
    }
    while (!stack.empty()) {
        HostChanGroup g = stack.back();
        stack.pop_back();
        int d = (*depth)[scene.groupParent(g)] + 1;
        if (d > MAX_GROUP_DEPTH) {
            *error = "groups are nested more than " + std::to_string(MAX_GROUP_DEPTH) + " deep";
            return false;
        }
        (*depth)[g] = d;
        treeOrder->push_back(g);
        std::vector<HostChanGroup> children = scene.childGroups(g);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return true;
}

// The scene's items into `out`, each with the group it made (itemGroups[i]
// is item i's). False with `error` for a group no item of its own made.
bool captureItems(const Scene &scene, const std::map<HostChanGroup, int> &depth, SceneDocument *out,
                  std::vector<HostChanGroup> *itemGroups, std::string *error) {
    HostChanGroup root = scene.rootGroup();
    std::vector<HostItem> items = scene.items();
    std::set<HostChanGroup> claimed;
    for (size_t i = 0; i < items.size(); ++i) {
        HostItem item = items[i];
        SceneItem si;
        si.id = itemId(item);
        si.type = scene.itemType(item);
        si.name = nameOf(scene.itemName(item));
        si.object = itemId(scene.boneObject(item));
        si.parent = itemId(scene.itemParent(item));
        HostChanGroup g = scene.itemChanGroup(item);
        HostChanGroup expectedParent =
            si.type == ITEM_BONE ? scene.itemChanGroup(scene.boneObject(item)) : root;
        if (si.id != i + 1 || !g || claimed.count(g) || !depth.count(g) ||
            scene.groupParent(g) != expectedParent) {
            *error = "item " + std::to_string(i + 1) +
                     ": its channel group is not one it made itself, which a scene file "
                     "cannot say";
            return false;
        }
        claimed.insert(g);
        itemGroups->push_back(g);
        SceneName groupName = nameOf(scene.groupName(g));
        si.groupRenamed = !(groupName == si.name);
        if (si.groupRenamed) si.groupName = groupName;
        out->items.push_back(si);
    }
    return true;
}

// The channels, group by group in tree order, the outermost group first.
// False with `error` for a channel outside the group tree.
bool captureChannels(const Scene &scene, const std::vector<HostChanGroup> &treeOrder,
                     const std::map<HostChanGroup, uint32_t> &fileId, SceneDocument *out,
                     std::string *error) {
    std::vector<HostChanGroup> withRoot{scene.rootGroup()};
    withRoot.insert(withRoot.end(), treeOrder.begin(), treeOrder.end());
    int channelsSeen = 0;
    for (HostChanGroup g : withRoot) {
        for (HostChannel c : scene.channels(g)) {
            SceneChannel sc;
            sc.name = nameOf(scene.channelName(c));
            sc.group = fileId.at(g);
            sc.type = scene.channelType(c);
            HostEnvelope e = scene.channelEnvelope(c);
            sc.envelope = e != nullptr;
            if (e) sc.keys = scene.keys(e);
            out->channels.push_back(sc);
            ++channelsSeen;
        }
    }
    if (channelsSeen != scene.channelCount()) {
        *error = "a channel outside the group tree, which a scene file cannot say";
        return false;
    }
    return true;
}

}  // namespace

bool captureWorld(Scene &scene, SceneDocument *doc, std::string *error) {
    SceneDocument out;
    out.framesPerSecond = scene.framesPerSecond();
    out.time = scene.time();
    out.frameStart = scene.sceneInfo()->frameStart;
    out.frameEnd = scene.sceneInfo()->frameEnd;

    HostChanGroup root = scene.rootGroup();
    std::vector<HostChanGroup> treeOrder;
    std::map<HostChanGroup, int> depth;
    if (!groupTree(scene, &treeOrder, &depth, error)) return false;
    std::vector<HostChanGroup> itemGroups;
    if (!captureItems(scene, depth, &out, &itemGroups, error)) return false;
    const std::set<HostChanGroup> claimed(itemGroups.begin(), itemGroups.end());

    // Groups made on their own.
    std::map<HostChanGroup, size_t> customIndex;
    for (HostChanGroup g : treeOrder) {
        if (claimed.count(g)) continue;
        customIndex[g] = out.groups.size();
        SceneGroup sg;
        sg.name = nameOf(scene.groupName(g));
        out.groups.push_back(sg);
    }
    std::vector<HostChanGroup> customGroups(customIndex.size());
    for (const auto &c : customIndex) customGroups[c.second] = c.first;

    out.steps = creationOrder(scene, scene.items(), itemGroups, treeOrder, customIndex);
    // File ids in the order things are made, so a file reads top down.
    std::map<HostChanGroup, uint32_t> fileId{{root, 0}};
    uint32_t next = 1;
    for (const SceneStep &s : out.steps) {
        HostChanGroup g = s.isItem ? itemGroups[s.index] : customGroups[s.index];
        fileId[g] = next;
        if (s.isItem) {
            out.items[s.index].group = next;
        } else {
            out.groups[s.index].id = next;
            out.groups[s.index].parent = fileId.at(scene.groupParent(g));
        }
        ++next;
    }
    if (!captureChannels(scene, treeOrder, fileId, &out, error)) return false;
    *doc = std::move(out);
    return true;
}

// ---------------------------------------------------------------- placing

void placeItems(const SceneDocument &doc, Scene &scene, std::vector<HostItem> *made) {
    std::map<uint32_t, HostChanGroup> groups{{0, scene.rootGroup()}};
    std::vector<HostItem> &items = *made;
    items.clear();
    auto name = [](const SceneName &n) { return n.present ? n.text.c_str() : nullptr; };
    for (const SceneStep &step : doc.steps) {
        if (!step.isItem) {
            const SceneGroup &g = doc.groups[step.index];
            groups[g.id] = scene.addGroup(groups.at(g.parent), name(g.name));
            continue;
        }
        const SceneItem &it = doc.items[step.index];
        HostItem item = nullptr;
        switch (it.type) {
            case ITEM_OBJECT:
                item = scene.addObject(name(it.name));
                break;
            case ITEM_LIGHT:
                item = scene.addLight(name(it.name));
                break;
            case ITEM_CAMERA:
                item = scene.addCamera(name(it.name));
                break;
            default: {
                // The bone's parent when it is an earlier bone of the same
                // object; any other parent is set below.
                HostItem parentBone = nullptr;
                if (it.parent && it.parent < it.id) {
                    const SceneItem &p = doc.items[it.parent - 1];
                    if (p.type == ITEM_BONE && p.object == it.object)
                        parentBone = items[it.parent - 1];
                }
                item = scene.addBone(items[it.object - 1], name(it.name), parentBone);
            }
        }
        items.push_back(item);
        HostChanGroup g = scene.itemChanGroup(item);
        groups[it.group] = g;
        if (it.groupRenamed) scene.renameGroup(g, name(it.groupName));
    }
    for (size_t i = 0; i < doc.items.size(); ++i) {
        HostItem parent = doc.items[i].parent ? items[doc.items[i].parent - 1] : nullptr;
        if (scene.itemParent(items[i]) != parent) scene.setItemParent(items[i], parent);
    }
    for (const SceneChannel &c : doc.channels) {
        HostChannel channel =
            scene.addChannel(groups.at(c.group), name(c.name), c.type, c.envelope);
        HostEnvelope e = scene.channelEnvelope(channel);
        for (const KeyValue &k : c.keys) scene.setKey(e, k.time, k.value);
    }
}

void placeFrameRange(const SceneDocument &doc, Scene &scene) {
    scene.sceneInfo()->frameStart = doc.frameStart;
    scene.sceneInfo()->frameEnd = doc.frameEnd;
}

}  // namespace hostsim
