// hostsim convert IN OUT [--text|--binary]
//
// Rewrites a scene file in the other encoding (or the one asked for). The
// content is carried over as it is; no module is involved.
#include <stdio.h>

#include "hostsim/cli/cli.h"
#include "hostsim/files/scene_file.h"

namespace hostsim {

namespace {

int fail(const std::string &message, int status = 1) {
    fprintf(stderr, "hostsim convert: %s\n", message.c_str());
    return status;
}

const char *encodingName(SceneEncoding e) {
    return e == SceneEncoding::Text ? "text" : "binary";
}

}  // namespace

int cliConvert(const Args &args) {
    std::string in, out;
    bool given = false;
    SceneEncoding to = SceneEncoding::Text;
    for (const std::string &a : args) {
        if (a == "--text" || a == "--binary") {
            to = a == "--text" ? SceneEncoding::Text : SceneEncoding::Binary;
            given = true;
        } else if (!a.empty() && a[0] == '-') {
            return fail("unexpected argument \"" + a + "\"", 2);
        } else if (in.empty()) {
            in = a;
        } else if (out.empty()) {
            out = a;
        } else {
            return fail("unexpected argument \"" + a + "\"", 2);
        }
    }
    if (out.empty()) return fail("needs an input and an output file", 2);

    SceneDocument doc;
    std::string error;
    SceneEncoding from = SceneEncoding::Text;
    if (!readSceneFile(in, &doc, &error, &from)) return fail(error);
    if (!given) to = from == SceneEncoding::Text ? SceneEncoding::Binary : SceneEncoding::Text;
    if (!writeSceneFile(out, doc, to, &error)) return fail(error);
    printf("converted %s (%s) to %s (%s)\n", in.c_str(), encodingName(from), out.c_str(),
           encodingName(to));
    return 0;
}

}  // namespace hostsim
