// The file dialogs' view of a folder: its folders and scene files (and for
// Open, rigs), sorted, without a display.
#ifndef HOSTSIM_VIEW_VIEW_FILES_H
#define HOSTSIM_VIEW_VIEW_FILES_H

#include <string>
#include <vector>

namespace hostsim {

struct FolderEntry {
    std::string name;  // ".." first (but at the root), then folders, then files
    bool folder = false;
};

// The folders (hidden ones left out) and the ".scene" and ".bscene" files
// of `folder` (with `rigs`, also the files whose extension is a rig's),
// each group sorted by name; empty when it cannot be read.
std::vector<FolderEntry> sceneFolder(const std::string &folder, bool rigs = false);

// The folder part of a typed name: "scenes/a.scene" gives "scenes",
// "scenes/" gives "scenes", "a.scene" and "" give ".", "/a" gives "/".
std::string folderOf(const std::string &path);
std::string parentOf(const std::string &folder);  // ".." of "." is ".."
std::string joinPath(const std::string &folder, const std::string &name);

}  // namespace hostsim

#endif
