// The world's part of a scene document: a scene's items, channel groups,
// channels with their keys and its clock, taken from a live scene and made
// in one. No handler is called here: the banks' records are taken and
// loaded by the module session (session/module_session.h, saveScene and
// loadScene), which builds the world through these.
#ifndef HOSTSIM_FILES_SCENE_WORLD_H
#define HOSTSIM_FILES_SCENE_WORLD_H

#include <string>
#include <vector>

#include "host/host_types.h"
#include "hostsim/files/scene_file.h"

namespace hostsim {

class Scene;

// The scene's items, groups, channels and clock into `doc`, its instances
// left empty. False with `error` when the scene holds something a file
// cannot say (an item whose channel group is not its own, a channel outside
// the group tree, groups nested too deep).
bool captureWorld(Scene &scene, SceneDocument *doc, std::string *error);

// The document's items, groups and channels made in the scene, after what
// it holds already: the i-th item of the file is (*made)[i]. Nothing is
// sent while they are made (item events are held by the caller); the clock
// is the caller's.
void placeItems(const SceneDocument &doc, Scene &scene, std::vector<HostItem> *made);

// The document's frame range set on the scene (its rate and time are set
// by the caller, in the order the events they send must come).
void placeFrameRange(const SceneDocument &doc, Scene &scene);

}  // namespace hostsim

#endif
