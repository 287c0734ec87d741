// Channel paths: naming a channel by the names of its groups and its own
// name, finding it again, comparing and releasing paths, and finding the
// item that owns a channel. No state is kept between calls.
#ifndef PLINQ_BINDING_CHANNEL_PATH_H
#define PLINQ_BINDING_CHANNEL_PATH_H

#include "host/host_types.h"

namespace plinq {

// The host's own names for the channel's path, outermost first, borrowed
// (valid while the host keeps them): the first `capacity` go into `names`
// and a name the host does not give is null. Returns how many names the
// path has, which may exceed capacity, or -1 when there is no channel or
// the chain cannot be walked.
int channelPathNames(HostChannel channel, const char **names, int capacity);
// Stores fresh copies of the channel's path names in `slots` (which must
// hold no names) and returns how many were stored, 0..capacity (a capacity
// above PATH_SLOTS stores PATH_SLOTS names at most). When
// `incomplete` is given it tells whether a name was lost on the way: not
// given by the host (null or empty), its copy not allocated, or past the
// capacity. When `firstNameLost` is given it tells whether the only name
// lost is the first, which the host did not give: it is stored as the
// empty text, every other name is in its slot, and the owner's name can
// take its place later.
int buildChannelPath(HostChannel channel, char **slots, int capacity, bool *incomplete = nullptr,
                     bool *firstNameLost = nullptr);
// The channel the path names in the running scene, or null.
HostChannel resolveChannelPath(char *const *names, int count);
// The channel the path names among those that `owner` holds, or null. The
// path must begin with the names of the owner's group and the groups above
// it; the rest resolves below the owner's group as resolveChannelPath does.
// `owner` must be one of the scene's items (itemInScene): it is handed to
// the host.
HostChannel resolveChannelPathHeldBy(char *const *names, int count, HostItem owner);
// How many leading names of the path the owner's group and the groups
// above it account for (the outermost group named only when it is the
// owner's own), with the owner's group in `group`; -1 when the path does
// not begin with them or leaves no name below them.
int ownerPathPrefix(HostItem owner, char *const *names, int count, HostChanGroup *group);
// The channel named by `names` (count of them: groups, then the channel)
// below `group` (null: the top level), or null.
HostChannel resolveBelow(HostChanGroup group, char *const *names, int count);
// 1 when both channels have the same name chain, else 0.
int sameChannelPath(HostChannel a, HostChannel b);
// Frees each stored name of the first `count` slots and nulls the slot.
void freeChannelPath(char **slots, int count);
// The item whose channel group `group` is, or null.
HostItem findItemByGroup(HostChanGroup group);
// The item that owns `channel`, or null.
HostItem findChannelOwner(HostChannel channel);
// The name an item's channels are filed under (a bone: its object's), or null.
const char *ownerItemName(HostItem item);

}  // namespace plinq

#endif
