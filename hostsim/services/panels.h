// "LWPanelServices 2": modal panels and their controls, as this host keeps
// them. The rules for placing and sizing controls are in hostsim/README.md.
//
// A blocking open hands the panel to the installed user (the scripted user
// of scripted_user.h); with none installed the panel closes at once without
// being confirmed. Controls of a destroyed panel are kept (dead) until the
// service goes, so a module that still calls them is recorded as misusing
// the service instead of reading freed memory.
#ifndef HOSTSIM_PANELS_H
#define HOSTSIM_PANELS_H

#include <stdint.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/panel_services.h"

namespace hostsim {

class Host;
struct PanelState;

// One control as the host keeps it. `api` is what the module holds; its
// `priv` points back here.
struct ControlState {
    PanelControl api{};
    PanelState *panel = nullptr;
    int order = 0;         // 1 for the panel's first control, in creation order
    std::string typeName;  // "EditControl", "ButtonControl", ...
    std::string label;
    LWPanControlDesc desc{};  // as given; a choice's item list by reference
    bool dead = false;        // its panel was destroyed

    // Where the control is and how big, in panel pixels. `labelWidth` is
    // the part of w taken by the label in front of the control's box.
    int x = 0, y = 0, w = 0, h = 0, labelWidth = 0;

    // The value, in the field of the control's kind.
    std::string text;            // EditControl
    double real = 0.0;           // FloatControl
    int32_t rgb[3] = {0, 0, 0};  // MiniRGBControl
    int32_t index = 0;           // ListBoxControl row (-1 none), PopDownControl item
    void *pointer = nullptr;     // ChannelControl: the chosen channel

    void *userData = nullptr;
    ControlEventFunc *event = nullptr;
    int renders = 0;  // draw(DR_RENDER) calls

    // The value kind CTL_VALUE exchanges for this control's type; 0 for a
    // type without a value (buttons).
    int valueKind() const;
    // The list's rows through its callbacks (row texts copied); empty for
    // other controls.
    std::vector<std::string> listRows() const;
    // The pop-down's item texts, as the module gave them.
    std::vector<std::string> choiceItems() const;
};

// True for a control whose label stands in front of its box (edit, float,
// colour and pop-down controls), in the part of w `labelWidth` says; the
// others show theirs above the box or on their face.
bool labelInFront(const ControlState &control);

struct PanelState {
    std::string title;
    void *userData = nullptr;
    std::vector<std::unique_ptr<ControlState>> controls;
    int width = 0;   // PAN_W as set; 0: fitted to the controls
    int height = 0;  // PAN_H as set; 0: fitted to the controls
    bool open = false;
    bool dead = false;
    int opens = 0;
    int addCalls = 0;  // addControl calls, refused ones included

    // The first control of `typeName` (any type for empty) labelled `label`;
    // `occurrence` 2 for the second, ...; null when there is none.
    ControlState *find(const std::string &label, const std::string &typeName = "",
                       int occurrence = 1) const;
    // The panel's size as drawn: what PAN_W / PAN_H say, or the bounding box
    // of the controls (from the panel origin) when that is 0.
    int drawnWidth() const;
    int drawnHeight() const;
};

// A pop-down item as this host shows it. An item that starts with the byte 3
// and "(i:K,N) " is drawn as a colour chip followed by the rest of the text;
// N carries the chip's colour as 0x01 << 24 | red << 16 | blue << 8 | green.
struct ChoiceItemView {
    bool hasChip = false;
    int rgb[3] = {0, 0, 0};
    std::string text;  // what is written after the chip (the whole item without one)
};
ChoiceItemView viewChoiceItem(const std::string &item);

class PanelService {
public:
    explicit PanelService(Host &host);
    ~PanelService();
    PanelService(const PanelService &) = delete;
    PanelService &operator=(const PanelService &) = delete;

    const PanelServices *funcs() const { return &funcs_; }

    // ---- a host that refuses
    // Panel create answers null while set.
    void refuseCreate(bool refuse) { refuseCreate_ = refuse; }
    // addControl answers null for the panel's n-th control (1-based); 0 refuses none.
    void refuseControl(int n) { refuseControl_ = n; }
    // Controls of `typeName` come out `pixels` wider than their description
    // asks (a host with other metrics).
    void setExtraWidth(const std::string &typeName, int pixels) { extraWidth_[typeName] = pixels; }

    // ---- when controls may be called (on unless switched off)
    // A control `draw` while its panel is not open (before its blocking
    // open began, or after it returned) and a control `set` after the
    // panel's open returned are recorded as misuse; the call still does
    // what it does. Sets before the first open build the panel and are
    // always allowed.
    void checkControlTiming(bool on) { checkTiming_ = on; }
    bool controlTimingChecked() const { return checkTiming_; }

    // ---- the user at the panel
    // Runs inside a blocking open with the open panel; its result is what
    // open answers (nonzero: confirmed).
    using User = std::function<int(PanelState &)>;
    void setUser(User user) { user_ = std::move(user); }
    bool hasUser() const { return static_cast<bool>(user_); }
    const User &user() const { return user_; }

    // Hands the control its new value's event: calls its event callback with
    // its user data, as a user's change does. False when it has none.
    bool fireEvent(ControlState &control);

    // ---- what happened
    int panelsCreated() const { return created_; }
    int panelsDestroyed() const { return destroyed_; }
    const std::vector<std::unique_ptr<PanelState>> &panels() const { return panels_; }
    // The live panel, last created first; null when none is live.
    PanelState *livePanel() const;
    // Titles of panels that were never destroyed are misuse; reported by
    // the caller when it is done with the module.
    int livePanels() const;

    // Host-side view of a module's handles; null for what is not ours.
    ControlState *control(PanelControl *api) const;
    PanelState *panel(HostPanel handle) const;

    // Pixel sizes the placement rules use.
    static constexpr int LINE_HEIGHT = 20;  // a one-line control
    static constexpr int ROW_HEIGHT = 16;   // a list row
    static constexpr int HEADING = 18;      // a label drawn above a box
    static constexpr int GAP = 4;           // between placed controls
    static constexpr int LABEL_GAP = 6;     // label to box

private:
    friend struct PanelEntry;
    void sizeControl(ControlState &c) const;
    int extraWidth(const std::string &typeName) const;

    Host &host_;
    PanelServices funcs_{};
    PanelDrawFuncs drawFuncs_{};
    std::vector<std::unique_ptr<PanelState>> panels_;
    std::map<const PanelControl *, ControlState *> controls_;
    User user_;
    bool refuseCreate_ = false;
    bool checkTiming_ = true;
    int refuseControl_ = 0;
    std::map<std::string, int> extraWidth_;
    int created_ = 0;
    int destroyed_ = 0;
};

}  // namespace hostsim

#endif
