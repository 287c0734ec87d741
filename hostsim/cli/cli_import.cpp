// hostsim import RIG [--animation N|NAME] [--fps F] [--bank PATTERN]...
//                    [--module MODULE] --save OUT [--text|--binary]
//
// Reads a rig through Assimp (rig/rig_import.h) and writes it as a scene
// file. Each --bank builds one bank through the module's editing panel, as
// a person would: every channel whose path (Object/Bone/Rotation.H, the
// groups below the outermost one and the channel's name) matches the glob
// PATTERN, in host order, up to a bank's 64 sliders, picked in the "All
// Channels" browser, and the bank named after the pattern. In the glob, *
// and ? match within one name (never a '/'), [...] one character of a set.
//
// Nothing is written unless everything worked: a rig that cannot be read,
// a pattern that matches nothing, a panel that refused an action.
#include <fnmatch.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "host/master_interface.h"
#include "hostsim/cli/cli.h"
#include "hostsim/cli/cli_args.h"
#include "hostsim/core/host.h"
#include "hostsim/core/messages.h"
#include "hostsim/module_adapter/bank_shape.h"
#include "hostsim/module_adapter/path_rules.h"
#include "hostsim/rig/rig_import.h"
#include "hostsim/session/module_session.h"
#include "hostsim/user/scripted_user.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

struct PathedChannel {
    std::string path;
    HostChannel channel;
};

// Every channel below the outermost group's own with its path, in host
// order: a group's own channels, then its subgroups', each in the order the
// host keeps them. A name the host does not give is empty in the path.
std::vector<PathedChannel> channelPaths(const Scene &scene) {
    std::vector<PathedChannel> out;
    for (HostChannel c : scene.channelsBelow(scene.rootGroup()))
        if (scene.channelParent(c) != scene.rootGroup())
            out.push_back({channelPathText(scene, c, ""), c});
    return out;
}

int countOf(const SceneDocument &doc, int type) {
    int n = 0;
    for (const SceneItem &it : doc.items) n += it.type == type;
    return n;
}

}  // namespace

int cliImport(const Args &args) {
    std::string rigPath, savePath, modulePath, animation;
    std::vector<std::string> banks;
    SceneEncoding encoding = SceneEncoding::Text;
    bool encodingGiven = false;
    RigImportOptions options;
    CliArgs cli("import");
    cli.value("--animation", &animation);
    cli.value("--fps", "frames per second above 0", [&](const std::string &v) {
        double fps = 0;
        if (!parseTime(v, &fps) || !(fps > 0)) return false;
        options.framesPerSecond = fps;
        return true;
    });
    cli.values("--bank", &banks);
    cli.value("--module", &modulePath);
    cli.value("--save", &savePath);
    cli.encoding(&encoding, &encodingGiven, &savePath);
    cli.positional(&rigPath, "rig file", true);
    std::string error;
    if (!cli.read(args, &error)) return cli.fail(error, 2);
    if (savePath.empty()) return cli.fail(CliArgs::missing("output file", "--save OUT"), 2);
    options.animation = animation;

    SceneDocument doc;
    RigImportReport report;
    if (!importRig(rigPath, options, &doc, &report, &error)) return cli.fail(error);

    printf("imported %s (%s)\n", rigPath.c_str(), report.format.c_str());
    printf("  items %zu: %d object(s), %d bone(s), %d light(s), %d camera(s)\n", doc.items.size(),
           countOf(doc, ITEM_OBJECT), countOf(doc, ITEM_BONE), countOf(doc, ITEM_LIGHT),
           countOf(doc, ITEM_CAMERA));
    printf("  channels %zu, keys %zu\n", doc.channels.size(), report.keys);
    if (report.animationIndex >= 0)
        printf("  animation %d of %d: %s\n", report.animationIndex, report.animations,
               quoted(report.animation).c_str());
    else
        printf("  no animation: the rest pose\n");
    printf("  %g frames per second, frames %d to %d\n", doc.framesPerSecond, doc.frameStart,
           doc.frameEnd);
    for (const std::string &n : report.notes) printf("  note: %s\n", n.c_str());

    SceneDocument out = doc;
    if (!banks.empty()) {
        if (modulePath.empty()) modulePath = moduleBesideProgram();
        ModuleSession session;
        Host &host = session.host();
        if (!session.open(modulePath, &error)) return cli.fail(error);
        if (!session.loadScene(doc, &error)) return cli.fail(rigPath + ": " + error);
        const std::vector<PathedChannel> all = channelPaths(host.scene());
        for (const std::string &pattern : banks) {
            std::vector<HostChannel> picked;
            size_t matched = 0;
            for (const PathedChannel &c : all) {
                if (fnmatch(pattern.c_str(), c.path.c_str(), FNM_PATHNAME) != 0) continue;
                ++matched;
                if (picked.size() < MAX_SLIDERS) picked.push_back(c.channel);
            }
            if (picked.empty())
                return cli.fail("--bank " + quoted(pattern) + " matches no channel of " + rigPath);
            void *bank = session.create(&error);
            if (!bank) return cli.fail("the module could not make a bank: " + error);
            const InterfaceRecord *face = session.interface(bank, &error);
            if (!face) return cli.fail(error);
            ScriptedUser user(host);
            for (HostChannel c : picked) {
                UserAction pick;
                pick.verb = UserAction::PICK;
                pick.label = "All Channels";
                pick.source = "pick a channel of " + pattern;
                pick.channel = c;
                pick.text = "?";
                user.add(pick);
            }
            UserAction name;
            name.verb = UserAction::TYPE;
            name.label = "Panel Name";
            name.source = "type the bank's name";
            name.text = pattern;
            user.add(name);
            UserAction ok;
            ok.verb = UserAction::OK;
            ok.source = "ok";
            user.add(ok);
            face->options(bank);
            if (!user.failure().empty())
                return cli.fail("the bank " + quoted(pattern) +
                                " could not be made: " + user.failure());
            printf("bank %s: %zu slider(s)", quoted(pattern).c_str(), picked.size());
            if (matched > picked.size())
                printf(" (the pattern matches %zu channels; a bank holds %d)", matched,
                       MAX_SLIDERS);
            printf("\n");
        }
        printMisuse(host);
        if (!session.saveScene(&out, &error)) return cli.fail(error);
    }
    if (!writeSceneFile(savePath, out, encoding, &error)) return cli.fail(error);
    printf("saved %s (%s)\n", savePath.c_str(),
           encoding == SceneEncoding::Text ? "text" : "binary");
    return 0;
}

}  // namespace hostsim
