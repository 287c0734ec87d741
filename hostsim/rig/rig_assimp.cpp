// The rig reader: Assimp reads the file, and this file takes from its
// aiScene what the conversion passes (rig_passes.h) need before they run:
// the format, the unit and the frame rate the file states. It then runs the
// passes in their order. The mapping is written down in hostsim/README.md
// ("Rigs"); the passes keep to it.
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <errno.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>

#include <assimp/Importer.hpp>
#include <cctype>
#include <cmath>
#include <set>
#include <string>

#include "hostsim/rig/rig_import.h"
#include "hostsim/rig/rig_passes.h"

namespace hostsim {
namespace rig {

bool hostName(const aiString &in, std::string *out) {
    std::string s(in.C_Str());
    bool cut = s.size() != in.length;
    if (s.size() > MAX_RIG_NAME_BYTES) {
        size_t keep = MAX_RIG_NAME_BYTES;
        while (keep > 0 && (static_cast<unsigned char>(s[keep]) & 0xC0) == 0x80) --keep;
        s.resize(keep);
        cut = true;
    }
    *out = s;
    return cut;
}

const aiMesh *meshWithTargets(const aiScene &s, const aiNode &node) {
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const unsigned index = node.mMeshes[i];
        if (index < s.mNumMeshes && s.mMeshes[index] && s.mMeshes[index]->mNumAnimMeshes)
            return s.mMeshes[index];
    }
    return nullptr;
}

}  // namespace rig

namespace {

using rig::RigBuild;

// What a BVH file is told by.
constexpr const char *BVH_FORMAT_MARK = "BVH";

// The reading Assimp is asked for: the node tree as it is in the file, no
// post-processing that moves a node or a key. Not Assimp's validation
// either: it refuses two bones of one name, which real rigs have and the
// host keeps; what the passes read of Assimp's structures they check themselves
// (indices against their counts, null entries, a node met twice).
unsigned readFlags() {
    return 0;
}

void configure(Assimp::Importer &importer) {
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
}

std::string lowerExtension(const std::string &path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    for (char &c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool metaNumber(const aiScene &s, const char *key, double *out) {
    if (!s.mMetaData) return false;
    const aiMetadata &m = *s.mMetaData;
    for (unsigned i = 0; i < m.mNumProperties; ++i) {
        if (std::string(m.mKeys[i].C_Str()) != key || !m.mValues[i].mData) continue;
        const aiMetadataEntry &e = m.mValues[i];
        switch (e.mType) {
            case AI_INT32:
                *out = *static_cast<const int32_t *>(e.mData);
                return true;
            case AI_UINT64:
                *out = double(*static_cast<const uint64_t *>(e.mData));
                return true;
            case AI_FLOAT:
                *out = *static_cast<const float *>(e.mData);
                return true;
            case AI_DOUBLE:
                *out = *static_cast<const double *>(e.mData);
                return true;
            default:
                return false;
        }
    }
    return false;
}

std::string metaText(const aiScene &s, const char *key) {
    if (!s.mMetaData) return "";
    const aiMetadata &m = *s.mMetaData;
    for (unsigned i = 0; i < m.mNumProperties; ++i)
        if (std::string(m.mKeys[i].C_Str()) == key && m.mValues[i].mType == AI_AISTRING &&
            m.mValues[i].mData)
            return static_cast<const aiString *>(m.mValues[i].mData)->C_Str();
    return "";
}

// What the file states outside its node tree.
void readFileFacts(RigBuild &b) {
    const aiScene &s = b.s;
    b.report->format = metaText(s, "SourceAsset_Format");
    b.bvh = b.report->format.find(BVH_FORMAT_MARK) != std::string::npos;
    // FBX states how many centimetres a file unit is; the host's unit is
    // the metre.
    double cm = 0;
    if (metaNumber(s, "UnitScaleFactor", &cm) && std::isfinite(cm) && cm > 0) b.unit = cm / 100;
    b.hasRateMode = metaNumber(s, "FrameRate", &b.rateMode);
    b.hasCustomRate = metaNumber(s, "CustomFrameRate", &b.customRate);
}

// The passes in their order (rig_passes.h).
bool convert(RigBuild &b, SceneDocument *out, std::string *error) {
    if (!b.s.mRootNode) {
        *error = "the file has no nodes";
        return false;
    }
    readFileFacts(b);
    if (!rig::chooseAnimation(b, error)) return false;
    rig::chooseFrameRate(b);
    if (!rig::makeItems(b, error)) return false;
    rig::takeNodeKeys(b);
    rig::takeMorphKeys(b);
    rig::measureKeySpan(b);
    return rig::chooseFrameRange(b, error) && rig::makeDocument(b, out, error);
}

}  // namespace

bool rigImportAvailable() {
    return true;
}

bool hasRigExtension(const std::string &path) {
    // Assimp's list, asked for once: a file list asks for every file of a
    // folder on every frame.
    static const std::set<std::string> extensions = [] {
        std::set<std::string> out;
        aiString list;
        Assimp::Importer().GetExtensionList(list);
        const std::string all = list.C_Str();  // "*.3ds;*.obj;..."
        size_t at = 0;
        while (at < all.size()) {
            size_t end = all.find(';', at);
            if (end == std::string::npos) end = all.size();
            std::string one = all.substr(at, end - at);
            if (one.compare(0, 1, "*") == 0) one.erase(0, 1);
            for (char &c : one) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (one.size() > 1) out.insert(one);
            at = end + 1;
        }
        return out;
    }();
    return extensions.count(lowerExtension(path)) > 0;
}

bool importRig(const std::string &path, const RigImportOptions &options, SceneDocument *doc,
               RigImportReport *report, std::string *error) {
    RigImportReport local;
    RigImportReport &r = report ? *report : local;
    r = RigImportReport();
    auto fail = [&](const std::string &why) {
        *error = path + ": " + why;
        return false;
    };
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return fail(std::string("cannot be read: ") + strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("is a directory, not a rig file");
    if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
    Assimp::Importer importer;
    configure(importer);
    const aiScene *scene = nullptr;
    try {
        scene = importer.ReadFile(path.c_str(), readFlags());
    } catch (const std::exception &e) {
        return fail(std::string("Assimp failed: ") + e.what());
    }
    if (!scene) {
        std::string why = importer.GetErrorString();
        for (char &c : why)
            if (c == '\n' || c == '\r') c = ' ';
        return fail("Assimp cannot read it: " +
                    (why.empty() ? std::string("no reason given") : why));
    }
    RigBuild build(*scene, options, &r);
    std::string why;
    SceneDocument built;
    if (!convert(build, &built, &why)) return fail(why);
    *doc = std::move(built);
    return true;
}

}  // namespace hostsim
