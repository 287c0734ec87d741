// A module session with the core's master handler linked in, as the
// benchmarks run the module: plinq::hostServices point at the session's
// host services while it lives.
#ifndef PLINQ_BENCH_HANDLER_HOST_H
#define PLINQ_BENCH_HANDLER_HOST_H

#include <stdio.h>

#include "hostsim/core/host.h"
#include "hostsim/session/module_session.h"
#include "hostsim/world/instances.h"
#include "module/activation.h"
#include "runtime/host_services.h"

namespace plinq_bench {

struct HandlerHost {
    HandlerHost() {
        if (session.activateLinked(plinq::activateHandler) != 0)
            fprintf(stderr, "handler activation failed\n");
    }
    ~HandlerHost() {
        session.destroyBanks();
        plinq::hostServices = plinq::HostServices{};
    }
    HandlerHost(const HandlerHost &) = delete;
    HandlerHost &operator=(const HandlerHost &) = delete;

    hostsim::ModuleSession session;
    hostsim::Host &host = session.host();
};

}  // namespace plinq_bench

#endif
