// The host services the module keeps for its whole life.
#ifndef PLINQ_RUNTIME_HOST_SERVICES_H
#define PLINQ_RUNTIME_HOST_SERVICES_H

#include "host/channel_info.h"
#include "host/command.h"
#include "host/envelopes.h"
#include "host/item_info.h"
#include "host/messages.h"
#include "host/misc_services.h"
#include "host/panel_services.h"
#include "host/scene_info.h"
#include "host/time_info.h"
#include "host/viewport_info.h"

namespace plinq {

// Filled by the handler activation in field order (the order the services
// are asked for); the interface activation replaces `panels`. Nothing
// releases them: the host keeps its services alive while the module is loaded.
struct HostServices {
    HostGlobalFunc *global = nullptr;
    const MessageFuncs *messages = nullptr;        // "Info Messages 3"
    const TimeInfo *timeInfo = nullptr;            // "LW Time Info"
    const ItemInfo *itemInfo = nullptr;            // "LW Item Info 6"
    const void *instanceUpdate = nullptr;          // "Instance Update" (never called)
    const ChannelInfo *channelInfo = nullptr;      // "Channel Info 2"
    const EnvelopeFuncs *envelopes = nullptr;      // "Animation Envelopes"
    const InterfaceInfo *interfaceInfo = nullptr;  // "LW Interface Info 7" (never called)
    const ViewportInfo *viewportInfo = nullptr;    // "LW Viewport Info 5"
    const PanelServices *panels = nullptr;         // "LWPanelServices 2"
    const SceneInfo *sceneInfo = nullptr;          // "LW Scene Info 9"
};

extern HostServices hostServices;

// Width in pixels of `text` as the host's panels draw it; 0 without the
// panel services or for a null text. Every label width is measured with it.
int panelTextWidth(const char *text);

}  // namespace plinq

#endif
