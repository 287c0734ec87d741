// The item and channel types the host knows, by the words its scene files,
// its command line and its reports spell them with: one list for all.
#ifndef HOSTSIM_TYPE_WORDS_H
#define HOSTSIM_TYPE_WORDS_H

#include <string>

namespace hostsim {

// "number", "distance", "time", "percent" or "angle"; null for a type the
// host has no word for (a scene file writes such a type as its number).
const char *channelTypeWord(int type);
// The type a word names; false (and *type untouched) for any other word.
bool channelTypeFromWord(const std::string &word, int *type);
// "object", "light", "camera", or "bone" for any other item type.
const char *itemTypeWord(int type);

}  // namespace hostsim

#endif
