// What the render and drag verbs share: their common options, the module
// file next to the hostsim program, and a user at a viewport with the
// scene's banks (a scene file, or the built-in demonstration when none is
// given).
#ifndef HOSTSIM_CLI_VIEWPORT_H
#define HOSTSIM_CLI_VIEWPORT_H

#include <string>

#include "hostsim/cli/cli.h"

namespace hostsim {

class Host;
class ViewportUser;

struct ViewportOptions {
    std::string scene;   // scene file; empty or "demo": the demonstration
    std::string module;  // module file; empty: the one beside this program
    double time = 0;
    bool timeGiven = false;
    int width = 640, height = 480;
    std::string output;  // -o PNG
};

// The module built beside this program for this machine's width:
// plinq_Vorelith_64.so or plinq_Vorelith_32.so in the program's directory.
std::string defaultModulePath();

// Parses "W x H", "X,Y" and a time; false for anything else (and for
// sizes below 1 or above 8192).
bool parseSize(const std::string &text, int *w, int *h);
bool parsePoint(const std::string &text, int *x, int *y);
bool parseTime(const std::string &text, double *t);

// Takes the common option at args[*i] (with its value), advancing *i.
// Returns 1 when taken, 0 when the argument is not a common option, -1 on
// a bad or missing value (error set).
int takeViewportOption(const Args &args, size_t *i, ViewportOptions *options, std::string *error);

// Opens the module, sizes viewport 0, loads the scene (file or demo) with
// the gizmo on every bank (ViewportUser::open) and moves the clock to the
// time asked for (or keeps the scene's). False with `error`.
bool openViewportUser(ViewportUser &user, const ViewportOptions &options, std::string *error);

// Prints the host's misuse log ("misuse: ...") to stdout.
void printMisuse(const Host &host);

}  // namespace hostsim

#endif
