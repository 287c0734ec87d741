// hostsim scene SCENE [--time T] [--command LINE]... [--module MODULE]
//               [--save OUT [--text|--binary]] [--merge FILE]...
//               [--host-order ORDER] [--reader KIND]
//
// Loads a scene file (either encoding) with the module's master handler and
// prints every bank as loaded: its description, flags, geometry, and per
// slider its label, path, binding, owner, range and value at the time.
// Each --command line is executed through the host's command interface
// after the load and the clock's move, before the report and the save, and
// its result is reported, then the items as the commands left them:
// `--command Quit --save OUT` shows what a save after the "Quit" event
// keeps.
#include <stdio.h>

#include "host/command.h"
#include "hostsim/cli/cli.h"
#include "hostsim/cli/cli_args.h"
#include "hostsim/core/host.h"
#include "hostsim/core/quote.h"
#include "hostsim/module_adapter/live_bank.h"
#include "hostsim/module_adapter/path_rules.h"
#include "hostsim/rig/rig_import.h"
#include "hostsim/session/module_session.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "hostsim/world/type_words.h"

namespace hostsim {

namespace {

const char *const HELP_HEAD =
    "usage: hostsim scene SCENE [--time T] [--command LINE]... [--module MODULE]\n"
    "                     [--save OUT [--text|--binary]] [--merge FILE]...\n"
    "                     [--host-order ORDER] [--reader KIND]\n"
    "\n"
    "Loads a scene file with the module and reports every bank.\n"
    "\n"
    "  --time T            move the clock to T seconds after the load\n"
    "  --command LINE      run LINE through the host's command interface\n"
    "  --module MODULE     the module file (default: the one beside hostsim)\n"
    "  --save OUT          write the scene afterwards (--text or --binary)\n";

std::string itemText(Scene &scene, HostItem item) {
    if (!item) return "none";
    std::string out = std::to_string(reinterpret_cast<uintptr_t>(item));
    if (!scene.isLive(item)) return out + " (no such item)";
    return out + " " + quoted(scene.itemName(item));
}

// A bank as the module keeps it (module_adapter/live_bank.h).
void printBank(Scene &scene, Instances &instances, int number, void *inst, double time) {
    const LiveBank bank(inst);
    printf("bank %d: %s\n", number, quoted(instances.describe(inst).c_str()).c_str());
    printf("  flags 0x%08x%s\n", bank.flags(), bank.collapsed() ? ", collapsed" : "");
    printf("  geometry x %g y %g width %g, saved x %d y %d\n", bank.x(), bank.y(), bank.width(),
           bank.savedX(), bank.savedY());
    printf("  colour %g %g %g\n", bank.color()[0], bank.color()[1], bank.color()[2]);
    printf("  sliders %d\n", bank.storedSliderCount());
    const int count = bank.sliderCount();
    for (int i = 0; i < count; ++i) {
        const LiveSlider s = bank.slider(i);
        printf("  slider %d %s flags 0x%08x\n", i + 1, quoted(s.label()).c_str(), s.flags());
        printf("    path");
        const int names = s.pathNames();
        if (names == 0) printf(" (none)");
        for (int k = 0; k < names; ++k)
            printf("%s%s", k ? " / " : " ", quoted(s.pathName(k)).c_str());
        printf("\n");
        // Whose channel it is, as the host sees it, where that is not the
        // stored owner.
        HostItem holder =
            s.channel() && scene.isLive(s.channel()) ? channelOwner(scene, s.channel()) : s.owner();
        std::string binding = !s.channel() ? "unbound"
                              : holder == s.owner()
                                  ? "bound"
                                  : "bound to a channel of item " + itemText(scene, holder);
        printf("    %s, owner %s\n", binding.c_str(), itemText(scene, s.owner()).c_str());
        printf("    range %s to %s, value at %g: %s\n", numberText(s.rangeMin()).c_str(),
               numberText(s.rangeMax()).c_str(), time, numberText(s.value()).c_str());
    }
}

// The items as the commands left them (they may have added, renamed,
// deleted and renumbered items): id, type, name, its group and how many
// channels the group holds itself.
void printItems(Scene &scene) {
    const std::vector<HostItem> items = scene.items();
    printf("items after the commands: %zu\n", items.size());
    for (HostItem item : items) {
        const HostChanGroup group = scene.itemChanGroup(item);
        const std::string groupText = group ? quoted(scene.groupName(group)) : "none";
        printf("  item %s %s %s, group %s, %zu channels\n",
               std::to_string(reinterpret_cast<uintptr_t>(item)).c_str(),
               itemTypeWord(scene.itemType(item)), quoted(scene.itemName(item)).c_str(),
               groupText.c_str(), scene.channels(group).size());
    }
}

}  // namespace

void runCommand(Host &host, const std::string &line) {
    auto *command = reinterpret_cast<CommandFunc *>(host.globalFunc()(SERVICE_COMMAND, 0));
    if (!command) {
        printf("command %s: no command interface\n", quoted(line).c_str());
        return;
    }
    const int result = command(line.c_str());
    const std::vector<CommandRecord> &log = host.scene().commandLog();
    printf("command %s: result %d (%s)\n", quoted(line).c_str(), result,
           log.empty() ? "not logged" : log.back().status.c_str());
}

int cliScene(const Args &args) {
    std::string path, modulePath, savePath;
    std::vector<std::string> commands, merges;
    HostChoices choices;
    bool haveTime = false, encodingGiven = false, help = false;
    SceneEncoding saveEncoding = SceneEncoding::Text;
    double time = 0;
    CliArgs cli("scene");
    cli.finalFlag("--help", &help);
    cli.finalFlag("-h", &help);
    cli.hostChoices(&choices);
    cli.values("--merge", &merges);
    cli.value("--time", "seconds",
              [&](const std::string &v) { return haveTime = parseTime(v, &time); });
    cli.value("--module", &modulePath);
    cli.values("--command", &commands);
    cli.value("--save", &savePath);
    cli.encoding(&saveEncoding, &encodingGiven, &savePath);
    cli.positional(&path, "scene file");
    std::string error;
    if (!cli.read(args, &error)) return cli.fail(error, 2);
    if (help) {
        fputs(HELP_HEAD, stdout);
        fputs(MERGE_HELP, stdout);
        fputs(HOST_CHOICES_HELP, stdout);
        return 0;
    }
    if (modulePath.empty()) modulePath = moduleBesideProgram();

    // Read the files before anything is loaded: a bad file loads nothing.
    SceneDocument doc;
    SceneEncoding encoding = SceneEncoding::Text;
    if (!readSceneOrRig(path, &doc, &error, &encoding)) return cli.fail(error);
    std::vector<SceneDocument> merged(merges.size());
    for (size_t i = 0; i < merges.size(); ++i)
        if (!readSceneOrRig(merges[i], &merged[i], &error)) return cli.fail(error);

    ModuleSession session(Checking::Plain, choices);
    if (!session.open(modulePath, &error)) return cli.fail(error);
    if (!session.loadScene(doc, &error)) return cli.fail(path + ": " + error);
    for (size_t i = 0; i < merges.size(); ++i)
        if (!session.mergeScene(merged[i], &error)) return cli.fail(merges[i] + ": " + error);
    Scene &scene = session.host().scene();
    if (haveTime) scene.setTime(time);

    Instances &instances = session.host().instances();
    printf("scene %s (%s): fps %g, time %g, items %d, channels %d, banks %zu\n", path.c_str(),
           isRigFile(path)                   ? "a rig, imported"
           : encoding == SceneEncoding::Text ? "text"
                                             : "binary",
           scene.framesPerSecond(), scene.time(), scene.itemCount(), scene.channelCount(),
           instances.live().size());
    for (const std::string &file : merges) printf("merged %s\n", file.c_str());
    for (const std::string &line : commands) runCommand(session.host(), line);
    if (!commands.empty()) printItems(scene);
    int number = 0;
    for (void *inst : instances.live()) printBank(scene, instances, ++number, inst, scene.time());

    if (!savePath.empty()) {
        if (!session.saveSceneFile(savePath, saveEncoding, &error)) return cli.fail(error);
        printf("saved %s (%s)\n", savePath.c_str(),
               saveEncoding == SceneEncoding::Text ? "text" : "binary");
    }
    printMisuse(session.host());
    return 0;
}

}  // namespace hostsim
