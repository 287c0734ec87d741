// The desktop window of `hostsim view`: SDL2 brings the person's input and
// shows the UI's frames (the viewport picture as a texture, the UI
// through ImGui's SDL_Renderer backend). Built in the 64-bit build only.
#ifndef HOSTSIM_VIEW_VIEW_WINDOW_H
#define HOSTSIM_VIEW_VIEW_WINDOW_H

#include <string>

#include "hostsim/view/view_ui.h"

namespace hostsim {

struct WindowOptions {
    std::string screenshot;   // write the window to this PNG, then close it
    int screenshotFrame = 0;  // ... at the first frame shown after this many inputs
    bool openPanel = false;   // open the bank's editing panel at the start
    bool scaleGiven = false;  // --scale given: the display's own scale is not asked
};

// Opens the window and runs the UI until it is closed. Returns the
// exit status; errors go to stderr as "hostsim view: ...".
int runViewWindow(const ViewOptions &options, const WindowOptions &window);

}  // namespace hostsim

#endif
