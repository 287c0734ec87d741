/*
 * Maps channel types to words and back through one table, so both directions agree; item types go
 * one way, through a switch.
 */
#include "hostsim/world/type_words.h"

#include "host/channel_info.h"
#include "host/item_info.h"

namespace hostsim {

namespace {

struct ChannelTypeWord {
    int type;
    const char *word;
};
// A new channel type needs one row here. Both lookups scan from the top, so a repeated type or
// word would resolve to its first row.
const ChannelTypeWord channelTypes[] = {
    {CHANNEL_TYPE_NUMBER, "number"}, {CHANNEL_TYPE_DISTANCE, "distance"},
    {CHANNEL_TYPE_TIME, "time"},     {LWET_PERCENT, "percent"},
    {LWET_ANGLE, "angle"},
};

}  // namespace

const char *channelTypeWord(int type) {
    for (const ChannelTypeWord &t : channelTypes)
        if (t.type == type) return t.word;
    return nullptr;
}

bool channelTypeFromWord(const std::string &word, int *type) {
    // The match is exact, case included: "angle" is found, "Angle" is not.
    for (const ChannelTypeWord &t : channelTypes)
        if (word == t.word) {
            *type = t.type;
            return true;
        }
    return false;
}

const char *itemTypeWord(int type) {
    switch (type) {
        case ITEM_OBJECT:
            return "object";
        case ITEM_LIGHT:
            return "light";
        case ITEM_CAMERA:
            return "camera";
        default:
            return "bone";
    }
}

}  // namespace hostsim
