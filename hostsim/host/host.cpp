/*
 * Builds a host with its scene, instances, panels and viewports, and enters their service tables
 * by name in a registry. The newest host is the current one, kept in a file-wide pointer because
 * globalLookup is given no host and answers from that one's registry. Callers run shutdown while
 * the host still exists; the destructor does not.
 */
#include "hostsim/host.h"

#include "host/service_names.h"
#include "hostsim/messages.h"
#include "hostsim/instances.h"
#include "hostsim/scene.h"
#include "hostsim/scene_services.h"
#include "hostsim/viewports.h"
#include "hostsim/panels.h"

namespace hostsim {

namespace {
Host *currentHost = nullptr;
}

void ServiceRegistry::add(const std::string &name, void *service) { services_[name] = service; }

void *ServiceRegistry::find(const std::string &name) const {
    // A withheld name answers null even when a service is entered under it.
    if (withheld_.count(name)) return nullptr;
    auto it = services_.find(name);
    return it == services_.end() ? nullptr : it->second;
}

Host::Host() : messages_(new Messages), viewports_(new Viewports) {
    // Hosts nest: with A made, then B, destroying B makes A current again, so they must go in
    // reverse order.
    previous_ = currentHost;
    currentHost = this;
    services_.add(SERVICE_MESSAGES, const_cast<MessageFuncs *>(messages_->funcs()));
    scene_.reset(new Scene(*this));
    instances_.reset(new Instances(*this));
    registerItemChannelServices(*this);
    registerEnvelopeServices(*this);
    registerClockServices(*this);
    registerCommandServices(*this);
    services_.add(SERVICE_VIEWPORT_INFO, const_cast<ViewportInfo *>(viewports_->service()));
    panels_.reset(new PanelService(*this));
    services_.add(SERVICE_PANELS, const_cast<PanelServices *>(panels_->funcs()));
}

Host::~Host() { currentHost = previous_; }

void Host::shutdown() {
    scene_->executeCommand("Quit");
    instances_->destroyAll();
}

Host *Host::current() { return currentHost; }

void *Host::globalLookup(const char *serviceName, int useMode) {
    Host *host = currentHost;
    if (!host) return nullptr;
    if (!serviceName) {
        host->misuse("global lookup: null service name");
        return nullptr;
    }
    host->services_.noteAsked(serviceName);
    // A wrong mode is reported but does not end the lookup.
    if (useMode != 0) host->misuse(std::string("global lookup of \"") + serviceName +
                                   "\": use mode " + std::to_string(useMode) + ", expected 0");
    if (!host->services_.knows(serviceName))
        host->misuse(std::string("global lookup: unknown service \"") + serviceName + "\"");
    return host->services_.find(serviceName);
}

}  // namespace hostsim
