// The verbs the Windows hostsim lacks: the window needs SDL2 and the
// validator runs each check in a process of its own (fork). Both answer
// with why, as an unknown verb would.
#include <stdio.h>

#include "hostsim/cli/cli.h"

namespace hostsim {

namespace {

int notInThisBuild(const char *verb) {
    fprintf(stderr, "hostsim %s: not part of the Windows build (use the Linux hostsim)\n", verb);
    return 2;
}

}  // namespace

int cliView(const Args &) { return notInThisBuild("view"); }
int cliValidate(const Args &) { return notInThisBuild("validate"); }

}  // namespace hostsim
