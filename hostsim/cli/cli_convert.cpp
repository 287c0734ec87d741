// hostsim convert IN OUT [--text|--binary]
//
// Rewrites a scene file in the other encoding (or the one asked for). The
// content is carried over as it is; no module is involved.
#include <stdio.h>

#include "hostsim/cli/cli.h"
#include "hostsim/cli/cli_args.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/rig/rig_import.h"

namespace hostsim {

namespace {

const char *encodingName(SceneEncoding e) {
    return e == SceneEncoding::Text ? "text" : "binary";
}

}  // namespace

int cliConvert(const Args &args) {
    std::string in, out;
    bool given = false;
    SceneEncoding to = SceneEncoding::Text;
    CliArgs cli("convert");
    cli.encoding(&to, &given);
    cli.positional(&in, "input file");
    cli.positional(&out, "output file");
    std::string error;
    if (!cli.read(args, &error)) return cli.fail(error, 2);

    SceneDocument doc;
    SceneEncoding from = SceneEncoding::Text;
    if (!readSceneOrRig(in, &doc, &error, &from)) return cli.fail(error);
    if (!given) to = from == SceneEncoding::Text ? SceneEncoding::Binary : SceneEncoding::Text;
    if (!writeSceneFile(out, doc, to, &error)) return cli.fail(error);
    printf("converted %s (%s) to %s (%s)\n", in.c_str(), encodingName(from), out.c_str(),
           encodingName(to));
    return 0;
}

}  // namespace hostsim
