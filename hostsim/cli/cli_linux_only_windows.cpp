// The verbs the Windows hostsim lacks: the window needs SDL2, the
// validator runs each check in a process of its own (fork) and the import
// reads rigs through Assimp. Each answers with why, as an unknown verb
// would.
#include <stdio.h>

#include "hostsim/cli/cli.h"

namespace hostsim {

namespace {

int notInThisBuild(const char *verb) {
    fprintf(stderr, "hostsim %s: not part of the Windows build (use the Linux hostsim)\n", verb);
    return 2;
}

}  // namespace

int cliView(const Args &) {
    return notInThisBuild("view");
}
int cliValidate(const Args &) {
    return notInThisBuild("validate");
}
int cliImport(const Args &) {
    return notInThisBuild("import");
}

}  // namespace hostsim
