// The scene's clock: the time and frame the time services report.
#include <stdint.h>

#include <cmath>

#include "host/master_handler.h"
#include "hostsim/core/host.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {

// -------------------------------------------------------------------- clock

void Scene::setTime(double seconds) {
    // A NaN or infinite time leaves the clock as it was and sends no event.
    if (!std::isfinite(seconds)) return;
    timeInfo_.time = seconds;
    // Nearest frame, halves upward: at 30 fps, 0.25 s gives 7.5 and so frame 8.
    double f = std::floor(seconds * sceneInfo_.framesPerSecond + 0.5);
    // Clamped first, because casting a double outside int's range is undefined.
    timeInfo_.frame = f >= 2147483647.0 ? 2147483647 : f <= -2147483648.0 ? INT32_MIN : int(f);
    host_.instances().deliverEvent(MASTER_EVENT_TIME, nullptr);
}

void Scene::goToFrame(int frame) {
    timeInfo_.frame = frame;
    // Floating-point division: frame 45 at 30 fps is 1.5 s.
    timeInfo_.time = frame / sceneInfo_.framesPerSecond;
    host_.instances().deliverEvent(MASTER_EVENT_TIME, nullptr);
}

// Time and frame keep their old pairing until the next clock move; a rejected rate changes
// nothing.
void Scene::setFramesPerSecond(double fps) {
    if (std::isfinite(fps) && fps > 0) sceneInfo_.framesPerSecond = fps;
}

}  // namespace hostsim
