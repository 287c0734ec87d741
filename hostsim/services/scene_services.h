// The services that show the scene to the module: "LW Item Info 6",
// "Channel Info 2", "Animation Envelopes", "LW Time Info", "LW Scene Info 9",
// "LW Command Interface", "Instance Update" and "LW Interface Info 7".
//
// Every entry point works on the current Host's scene. A null handle gets
// the member's "none" answer; a handle that is not live (a destroyed
// channel, a made-up number) is recorded as misuse, naming the member, and
// gets "none" as well.
#ifndef HOSTSIM_SCENE_SERVICES_H
#define HOSTSIM_SCENE_SERVICES_H

#include <string>

#include "hostsim/core/host.h"
#include "hostsim/world/scene.h"

namespace hostsim {

void registerItemChannelServices(Host &host);
void registerEnvelopeServices(Host &host);
void registerClockServices(Host &host);
void registerCommandServices(Host &host);

// "0x..." for a handle in misuse texts.
std::string handleText(const void *handle);

// How every entry point over the scene starts: the current host's scene
// when `handle` is live in it. Null, with nothing recorded, without a host
// or for a null handle; null, with "<service> <member>: <noun> <handle> is
// not live" recorded, for a handle that is not live. The text is made only
// then: the good path is one lookup.
template <typename H>
Scene *liveScene(H handle, const char *service, const char *member, const char *noun = "handle") {
    Host *host = Host::current();
    if (!host || !handle) return nullptr;
    if (host->scene().isLive(handle)) return &host->scene();
    host->misuse(std::string(service) + " " + member + ": " + noun + " " + handleText(handle) +
                 " is not live");
    return nullptr;
}

}  // namespace hostsim

#endif
