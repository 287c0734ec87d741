#include "hostsim/cli/cli_viewport.h"

#include <stdio.h>

#include "hostsim/core/host.h"
#include "hostsim/picture/scene_framing.h"
#include "hostsim/session/module_session.h"
#include "hostsim/user/viewport_user.h"
#include "hostsim/world/scene.h"

namespace hostsim {

void viewportOptions(CliArgs &cli, ViewportOptions *o) {
    cli.value("--time", "seconds", [o](const std::string &v) {
        if (!parseTime(v, &o->time)) return false;
        o->timeGiven = true;
        return true;
    });
    cli.value("--size", "WxH (1 to 8192 each)",
              [o](const std::string &v) { return parseSize(v, &o->width, &o->height); });
    cli.value("--view", viewNames(),
              [o](const std::string &v) { return viewFromName(v, &o->view); });
    cli.value("-o", &o->output);
    cli.value("--module", &o->module);
}

bool openViewportUser(ViewportUser &user, const ViewportOptions &o, std::string *error) {
    const std::string module = o.module.empty() ? moduleBesideProgram() : o.module;
    const std::string scene = o.scene.empty() ? "demo" : o.scene;
    if (!user.open(module, scene, o.width, o.height, error)) return false;
    if (o.view != ViewKind::Front) user.frameView(0, o.view);
    // A time change, as the host sends when the user moves the clock: the
    // banks take the time and read their values at it.
    if (o.timeGiven) user.session().host().scene().setTime(o.time);
    return true;
}

void printMisuse(const Host &host) {
    for (const std::string &m : host.misuseLog()) printf("misuse: %s\n", m.c_str());
}

}  // namespace hostsim
