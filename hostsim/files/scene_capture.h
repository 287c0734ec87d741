// A scene document taken from a live host and put into one: the scene and
// every instance, each through the module's own `save` and `load`.
#ifndef HOSTSIM_FILES_SCENE_CAPTURE_H
#define HOSTSIM_FILES_SCENE_CAPTURE_H

#include <string>

#include "hostsim/core/host_choices.h"
#include "hostsim/files/scene_file.h"

namespace hostsim {

class Host;

// Captures the host's scene and every live instance (through the module's
// `save`, in creation order, as blocks of `server`). False with `error`
// when the scene holds something a file cannot say (an item whose channel
// group is not its own, a channel outside the group tree).
bool captureScene(Host &host, const std::string &server, SceneDocument *doc, std::string *error);

// Loads `doc` into the host, whose scene and instances must be empty, in
// the host order `choices` names, each record read by its reader:
// - items-first: the items, groups and channels, the clock, then for each
//   block an instance made with the handler's `create` and filled by its
//   `load`, then event 278;
// - banks-first: the instances first (in a scene with no items), then the
//   items, groups and channels with no event, then event 278 and the clock
//   moved to the scene's time (event 2);
// - merge: as mergeScene.
// Every block must name `server`. False with `error` when an instance
// cannot be made (the ones made are destroyed again).
bool loadScene(const SceneDocument &doc, Host &host, const std::string &server, std::string *error,
               const HostChoices &choices = HostChoices());

// What the command "LoadItemsFrom FILE" does: the document's items, groups
// and channels join the scene after its own (new ids: the scene's item
// count plus the file's id), its blocks become instances loaded with the
// records as they are (so they hold the file's ids), the instances this
// merge made (and no other) get one changeID with a (file id, live id)
// pair for every item whose id changed, in descending order of the file
// id, then event 278 goes to every instance. Nothing is sent before that.
// Into a scene with no items and no instances the file also brings its
// clock (fps, frame range, time), as a load does; an open scene keeps its
// own. A failure destroys the instances the merge made; the items stay.
bool mergeScene(const SceneDocument &doc, Host &host, const std::string &server, std::string *error,
                ReadAnswer reader = ReadAnswer::Count);

}  // namespace hostsim

#endif
