/*
 * Turns the shared command-line options into a viewport user with a loaded scene, ready to draw or
 * drag in. A verb first declares the options with viewportOptions, then lets its CliArgs read the
 * arguments, and then hands the filled ViewportOptions to openViewportUser. That struct is the
 * only state passed between the two steps.
 */
#include "hostsim/cli/cli_viewport.h"

#include <stdio.h>

#include "hostsim/cli/cli_args.h"
#include "hostsim/core/host.h"
#include "hostsim/picture/scene_framing.h"
#include "hostsim/session/module_session.h"
#include "hostsim/user/viewport_user.h"
#include "hostsim/world/scene.h"

namespace hostsim {

// The callbacks keep the pointer o, so it must stay valid until the arguments have been read. The
// scene is not declared here: a verb that takes one fills o->scene itself, or the demonstration is
// opened.
void viewportOptions(CliArgs &cli, ViewportOptions *o) {
    cli.value("--time", "seconds", [o](const std::string &v) {
        if (!parseTime(v, &o->time)) return false;
        // Lets --time 0 move the clock, while no --time leaves the scene's own time alone.
        o->timeGiven = true;
        return true;
    });
    cli.value("--size", "WxH (1 to 8192 each)",
              [o](const std::string &v) { return parseSize(v, &o->width, &o->height); });
    cli.value("--view", viewNames(),
              [o](const std::string &v) { return viewFromName(v, &o->view); });
    cli.value("-o", &o->output);
    cli.value("--module", &o->module);
    cli.values("--merge", &o->merge);
    cli.hostChoices(&o->host);
}

const char *const VIEWPORT_OPTIONS_HELP =
    "  --time T            move the clock to T seconds before drawing\n"
    "  --size WxH          viewport 0's size (default 640x480)\n"
    "  --view VIEW         front, side or top, framed on the scene\n"
    "  --module MODULE     the module file (default: the one beside hostsim)\n";

bool openViewportUser(ViewportUser &user, const ViewportOptions &o, std::string *error) {
    const std::string module = o.module.empty() ? moduleBesideProgram() : o.module;
    const std::string scene = o.scene.empty() ? "demo" : o.scene;
    // Set before open, because the choices govern how the module and scene are loaded.
    user.session().setChoices(o.host);
    if (!user.open(module, scene, o.width, o.height, error)) return false;
    // Files merge in command-line order, and the gizmos are activated again after each one. The
    // first failure returns at once, leaving the user open with the earlier files already merged.
    for (const std::string &file : o.merge) {
        if (!user.session().mergeSceneFile(file, error)) return false;
        if (!user.activateGizmos(error)) return false;
    }
    // Framed again on the scene with what was merged into it.
    if (o.view != ViewKind::Front || !o.merge.empty()) user.frameView(0, o.view);
    // A time change, as the host sends when the user moves the clock: the
    // banks take the time and read their values at it.
    if (o.timeGiven) user.session().host().scene().setTime(o.time);
    return true;
}

void printViewportHelp(const char *head) {
    fputs(head, stdout);
    fputs(VIEWPORT_OPTIONS_HELP, stdout);
    fputs(MERGE_HELP, stdout);
    fputs(HOST_CHOICES_HELP, stdout);
}

}  // namespace hostsim
