// A scene document taken from the host (its scene and every live
// instance's record) and put into a host.
#include "hostsim/files/scene_capture.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "hostsim/core/host.h"
#include "hostsim/core/quote.h"
#include "hostsim/world/instances.h"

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

}  // namespace

bool captureScene(Host &host, const std::string &server, SceneDocument *doc, std::string *error) {
    Scene &scene = host.scene();
    SceneDocument out;
    out.framesPerSecond = scene.framesPerSecond();
    out.time = scene.time();
    out.frameStart = scene.sceneInfo()->frameStart;
    out.frameEnd = scene.sceneInfo()->frameEnd;

    // The group tree in pre-order, walked without recursion.
    HostChanGroup root = scene.rootGroup();
    std::vector<HostChanGroup> treeOrder;
    std::map<HostChanGroup, int> depth{{root, 0}};
    std::vector<HostChanGroup> stack;
    {
        std::vector<HostChanGroup> top = scene.childGroups(nullptr);
        stack.assign(top.rbegin(), top.rend());
    }
    while (!stack.empty()) {
        HostChanGroup g = stack.back();
        stack.pop_back();
        int d = depth[scene.groupParent(g)] + 1;
        if (d > MAX_GROUP_DEPTH) {
            *error = "groups are nested more than " + std::to_string(MAX_GROUP_DEPTH) + " deep";
            return false;
        }
        depth[g] = d;
        treeOrder.push_back(g);
        std::vector<HostChanGroup> children = scene.childGroups(g);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }

    // Items, each with the group it made.
    std::vector<HostItem> items = scene.items();
    std::vector<HostChanGroup> itemGroups;
    std::map<HostChanGroup, uint32_t> fileId{{root, 0}};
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
        itemGroups.push_back(g);
        SceneName groupName = nameOf(scene.groupName(g));
        si.groupRenamed = !(groupName == si.name);
        if (si.groupRenamed) si.groupName = groupName;
        out.items.push_back(si);
    }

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

    out.steps = creationOrder(scene, items, itemGroups, treeOrder, customIndex);
    // File ids in the order things are made, so a file reads top down.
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

    // Channels, group by group in tree order, the outermost group first.
    std::vector<HostChanGroup> withRoot{root};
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
            out.channels.push_back(sc);
            ++channelsSeen;
        }
    }
    if (channelsSeen != scene.channelCount()) {
        *error = "a channel outside the group tree, which a scene file cannot say";
        return false;
    }

    Instances &instances = host.instances();
    for (void *inst : instances.live()) {
        InstanceRecord record;
        record.server = server;
        RecordWriter writer(record);
        const InstanceFuncs &funcs = instances.funcs();
        if (!funcs.save) {
            host.misuse("save: the handler has no save function");
        } else if (const char *e = funcs.save(inst, writer.state())) {
            *error = std::string("save of instance ") + std::to_string(out.instances.size() + 1) +
                     " failed: " + e;
            return false;
        }
        out.instances.push_back(std::move(record));
    }
    *doc = std::move(out);
    return true;
}

// ---------------------------------------------------------------- loading

namespace {

// Every block names `server`, and a handler is there to load them.
bool checkBlocks(const SceneDocument &doc, Host &host, const std::string &server,
                 std::string *error) {
    for (size_t i = 0; i < doc.instances.size(); ++i) {
        if (doc.instances[i].server != server) {
            *error = "instance " + std::to_string(i + 1) + " belongs to the server " +
                     quoted(doc.instances[i].server) + ", which no loaded module offers";
            return false;
        }
    }
    if (!doc.instances.empty() && !host.instances().hasHandler()) {
        *error = "no master handler is active to load the instances";
        return false;
    }
    return true;
}

// The document's items, groups and channels made in the scene, after what
// it holds already: the i-th item of the file is (*made)[i]. Nothing is
// sent while they are made (item events are held by the caller); the
// clock is the caller's too.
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

// One instance per block, made with `create` and filled by `load` through a
// reader answering as `reader` says. A failure destroys the instances this
// call made (last made first) and names the block.
bool loadBanks(const SceneDocument &doc, Host &host, ReadAnswer reader, std::vector<void *> *made,
               std::string *error) {
    Instances &instances = host.instances();
    auto undo = [&] {
        while (!made->empty()) {
            instances.destroy(made->back());
            made->pop_back();
        }
    };
    for (size_t i = 0; i < doc.instances.size(); ++i) {
        std::string createError;
        void *inst = instances.create(&createError);
        if (!inst) {
            *error = "instance " + std::to_string(i + 1) + ": create failed: " + createError;
            undo();
            return false;
        }
        made->push_back(inst);
        RecordReader records(doc.instances[i], reader);
        const char *loadError = instances.funcs().load
                                    ? instances.funcs().load(inst, records.state())
                                    : "the handler has no load function";
        if (loadError) {
            *error = "instance " + std::to_string(i + 1) + ": load failed: " + loadError;
            undo();
            return false;
        }
    }
    return true;
}

uint32_t liveId(HostItem item) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item));
}

HostItem itemHandle(uint32_t id) {
    return reinterpret_cast<HostItem>(static_cast<uintptr_t>(id));
}

void setClock(const SceneDocument &doc, Scene &scene) {
    scene.sceneInfo()->frameStart = doc.frameStart;
    scene.sceneInfo()->frameEnd = doc.frameEnd;
}

}  // namespace

bool loadScene(const SceneDocument &doc, Host &host, const std::string &server, std::string *error,
               const HostChoices &choices) {
    if (choices.order == HostOrder::Merge)
        return mergeScene(doc, host, server, error, choices.reader);
    if (!checkBlocks(doc, host, server, error)) return false;
    Scene &scene = host.scene();
    std::vector<HostItem> items;
    std::vector<void *> banks;
    if (choices.order == HostOrder::BanksFirst) {
        // The banks come before the scene has any item: whatever a bank
        // stores of an item must wait for event 278 and the time change.
        scene.setFramesPerSecond(doc.framesPerSecond);
        if (!loadBanks(doc, host, choices.reader, &banks, error)) return false;
        scene.holdItemEvents();
        placeItems(doc, scene, &items);
        setClock(doc, scene);
        // The finished load is one event 278 (also for a scene without
        // items), then the clock moves to the scene's time: event 2.
        scene.notifyItemsChanged();
        scene.releaseItemEvents();
        scene.setTime(doc.time);
        return true;
    }
    scene.holdItemEvents();
    scene.setFramesPerSecond(doc.framesPerSecond);
    placeItems(doc, scene, &items);
    setClock(doc, scene);
    scene.setTime(doc.time);
    scene.releaseItemEvents();
    if (!loadBanks(doc, host, choices.reader, &banks, error)) {
        host.instances().destroyAll();
        return false;
    }
    // The scene is complete: a finished load is event 278.
    scene.notifyItemsChanged();
    return true;
}

bool mergeScene(const SceneDocument &doc, Host &host, const std::string &server, std::string *error,
                ReadAnswer reader) {
    if (!checkBlocks(doc, host, server, error)) return false;
    Scene &scene = host.scene();
    Instances &instances = host.instances();
    // Into an empty scene the file brings its clock, as a load does; an
    // open scene keeps its own.
    const bool empty = scene.itemCount() == 0 && instances.live().empty();
    scene.holdItemEvents();
    if (empty) scene.setFramesPerSecond(doc.framesPerSecond);
    std::vector<HostItem> items;
    placeItems(doc, scene, &items);
    if (empty) {
        setClock(doc, scene);
        scene.setTime(doc.time);  // heard by no one: there is no bank yet
    }
    std::vector<void *> banks;
    if (!loadBanks(doc, host, reader, &banks, error)) {
        scene.releaseItemEvents();
        return false;
    }
    // The banks loaded the file's ids. Each pair takes a file id to the
    // item's live id; every live id is larger than its file id, so in
    // descending order of the file id no pair's new id is a later pair's
    // old one and no slider is carried twice.
    std::vector<HostItem> pairs;
    for (size_t i = doc.items.size(); i-- > 0;) {
        const uint32_t fileId = doc.items[i].id;
        if (liveId(items[i]) != fileId) pairs.insert(pairs.end(), {itemHandle(fileId), items[i]});
    }
    instances.deliverChangeID(pairs, banks);
    // One event 278 for the items and banks merged, to every bank.
    scene.notifyItemsChanged();
    scene.releaseItemEvents();
    return true;
}

}  // namespace hostsim
