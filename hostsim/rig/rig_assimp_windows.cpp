// The Windows hostsim is built without Assimp: it opens scene files only,
// and a rig it is given is answered as not part of this build.
#include <cctype>

#include "hostsim/rig/rig_import.h"

namespace hostsim {

bool rigImportAvailable() {
    return false;
}

// The formats people most often hand a host, so that opening one answers
// why it cannot be opened here rather than that it is no scene file.
bool hasRigExtension(const std::string &path) {
    static const char *const known[] = {".fbx", ".gltf", ".glb",   ".dae", ".zae", ".bvh",
                                        ".obj", ".3ds",  ".blend", ".x",   ".ply", ".stl"};
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find_first_of("/\\", dot) != std::string::npos)
        return false;
    std::string ext = path.substr(dot);
    for (char &c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char *k : known)
        if (ext == k) return true;
    return false;
}

bool importRig(const std::string &path, const RigImportOptions &, SceneDocument *,
               RigImportReport *, std::string *error) {
    *error = path + ": importing rigs is not part of this build (the Linux hostsim imports them)";
    return false;
}

}  // namespace hostsim
