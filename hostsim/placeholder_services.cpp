// PLACEHOLDER: an empty world for the services whose real versions are
// still being built. Each family moves to its own file and leaves here.
#include "hostsim/placeholder_services.h"

#include "host/channel_info.h"
#include "host/envelopes.h"
#include "host/item_info.h"
#include "host/misc_services.h"
#include "host/panel_services.h"
#include "host/scene_info.h"
#include "host/service_names.h"
#include "host/time_info.h"
#include "hostsim/host.h"

namespace hostsim {

namespace {
// The objects from here on have static storage because the registry is handed their addresses, not
// their contents.
TimeInfo timeInfo{0.0, 0};
SceneInfo sceneInfo{"untitled", 30.0, 0, 60};
// Carries no data; only its address is used, as the pointer registered for this service.
char interfaceInfo;
// Entries follow the member order of ItemInfo, and several share a signature, so the compiler
// would not notice two of them swapped. The return types are spelled out because a lambda
// returning a bare nullptr would not convert to the function pointer type; the cast to int serves
// the same end.
ItemInfo itemInfo{
    [](int, HostItem) -> HostItem { return nullptr; }, [](HostItem) -> HostItem { return nullptr; },
    [](HostItem) { return static_cast<int>(ITEM_NONE); },
    [](HostItem) -> HostItem { return nullptr; }, [](HostItem) -> const char * { return nullptr; },
    [](HostItem) -> HostChanGroup { return nullptr; }};
// Every lookup of a group or channel answers null, so a walk over channels ends at its first step.
// The last entry returns 0 and drops the callback it is given without calling it.
ChannelInfo channelInfo{
    [](HostChanGroup, HostChanGroup) -> HostChanGroup { return nullptr; },
    [](HostChanGroup, HostChannel) -> HostChannel { return nullptr; },
    [](HostChanGroup) -> const char * { return nullptr; },
    [](HostChannel) -> const char * { return nullptr; },
    [](HostChanGroup) -> HostChanGroup { return nullptr; },
    [](HostChannel) -> HostChanGroup { return nullptr; }, [](HostChannel) { return 0; },
    [](HostChannel, double) { return 0.0; }, [](HostChannel) -> HostEnvelope { return nullptr; },
    [](HostChannel, ChannelEventFunc *, void *) { return 0; }};
// No envelope or key is ever made, and the calls taking a void pointer return 0 without touching
// what it points to.
EnvelopeFuncs envelopes{
    [](HostEnvelope, double) { return 0.0; }, [](HostEnvelope, double) -> HostEnvKey { return nullptr; },
    [](HostEnvelope, HostEnvKey) -> HostEnvKey { return nullptr; },
    [](HostEnvelope, double, double) -> HostEnvKey { return nullptr; },
    [](HostEnvelope, HostEnvKey, int, void *) { return 0; },
    [](HostEnvelope, HostEnvKey, int, void *) { return 0; },
    [](HostChanGroup, HostEnvelope, int, void *) { return 0; }};
// Defined ahead of the panel table, whose last member takes its address.
PanelDrawFuncs panelDraw{[](HostPanel, const char *) { return 0; }};
// Creating a panel yields null. The entry with a non-const void pointer writes nothing through it,
// so a caller's variable keeps the value it had before the call.
PanelServices panels{[](const char *, void *) -> HostPanel { return nullptr; },
                     [](HostPanel) {},
                     [](HostPanel, int) { return 0; },
                     [](HostPanel, int, const void *) {},
                     [](HostPanel, int, void *) {},
                     [](HostPanel, const char *, const LWPanControlDesc *, const char *)
                         -> PanelControl * { return nullptr; },
                     &panelDraw};
// This service is a plain function rather than a table of them.
void instanceUpdate(const char *, void *) {}
}  // namespace

void registerPlaceholderServices(ServiceRegistry &registry) {
    registry.add(SERVICE_TIME_INFO, &timeInfo);
    registry.add(SERVICE_ITEM_INFO, &itemInfo);
    // A function pointer does not convert to void * implicitly, hence the cast; whoever fetches it
    // must cast back to this exact signature before calling.
    registry.add(SERVICE_INSTANCE_UPDATE, reinterpret_cast<void *>(&instanceUpdate));
    registry.add(SERVICE_CHANNEL_INFO, &channelInfo);
    registry.add(SERVICE_ENVELOPES, &envelopes);
    registry.add(SERVICE_INTERFACE_INFO, &interfaceInfo);
    registry.add(SERVICE_PANELS, &panels);
    registry.add(SERVICE_SCENE_INFO, &sceneInfo);
}

}  // namespace hostsim
