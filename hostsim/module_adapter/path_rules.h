// This module's channel-path rules, computed from the host's own scene: the
// oracle the validator's checks hold the module's bindings against, the
// owner a report names, and a channel's path as reports write it. A path is the names of a
// channel's groups from the outside in, without the outermost group when
// the chain has two or more, then the channel's name; it resolves to the
// first channel in host order that carries those names level by level.
#ifndef HOSTSIM_MODULE_ADAPTER_PATH_RULES_H
#define HOSTSIM_MODULE_ADAPTER_PATH_RULES_H

#include <stdint.h>

#include <string>
#include <vector>

#include "host/host_types.h"

namespace hostsim {

class Scene;

using Names = std::vector<std::string>;

// The path of a live channel (a name the host does not give reads as "").
Names channelPath(const Scene &scene, HostChannel channel);
// A channel as hostsim's reports, the window and `import --bank` patterns
// write it: "Face/MorphGroup/Smile", the names of its groups below the
// outermost one, then its own, joined by '/'; a name the host does not give
// reads as `unnamed`. "" for no channel.
std::string channelPathText(const Scene &scene, HostChannel channel,
                            const char *unnamed = "(unnamed)");
// The channel a path names, or null (fewer than two names never resolve).
HostChannel resolvePath(const Scene &scene, const Names &path);
// The item whose channel group is `group`: objects (each before its bones),
// then lights, then cameras.
HostItem itemOfGroup(const Scene &scene, HostChanGroup group);
// The item owning the channel: its group's item, else the nearest enclosing
// group's item below the outermost group.
HostItem channelOwner(const Scene &scene, HostChannel channel);
// True when `item` is one of the items the owner search walks.
bool itemInScene(const Scene &scene, HostItem item);
// The channel the path names among those `owner` holds: the path begins
// with the names of the owner's group and the groups above it (the
// outermost only when it is the owner's own), and the rest resolves below
// the owner's group, first match at each level; null when there is none
// or a nearer item owns it.
HostChannel resolvePathHeldBy(const Scene &scene, const Names &path, HostItem owner);
// The channel a slider binds by its path and stored owner: while the owner
// is in the scene, the path's channel among those it holds; otherwise (no
// owner, or one the scene does not hold) the path's first channel.
// `ownerHere` tells which.
HostChannel resolveForOwner(const Scene &scene, const Names &path, HostItem owner, bool *ownerHere);
// The name a path's first name carries for the item's channels: its own, or
// for a bone the name of the first non-bone above it (null when none).
const char *ownerName(const Scene &scene, HostItem item);
// The slider's title for a bound channel: "group:channel".
std::string channelTitle(const Scene &scene, HostChannel channel);

// An item handle as the scene record stores it: its low 32 bits.
inline uint32_t storedItem(HostItem item) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item));
}

}  // namespace hostsim

#endif
