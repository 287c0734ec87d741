/*
 * Writes the window's input records into the current ImGui context's IO, where the next
 * ImGui::NewFrame reads them. A context must exist before init, which ties ImGui's named keys to
 * the codes that feed later uses as indices. Between frames feed may run many times, while
 * newFrame supplies the time step and size. Apart from the last frame's time, all state lives in
 * the IO.
 */
#include "hostsim/view/view_imgui_platform.h"

#include <imgui.h>

#include <algorithm>

namespace hostsim {

void ViewImGuiPlatform::init(double now) {
    ImGuiIO &io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the window keeps no settings file
    io.LogFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    static const int keys[][2] = {{ImGuiKey_Tab, VIEW_KEY_TAB},
                                  {ImGuiKey_LeftArrow, VIEW_KEY_LEFT},
                                  {ImGuiKey_RightArrow, VIEW_KEY_RIGHT},
                                  {ImGuiKey_UpArrow, VIEW_KEY_UP},
                                  {ImGuiKey_DownArrow, VIEW_KEY_DOWN},
                                  {ImGuiKey_PageUp, VIEW_KEY_PAGE_UP},
                                  {ImGuiKey_PageDown, VIEW_KEY_PAGE_DOWN},
                                  {ImGuiKey_Home, VIEW_KEY_HOME},
                                  {ImGuiKey_End, VIEW_KEY_END},
                                  {ImGuiKey_Insert, VIEW_KEY_INSERT},
                                  {ImGuiKey_Delete, VIEW_KEY_DELETE},
                                  {ImGuiKey_Backspace, VIEW_KEY_BACKSPACE},
                                  {ImGuiKey_Space, ' '},
                                  {ImGuiKey_Enter, VIEW_KEY_ENTER},
                                  {ImGuiKey_Escape, VIEW_KEY_ESCAPE},
                                  {ImGuiKey_KeyPadEnter, VIEW_KEY_KEYPAD_ENTER},
                                  {ImGuiKey_A, 'a'},
                                  {ImGuiKey_C, 'c'},
                                  {ImGuiKey_V, 'v'},
                                  {ImGuiKey_X, 'x'},
                                  {ImGuiKey_Y, 'y'},
                                  {ImGuiKey_Z, 'z'}};
    // KeyMap holds indices into KeysDown, so its codes must match those feed receives: 'a' (97)
    // sets KeysDown[97], which ImGui finds through KeyMap[ImGuiKey_A].
    for (const auto &k : keys) io.KeyMap[k[0]] = k[1];
    lastFrameTime_ = now;
}

void ViewImGuiPlatform::newFrame(double now, int width, int height) {
    ImGuiIO &io = ImGui::GetIO();
    // A clock that stands still or steps back gives 0.0001; going from 2.000 to 2.016 gives 0.016.
    io.DeltaTime = static_cast<float>(std::max(now - lastFrameTime_, 1e-4));
    lastFrameTime_ = now;
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
}

void ViewImGuiPlatform::feed(const ViewInput &in, bool buttonToUi) {
    ImGuiIO &io = ImGui::GetIO();
    // Each input overwrites all three modifiers, whatever its kind, so a record with mods 0
    // releases them.
    io.KeyCtrl = (in.mods & VIEW_MOD_CTRL) != 0;
    io.KeyShift = (in.mods & VIEW_MOD_SHIFT) != 0;
    io.KeyAlt = (in.mods & VIEW_MOD_ALT) != 0;
    switch (in.kind) {
        case ViewInput::POINTER_MOVE:
        case ViewInput::POINTER_DOWN:
        case ViewInput::POINTER_UP:
            io.MousePos = ImVec2(static_cast<float>(in.x), static_cast<float>(in.y));
            // A press and its release need the same buttonToUi, or ImGui goes on seeing the button
            // held.
            if (buttonToUi && in.kind != ViewInput::POINTER_MOVE)
                io.MouseDown[buttonOf(in)] = in.kind == ViewInput::POINTER_DOWN;
            break;
        case ViewInput::WHEEL:
            // Added up, since several wheel records may come before one frame; ImGui clears the
            // sum when the frame ends.
            io.MouseWheel += in.wheel;
            break;
        case ViewInput::KEY_DOWN:
        case ViewInput::KEY_UP:
            // The range check keeps a code outside the 512-entry table from writing past it; such
            // a key is dropped.
            if (in.key >= 0 && in.key < 512) io.KeysDown[in.key] = in.kind == ViewInput::KEY_DOWN;
            break;
        case ViewInput::TEXT:
            io.AddInputCharactersUTF8(in.text.c_str());
            break;
        case ViewInput::RESIZE:
        case ViewInput::CLOSE_REQUEST:
        // These change no more than the modifiers; a new size reaches ImGui through newFrame.
        case ViewInput::TICK:
            break;
    }
}

}  // namespace hostsim
