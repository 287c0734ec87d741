// Scene files: the host's scene (clock, items, channel groups, channels
// with their keys) and one block per master handler instance holding the
// values the module wrote, in two encodings of the same content: a text
// form a person can read, diff and edit, and a binary form. README.md
// ("Scene files") gives both layouts.
//
// A scene file is outside input. The readers check everything before
// anything is built: a malformed file is refused with one line naming the
// file, the line (text) or byte offset (binary) and what was expected, and
// nothing of it is loaded. No bytes make a reader crash, overrun or hang.
#ifndef HOSTSIM_SCENE_FILE_H
#define HOSTSIM_SCENE_FILE_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "hostsim/files/instance_record.h"
#include "hostsim/world/scene.h"

namespace hostsim {

class Host;

enum class SceneEncoding { Text, Binary };

// Format version of both encodings. Version 2 keeps each write call of an
// instance's values together (one line of text, one counted group in
// binary); version 1, still read, kept no grouping: its instances load
// with their grouping not known. A document holding such an instance is
// written as version 1, so that no file claims groups nobody wrote.
constexpr int SCENE_FILE_VERSION = 2;
constexpr int SCENE_FILE_VERSION_UNGROUPED = 1;
// First line of a text scene file and first bytes of a binary one.
constexpr const char *SCENE_TEXT_HEADER = "plinq-scene";
constexpr const char SCENE_BINARY_MAGIC[4] = {'P', 'Q', 'S', 'B'};
// Limits a file is held to, so that no file can make the host build
// something it cannot walk: groups nest at most this deep, and files are at
// most this many bytes.
constexpr int MAX_GROUP_DEPTH = 256;
constexpr size_t MAX_SCENE_FILE_BYTES = 64u << 20;

// A name the host may not have: `present` false is "none".
struct SceneName {
    bool present = true;
    std::string text;
    bool operator==(const SceneName &o) const {
        return present == o.present && (!present || text == o.text);
    }
};

// An item: ids are 1, 2, 3, ... in host order, as the scene numbers them.
struct SceneItem {
    uint32_t id = 0;
    int type = ITEM_OBJECT;  // ITEM_*
    SceneName name;
    uint32_t object = 0;        // a bone's object; 0 for other items
    uint32_t parent = 0;        // parent item; 0 = none
    uint32_t group = 0;         // file id of the group the item makes when it is added
    bool groupRenamed = false;  // the group's name is not the item's
    SceneName groupName;        // when groupRenamed
    bool operator==(const SceneItem &o) const;
};

// A group made on its own (not by an item). File ids are positive and
// distinct; parent 0 is the outermost group.
struct SceneGroup {
    uint32_t id = 0;
    SceneName name;
    uint32_t parent = 0;
    bool operator==(const SceneGroup &o) const;
};

// The order things are made in: it fixes the host order of groups that
// share a parent.
struct SceneStep {
    bool isItem = true;
    size_t index = 0;  // into items or groups
    bool operator==(const SceneStep &o) const { return isItem == o.isItem && index == o.index; }
};

struct SceneChannel {
    SceneName name;
    uint32_t group = 0;  // file id; 0 = the outermost group
    int type = CHANNEL_TYPE_NUMBER;
    bool envelope = true;
    std::vector<KeyValue> keys;  // increasing times, further apart than the key tolerance
    bool operator==(const SceneChannel &o) const;
};

// The frames a scene's range may reach, either way from frame 0.
constexpr int MAX_SCENE_FRAME = 1000000000;

// The whole content of a scene file.
struct SceneDocument {
    double framesPerSecond = 30;
    double time = 0;
    // The scene's frame range, first frame <= last. A file carries it
    // only when it is not a new scene's, so the files written before it
    // was kept, and the scenes that keep the default, are as they were.
    int frameStart = Scene::DEFAULT_FRAME_START;
    int frameEnd = Scene::DEFAULT_FRAME_END;
    bool defaultRange() const {
        return frameStart == Scene::DEFAULT_FRAME_START && frameEnd == Scene::DEFAULT_FRAME_END;
    }
    std::vector<SceneItem> items;  // by id: items[i].id == i + 1
    std::vector<SceneGroup> groups;
    std::vector<SceneStep> steps;        // every item and group once, items in id order
    std::vector<SceneChannel> channels;  // in host order within each group
    std::vector<InstanceRecord> instances;
    bool operator==(const SceneDocument &o) const;
    bool operator!=(const SceneDocument &o) const { return !(*this == o); }
};

// ----------------------------------------------------- bytes and files

// Which encoding `bytes` are in: binary when they begin with the magic.
SceneEncoding detectSceneEncoding(const std::string &bytes);

// The readers: true with `doc` filled, or false with `error` set to
// "<where>: expected <what>" (where: "line N" or "byte N").
bool parseSceneText(const std::string &bytes, SceneDocument *doc, std::string *error);
bool parseSceneBinary(const std::string &bytes, SceneDocument *doc, std::string *error);
bool parseScene(const std::string &bytes, SceneDocument *doc, std::string *error);

// The format version the writers give `doc`.
int sceneFileVersion(const SceneDocument &doc);

// The writers. A document the readers accept is written so that reading it
// back gives the same document.
std::string writeSceneText(const SceneDocument &doc);
std::string writeSceneBinary(const SceneDocument &doc);
std::string writeScene(const SceneDocument &doc, SceneEncoding encoding);

// Reads a file in either encoding. On failure `error` is one line:
// "FILE:LINE: expected ..." or "FILE: byte N: expected ...".
bool readSceneFile(const std::string &path, SceneDocument *doc, std::string *error,
                   SceneEncoding *encoding = nullptr);
bool writeSceneFile(const std::string &path, const SceneDocument &doc, SceneEncoding encoding,
                    std::string *error);

// The values of one instance block in the binary encoding (each a type tag
// and its bytes), as a module sees them. `decodeInstanceValues` reads as
// many whole values as there are and stops at the first that is not; it
// returns true when it used every byte.
std::string encodeInstanceValues(const std::vector<RecordValue> &values);
bool decodeInstanceValues(const uint8_t *bytes, size_t size, std::vector<RecordValue> *values,
                          size_t *stoppedAt = nullptr);

}  // namespace hostsim

#endif
