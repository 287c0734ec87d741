// The window's platform backend for Dear ImGui, kept apart from the UI as
// Dear ImGui keeps its platform backends apart: it turns the window's
// input records (view_input.h; the SDL window and the tests' scripts make
// them) into ImGui's IO: the key map, modifiers, the pointer and its
// buttons, the wheel, typed text, and each frame's time step and display
// size. Which input the UI gets and which the viewport takes is the UI's
// to say (view_ui.h).
#ifndef HOSTSIM_VIEW_VIEW_IMGUI_PLATFORM_H
#define HOSTSIM_VIEW_VIEW_IMGUI_PLATFORM_H

#include "hostsim/view/view_input.h"

namespace hostsim {

class ViewImGuiPlatform {
public:
    // Sets up the current ImGui context's IO for this backend: no settings
    // or log file, the key map from ViewKey codes, mouse cursors asked for.
    // `now`: seconds on the frontend's clock, where the first frame's time
    // step is counted from.
    void init(double now);
    // Before ImGui::NewFrame: the time since the last frame (at least
    // 0.1 ms, as ImGui wants a step above 0) and the display's size.
    void newFrame(double now, int width, int height);
    // One input into the current context's IO. `buttonToUi` false: a
    // press or release of the button that the viewport takes, which ImGui
    // sees as a move only.
    void feed(const ViewInput &input, bool buttonToUi);

    // The mouse button index an input names: 0 to 4, else 0.
    static int buttonOf(const ViewInput &input) {
        return input.button >= 0 && input.button < 5 ? input.button : 0;
    }

private:
    double lastFrameTime_ = 0;
};

}  // namespace hostsim

#endif
