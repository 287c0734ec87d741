// "LW Time Info" and "LW Scene Info 9": plain records the scene keeps current.
#include "host/scene_info.h"
#include "host/time_info.h"
#include "hostsim/core/host.h"
#include "hostsim/services/scene_services.h"
#include "hostsim/world/scene.h"

namespace hostsim {

void registerClockServices(Host &host) {
    host.services().add(SERVICE_TIME_INFO, host.scene().timeInfo());
    host.services().add(SERVICE_SCENE_INFO, host.scene().sceneInfo());
}

}  // namespace hostsim
