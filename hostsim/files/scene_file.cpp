// Scene files: the document both encodings share, the checks both readers
// apply, and the way a document is taken from and put into the host.
#include "hostsim/files/scene_file.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "hostsim/files/scene_file_check.h"
#include "hostsim/core/host.h"
#include "hostsim/core/quote.h"
#include "hostsim/world/instances.h"

namespace hostsim {

// ---------------------------------------------------------------- equality

bool SceneItem::operator==(const SceneItem &o) const {
    return id == o.id && type == o.type && name == o.name && object == o.object &&
           parent == o.parent && group == o.group && groupRenamed == o.groupRenamed &&
           (!groupRenamed || groupName == o.groupName);
}

bool SceneGroup::operator==(const SceneGroup &o) const {
    return id == o.id && name == o.name && parent == o.parent;
}

bool SceneChannel::operator==(const SceneChannel &o) const {
    if (!(name == o.name && group == o.group && type == o.type && envelope == o.envelope &&
          keys.size() == o.keys.size()))
        return false;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].time != o.keys[i].time || keys[i].value != o.keys[i].value) return false;
    return true;
}

bool SceneDocument::operator==(const SceneDocument &o) const {
    return framesPerSecond == o.framesPerSecond && time == o.time && items == o.items &&
           groups == o.groups && steps == o.steps && channels == o.channels &&
           instances == o.instances;
}

// ---------------------------------------------------------------- checks

namespace {
// The host's names are NUL-terminated: a NUL inside one would cut it.
bool hasNul(const SceneName &n) {
    return n.present && n.text.find('\0') != std::string::npos;
}
constexpr const char *NO_NUL = "a name without NUL bytes";
}  // namespace

std::string SceneChecker::setFramesPerSecond(double fps) {
    if (!std::isfinite(fps) || fps <= 0) return "a number of frames per second above 0";
    doc_->framesPerSecond = fps;
    return "";
}

std::string SceneChecker::setTime(double time) {
    if (!std::isfinite(time)) return "a finite time in seconds";
    doc_->time = time;
    return "";
}

std::string SceneChecker::addItem(const SceneItem &item) {
    std::vector<SceneItem> &items = doc_->items;
    if (item.id != items.size() + 1) return "item id " + std::to_string(items.size() + 1);
    if (item.type < ITEM_OBJECT || item.type > ITEM_BONE) return "an item type";
    if (hasNul(item.name) || (item.groupRenamed && hasNul(item.groupName))) return NO_NUL;
    int depth = 1;
    if (item.type == ITEM_BONE) {
        if (item.object == 0 || item.object > items.size() ||
            items[item.object - 1].type != ITEM_OBJECT)
            return "the id of an object made before the bone";
        depth = groupDepth_[items[item.object - 1].group] + 1;
    } else if (item.object != 0) {
        return "no object for an item that is not a bone";
    }
    if (item.group == 0 || groupDepth_.count(item.group))
        return "a new group id for the item's group";
    groupDepth_[item.group] = depth;
    items.push_back(item);
    doc_->steps.push_back({true, items.size() - 1});
    return "";
}

std::string SceneChecker::addGroup(const SceneGroup &group) {
    if (group.id == 0 || groupDepth_.count(group.id)) return "a new group id";
    if (hasNul(group.name)) return NO_NUL;
    int depth = 1;
    if (group.parent != 0) {
        auto parent = groupDepth_.find(group.parent);
        if (parent == groupDepth_.end()) return "the id of a group made before (0: the outermost)";
        depth = parent->second + 1;
    }
    if (depth > MAX_GROUP_DEPTH)
        return "groups nested at most " + std::to_string(MAX_GROUP_DEPTH) + " deep";
    groupDepth_[group.id] = depth;
    doc_->groups.push_back(group);
    doc_->steps.push_back({false, doc_->groups.size() - 1});
    return "";
}

std::string SceneChecker::addChannel(const SceneChannel &channel) {
    if (channel.group != 0 && !groupDepth_.count(channel.group))
        return "the id of a group made before the channel (0: the outermost)";
    if (hasNul(channel.name)) return NO_NUL;
    SceneChannel c = channel;
    c.keys.clear();
    doc_->channels.push_back(c);
    for (const KeyValue &key : channel.keys) {
        std::string e = addKey(key);
        if (!e.empty()) return e;
    }
    return "";
}

std::string SceneChecker::addKey(const KeyValue &key) {
    if (doc_->channels.empty()) return "a channel before its keys";
    SceneChannel &c = doc_->channels.back();
    if (!c.envelope) return "no keys on a channel without an envelope";
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) return "a finite key time and value";
    // The scene merges keys closer than its tolerance; a file that had them
    // would not come back as it was written.
    if (!c.keys.empty() && !(key.time - c.keys.back().time > Scene::KEY_TIME_TOLERANCE))
        return "a key later than the one before by more than the key tolerance (1e-06 s)";
    c.keys.push_back(key);
    return "";
}

int sceneFileVersion(const SceneDocument &doc) {
    for (const InstanceRecord &r : doc.instances)
        if (!r.grouped()) return SCENE_FILE_VERSION_UNGROUPED;
    return SCENE_FILE_VERSION;
}

std::string SceneChecker::addInstance(InstanceRecord record) {
    if (record.server.find('\0') != std::string::npos) return "a server name without NUL bytes";
    std::string e = checkGroups(record);
    if (!e.empty()) return e;
    for (const RecordValue &v : record.values)
        if (v.kind == ValueKind::Str && v.text.find('\0') != std::string::npos)
            return "a string value without a NUL byte";
    doc_->instances.push_back(std::move(record));
    return "";
}

std::string SceneChecker::finish(size_t *badItem) {
    const std::vector<SceneItem> &items = doc_->items;
    for (size_t i = 0; i < items.size(); ++i) {
        uint32_t parent = items[i].parent;
        if (parent > items.size() || parent == items[i].id) {
            *badItem = i;
            return "a parent that is another item of the scene (0: none)";
        }
    }
    // The host climbs parents (a bone's owner is found that way), so a
    // cycle would never end: each chain must reach an item without parent.
    std::vector<int> state(items.size(), 0);  // 0 unseen, 1 on the chain, 2 ends
    for (size_t start = 0; start < items.size(); ++start) {
        std::vector<size_t> chain;
        size_t at = start;
        while (state[at] == 0) {
            state[at] = 1;
            chain.push_back(at);
            if (items[at].parent == 0) break;
            at = items[at].parent - 1;
        }
        if (state[at] == 1 && items[at].parent != 0) {
            *badItem = at;
            return "parents that do not go round in a circle";
        }
        for (size_t c : chain) state[c] = 2;
    }
    return "";
}

// ---------------------------------------------------------------- bytes

SceneEncoding detectSceneEncoding(const std::string &bytes) {
    return bytes.size() >= 4 && memcmp(bytes.data(), SCENE_BINARY_MAGIC, 4) == 0
               ? SceneEncoding::Binary
               : SceneEncoding::Text;
}

bool parseScene(const std::string &bytes, SceneDocument *doc, std::string *error) {
    return detectSceneEncoding(bytes) == SceneEncoding::Binary ? parseSceneBinary(bytes, doc, error)
                                                               : parseSceneText(bytes, doc, error);
}

std::string writeScene(const SceneDocument &doc, SceneEncoding encoding) {
    return encoding == SceneEncoding::Binary ? writeSceneBinary(doc) : writeSceneText(doc);
}

bool readSceneFile(const std::string &path, SceneDocument *doc, std::string *error,
                   SceneEncoding *encoding) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        *error = path + ": cannot open: " + strerror(errno);
        return false;
    }
    std::string bytes;
    char buffer[65536];
    size_t n;
    bool tooLarge = false;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) {
        if (bytes.size() + n > MAX_SCENE_FILE_BYTES) {
            tooLarge = true;
            break;
        }
        bytes.append(buffer, n);
    }
    bool readError = ferror(f) != 0;
    fclose(f);
    if (tooLarge) {
        *error = path + ": byte " + std::to_string(MAX_SCENE_FILE_BYTES) +
                 ": expected the end of the file (scene files are at most " +
                 std::to_string(MAX_SCENE_FILE_BYTES) + " bytes)";
        return false;
    }
    if (readError) {
        *error = path + ": cannot read";
        return false;
    }
    SceneEncoding e = detectSceneEncoding(bytes);
    if (encoding) *encoding = e;
    std::string what;
    SceneDocument parsed;
    if (!parseScene(bytes, &parsed, &what)) {
        // Text errors read "line N: ...", binary ones "byte N: ...".
        *error = e == SceneEncoding::Text && what.rfind("line ", 0) == 0
                     ? path + ":" + what.substr(5)
                     : path + ": " + what;
        return false;
    }
    *doc = std::move(parsed);
    return true;
}

bool writeSceneFile(const std::string &path, const SceneDocument &doc, SceneEncoding encoding,
                    std::string *error) {
    std::string bytes = writeScene(doc, encoding);
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        *error = path + ": cannot create: " + strerror(errno);
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = fclose(f) == 0 && ok;
    if (!ok) *error = path + ": cannot write";
    return ok;
}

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

bool loadScene(const SceneDocument &doc, Host &host, const std::string &server,
               std::string *error) {
    for (size_t i = 0; i < doc.instances.size(); ++i) {
        if (doc.instances[i].server != server) {
            *error = "instance " + std::to_string(i + 1) + " belongs to the server " +
                     quoted(doc.instances[i].server) + ", which no loaded module offers";
            return false;
        }
    }
    Instances &instances = host.instances();
    if (!doc.instances.empty() && !instances.hasHandler()) {
        *error = "no master handler is active to load the instances";
        return false;
    }

    Scene &scene = host.scene();
    scene.holdItemEvents();
    scene.setFramesPerSecond(doc.framesPerSecond);
    std::map<uint32_t, HostChanGroup> groups{{0, scene.rootGroup()}};
    std::vector<HostItem> items;
    auto name = [](const SceneName &n) { return n.present ? n.text.c_str() : nullptr; };
    for (const SceneStep &step : doc.steps) {
        if (!step.isItem) {
            const SceneGroup &g = doc.groups[step.index];
            groups[g.id] = scene.addGroup(groups.at(g.parent), name(g.name));
            continue;
        }
        const SceneItem &it = doc.items[step.index];
        HostItem made = nullptr;
        switch (it.type) {
            case ITEM_OBJECT:
                made = scene.addObject(name(it.name));
                break;
            case ITEM_LIGHT:
                made = scene.addLight(name(it.name));
                break;
            case ITEM_CAMERA:
                made = scene.addCamera(name(it.name));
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
                made = scene.addBone(items[it.object - 1], name(it.name), parentBone);
            }
        }
        items.push_back(made);
        HostChanGroup g = scene.itemChanGroup(made);
        groups[it.group] = g;
        if (it.groupRenamed) scene.renameGroup(g, name(it.groupName));
    }
    for (size_t i = 0; i < doc.items.size(); ++i) {
        HostItem parent = doc.items[i].parent ? items[doc.items[i].parent - 1] : nullptr;
        if (scene.itemParent(items[i]) != parent) scene.setItemParent(items[i], parent);
    }
    for (const SceneChannel &c : doc.channels) {
        HostChannel made = scene.addChannel(groups.at(c.group), name(c.name), c.type, c.envelope);
        HostEnvelope e = scene.channelEnvelope(made);
        for (const KeyValue &k : c.keys) scene.setKey(e, k.time, k.value);
    }
    scene.setTime(doc.time);
    scene.releaseItemEvents();

    for (size_t i = 0; i < doc.instances.size(); ++i) {
        std::string createError;
        void *inst = instances.create(&createError);
        if (!inst) {
            *error = "instance " + std::to_string(i + 1) + ": create failed: " + createError;
            instances.destroyAll();
            return false;
        }
        RecordReader reader(doc.instances[i]);
        const char *loadError = instances.funcs().load
                                    ? instances.funcs().load(inst, reader.state())
                                    : "the handler has no load function";
        if (loadError) {
            *error = "instance " + std::to_string(i + 1) + ": load failed: " + loadError;
            instances.destroyAll();
            return false;
        }
    }
    // The scene is complete: a finished load is event 278.
    scene.notifyItemsChanged();
    return true;
}

}  // namespace hostsim
