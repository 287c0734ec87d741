// What the render and drag verbs share: their common options, and a user
// at a viewport with the scene's banks (a scene file, or the built-in
// demonstration when none is given).
#ifndef HOSTSIM_CLI_VIEWPORT_H
#define HOSTSIM_CLI_VIEWPORT_H

#include <string>

#include "hostsim/cli/cli_args.h"
#include "hostsim/core/host_choices.h"
#include "hostsim/services/viewports.h"

namespace hostsim {

class ViewportUser;

struct ViewportOptions {
    std::string scene;   // scene file; empty or "demo": the demonstration
    std::string module;  // module file; empty: the one beside this program
    double time = 0;
    bool timeGiven = false;
    int width = 640, height = 480;
    ViewKind view = ViewKind::Front;  // --view front|side|top
    std::string output;               // -o PNG
    HostChoices host;                 // --host-order, --reader
    std::vector<std::string> merge;   // --merge FILE, in order
};

// Declares the common options on `cli`: --time T, --size WxH, --view
// front|side|top, -o OUT.png, --module MODULE, --merge FILE,
// --host-order ORDER and --reader KIND, read into `options`.
void viewportOptions(CliArgs &cli, ViewportOptions *options);

// Opens the module, sizes viewport 0, loads the scene (file or demo) in the
// host order and with the reader asked for, merges each --merge file into
// it, with the gizmo on every bank (ViewportUser::open), makes viewport 0 the view
// asked for, framed on the scene as loaded, and then moves the clock to the
// time asked for (or keeps the scene's): pictures at two times of one
// scene share one framing. False with `error`.
bool openViewportUser(ViewportUser &user, const ViewportOptions &options, std::string *error);

// The --help text of the common options.
extern const char *const VIEWPORT_OPTIONS_HELP;
// A viewport verb's --help: its own `head`, then the common options, the
// merges and the host's choices.
void printViewportHelp(const char *head);

}  // namespace hostsim

#endif
