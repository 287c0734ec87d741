// Seeded random scenes and bank records for the checks.
//
// A scene: objects with their standard and morph channels, bone chains,
// lights and cameras, item names drawn from a small pool (so that names
// repeat), and a chain of groups deep enough for a 24-name path.
//
// A bank record in canonical form is one the module must save back value
// for value: every bound slider names a channel that its path finds (and
// no other slider holds), with its owner as the stored item; every unbound
// slider has no names. Random texts use every byte but NUL.
#ifndef HOSTSIM_VALIDATE_RANDOM_WORLD_H
#define HOSTSIM_VALIDATE_RANDOM_WORLD_H

#include <string>
#include <vector>

#include "hostsim/files/instance_record.h"
#include "hostsim/module_adapter/bank_record.h"
#include "hostsim/module_adapter/path_rules.h"
#include "hostsim/validate/check.h"

namespace hostsim {

class Scene;

namespace validate {

struct SceneShape {
    int objects = 4;     // each with standard channels and two morph channels
    int boneChains = 2;  // two-bone chains on random objects
    bool lightAndCamera = true;
    bool deepChain = true;     // groups nested so that one channel's path has 24 names
    bool longNames = false;    // group names of up to 300 random bytes in the deep chain
    bool uniqueNames = false;  // every item named differently: every path names one channel
};

// Builds the scene (item events held: one event 278 at the end). Returns the
// channels whose own path finds them, the ones a canonical slider may take.
std::vector<HostChannel> buildRandomScene(CheckContext &ctx, Scene &scene, const SceneShape &shape);

// Every byte but NUL, `length` of them.
std::string randomText(CheckContext &ctx, size_t length);
// A finite float of any magnitude (random bits, NaN and infinities redrawn).
float randomFiniteFloat(CheckContext &ctx);

struct BankShape {
    int sliders = -1;         // -1: 0..64 at random
    bool fullTexts = false;   // 255-byte name and 79-byte labels
    int unboundPercent = 20;  // sliders left without names
};

// A canonical record over `channels` (each used at most once).
BankRecordDesc randomBank(CheckContext &ctx, const Scene &scene,
                          const std::vector<HostChannel> &channels, const BankShape &shape);

// The record's values in the module's own order (module_adapter/bank_record.h).
inline InstanceRecord recordOf(const BankRecordDesc &desc) {
    return bankRecord(desc);
}

// "value 5 (the width) is NaN (bits ...)" for the first float of `values` that is not a
// finite number, or "" when every float is.
std::string firstNonFiniteFloat(const std::vector<RecordValue> &values);

// "value 17 (slider 0's label): expected Str ..., saved Str ..." for the
// first difference of two
// value lists, or "" when they are equal.
std::string firstDifference(const std::vector<RecordValue> &expected,
                            const std::vector<RecordValue> &saved);

}  // namespace validate
}  // namespace hostsim

#endif
