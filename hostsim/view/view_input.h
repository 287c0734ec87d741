// What the interactive window is made of, apart from any windowing system:
// the input a person gives (pointer, keys, text, the window's close box) as
// plain records, and the frontend that waits for that input and shows the
// frames. The SDL window is one frontend; tests play another, a script of
// inputs, so every part of the window runs without a display.
#ifndef HOSTSIM_VIEW_VIEW_INPUT_H
#define HOSTSIM_VIEW_VIEW_INPUT_H

#include <string>

namespace hostsim {

class ViewUi;

// Keys by code: printable keys are their lower-case ASCII character ('a',
// '1', ' '), the others these codes. All stay below 512, the size of the
// key table the UI library keeps.
enum ViewKey {
    VIEW_KEY_TAB = 256,
    VIEW_KEY_LEFT,
    VIEW_KEY_RIGHT,
    VIEW_KEY_UP,
    VIEW_KEY_DOWN,
    VIEW_KEY_PAGE_UP,
    VIEW_KEY_PAGE_DOWN,
    VIEW_KEY_HOME,
    VIEW_KEY_END,
    VIEW_KEY_INSERT,
    VIEW_KEY_DELETE,
    VIEW_KEY_BACKSPACE,
    VIEW_KEY_ENTER,
    VIEW_KEY_ESCAPE,
    VIEW_KEY_KEYPAD_ENTER,
    VIEW_KEY_LAST
};

// Modifier bits held with a key or a pointer event.
enum ViewMod { VIEW_MOD_CTRL = 1, VIEW_MOD_SHIFT = 2, VIEW_MOD_ALT = 4 };

struct ViewInput {
    enum Kind {
        POINTER_MOVE,   // x, y
        POINTER_DOWN,   // x, y, button
        POINTER_UP,     // x, y, button
        WHEEL,          // wheel: lines, positive away from the user
        KEY_DOWN,       // key, mods
        KEY_UP,         // key, mods
        TEXT,           // text: UTF-8 typed by the person
        RESIZE,         // x, y: the window's new size
        CLOSE_REQUEST,  // the window's close box or the desktop asks to close
        TICK            // nothing happened: a frame for playback
    };
    Kind kind = TICK;
    int x = 0, y = 0;  // window pixels from the top-left corner
    int button = 0;    // 0 left, 1 right, 2 middle
    int key = 0;       // a ViewKey code or a character
    int mods = 0;      // ViewMod bits
    float wheel = 0;
    std::string text;

    static ViewInput move(int x, int y) { return pointer(POINTER_MOVE, x, y); }
    static ViewInput down(int x, int y, int button = 0) {
        ViewInput in = pointer(POINTER_DOWN, x, y);
        in.button = button;
        return in;
    }
    static ViewInput up(int x, int y, int button = 0) {
        ViewInput in = pointer(POINTER_UP, x, y);
        in.button = button;
        return in;
    }
    static ViewInput keyDown(int key, int mods = 0) { return keyEvent(KEY_DOWN, key, mods); }
    static ViewInput keyUp(int key, int mods = 0) { return keyEvent(KEY_UP, key, mods); }
    static ViewInput typed(const std::string &text) {
        ViewInput in;
        in.kind = TEXT;
        in.text = text;
        return in;
    }
    static ViewInput of(Kind kind) {
        ViewInput in;
        in.kind = kind;
        return in;
    }

private:
    static ViewInput pointer(Kind kind, int x, int y) {
        ViewInput in;
        in.kind = kind;
        in.x = x;
        in.y = y;
        return in;
    }
    static ViewInput keyEvent(Kind kind, int key, int mods) {
        ViewInput in;
        in.kind = kind;
        in.key = key;
        in.mods = mods;
        return in;
    }
};

// The pointer's shape the window asks for.
enum class ViewCursor { Arrow, Hand, TextBeam, Move };

class ViewFrontend {
public:
    enum Wait {
        GOT,      // *input holds the next input
        TIMEOUT,  // nothing came within the time asked
        CLOSED    // no input will ever come again: the window closes
    };
    virtual ~ViewFrontend() = default;
    // Waits for the next input, at most `timeout` seconds (forever when
    // negative, so an idle window costs nothing).
    virtual Wait waitInput(ViewInput *input, double timeout) = 0;
    // Seconds on a steady clock.
    virtual double now() = 0;
    // Called before each UI frame is begun (a renderer prepares its font
    // texture there).
    virtual void beginFrame(ViewUi &) {}
    // Shows the frame just built: the viewport picture and the UI over it.
    virtual void present(ViewUi &ui) = 0;
    virtual void setTitle(const std::string &) {}
    virtual void setCursor(ViewCursor) {}
};

}  // namespace hostsim

#endif
