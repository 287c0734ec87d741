// hostsim panel SCENE --actions FILE [--command LINE]... [-o PANEL.png]
//              [--save OUT [--text|--binary]] [--module MODULE] [--merge FILE]...
//              [--host-order ORDER] [--reader KIND]
//
// Each --command line goes through the host's command interface, in order,
// after the scene is loaded and before the panel opens.
// Opens the editing panel of the scene's first bank (a new, empty bank when
// the scene has none) through the module's "MasterInterface" options, plays
// the actions file on it as the user (scripted_user.h), writes a picture of
// the panel as it stands just before the close, and then reports the bank
// as the close left it. SCENE is a scene file, or "demo" for the face rig
// of the built-in demonstration without its bank.
#include <stdio.h>

#include <memory>

#include "host/master_interface.h"
#include "hostsim/cli/cli.h"
#include "hostsim/cli/cli_args.h"
#include "hostsim/core/host.h"
#include "hostsim/core/messages.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/module_adapter/live_bank.h"
#include "hostsim/picture/panel_picture.h"
#include "hostsim/rig/rig_import.h"
#include "hostsim/services/panels.h"
#include "hostsim/session/module_session.h"
#include "hostsim/user/demo_scene.h"
#include "hostsim/user/scripted_user.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

const char *const HELP_HEAD =
    "usage: hostsim panel SCENE|demo --actions FILE [--command LINE]... [-o PANEL.png]\n"
    "                     [--save OUT [--text|--binary]] [--module MODULE]\n"
    "                     [--merge FILE]... [--host-order ORDER] [--reader KIND]\n"
    "\n"
    "Opens the editing panel of the scene's first bank and plays the actions\n"
    "file on it as the user; demo is the demonstration's face rig, built (no\n"
    "scene file is loaded, so --host-order and --reader do not apply to it).\n"
    "\n"
    "  --actions FILE      the scripted user's actions\n"
    "  --command LINE      run LINE through the host's command interface first\n"
    "  -o PANEL.png        a picture of the panel just before it closes\n"
    "  --save OUT          write the scene afterwards (--text or --binary)\n"
    "  --module MODULE     the module file (default: the one beside hostsim)\n";

// A colour component as the panel shows it, 0..255. A scene file may hold
// any float (1e30, NaN); the report holds it to the panel's range, where a
// plain conversion of such a value would not be defined.
int shown(float c) {
    const double v = 255.0 * c + 0.5;
    if (!(v >= 0)) return 0;
    return v >= 255 ? 255 : static_cast<int>(v);
}

// The bank as the panel edits it, in the units the panel shows
// (module_adapter/live_bank.h).
void reportBank(Instances &instances, void *inst) {
    const LiveBank bank(inst);
    printf("bank %s\n", quoted(bank.name()).c_str());
    printf("  description %s\n", quoted(instances.describe(inst).c_str()).c_str());
    printf("  colour %d %d %d\n", shown(bank.color()[0]), shown(bank.color()[1]),
           shown(bank.color()[2]));
    printf("  label width %d\n", bank.labelWidth());
    const int count = bank.sliderCount();
    printf("  sliders %d, current %d\n", bank.storedSliderCount(), bank.currentSlider() + 1);
    for (int i = 0; i < count; ++i) {
        const LiveSlider s = bank.slider(i);
        const char *unit = s.angle() ? "degrees" : s.percent() ? "percent" : "channel units";
        double scale = s.angle() ? 57.29577951308232 : s.percent() ? 100.0 : 1.0;
        printf("  slider %d %s%s\n", i + 1, quoted(s.label()).c_str(),
               s.typedLabel() ? " (typed)" : "");
        printf("    path");
        const int names = s.pathNames();
        if (names == 0) printf(" (none)");
        for (int k = 0; k < names; ++k)
            printf("%s%s", k ? " / " : " ", quoted(s.pathName(k)).c_str());
        printf(", %s\n", s.channel() ? "bound" : "unbound");
        printf("    range %.6g to %.6g %s (stored %.17g to %.17g)\n", s.rangeMin() * scale,
               s.rangeMax() * scale, unit, s.rangeMin(), s.rangeMax());
        printf("    colour %d %d %d, flags 0x%02x\n", shown(s.color()[0]), shown(s.color()[1]),
               shown(s.color()[2]), s.flags());
    }
}

void reportMessages(Host &host) {
    for (const MessageRecord &m : host.messages().log()) {
        printf("message %s:", m.kind.c_str());
        if (m.kind == "okCancel") printf(" title %s,", quoted(m.title.c_str()).c_str());
        printf(" %s / %s\n", m.line1Null ? "(none)" : quoted(m.line1.c_str()).c_str(),
               m.line2Null ? "(none)" : quoted(m.line2.c_str()).c_str());
    }
}

}  // namespace

int cliPanel(const Args &args) {
    std::string scenePath, actionsPath, picturePath, savePath, modulePath;
    std::vector<std::string> commands, merges;
    HostChoices choices;
    SceneEncoding saveEncoding = SceneEncoding::Text;
    bool encodingGiven = false, help = false;
    CliArgs cli("panel");
    cli.finalFlag("--help", &help);
    cli.finalFlag("-h", &help);
    cli.hostChoices(&choices);
    cli.values("--merge", &merges);
    cli.values("--command", &commands);
    cli.value("--actions", &actionsPath);
    cli.value("-o", &picturePath);
    cli.value("--save", &savePath);
    cli.value("--module", &modulePath);
    cli.encoding(&saveEncoding, &encodingGiven, &savePath);
    cli.positional(&scenePath, "scene", true, "a scene file or \"demo\"");
    std::string error;
    if (!cli.read(args, &error)) return cli.fail(error, 2);
    if (help) {
        fputs(HELP_HEAD, stdout);
        fputs(MERGE_HELP, stdout);
        fputs(HOST_CHOICES_HELP, stdout);
        return 0;
    }
    if (actionsPath.empty()) return cli.fail(CliArgs::missing("actions file", "--actions FILE"), 2);
    if (modulePath.empty()) modulePath = moduleBesideProgram();

    // Everything that is read is read before anything is loaded.
    ModuleSession session(Checking::Plain, choices);
    Host &host = session.host();
    ScriptedUser user(host);
    if (!user.loadFile(actionsPath, &error)) return cli.fail(error);
    SceneDocument doc;
    const bool demo = scenePath == "demo";
    if (!demo && !readSceneOrRig(scenePath, &doc, &error)) return cli.fail(error);
    std::vector<SceneDocument> merged(merges.size());
    for (size_t i = 0; i < merges.size(); ++i)
        if (!readSceneOrRig(merges[i], &merged[i], &error)) return cli.fail(error);

    if (!session.open(modulePath, &error)) return cli.fail(error);
    if (demo) {
        buildFaceRig(host.scene());
    } else if (!session.loadScene(doc, &error)) {
        return cli.fail(scenePath + ": " + error);
    }
    for (size_t i = 0; i < merges.size(); ++i)
        if (!session.mergeScene(merged[i], &error)) return cli.fail(merges[i] + ": " + error);
    void *bank = nullptr;
    if (host.instances().live().empty()) {
        bank = session.create(&error);
        if (!bank) return cli.fail("the module could not make a bank: " + error);
        printf("the scene has no bank: a new one was made\n");
    } else {
        bank = host.instances().live().front();
    }

    for (const std::string &line : commands) runCommand(host, line);

    const InterfaceRecord *face = session.interface(bank, &error);
    if (!face) return cli.fail(error);

    std::string pictureError;
    bool pictured = false;
    user.setBeforeClose([&](PanelState &panel) {
        if (picturePath.empty()) return;
        PanelPicture picture(panel);
        pictured = picture.writePng(picturePath, &pictureError);
    });
    host.messages().clear();
    const char *answer = face->options(bank);

    reportMessages(host);
    if (!user.failure().empty()) return cli.fail(actionsPath + ": " + user.failure());
    if (!picturePath.empty() && !pictured)
        return cli.fail(pictureError.empty() ? "the panel never closed: no picture" : pictureError);
    printf("options answered %s after %d actions\n", answer ? quoted(answer).c_str() : "none",
           user.played());
    if (user.pending() > 0)
        printf("actions not played: %zu (the panel opened once)\n", user.pending());
    if (!picturePath.empty()) printf("panel picture %s\n", picturePath.c_str());
    reportBank(host.instances(), bank);

    if (!savePath.empty()) {
        SceneDocument out;
        if (!session.saveScene(&out, &error) ||
            !writeSceneFile(savePath, out, saveEncoding, &error))
            return cli.fail(error);
        printf("saved %s (%s)\n", savePath.c_str(),
               saveEncoding == SceneEncoding::Text ? "text" : "binary");
    }
    printMisuse(host);
    if (host.panels().livePanels() > 0)
        printf("misuse: %d panel(s) never destroyed\n", host.panels().livePanels());
    return 0;
}

}  // namespace hostsim
