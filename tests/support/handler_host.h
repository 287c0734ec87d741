// A host with the master handler activated on it and installed for its
// instances: where the binding, lifecycle, panel and gizmo tests start,
// with the handler either linked into the test (the core) or taken from the
// module file through hostsim's loader, as a host takes it.
//
// The members are in the order a host needs them: the host outlives the
// module, and the module outlives the instances its handler made, which
// tearDown() destroys (the destructor at the latest; a fixture that resets
// state the handler uses calls it first). Header-only, for tests.
#ifndef PLINQ_TESTS_SUPPORT_HANDLER_HOST_H
#define PLINQ_TESTS_SUPPORT_HANDLER_HOST_H

#include <stdint.h>

#include <memory>
#include <string>

#include "host/host_types.h"
#include "host/master_handler.h"
#include "hostsim/core/host.h"
#include "hostsim/core/module_loader.h"
#include "hostsim/world/instances.h"

namespace plinq_test {

class HandlerHost {
public:
    HandlerHost() = default;
    ~HandlerHost() { tearDown(); }
    HandlerHost(const HandlerHost &) = delete;
    HandlerHost &operator=(const HandlerHost &) = delete;

    // An activation function linked into the test (plinq::activateHandler).
    using Activation = int32_t (*)(int32_t version, HostGlobalFunc *global, void *local,
                                   void *serverData);

    // Activates the linked handler at `version` on this host and installs
    // its record for the instances. Returns the activation's result (0: ok).
    int32_t activateLinked(Activation activate, int32_t version) {
        const int32_t result = activate(version, host.globalFunc(), &tables.record, nullptr);
        host.instances().setHandler(tables.record);
        return result;
    }

    // Opens the module file at `path`, activates its "MasterHandler" at
    // version 4 and installs it. False, with the reason in *error, when the
    // file cannot be opened or the activation refuses.
    bool activateModule(const char *path, std::string *error) {
        module = hostsim::LoadedModule::open(path, *error);
        if (!module) return false;
        const int result = module->activate("MasterHandler", MASTER_HANDLER_VERSION, &tables.record, error);
        if (result != 0) {
            if (error->empty())
                *error = "activate(MasterHandler) answered " + std::to_string(result);
            return false;
        }
        host.instances().setHandler(tables.record);
        return true;
    }

    // Destroys every instance still live; again is harmless.
    void tearDown() { host.instances().destroyAll(); }

    hostsim::Host host;
    std::unique_ptr<hostsim::LoadedModule> module;  // null for a linked handler
    hostsim::HandlerTables tables;
};

}  // namespace plinq_test

#endif
