// What every verb opens: a rig or a scene file, told apart by the name and
// the first bytes (rig_import.h).
#include "hostsim/rig/rig_import.h"

namespace hostsim {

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
