// A hostsim host with the module's master handler activated on it, as the
// benchmarks run the module: plinq::hostServices point at the host's
// services while it lives.
#ifndef PLINQ_BENCH_HANDLER_HOST_H
#define PLINQ_BENCH_HANDLER_HOST_H

#include <stdio.h>

#include "runtime/host_services.h"
#include "host/master_handler.h"
#include "hostsim/core/host.h"
#include "hostsim/world/instances.h"
#include "module/activation.h"

namespace plinq_bench {

struct HandlerHost {
    HandlerHost() {
        record.inst = &inst;
        record.item = &item;
        if (plinq::activateHandler(MASTER_HANDLER_VERSION, host.globalFunc(), &record, nullptr) != 0)
            fprintf(stderr, "handler activation failed\n");
        host.instances().setHandler(record);
    }
    ~HandlerHost() {
        host.instances().destroyAll();
        plinq::hostServices = plinq::HostServices{};
    }
    HandlerHost(const HandlerHost &) = delete;
    HandlerHost &operator=(const HandlerHost &) = delete;

    hostsim::Host host;
    MasterHandlerRecord record{};
    InstanceFuncs inst{};
    ItemFuncs item{};
};

}  // namespace plinq_bench

#endif
