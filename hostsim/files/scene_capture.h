// A scene document taken from a live host and put into one: the scene and
// every instance, each through the module's own `save` and `load`.
#ifndef HOSTSIM_FILES_SCENE_CAPTURE_H
#define HOSTSIM_FILES_SCENE_CAPTURE_H

#include <string>

#include "hostsim/files/scene_file.h"

namespace hostsim {

class Host;

// Captures the host's scene and every live instance (through the module's
// `save`, in creation order, as blocks of `server`). False with `error`
// when the scene holds something a file cannot say (an item whose channel
// group is not its own, a channel outside the group tree).
bool captureScene(Host &host, const std::string &server, SceneDocument *doc, std::string *error);

// Loads `doc` into the host, whose scene and instances must be empty: the
// items, groups and channels first, then for each block an instance made
// with the handler's `create` and filled by its `load`, then event 278.
// Every block must name `server`. False with `error` when an instance
// cannot be made (the ones made are destroyed again).
bool loadScene(const SceneDocument &doc, Host &host, const std::string &server, std::string *error);

}  // namespace hostsim

#endif
