// What every verb opens: a rig or a scene file, told apart by the name and
// the first bytes (rig_import.h).
#include <stdio.h>

#include <algorithm>

#include "hostsim/rig/rig_import.h"

namespace hostsim {

namespace {

// The first bytes of a scene file of either encoding.
bool looksLikeSceneFile(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    char head[16] = {0};
    const size_t n = fread(head, 1, sizeof head, f);
    fclose(f);
    const std::string text(SCENE_TEXT_HEADER);
    return (n >= text.size() && std::string(head, text.size()) == text) ||
           (n >= 4 && std::equal(head, head + 4, SCENE_BINARY_MAGIC));
}

}  // namespace

bool isRigFile(const std::string &path) {
    return hasRigExtension(path) && !looksLikeSceneFile(path);
}

bool readSceneOrRig(const std::string &path, SceneDocument *doc, std::string *error,
                    SceneEncoding *encoding, std::vector<std::string> *notes) {
    if (!isRigFile(path)) return readSceneFile(path, doc, error, encoding);
    RigImportReport report;
    if (!importRig(path, RigImportOptions(), doc, &report, error)) return false;
    if (encoding) *encoding = SceneEncoding::Text;
    if (notes) notes->insert(notes->end(), report.notes.begin(), report.notes.end());
    return true;
}

}  // namespace hostsim
