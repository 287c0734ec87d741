// A module session for the binding, lifecycle, panel and gizmo tests: the
// master handler either linked into the test (the core) or taken from the
// module file through hostsim's loader, as a host takes it.
//
// The session keeps the order a host needs: the host outlives the module,
// and the module outlives the instances its handler made, which tearDown()
// destroys (the destructor at the latest; a fixture that resets state the
// handler uses calls it first). Header-only, for tests.
#ifndef PLINQ_TESTS_SUPPORT_HANDLER_HOST_H
#define PLINQ_TESTS_SUPPORT_HANDLER_HOST_H

#include <stdint.h>

#include <string>

#include "hostsim/core/host.h"
#include "hostsim/core/module_loader.h"
#include "hostsim/session/module_session.h"
#include "hostsim/world/instances.h"

namespace plinq_test {

class HandlerHost {
public:
    HandlerHost() = default;
    ~HandlerHost() { tearDown(); }
    HandlerHost(const HandlerHost &) = delete;
    HandlerHost &operator=(const HandlerHost &) = delete;

    // An activation function linked into the test (plinq::activateHandler).
    using Activation = hostsim::ModuleSession::Activation;

    // Activates the linked handler at `version` on this host and installs
    // its record for the instances. Returns the activation's result (0: ok).
    int32_t activateLinked(Activation activate, int32_t version) {
        return session.activateLinked(activate, version);
    }

    // Opens the module file at `path`, activates its "MasterHandler" and
    // installs it. False, with the reason in *error, when the file cannot
    // be opened or the activation refuses.
    bool activateModule(const char *path, std::string *error) { return session.open(path, error); }

    // The module file activateModule opened; null for a linked handler.
    hostsim::LoadedModule *module() const { return session.module(); }

    // Destroys every instance still live; again is harmless.
    void tearDown() { session.destroyBanks(); }

    hostsim::ModuleSession session;
    hostsim::Host &host = session.host();
};

}  // namespace plinq_test

#endif
