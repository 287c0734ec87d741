// hostsim: the substitute host's command line.
#include <stdio.h>
#include <string.h>

#include "hostsim/cli/cli.h"

namespace {

// One row of the command line's verbs. run receives the arguments after the verb, and what it
// returns becomes the process's exit status.
struct Verb {
    const char *name;
    int (*run)(const hostsim::Args &);
    const char *usage;
};

// Dispatch and the usage list both walk this table, so a new verb needs just a row here. Rows
// print in this order, and the first matching name wins. Continuation lines in the usage texts
// carry their own indentation, because usage() indents only the first line of each.
const Verb verbs[] = {
    {"info", hostsim::cliInfo, "info MODULE [--without SERVICE]..."},
    {"panel", hostsim::cliPanel,
     "panel SCENE|demo --actions FILE [--command LINE]... [-o PANEL.png]\n"
     "                [--save OUT [--text|--binary]] [--module MODULE] [--merge FILE]...\n"
     "                [--host-order ORDER] [--reader KIND]"},
    {"scene", hostsim::cliScene,
     "scene SCENE [--time T] [--command LINE]... [--module MODULE]\n"
     "                [--save OUT [--text|--binary]] [--merge FILE]...\n"
     "                [--host-order ORDER] [--reader KIND]"},
    {"convert", hostsim::cliConvert, "convert IN OUT [--text|--binary]"},
    {"import", hostsim::cliImport,
     "import RIG [--animation N|NAME] [--fps F] [--bank PATTERN]... [--module MODULE]\n"
     "               --save OUT [--text|--binary]"},
    {"render", hostsim::cliRender,
     "render [SCENE] [--time T] [--size WxH] [--view front|side|top] [--module MODULE]\n"
     "               [--handles] -o OUT.png [--merge FILE]...\n"
     "               [--host-order ORDER] [--reader KIND]"},
    {"drag", hostsim::cliDrag,
     "drag [SCENE] --from X,Y --to X,Y [--steps N] [--time T] [--size WxH]\n"
     "               [--view front|side|top] [--module MODULE] [-o OUT.png]\n"
     "               [--save OUT [--text|--binary]] [--merge FILE]...\n"
     "               [--host-order ORDER] [--reader KIND]"},
    {"view", hostsim::cliView,
     "view [SCENE|demo] [--module MODULE] [--size WxH] [--scale N] [--panel]\n"
     "               [--screenshot OUT.png [--after N]] [--merge FILE]...\n"
     "               [--host-order ORDER] [--reader KIND]"},
    {"validate", hostsim::cliValidate,
     "validate MODULE [--level 1..10] [--seed N] [--only CHECK]... [--junit FILE]\n"
     "               [--scenes DIR] [--timeout SECONDS] [--host-order ORDER]\n"
     "               [--reader KIND] | validate --list"},
};

// The caller picks the stream: stdout when help was asked for, stderr when the command line was
// wrong, so that an error's text stays out of piped output.
void usage(FILE *to) {
    fprintf(to, "usage: hostsim VERB ARGS...\n");
    for (const Verb &v : verbs) fprintf(to, "  hostsim %s\n", v.usage);
}

}  // namespace

int main(int argc, char **argv) {
    // The argc test must stay first, since it keeps strcmp from reading argv[1] when there is no
    // argument. A bare call counts as a mistake and gives status 2, while a request for help gives
    // 0.
    if (argc < 2 || !strcmp(argv[1], "--help") || !strcmp(argv[1], "-h")) {
        usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const Verb &v : verbs) {
        // The match is exact and case-sensitive. The program name and the verb are dropped:
        // "hostsim convert a b" has argc 4 and passes {"a", "b"}, and "hostsim view" passes an
        // empty list.
        if (!strcmp(argv[1], v.name)) return v.run(hostsim::Args(argv + 2, argv + argc));
    }
    fprintf(stderr, "hostsim: unknown verb \"%s\"\n", argv[1]);
    usage(stderr);
    return 2;
}
