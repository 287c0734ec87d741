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

namespace hostsim {

class Host;

void registerItemChannelServices(Host &host);
void registerEnvelopeServices(Host &host);
void registerClockServices(Host &host);
void registerCommandServices(Host &host);

// "0x..." for a handle in misuse texts.
std::string handleText(const void *handle);

}  // namespace hostsim

#endif
