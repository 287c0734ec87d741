#include "hostsim/core/host.h"

namespace hostsim {

namespace {
Host *currentHost = nullptr;
}

void ServiceRegistry::add(const std::string &name, void *service) {
    services_[name] = service;
}

void *ServiceRegistry::find(const std::string &name) const {
    if (withheld_.count(name)) return nullptr;
    auto it = services_.find(name);
    return it == services_.end() ? nullptr : it->second;
}

// The constructor, destructor and shutdown are with the services
// (services/host_wiring.cpp): they make and wire the parts above this
// layer. What they need of the core is only this.
void Host::becomeCurrent() {
    previous_ = currentHost;
    currentHost = this;
}

void Host::stepDown() {
    currentHost = previous_;
}

Host *Host::current() {
    return currentHost;
}

void Host::misuseOnCurrent(const std::string &what) {
    if (currentHost) currentHost->misuse(what);
}

void *Host::globalLookup(const char *serviceName, int useMode) {
    Host *host = currentHost;
    if (!host) return nullptr;
    if (!serviceName) {
        host->misuse("global lookup: null service name");
        return nullptr;
    }
    host->services_.noteAsked(serviceName);
    if (useMode != 0)
        host->misuse(std::string("global lookup of \"") + serviceName + "\": use mode " +
                     std::to_string(useMode) + ", expected 0");
    if (!host->services_.knows(serviceName))
        host->misuse(std::string("global lookup: unknown service \"") + serviceName + "\"");
    return host->services_.find(serviceName);
}

}  // namespace hostsim
