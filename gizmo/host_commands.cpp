#include "gizmo/host_commands.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include "runtime/host_services.h"

namespace plinq {

namespace {

constexpr int ENV_COMMAND_SIZE = 256;
constexpr int FRAME_COMMAND_SIZE = 32;
constexpr double DEFAULT_FPS = 30.0;

// The command and scene services are asked for at each use and never kept.
void *lookUp(const char *name) {
    HostGlobalFunc *global = hostServices.global;
    return global ? global(name, 0) : nullptr;
}

}  // namespace

int sendHostCommand(const char *line) {
    if (!line || !line[0]) return 0;
    // The service's global value is the command function itself.
    CommandFunc *command = reinterpret_cast<CommandFunc *>(lookUp(SERVICE_COMMAND));
    return command ? command(line) : 0;
}

int commandSetEnvID(HostEnvelope envelope, int flag) {
    if (!envelope) return -1;
    // Both builds send the low 32 bits of the handle, read as signed.
    uint32_t low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(envelope));
    char line[ENV_COMMAND_SIZE];
    snprintf(line, sizeof line, "GE_SetEnvID %d %d", static_cast<int32_t>(low), flag);
    return sendHostCommand(line);
}

int commandGoToFrame(double time) {
    double fps = DEFAULT_FPS;
    if (const SceneInfo *scene = static_cast<const SceneInfo *>(lookUp(SERVICE_SCENE_INFO)))
        fps = scene->framesPerSecond;
    // Half a frame added, then cut toward zero (below): a time just before
    // a frame goes to that frame, and a negative time rounds up, so -0.1 s
    // at 30 fps is frame -2. Hosts that read the frame back rely on it.
    double exact = time * fps + 0.5;
    // An undefined time or rate names no frame: nothing is sent.
    if (isnan(exact)) return 0;
    // Cut toward zero, held within the 32-bit range: converting a double
    // beyond it would be undefined.
    int32_t frame;
    if (exact >= 2147483647.0)
        frame = INT32_MAX;
    else if (exact <= -2147483648.0)
        frame = INT32_MIN;
    else
        frame = static_cast<int32_t>(exact);
    char line[FRAME_COMMAND_SIZE];
    snprintf(line, sizeof line, "%s %d", "GoToFrame", static_cast<int>(frame));
    return sendHostCommand(line);
}

}  // namespace plinq
