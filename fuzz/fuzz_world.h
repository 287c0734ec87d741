// What both fuzz targets share: a module session with the master handler
// linked in (so the fuzzer sees its coverage).
#ifndef PLINQ_FUZZ_FUZZ_WORLD_H
#define PLINQ_FUZZ_FUZZ_WORLD_H

#include "hostsim/core/host.h"
#include "hostsim/session/module_session.h"
#include "hostsim/world/scene.h"

namespace fuzzing {

// A fresh host whose master handler is the module's, ready for instances.
class FuzzHost {
public:
    FuzzHost();
    // Quits and destroys every instance, as a host does at its end.
    ~FuzzHost();
    FuzzHost(const FuzzHost &) = delete;
    FuzzHost &operator=(const FuzzHost &) = delete;

    hostsim::ModuleSession session;
    hostsim::Host &host = session.host();
};

// An object with morph channels, a jaw bone under a head bone, a light and
// a camera, some channels keyed: names for fuzzed paths to find.
void buildFaceRig(hostsim::Scene &scene);

// A broken property: says which and stops, so the fuzzer keeps the input.
[[noreturn]] void fail(const char *what);

}  // namespace fuzzing

#endif
