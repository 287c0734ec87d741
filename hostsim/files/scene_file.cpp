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
    // The stored groupName counts only when both sides are renamed; without the flag it is a
    // leftover field that the binary form does not write, so differing text there does not make
    // two items unequal.
    return id == o.id && type == o.type && name == o.name && object == o.object &&
           parent == o.parent && group == o.group && groupRenamed == o.groupRenamed &&
           (!groupRenamed || groupName == o.groupName);
}

bool SceneGroup::operator==(const SceneGroup &o) const {
    return id == o.id && name == o.name && parent == o.parent;
}

bool SceneChannel::operator==(const SceneChannel &o) const {
    // The key counts are compared here, so the loop below can index both lists by the same i.
    // Times and values are compared exactly, without the key tolerance.
    if (!(name == o.name && group == o.group && type == o.type && envelope == o.envelope &&
          keys.size() == o.keys.size()))
        return false;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].time != o.keys[i].time || keys[i].value != o.keys[i].value) return false;
    return true;
}

bool SceneDocument::operator==(const SceneDocument &o) const {
    // Steps take part too: two documents with the same items and groups made in a different order
    // are unequal.
    return framesPerSecond == o.framesPerSecond && time == o.time && frameStart == o.frameStart &&
           frameEnd == o.frameEnd && items == o.items && groups == o.groups && steps == o.steps &&
           channels == o.channels && instances == o.instances;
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
    // The finite test is needed besides the sign test, because NaN <= 0 is false and would pass
    // it.
    if (!std::isfinite(fps) || fps <= 0) return "a number of frames per second above 0";
    doc_->framesPerSecond = fps;
    return "";
}

std::string SceneChecker::setTime(double time) {
    if (!std::isfinite(time)) return "a finite time in seconds";
    doc_->time = time;
    return "";
}

std::string SceneChecker::setRange(double start, double end) {
    auto frame = [](double f) {
        // The size limit is what makes the casts to int below valid: 1000000000 fits a 32-bit int,
        // while a larger double might not. A fraction such as 1.5 fails the floor test.
        return std::isfinite(f) && f == std::floor(f) && std::fabs(f) <= MAX_SCENE_FRAME;
    };
    if (!frame(start) || !frame(end) || start > end)
        return "a range of whole frames, the first no later than the last";
    doc_->frameStart = static_cast<int>(start);
    doc_->frameEnd = static_cast<int>(end);
    return "";
}

std::string SceneChecker::addItem(const SceneItem &item) {
    std::vector<SceneItem> &items = doc_->items;
    // Ids must run 1, 2, 3 without gaps, so that items[id - 1] finds an item directly. With two
    // items held, only id 3 is accepted.
    if (item.id != items.size() + 1) return "item id " + std::to_string(items.size() + 1);
    if (item.type < ITEM_OBJECT || item.type > ITEM_BONE) return "an item type";
    if (hasNul(item.name) || (item.groupRenamed && hasNul(item.groupName))) return NO_NUL;
    int depth = 1;
    if (item.type == ITEM_BONE) {
        // The bound is the items already accepted, so a bone cannot name itself or a later item,
        // and the index item.object - 1 stays inside the vector.
        if (item.object == 0 || item.object > items.size() ||
            items[item.object - 1].type != ITEM_OBJECT)
            return "the id of an object made before the bone";
        // The lookup finds an entry because an accepted item has its group recorded below. An
        // object's group has depth 1 and a bone's depth 2, so items need no test against
        // MAX_GROUP_DEPTH.
        depth = groupDepth_[items[item.object - 1].group] + 1;
    } else if (item.object != 0) {
        return "no object for an item that is not a bone";
    }
    // Items and separate groups share this one map, so an id used by either is taken for both. Id
    // 0 is refused because it stands for the outermost group.
    if (item.group == 0 || groupDepth_.count(item.group))
        return "a new group id for the item's group";
    groupDepth_[item.group] = depth;
    items.push_back(item);
    // The step holds the index of the item just pushed, so it must be added after the push.
    doc_->steps.push_back({true, items.size() - 1});
    return "";
}

std::string SceneChecker::addGroup(const SceneGroup &group) {
    if (group.id == 0 || groupDepth_.count(group.id)) return "a new group id";
    if (hasNul(group.name)) return NO_NUL;
    int depth = 1;
    // A parent must already be in the map, whether an item or a group made it. This rules out
    // cycles among groups and lets the depth come from one lookup: below a parent of depth 256 the
    // new depth is 257, which is refused.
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
    // The channel goes in without keys and each key then passes through addKey, so keys given here
    // and keys a reader adds one at a time meet the same rules. If a key is refused, the channel
    // and its earlier keys stay in the document, so the caller must drop that document.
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
    // Keys belong to the channel added last, so a reader must add a channel's keys before it adds
    // the next channel.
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
    // One ungrouped instance makes the whole document version 1, even if others have groups. A
    // document without instances gets version 2.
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

// Call this once all items are in: a parent may be a later item, so addItem cannot check it. On
// failure badItem is an index into items, not an id.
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
    // Each item is walked once, since a chain stops at any item already seen. For parents 1 to 2,
    // 2 to 3 and 3 to 2, the walk from item 1 marks all three, comes back to item 2 in state 1,
    // and reports index 1.
    for (size_t start = 0; start < items.size(); ++start) {
        std::vector<size_t> chain;
        size_t at = start;
        while (state[at] == 0) {
            state[at] = 1;
            chain.push_back(at);
            if (items[at].parent == 0) break;
            at = items[at].parent - 1;
        }
        // State 1 alone does not prove a cycle: a chain that stopped at an item without a parent
        // also leaves that item in state 1.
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
    // The size test comes first so that memcmp stays inside the bytes. Input shorter than four
    // bytes counts as text.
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
    // Binary mode keeps newline translation from changing the bytes, which would shift offsets and
    // break the binary form.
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
        // The test comes before the append, so the string does not grow past the limit. A file of
        // exactly the limit is accepted.
        if (bytes.size() + n > MAX_SCENE_FILE_BYTES) {
            tooLarge = true;
            break;
        }
        bytes.append(buffer, n);
    }
    // The error flag must be read before fclose, after which the stream may not be used.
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
    // Set before parsing, so the caller learns the encoding even when the content is refused.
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
    // Buffered bytes may first reach the file in fclose, so its result counts as well. It stands
    // before the && so that the file is closed even after a short write.
    ok = fclose(f) == 0 && ok;
    if (!ok) *error = path + ": cannot write";
    return ok;
}

}  // namespace hostsim
