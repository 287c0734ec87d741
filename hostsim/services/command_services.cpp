// "LW Command Interface", and the two services the module needs only to
// exist: "Instance Update" and "LW Interface Info 7".
#include "host/command.h"
#include "host/misc_services.h"
#include "hostsim/core/host.h"
#include "hostsim/services/scene_services.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

int executeCommand(const char *line) {
    Host *host = Host::current();
    return host ? host->scene().executeCommand(line) : 0;
}

void instanceUpdate(const char *, void *) {}

// Opaque to the module; only its address is handed out.
char interfaceInfo;

}  // namespace

void registerCommandServices(Host &host) {
    // The global's value is the command function itself.
    host.services().add(SERVICE_COMMAND, reinterpret_cast<void *>(&executeCommand));
    host.services().add(SERVICE_INSTANCE_UPDATE, reinterpret_cast<void *>(&instanceUpdate));
    host.services().add(SERVICE_INTERFACE_INFO, &interfaceInfo);
}

}  // namespace hostsim
