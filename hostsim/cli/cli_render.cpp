// hostsim render [SCENE] [--time T] [--size WxH] [--module MODULE] [--handles] -o OUT.png
//                [--merge FILE]... [--host-order ORDER] [--reader KIND]
//
// Draws every bank of the scene (the built-in demonstration without one)
// over a plain viewport and writes the picture. --handles also lists each
// bank's handles at their viewport pixels, as the host places them.
#include <stdio.h>

#include "hostsim/cli/cli.h"
#include "hostsim/cli/cli_args.h"
#include "hostsim/cli/cli_viewport.h"
#include "hostsim/core/host.h"
#include "hostsim/module_adapter/bank_shape.h"
#include "hostsim/picture/png_writer.h"
#include "hostsim/services/viewports.h"
#include "hostsim/user/viewport_user.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

const char *const HELP_HEAD =
    "usage: hostsim render [SCENE] [--time T] [--size WxH] [--view front|side|top]\n"
    "                      [--module MODULE] [--handles] -o OUT.png\n"
    "                      [--merge FILE]... [--host-order ORDER] [--reader KIND]\n"
    "\n"
    "Draws the posed rig and every bank into viewport 0 and writes the picture;\n"
    "without SCENE (or with demo) the built-in demonstration, which is built,\n"
    "not loaded, so --host-order and --reader do not apply to it.\n"
    "\n"
    "  -o OUT.png          the picture\n"
    "  --handles           list each handle at its pixel position\n";

// Asks each bank's gizmo for its handles and projects their world positions into viewport 0, the
// one cliRender draws. Banks and handles are numbered from 0 here, while the scene report counts
// banks from 1.
void listHandles(Host &host, ViewportUser &user) {
    for (size_t b = 0; b < user.banks().size(); ++b) {
        void *bank = user.banks()[b];
        GizmoProxy *gizmo = user.gizmo(bank);
        ToolEvent e{};
        const int count = gizmo->count(&e);
        // A handle's name depends on how many sliders the bank has, and that number is worked out
        // from the handle count.
        const int sliders = slidersOfHandleCount(count);
        for (int i = 0; i < count; ++i) {
            double world[3], px, py, depth;
            // The gizmo answers with the index plus one, so handle 0 must return 1; any other
            // answer means world is not to be used. The test comes first so that project never
            // reads an unfilled position. A handle that fails either step is left out of the list.
            if (gizmo->handle(&e, i, world) != i + 1 ||
                !host.viewports().project(0, world, &px, &py, &depth))
                continue;
            printf("bank %zu handle %d %s at %.1f,%.1f\n", b, i, handleKindName(i, sliders).c_str(),
                   px, py);
        }
    }
}

}  // namespace

int cliRender(const Args &args) {
    ViewportOptions options;
    bool handles = false, help = false;
    CliArgs cli("render");
    cli.finalFlag("--help", &help);
    cli.finalFlag("-h", &help);
    viewportOptions(cli, &options);
    cli.flag("--handles", &handles);
    cli.positional(&options.scene, "scene file", false);
    std::string error;
    if (!cli.read(args, &error)) return cli.fail(error, 2);
    if (help) {
        printViewportHelp(HELP_HEAD);
        return 0;
    }
    // Checked after the help, which needs no output. With --handles the list alone is enough and
    // -o may be left out.
    if (options.output.empty() && !handles) return cli.fail("no output given (-o OUT.png)", 2);

    ModuleSession session;
    Host &host = session.host();
    // Keeps a failed picture write from ending the command early: the handles are still listed,
    // the session closed and misuse printed before the failure code is returned.
    int status = 0;
    {
        // The block ends the user's life before session.close() below, since it works on that
        // session.
        ViewportUser user(session);
        if (!openViewportUser(user, options, &error)) return cli.fail(error);
        // Drawn even when only --handles was given; the image is then simply not written.
        Image image = user.render(0);
        if (!options.output.empty()) {
            if (!writePng(options.output, image, &error)) {
                status = cli.fail(error);
            } else {
                printf("wrote %s (%dx%d, %zu bank%s, time %g s)\n", options.output.c_str(),
                       image.width(), image.height(), user.banks().size(),
                       user.banks().size() == 1 ? "" : "s", host.scene().time());
            }
        }
        if (handles) listHandles(host, user);
    }
    // Closed explicitly, not left to the destructor, so that misuse logged while closing still
    // appears in the report below.
    session.close();
    printMisuse(host);
    return status;
}

}  // namespace hostsim
