// What both scene-file readers hold a file to, in one place: each reader
// hands over what it parsed, entry by entry, and names the place in the
// file when an entry is refused.
#ifndef HOSTSIM_SCENE_FILE_CHECK_H
#define HOSTSIM_SCENE_FILE_CHECK_H

#include <map>
#include <string>

#include "hostsim/files/scene_file.h"

namespace hostsim {

class SceneChecker {
public:
    explicit SceneChecker(SceneDocument *doc) : doc_(doc) {}

    // Each returns "" when the entry is taken, else what was expected.
    std::string setFramesPerSecond(double fps);
    std::string setTime(double time);
    // The frame range: whole frames within MAX_SCENE_FRAME, start <= end.
    std::string setRange(double start, double end);
    std::string addItem(const SceneItem &item);
    std::string addGroup(const SceneGroup &group);
    std::string addChannel(const SceneChannel &channel);
    // A key of the channel added last.
    std::string addKey(const KeyValue &key);
    std::string addInstance(InstanceRecord record);
    // After the last entry: the item parents. On failure `badItem` is the
    // index of the item whose parent is refused.
    std::string finish(size_t *badItem);

private:
    SceneDocument *doc_;
    std::map<uint32_t, int> groupDepth_;  // file id -> depth below the outermost group
};

}  // namespace hostsim

#endif
