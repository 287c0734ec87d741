/*
 * Lists a folder for the file prompt and does the path arithmetic that goes with it. The path
 * functions work on the text alone and never look at the disk, with "." standing for the folder of
 * a bare name. They fit together: a listed file joined to its folder gives the path as it would be
 * typed, and folderOf leads back.
 */
#include "hostsim/view/view_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "hostsim/rig/rig_import.h"

namespace hostsim {

namespace {

bool endsWith(const std::string &s, const std::string &tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<FolderEntry> sceneFolder(const std::string &folder, bool rigs) {
    std::vector<FolderEntry> folders, files;
    DIR *dir = opendir(folder.c_str());
    // A folder that cannot be read gives an empty list, without even the parent entry.
    if (!dir) return {};
    while (const dirent *d = readdir(dir)) {
        const std::string name = d->d_name;
        // Leaves out hidden entries and also "." and "..", the latter being added below.
        if (name.empty() || name[0] == '.') continue;
        struct stat st;
        // stat follows links, so a link to a folder is listed as a folder and a broken link is
        // skipped.
        if (stat(joinPath(folder, name).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            folders.push_back({name, true});
        else if (endsWith(name, ".scene") || endsWith(name, ".bscene") ||
                 (rigs && hasRigExtension(name)))
            files.push_back({name, false});
    }
    closedir(dir);
    auto byName = [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    std::vector<FolderEntry> all;
    if (folder != "/") all.push_back({"..", true});
    all.insert(all.end(), folders.begin(), folders.end());
    all.insert(all.end(), files.begin(), files.end());
    return all;
}

// a.scene gives ".", /a.scene gives "/", and both /s/a.scene and /s/ give /s.
std::string folderOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string parentOf(const std::string &folder) {
    if (folder == "." || folder == "..") return folder == "." ? ".." : "../..";
    // Cutting the last part off ../.. would lead down again, so another step up is added: ../../..
    if (endsWith(folder, "/..") || folder == "..") return folder + "/..";
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : folder.substr(0, slash);
}

std::string joinPath(const std::string &folder, const std::string &name) {
    // Keeps a bare name bare, so the prompt can match it with the typed path.
    if (folder == ".") return name;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace hostsim
