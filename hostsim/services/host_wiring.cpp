// The Host put together: its messages and viewports, the living scene and
// the handler instances, and every service family registered under its
// name. This is the one place that knows all the parts, so it sits with
// the services rather than in the core, which only declares them.
#include "host/messages.h"
#include "host/panel_services.h"
#include "host/viewport_info.h"
#include "hostsim/core/host.h"
#include "hostsim/core/messages.h"
#include "hostsim/services/panels.h"
#include "hostsim/services/scene_services.h"
#include "hostsim/services/viewports.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {

Host::Host() : messages_(new Messages), viewports_(new Viewports) {
    becomeCurrent();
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

Host::~Host() {
    stepDown();
}

void Host::shutdown() {
    scene_->executeCommand("Quit");
    instances_->destroyAll();
}

}  // namespace hostsim
