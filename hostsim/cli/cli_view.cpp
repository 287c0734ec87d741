// hostsim view [SCENE|demo] [--module MODULE] [--size WxH] [--scale N] [--panel]
//              [--screenshot OUT.png [--after N]] [--merge FILE]...
//              [--host-order ORDER] [--reader KIND]
//
// Opens the interactive host window on a scene file, the built-in
// demonstration, or (without SCENE) an empty scene.
#include <stdio.h>
#include <stdlib.h>

#include "hostsim/cli/cli.h"
#include "hostsim/cli/cli_args.h"
#include "hostsim/session/module_session.h"
#include "hostsim/view/view_window.h"

namespace hostsim {

namespace {

// Covers only what belongs to this verb. The paragraphs on --merge and on the host's choices are
// shared texts that cliView prints after this one, so they are edited elsewhere.
const char *const HELP =
    "usage: hostsim view [SCENE|demo] [--module MODULE] [--size WxH] [--scale N] [--panel]\n"
    "                    [--screenshot OUT.png [--after N]] [--merge FILE]...\n"
    "                    [--host-order ORDER] [--reader KIND]\n"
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
    "  Ctrl+Shift+S    save as\n"
    "  Ctrl+Z          undo                     Ctrl+Shift+Z  redo\n"
    "  Ctrl+Q          close (asks when there are unsaved changes)\n"
    "\n"
    "  --module MODULE     the module file (default: the one beside hostsim)\n"
    "  --size WxH          the window's size (default 1280x800)\n"
    "  --scale N           the window's text and widgets, the bank and its panel\n"
    "                      N times larger (0.5 to 4; default: the display's\n"
    "                      scale, else 1); the module still works in its own\n"
    "                      pixels\n"
    "  --panel             open the bank's editing panel at the start\n"
    "  --screenshot FILE   write the window to a PNG after N inputs (default 0)\n"
    "                      and close it\n";

}  // namespace

// Declares every option against local variables, reads the arguments once, and then acts on what
// was filled in. The callbacks hold references to those locals, so the locals must outlive
// cli.read. The status is 2 for a bad command line, 0 for help, and otherwise whatever the window
// run or the final failure returns.
int cliView(const Args &args) {
    ViewOptions options;
    WindowOptions window;
    bool help = false;
    CliArgs cli("view");
    cli.finalFlag("--help", &help);
    cli.finalFlag("-h", &help);
    cli.value("--module", &options.module);
    cli.value("--size", "WxH (1 to 8192 each)",
              [&](const std::string &v) { return parseSize(v, &options.width, &options.height); });
    cli.value("--scale", "0.5 to 4", [&](const std::string &v) {
        char *end = nullptr;
        const double n = strtod(v.c_str(), &end);
        // *end is non-zero when text follows the number, so "2x" is refused. The range is tested
        // in its negated form because every comparison with NaN is false: "nan" fails the inner
        // test and is refused, where n < 0.5 || n > 4 would let it through.
        if (*end || !(n >= 0.5 && n <= 4)) return false;
        options.scale = static_cast<float>(n);
        // Set only once the value has passed, so that --scale 1 can be told apart from no --scale,
        // which by the help text takes the display's scale.
        window.scaleGiven = true;
        return true;
    });
    cli.value("--screenshot", &window.screenshot);
    cli.value("--after", "a number of inputs", [&](const std::string &v) {
        char *end = nullptr;
        long n = strtol(v.c_str(), &end, 10);
        // The upper bound also catches overflow, since strtol then returns LONG_MAX, and it keeps
        // the cast to int below exact.
        if (*end || n < 0 || n > 1000000) return false;
        window.screenshotFrame = static_cast<int>(n);
        return true;
    });
    cli.flag("--panel", &window.openPanel);
    cli.values("--merge", &options.merge);
    cli.hostChoices(&options.host);
    cli.positional(&options.scene, "scene file", false);
    std::string error;
    // Must come before the tests below, which look at variables that only this call fills.
    if (!cli.read(args, &error)) return cli.fail(error, 2);
    if (help) {
        fputs(HELP, stdout);
        fputs(MERGE_HELP, stdout);
        fputs(HOST_CHOICES_HELP, stdout);
        return 0;
    }
    // An empty path stands for no --module. It is filled in after the help branch, so asking for
    // help never looks for a module.
    if (options.module.empty()) options.module = moduleBesideProgram();
#ifdef HOSTSIM_WINDOW
    return runViewWindow(options, window);
#else
    // Reached only after the arguments were read, so --help and bad options get the same answers
    // in a build without the window.
    return cli.fail("this build has no window (SDL2 is in the 64-bit build only)");
#endif
}

}  // namespace hostsim
