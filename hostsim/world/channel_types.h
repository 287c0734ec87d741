// The channel types the host knows, by the words its scene files and its
// command line spell them with: one list for both.
#ifndef HOSTSIM_CHANNEL_TYPES_H
#define HOSTSIM_CHANNEL_TYPES_H

#include <string>

namespace hostsim {

// "number", "distance", "time", "percent" or "angle"; null for a type the
// host has no word for (a scene file writes such a type as its number).
const char *channelTypeWord(int type);
// The type a word names; false (and *type untouched) for any other word.
bool channelTypeFromWord(const std::string &word, int *type);

}  // namespace hostsim

#endif
