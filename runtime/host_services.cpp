/*
 * Holds the module's one set of host services and measures text through the panel drawing
 * functions.
 */
#include "runtime/host_services.h"

namespace plinq {

HostServices hostServices;

int panelTextWidth(const char *text) {
    const PanelServices *panels = hostServices.panels;
    if (!panels || !text || !panels->drawFuncs || !panels->drawFuncs->textWidth) return 0;
    return panels->drawFuncs->textWidth(nullptr, text);
}

}  // namespace plinq
