// The conversion passes of the rig import: what the reader
// (rig_assimp.cpp) found in Assimp's aiScene made, step by step, into a
// scene document. hostsim/README.md ("Rigs") gives the mapping they keep.
//
// The reader fills a RigBuild with what the file says outside its node
// tree (its format, unit and frame rate) and then runs the passes in this
// order, each on what the ones before it left, stopping at the first that
// fails (its `error` is the reason, without the path):
//   1. chooseAnimation   the animation taken and how long its tick is
//   2. chooseFrameRate   the scene's frames per second
//   3. makeItems         the node tree as items, parents before children;
//                        the item limit
//   4. takeNodeKeys      the animation's position, rotation and scale keys
//                        on the items' standard channels
//   5. takeMorphKeys     each object's morph targets and their keys
//   6. measureKeySpan    the first and last key of every channel
//   7. chooseFrameRange  the scene's frame range and start time
//   8. makeDocument      the document: items, morph groups, channels in the
//                        host's order (keys sorted and merged, the key
//                        limit), checked as a scene file is
// Every note a pass makes goes to the report in the order the passes run.
//
// Internal to the import: only the rig_*.cpp files that read through
// Assimp include this header (the Windows build has none of them).
#ifndef HOSTSIM_RIG_RIG_PASSES_H
#define HOSTSIM_RIG_RIG_PASSES_H

#include <assimp/scene.h>

#include <map>
#include <string>
#include <vector>

#include "hostsim/files/scene_file.h"
#include "hostsim/rig/rig_convert.h"
#include "hostsim/rig/rig_import.h"

namespace hostsim {
namespace rig {

// One channel's keys as they are gathered: sorted and merged when the
// document is made.
struct Track {
    std::vector<KeyValue> keys;
};

// The nine standard channels of an item in the host's order.
enum Standard { PX, PY, PZ, RH, RP, RB, SX, SY, SZ, STANDARD_COUNT };

// An item the import makes, before it goes into the document.
struct Made {
    const aiNode *node = nullptr;
    SceneItem item;
    aiMatrix4x4 pre;  // folded helpers' and the unit's transform before the node's own
    Track tracks[STANDARD_COUNT];
    // Morph targets: names and their tracks.
    std::vector<std::string> targetNames;
    std::vector<Track> targetTracks;
};

// The rig as the passes build it up.
struct RigBuild {
    RigBuild(const aiScene &scene, const RigImportOptions &options, RigImportReport *report)
        : s(scene), options(options), report(report) {}

    void note(const std::string &line) { report->notes.push_back(line); }
    double seconds(double ticks) const { return ticks / ticksPerSecond; }

    const aiScene &s;
    const RigImportOptions &options;
    RigImportReport *report;

    // What the reader found outside the node tree.
    bool bvh = false;
    double unit = 1;  // world units per file unit
    bool hasRateMode = false, hasCustomRate = false;
    double rateMode = 0, customRate = 0;  // FBX's "FrameRate" and "CustomFrameRate"

    // 1. chooseAnimation
    const aiAnimation *anim = nullptr;
    double ticksPerSecond = DEFAULT_TICKS_PER_SECOND;
    bool ticksGiven = false;  // the file says how long a tick is
    // 2. chooseFrameRate
    double fps = DEFAULT_RIG_FPS;
    // 3. makeItems
    std::vector<Made> made;
    // The items of each node name, in node order: the k-th animation
    // channel of a name animates the k-th node of that name.
    std::map<std::string, std::vector<size_t>> byName;
    // 6. measureKeySpan
    double firstKey = 0, lastKey = 0;
    bool anyKey = false;
    // 7. chooseFrameRange
    double start = 0, end = 0;
    double startTime = 0;  // start / fps
};

bool chooseAnimation(RigBuild &b, std::string *error);
void chooseFrameRate(RigBuild &b);
bool makeItems(RigBuild &b, std::string *error);
void takeNodeKeys(RigBuild &b);
void takeMorphKeys(RigBuild &b);
void measureKeySpan(RigBuild &b);
bool chooseFrameRange(RigBuild &b, std::string *error);
bool makeDocument(RigBuild &b, SceneDocument *out, std::string *error);

// What the passes share of reading Assimp's values (rig_assimp.cpp).

// A name as the host keeps it: up to the first NUL (the host's names are C
// strings) and at most MAX_RIG_NAME_BYTES bytes, cut where a UTF-8
// character begins. True when it was cut.
bool hostName(const aiString &in, std::string *out);

// The first of the node's meshes that has morph targets, or null.
const aiMesh *meshWithTargets(const aiScene &s, const aiNode &node);

}  // namespace rig
}  // namespace hostsim

#endif
