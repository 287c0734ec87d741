// hostsim drag [SCENE] --from X,Y --to X,Y [--steps N] [--time T] [--size WxH]
//              [--module MODULE] [-o OUT.png] [--save OUT [--text|--binary]]
//              [--merge FILE]... [--host-order ORDER] [--reader KIND]
//
// Draws the scene's banks (the built-in demonstration without a scene
// file), presses at --from, moves to --to in N steps and releases, as a
// mouse would, and reports what the gizmo did: which handle it took, the
// keys created or changed, the envelopes opened with `edit` (the
// graph-editor button's main effect) and the commands sent. -o writes the
// viewport after the release; --save writes the scene file afterwards.
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include "hostsim/cli/cli.h"
#include "hostsim/cli/cli_args.h"
#include "hostsim/cli/cli_viewport.h"
#include "hostsim/core/host.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/module_adapter/bank_record.h"
#include "hostsim/module_adapter/bank_shape.h"
#include "hostsim/module_adapter/path_rules.h"
#include "hostsim/picture/png_writer.h"
#include "hostsim/user/viewport_user.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

const char *const HELP_HEAD =
    "usage: hostsim drag [SCENE] --from X,Y --to X,Y [--steps N] [--time T] [--size WxH]\n"
    "                    [--view front|side|top] [--module MODULE] [-o OUT.png]\n"
    "                    [--save OUT [--text|--binary]] [--merge FILE]...\n"
    "                    [--host-order ORDER] [--reader KIND]\n"
    "\n"
    "Draws the banks, presses at --from, moves to --to in N steps and releases,\n"
    "and reports what the gizmo did; without SCENE (or with demo) the built-in\n"
    "demonstration, which is built, not loaded, so --host-order and --reader do\n"
    "not apply to it.\n"
    "\n"
    "  --from X,Y --to X,Y the press and the release, viewport pixels\n"
    "  --steps N           motion steps between them (default 4)\n"
    "  -o OUT.png          the viewport after the release\n"
    "  --save OUT          write the scene afterwards (--text or --binary)\n";

// The path of the channel whose envelope `envelope` is, for the report of
// an `edit` call; the module may name an envelope the scene does not have.
std::string envelopeText(const Scene &scene, HostEnvelope envelope) {
    for (HostChannel c : scene.channelsBelow(scene.rootGroup()))
        if (envelope && scene.channelEnvelope(c) == envelope) return channelPathText(scene, c);
    return "(no channel's envelope)";
}

using KeySnapshot = std::map<HostChannel, std::vector<KeyValue>>;

KeySnapshot snapshotKeys(const Scene &scene) {
    KeySnapshot keys;
    for (HostChannel c : scene.channelsBelow(scene.rootGroup()))
        if (HostEnvelope env = scene.channelEnvelope(c)) keys[c] = scene.keys(env);
    return keys;
}

// Prints the keys that appeared or took another value; returns how many.
int reportKeys(const Scene &scene, const KeySnapshot &before, const KeySnapshot &after) {
    int changes = 0;
    for (const auto &entry : after) {
        auto old = before.find(entry.first);
        for (const KeyValue &k : entry.second) {
            const KeyValue *was = nullptr;
            if (old != before.end())
                for (const KeyValue &o : old->second)
                    if (o.time == k.time) was = &o;
            if (!was) {
                printf("key created: %s at %g s = %.6g\n",
                       channelPathText(scene, entry.first).c_str(), k.time, k.value);
                ++changes;
            } else if (was->value != k.value) {
                printf("key changed: %s at %g s: %.6g -> %.6g\n",
                       channelPathText(scene, entry.first).c_str(), k.time, was->value, k.value);
                ++changes;
            }
        }
    }
    return changes;
}

// What the press met and how the pointer went on.
void printPress(Host &host, const DragReport &r, int fromX, int fromY, int toX, int toY,
                void *bank) {
    if (!r.reached) {
        printf("press at %d,%d: no bank there: no handle under the press\n", fromX, fromY);
    } else {
        printf("bank %s\n", host.instances().describe(bank).c_str());
        const int sliders = slidersOfHandleCount(r.handleCount);
        if (r.downResult == 1)
            printf("press at %d,%d: down answered 1: the gizmo moves the bank itself\n", fromX,
                   fromY);
        else if (r.handle < 0)
            printf("press at %d,%d: down answered %d: no handle under the press\n", fromX,
                   fromY, r.downResult);
        else
            printf("press at %d,%d: down answered %d: handle %d, %s, %.1f px away\n", fromX,
                   fromY, r.downResult, r.handle, handleKindName(r.handle, sliders).c_str(),
                   r.handleDistance);
    }
    if (r.click && r.motions > 0)
        printf(
            "a click (the pointer stayed within %g px): one adjust without motion, then "
            "release\n",
            CLICK_THRESHOLD_PX);
    else if (r.click)
        printf("a click (the pointer stayed within %g px), then release\n", CLICK_THRESHOLD_PX);
    else
        printf("%d motion%s to %d,%d, then release\n", r.motions, r.motions == 1 ? "" : "s",
               toX, toY);
}

// What the drag did to the scene: keys, envelopes opened for editing and
// commands, since the snapshot `before` and the counts before the drag.
void printEffects(Scene &scene, const KeySnapshot &before, size_t editsBefore,
                  size_t commandsBefore) {
    if (reportKeys(scene, before, snapshotKeys(scene)) == 0)
        printf("no keys created or changed\n");
    const std::vector<EditCall> &edits = scene.editCalls();
    if (edits.size() == editsBefore) printf("no envelope opened for editing\n");
    for (size_t i = editsBefore; i < edits.size(); ++i)
        printf("edit: %s\n", envelopeText(scene, edits[i].envelope).c_str());
    const std::vector<CommandRecord> &log = scene.commandLog();
    if (log.size() == commandsBefore) printf("no commands sent\n");
    for (size_t i = commandsBefore; i < log.size(); ++i)
        printf("command: %s (%s)\n", log[i].line.c_str(), log[i].status.c_str());
}

}  // namespace

int cliDrag(const Args &args) {
    ViewportOptions options;
    std::string savePath;
    SceneEncoding encoding = SceneEncoding::Text;
    bool encodingGiven = false;
    int fromX = 0, fromY = 0, toX = 0, toY = 0, steps = 4;
    bool haveFrom = false, haveTo = false, help = false;
    CliArgs cli("drag");
    cli.finalFlag("--help", &help);
    cli.finalFlag("-h", &help);
    viewportOptions(cli, &options);
    cli.value("--from", "X,Y in pixels",
              [&](const std::string &v) { return haveFrom = parsePoint(v, &fromX, &fromY); });
    cli.value("--to", "X,Y in pixels",
              [&](const std::string &v) { return haveTo = parsePoint(v, &toX, &toY); });
    cli.value("--steps", "1 to 10000", [&](const std::string &v) {
        char *end = nullptr;
        long n = strtol(v.c_str(), &end, 10);
        if (*end || n < 1 || n > 10000) return false;
        steps = static_cast<int>(n);
        return true;
    });
    cli.value("--save", &savePath);
    cli.encoding(&encoding, &encodingGiven, &savePath);
    cli.positional(&options.scene, "scene file", false);
    std::string error;
    if (!cli.read(args, &error)) return cli.fail(error, 2);
    if (help) {
        printViewportHelp(HELP_HEAD);
        return 0;
    }
    if (!haveFrom || !haveTo) return cli.fail("both --from X,Y and --to X,Y are needed", 2);

    ModuleSession session;
    Host &host = session.host();
    int status = 0;
    {
        ViewportUser user(session);
        if (!openViewportUser(user, options, &error)) return cli.fail(error);
        if (user.banks().empty()) return cli.fail("the scene has no bank to drag on");
        Scene &scene = host.scene();
        const KeySnapshot before = snapshotKeys(scene);
        const size_t commandsBefore = scene.commandLog().size();
        const size_t editsBefore = scene.editCalls().size();

        DrawRecorder recorder;
        void *bank = nullptr;
        DragReport r = user.drag(0, fromX, fromY, toX, toY, steps, recorder, &bank);

        printPress(host, r, fromX, fromY, toX, toY, bank);
        printEffects(scene, before, editsBefore, commandsBefore);
        printf("scene time %g s\n", scene.time());

        if (!options.output.empty()) {
            Image image = user.render(0);
            if (writePng(options.output, image, &error))
                printf("wrote %s\n", options.output.c_str());
            else
                status = cli.fail(error);
        }
        if (!savePath.empty()) {
            SceneDocument doc;
            if (session.saveScene(&doc, &error) &&
                writeSceneFile(savePath, doc, encoding, &error))
                printf("saved %s\n", savePath.c_str());
            else
                status = cli.fail(error);
        }
    }
    session.close();
    printMisuse(host);
    return status;
}

}  // namespace hostsim
