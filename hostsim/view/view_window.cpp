/*
 * Drives the UI from an SDL2 window. runViewWindow opens the frontend first, then builds a ViewUi
 * on it and runs that; the UI calls back for input, time and drawing. SDL events become ViewInputs
 * in translate, and present draws the viewport picture with ImGui's output over it. The ImGui
 * backend starts with the first frame and must be shut down while the ViewUi still lives. A
 * screenshot ends the run through closed_, which waitInput reports as CLOSED.
 */
#include "hostsim/view/view_window.h"

#include <SDL.h>
#include <ctype.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <stdio.h>

#include <algorithm>
#include <cmath>

#include "hostsim/picture/png_writer.h"

namespace hostsim {

namespace {

// The named keys are matched first because some of them (Tab, Return, Escape, Backspace, Delete)
// also have SDL codes below 128 and would otherwise pass as characters. Other ASCII keys keep
// their code, letters in lower case. 0 means a key the UI has no code for, and translate drops it.
int keyOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_TAB:
            return VIEW_KEY_TAB;
        case SDLK_LEFT:
            return VIEW_KEY_LEFT;
        case SDLK_RIGHT:
            return VIEW_KEY_RIGHT;
        case SDLK_UP:
            return VIEW_KEY_UP;
        case SDLK_DOWN:
            return VIEW_KEY_DOWN;
        case SDLK_PAGEUP:
            return VIEW_KEY_PAGE_UP;
        case SDLK_PAGEDOWN:
            return VIEW_KEY_PAGE_DOWN;
        case SDLK_HOME:
            return VIEW_KEY_HOME;
        case SDLK_END:
            return VIEW_KEY_END;
        case SDLK_INSERT:
            return VIEW_KEY_INSERT;
        case SDLK_DELETE:
            return VIEW_KEY_DELETE;
        case SDLK_BACKSPACE:
            return VIEW_KEY_BACKSPACE;
        case SDLK_RETURN:
            return VIEW_KEY_ENTER;
        case SDLK_ESCAPE:
            return VIEW_KEY_ESCAPE;
        case SDLK_KP_ENTER:
            return VIEW_KEY_KEYPAD_ENTER;
        default:
            return sym > 0 && sym < 128 ? tolower(sym) : 0;
    }
}

// SDL's masks cover the left and the right key of each pair, so either one sets the bit.
int modsOf(Uint16 mod) {
    return ((mod & KMOD_CTRL) ? VIEW_MOD_CTRL : 0) | ((mod & KMOD_SHIFT) ? VIEW_MOD_SHIFT : 0) |
           ((mod & KMOD_ALT) ? VIEW_MOD_ALT : 0);
}

// SDL numbers the buttons left 1, middle 2, right 3; the UI counts left 0, right 1, middle 2.
int buttonOf(Uint8 b) {
    return b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : 0;
}

class SdlFrontend : public ViewFrontend {
public:
    explicit SdlFrontend(const WindowOptions &options) : options_(options) {}
    // Children go before their owners: the texture belongs to the renderer and the renderer to the
    // window, and SDL_Quit comes last. Each pointer is tested because open may have stopped half
    // way.
    ~SdlFrontend() override {
        if (texture_) SDL_DestroyTexture(texture_);
        for (SDL_Cursor *c : cursors_)
            if (c) SDL_FreeCursor(c);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    // On failure *error is set and what was already made stays in the members, for the destructor
    // to release.
    bool open(int width, int height, std::string *error) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
            *error = std::string("SDL_Init: ") + SDL_GetError();
            return false;
        }
        window_ = SDL_CreateWindow("hostsim view", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, SDL_WINDOW_RESIZABLE);
        if (!window_) {
            *error = std::string("SDL_CreateWindow: ") + SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        // The first call takes whatever driver SDL offers; the software renderer is the fallback
        // on a machine where that fails.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            *error = std::string("SDL_CreateRenderer: ") + SDL_GetError();
            return false;
        }
        // The order must follow the values of ViewCursor, which setCursor uses as the index. A
        // cursor the system lacks stays null, and setCursor then leaves the current one.
        cursors_[0] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        cursors_[1] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        cursors_[2] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
        cursors_[3] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEALL);
        // SDL sends SDL_TEXTINPUT only while text input is on; typed characters come from there,
        // not from key codes.
        SDL_StartTextInput();
        start_ = SDL_GetPerformanceCounter();
        return true;
    }

    // The UI's renderer goes while the UI's context is still there.
    void closeRenderer() {
        if (rendererReady_) ImGui_ImplSDLRenderer_Shutdown();
        rendererReady_ = false;
    }

    // A negative timeout waits without limit. Otherwise the deadline is fixed once, so events that
    // translate drops do not lengthen the wait.
    Wait waitInput(ViewInput *input, double timeout) override {
        const double until = now() + timeout;
        while (!closed_) {
            SDL_Event e;
            int got = 0;
            if (timeout < 0) {
                got = SDL_WaitEvent(&e);
            } else {
                const double left = until - now();
                if (left <= 0) return TIMEOUT;
                // The cast cuts off the fraction, so one is added to avoid waking early: 0.0124 s
                // left waits 13 ms, and 0.0004 s waits 1 ms instead of spinning at 0.
                got = SDL_WaitEventTimeout(&e, static_cast<int>(left * 1000) + 1);
                if (!got) return TIMEOUT;
            }
            // Reached only from the unlimited wait, where 0 means SDL failed; going round again
            // could loop forever.
            if (!got) return CLOSED;
            if (translate(e, input)) {
                // Only inputs handed to the UI count, since present compares this number with
                // screenshotFrame.
                ++inputs_;
                return GOT;
            }
        }
        return CLOSED;
    }

    double now() override {
        return static_cast<double>(SDL_GetPerformanceCounter() - start_) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }

    void beginFrame(ViewUi &) override {
        // Done here and not in open, because the backend needs ImGui's context and open runs
        // before the ViewUi exists.
        if (!rendererReady_) rendererReady_ = ImGui_ImplSDLRenderer_Init(renderer_);
        ImGui_ImplSDLRenderer_NewFrame();
    }

    void present(ViewUi &ui) override {
        ViewController &ctl = ui.controller();
        const Image &image = ctl.viewportImage();
        // The texture has the picture's exact size, so it is made again when that changes, and the
        // serial is reset so that the new, empty texture is filled below even if the picture
        // itself is the same.
        if (!texture_ || textureW_ != image.width() || textureH_ != image.height()) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                  image.width(), image.height());
            textureW_ = image.width();
            textureH_ = image.height();
            textureSerial_ = -1;
            // The module's pixels magnified by a whole scale stay sharp
            // squares; another scale is smoothed.
            const float scale = ui.scale();
            if (texture_)
                SDL_SetTextureScaleMode(texture_, scale == std::floor(scale) ? SDL_ScaleModeNearest
                                                                             : SDL_ScaleModeLinear);
        }
        // An unchanged serial means the texture already holds this picture, and the upload is
        // saved. The pitch is four bytes a pixel.
        if (texture_ && textureSerial_ != ctl.viewportSerial()) {
            SDL_UpdateTexture(texture_, nullptr, image.bytes().data(), image.width() * 4);
            textureSerial_ = ctl.viewportSerial();
        }
        SDL_SetRenderDrawColor(renderer_, 30, 30, 34, 255);
        SDL_RenderClear(renderer_);
        // The picture is in the module's pixels: shown `scale` times larger.
        const ViewRect r = ctl.viewportRect();
        // The size is rounded, not cut: a picture 301 wide at scale 1.5 is 451.5 and shows 452
        // wide.
        SDL_Rect dst{static_cast<int>(r.x), static_cast<int>(r.y),
                     static_cast<int>(std::lround(textureW_ * ui.scale())),
                     static_cast<int>(std::lround(textureH_ * ui.scale()))};
        if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        // Drawn after the picture, so the UI's windows lie over it.
        ImGui_ImplSDLRenderer_RenderDrawData(ui.drawData());
        // The counter moves only once enough inputs have come, and the shot is taken at the second
        // such present: with screenshotFrame 0, the first present counts 1 and the next one is
        // written. It must come before SDL_RenderPresent, after which the back buffer's content is
        // undefined.
        if (!options_.screenshot.empty() && !shotTaken_ && inputs_ >= options_.screenshotFrame &&
            ++presentsSinceDue_ >= 2)
            takeScreenshot(ui);
        SDL_RenderPresent(renderer_);
    }

    // The last title is kept so that setting the same one again does not reach the window system.
    void setTitle(const std::string &title) override {
        if (title != title_) SDL_SetWindowTitle(window_, title.c_str());
        title_ = title;
    }

    void setCursor(ViewCursor cursor) override {
        SDL_Cursor *c = cursors_[static_cast<int>(cursor)];
        if (c) SDL_SetCursor(c);
    }

    bool failed() const { return failed_; }

private:
    // Returns false, with *in untouched, for an event the UI has no use for; waitInput then goes
    // on waiting.
    bool translate(const SDL_Event &e, ViewInput *in) {
        switch (e.type) {
            case SDL_QUIT:
                *in = ViewInput::of(ViewInput::CLOSE_REQUEST);
                return true;
            case SDL_MOUSEMOTION:
                *in = ViewInput::move(e.motion.x, e.motion.y);
                // SDL's mouse events carry no modifier state, so it is asked for separately; key
                // events bring their own.
                in->mods = modsOf(SDL_GetModState());
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                *in = e.type == SDL_MOUSEBUTTONDOWN
                          ? ViewInput::down(e.button.x, e.button.y, buttonOf(e.button.button))
                          : ViewInput::up(e.button.x, e.button.y, buttonOf(e.button.button));
                in->mods = modsOf(SDL_GetModState());
                return true;
            case SDL_MOUSEWHEEL:
                *in = ViewInput::of(ViewInput::WHEEL);
                in->wheel = static_cast<float>(e.wheel.y);
                return true;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const int key = keyOf(e.key.keysym.sym);
                if (!key) return false;
                *in = e.type == SDL_KEYDOWN ? ViewInput::keyDown(key, modsOf(e.key.keysym.mod))
                                            : ViewInput::keyUp(key, modsOf(e.key.keysym.mod));
                return true;
            }
            // A letter key gives both a key input and this one, which has the UTF-8 text after
            // layout and Shift.
            case SDL_TEXTINPUT:
                *in = ViewInput::typed(e.text.text);
                return true;
            case SDL_WINDOWEVENT:
                // SDL sends this one for every change of size, whether the person or the program
                // made it; data1 and data2 are the new width and height.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    *in = ViewInput::of(ViewInput::RESIZE);
                    in->x = e.window.data1;
                    in->y = e.window.data2;
                    return true;
                }
                // The window needs painting again though nothing was typed or moved; a TICK makes
                // waitInput return for it.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    *in = ViewInput::of(ViewInput::TICK);
                    return true;
                }
                return false;
            default:
                return false;
        }
    }

    // Runs once, from present. A failure is printed and kept in failed_ for the exit status, and
    // the window closes either way, so a scripted run does not hang.
    void takeScreenshot(ViewUi &ui) {
        shotTaken_ = true;
        Image shot(ui.windowWidth(), ui.windowHeight());
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot.bytes().data(),
                                 shot.width() * 4) != 0) {
            fprintf(stderr, "hostsim view: SDL_RenderReadPixels: %s\n", SDL_GetError());
            failed_ = true;
        } else {
            std::string error;
            if (writePng(options_.screenshot, shot, &error)) {
                printf("wrote %s\n", options_.screenshot.c_str());
            } else {
                fprintf(stderr, "hostsim view: %s\n", error.c_str());
                failed_ = true;
            }
        }
        // The screenshot was what this run was for: the window closes.
        closed_ = true;
    }

    WindowOptions options_;
    SDL_Window *window_ = nullptr;
    SDL_Renderer *renderer_ = nullptr;
    SDL_Texture *texture_ = nullptr;
    // textureSerial_ is the serial of the picture the texture holds, -1 while it holds none.
    int textureW_ = 0, textureH_ = 0, textureSerial_ = -1;
    SDL_Cursor *cursors_[4] = {nullptr, nullptr, nullptr, nullptr};
    bool rendererReady_ = false;
    Uint64 start_ = 0;
    int inputs_ = 0;
    // Presents counted since the screenshot fell due, not since the start.
    int presentsSinceDue_ = 0;
    bool shotTaken_ = false;
    bool closed_ = false;
    bool failed_ = false;
    std::string title_;
};

}  // namespace

// The frontend is declared before the ViewUi and so outlives it. The status is 1 when the window
// or the UI cannot open or the screenshot fails, otherwise what the UI's run returns.
int runViewWindow(const ViewOptions &options, const WindowOptions &window) {
    SdlFrontend frontend(window);
    std::string error;
    if (!frontend.open(options.width, options.height, &error)) {
        fprintf(stderr, "hostsim view: %s\n", error.c_str());
        return 1;
    }
    ViewOptions opened = options;
    if (!window.scaleGiven) {
        // The display's scale where SDL reports one: 96 dots per inch is 1.
        float dpi = 0;
        // Displays up to about 115 dots per inch keep the scale from the options. Above that it is
        // rounded to quarters and held to 4: 144 gives 1.5, 160 gives 1.75 (1.67 rounded), 480
        // gives 4 instead of 5.
        if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 96 * 1.2f)
            opened.scale = std::min(4.0f, std::round(dpi / 96 * 4) / 4);
    }
    int status = 0;
    {
        ViewUi ui(frontend);
        ui.controller().setLogSink([](const std::string &line) {
            // The log is in the module's Latin-1 (the degree sign); a
            // terminal reads UTF-8.
            printf("%s\n", latin1ToUtf8(line).c_str());
            // Each line goes out at once, also when the output is a pipe, which would otherwise be
            // buffered.
            fflush(stdout);
        });
        if (!ui.open(opened, &error)) {
            fprintf(stderr, "hostsim view: %s\n", error.c_str());
            // This early way out needs the same shutdown as the normal one, before the ViewUi is
            // destroyed.
            frontend.closeRenderer();
            return 1;
        }
        if (window.openPanel) ui.controller().editBank();
        status = ui.run();
        frontend.closeRenderer();
    }
    return frontend.failed() ? 1 : status;
}

}  // namespace hostsim
