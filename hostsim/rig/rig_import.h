// Rigs that animation programs export (FBX, glTF, Collada, BVH and every
// other format Assimp reads), read through Assimp into the same scene
// document the scene-file readers make, so that everything after the
// reading is shared. hostsim/README.md ("Rigs") gives the mapping from the
// file's node tree to items, channels and keys.
//
// A rig is outside input, as a scene file is: a file Assimp refuses, a file
// with no nodes, or a rig beyond the host's limits is refused with one line
// naming the file and the reason, and nothing of it is loaded.
#ifndef HOSTSIM_RIG_RIG_IMPORT_H
#define HOSTSIM_RIG_RIG_IMPORT_H

#include <stddef.h>

#include <string>
#include <vector>

#include "hostsim/files/scene_file.h"

namespace hostsim {

// What the host holds at most of a rig, so that the scene it makes can be
// saved and read back within MAX_SCENE_FILE_BYTES in either encoding.
constexpr size_t MAX_RIG_ITEMS = 10000;
constexpr size_t MAX_RIG_KEYS = 1000000;  // all channels together
// The longest item or channel name the host keeps, in bytes; a longer one
// is cut (at a character boundary) and the import says so.
constexpr size_t MAX_RIG_NAME_BYTES = 255;
// Key times a file states in ticks without saying how long a tick is are
// taken at this rate, as Assimp's own viewer takes them.
constexpr double DEFAULT_TICKS_PER_SECOND = 25;
// The scene's rate when neither the command line nor the file gives one.
constexpr double DEFAULT_RIG_FPS = 30;

struct RigImportOptions {
    // The animation whose keys are taken: its index (from 0) or its name;
    // empty: the first. A file without animations takes its rest pose.
    std::string animation;
    // The scene's frames per second; 0: the file's own rate, else 30.
    double framesPerSecond = 0;
    // The limits held to (tests lower them).
    size_t maxItems = MAX_RIG_ITEMS;
    size_t maxKeys = MAX_RIG_KEYS;
};

// What the import did, beyond the document.
struct RigImportReport {
    std::string format;     // Assimp's name of the format, e.g. "BVH Importer (MoCap)"
    std::string animation;  // the animation taken ("" when none)
    int animationIndex = -1;
    int animations = 0;  // in the file
    size_t keys = 0;     // keys in the document
    // One line per thing worth knowing that is not a failure: names cut,
    // keys of one channel merged or dropped, channels the file animates on
    // nodes that are no item.
    std::vector<std::string> notes;
};

// True when `path` names a file the import reads: its extension is one of
// Assimp's (and it is not a scene file, which is told by its first bytes).
// Always false in a build without the import.
bool isRigFile(const std::string &path);

// True when `path` ends in the extension of a format the import reads
// (case aside), whatever the file holds: what a file list shows as a rig
// without opening each file.
bool hasRigExtension(const std::string &path);

// True when this build can import rigs (the Windows hostsim cannot).
bool rigImportAvailable();

// Reads the rig at `path` into `doc` (which is replaced). False with
// `error` as "PATH: REASON", one line, and `doc` untouched.
bool importRig(const std::string &path, const RigImportOptions &options, SceneDocument *doc,
               RigImportReport *report, std::string *error);

// What every verb opens: a rig when isRigFile(path), else a scene file in
// either encoding (readSceneFile; `encoding` tells which, Text for a rig).
// Notes of a rig import go to `notes` when given.
bool readSceneOrRig(const std::string &path, SceneDocument *doc, std::string *error,
                    SceneEncoding *encoding = nullptr, std::vector<std::string> *notes = nullptr);

}  // namespace hostsim

#endif
