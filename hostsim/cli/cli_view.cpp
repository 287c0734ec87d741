// hostsim view [SCENE|demo] [--module MODULE] [--size WxH] [--scale N] [--panel]
//              [--screenshot OUT.png [--after N]]
//
// Opens the interactive host window on a scene file, the built-in
// demonstration, or (without SCENE) an empty scene.
#include <stdio.h>
#include <stdlib.h>

#include "hostsim/cli/cli.h"
#include "hostsim/cli/cli_viewport.h"
#include "hostsim/view/view_window.h"

namespace hostsim {

namespace {

const char *const HELP =
    "usage: hostsim view [SCENE|demo] [--module MODULE] [--size WxH] [--scale N] [--panel]\n"
    "                    [--screenshot OUT.png [--after N]]\n"
    "\n"
    "Opens the host's window on a scene file, the built-in demonstration (demo)\n"
    "or an empty scene. Drag the bank's knobs and buttons in the viewport; a click\n"
    "(a press that moves 3 pixels or less) acts once, on release.\n"
    "\n"
    "  Left/Right      previous/next frame      Space   play/stop\n"
    "  Home/End        scene start/end frame    Shift+Home/End  first/last key\n"
    "  P               the bank's editing panel B       add a bank\n"
    "  Escape/Enter    Cancel/OK in a dialog\n"
    "  Ctrl+S          save                     Ctrl+O  open a scene file\n"
    "  Ctrl+Z          undo                     Ctrl+Shift+Z  redo\n"
    "  Ctrl+Q          close (asks when there are unsaved changes)\n"
    "\n"
    "  --module MODULE     the module file (default: the one beside hostsim)\n"
    "  --size WxH          the window's size (default 1280x800)\n"
    "  --scale N           fonts and widgets N times larger (0.5 to 4; default:\n"
    "                      the display's scale, else 1)\n"
    "  --panel             open the bank's editing panel at the start\n"
    "  --screenshot FILE   write the window to a PNG after N inputs (default 0)\n"
    "                      and close it\n";

}  // namespace

int cliView(const Args &args) {
    ViewOptions options;
    WindowOptions window;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        const bool needsValue = a == "--module" || a == "--size" || a == "--screenshot" ||
                                a == "--after" || a == "--scale";
        if (needsValue && i + 1 >= args.size()) {
            fprintf(stderr, "hostsim view: %s needs a value\n", a.c_str());
            return 2;
        }
        if (a == "--help" || a == "-h") {
            fputs(HELP, stdout);
            return 0;
        }
        if (a == "--module") {
            options.module = args[++i];
        } else if (a == "--size") {
            if (!parseSize(args[++i], &options.width, &options.height)) {
                fprintf(stderr, "hostsim view: --size wants WxH (1 to 8192 each), not \"%s\"\n",
                        args[i].c_str());
                return 2;
            }
        } else if (a == "--scale") {
            char *end = nullptr;
            const double n = strtod(args[++i].c_str(), &end);
            if (*end || !(n >= 0.5 && n <= 4)) {
                fprintf(stderr, "hostsim view: --scale wants 0.5 to 4, not \"%s\"\n",
                        args[i].c_str());
                return 2;
            }
            options.scale = static_cast<float>(n);
            window.scaleGiven = true;
        } else if (a == "--screenshot") {
            window.screenshot = args[++i];
        } else if (a == "--after") {
            char *end = nullptr;
            long n = strtol(args[++i].c_str(), &end, 10);
            if (*end || n < 0 || n > 1000000) {
                fprintf(stderr, "hostsim view: --after wants a number of inputs, not \"%s\"\n",
                        args[i].c_str());
                return 2;
            }
            window.screenshotFrame = static_cast<int>(n);
        } else if (a == "--panel") {
            window.openPanel = true;
        } else if (a.size() > 1 && a[0] == '-') {
            fprintf(stderr, "hostsim view: unknown option \"%s\"\n", a.c_str());
            return 2;
        } else if (options.scene.empty()) {
            options.scene = a;
        } else {
            fprintf(stderr, "hostsim view: unexpected argument \"%s\"\n", a.c_str());
            return 2;
        }
    }
    if (options.module.empty()) options.module = defaultModulePath();
#ifdef HOSTSIM_WINDOW
    return runViewWindow(options, window);
#else
    fprintf(stderr, "hostsim view: this build has no window (SDL2 is in the 64-bit build only)\n");
    return 1;
#endif
}

}  // namespace hostsim
