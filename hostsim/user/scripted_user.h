// The scripted user: while a blocking panel is open, plays user actions on
// it, each as a person would do it (set the control's value, then the
// control's event callback runs), until the script confirms or cancels.
//
// Actions file, one action per line; blank lines and lines starting with
// '#' are skipped. A control is named by its label in double quotes
// (leading and trailing blanks of both sides ignored, so " All Channels"
// may be written "All Channels"), optionally followed by #N for the N-th
// control of that kind with that label (two swatches are both labelled " ").
// Inside quotes \" is a quote and \\ a backslash.
//
//   pick "All Channels" Cube/MorphGroup/Smile   channel browser: the channel
//                                               named by its groups (below the
//                                               outermost one) and its name
//   press "Add Channel"                         button
//   type "Label" Smile left                     text field; the rest of the line,
//   type "Label" "  padded  "                   or a quoted text
//   enter "Range Max" 90                        number field
//   color ""#2 240 96 32                        colour swatch, components 0..255
//   choose "Color Preset" 3                     pop-down item by index,
//   choose "Color Preset" Dark Cyan             or by the name it shows
//   select "Selected Channels" 2                list row, 0 for the first
//   answer cancel                               the next "OK / Cancel" question
//                                               answers Cancel (ok: OK); unasked
//                                               questions answer OK
//   ok                                          close the panel, confirmed
//   cancel                                      close it without confirming
//
// Each blocking open plays actions up to its ok or cancel; a later open
// goes on with the lines after it. An action that names no such control,
// or a value the control cannot take, stops the script: the panel closes
// without confirming and failure() tells which line failed and why. So
// does a panel that opens with no ok or cancel left to play.
#ifndef HOSTSIM_SCRIPTED_USER_H
#define HOSTSIM_SCRIPTED_USER_H

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/host_types.h"

namespace hostsim {

class Host;
struct PanelState;
struct ControlState;

struct UserAction {
    enum Verb { PICK, PRESS, TYPE, ENTER, COLOR, CHOOSE, SELECT, ANSWER, OK, CANCEL };
    Verb verb = OK;
    int line = 0;             // line in the script, for messages
    std::string source;       // the line as written
    std::string label;        // the control's label as written
    int occurrence = 1;       // #N
    std::string text;         // pick: the path; type: the text; choose: an item name
    double number = 0.0;      // enter
    int ints[3] = {0, 0, 0};  // color: components; choose, select: index; answer: 1 OK, 0 Cancel
    bool byIndex = false;     // choose: ints[0] is the item index
    // pick: the channel itself, when the program that plays the action
    // knows it (a name may hold the '/' that separates a written path);
    // null: the channel `text` names.
    HostChannel channel = nullptr;
};

// Parses a script; false with "line N: ..." in *error at the first bad line.
// `firstLine` numbers the text's first line.
bool parseUserActions(const std::string &text, std::vector<UserAction> *actions, std::string *error,
                      int firstLine = 1);

class ScriptedUser {
public:
    // Becomes the user of the host's panel service until destroyed.
    explicit ScriptedUser(Host &host);
    ~ScriptedUser();
    ScriptedUser(const ScriptedUser &) = delete;
    ScriptedUser &operator=(const ScriptedUser &) = delete;

    // Appends the actions of a script; false (nothing appended) with the
    // line's error when a line cannot be read.
    bool addScript(const std::string &text, std::string *error);
    bool loadFile(const std::string &path, std::string *error);
    // Appends one action made by the program rather than read from a script.
    void add(const UserAction &action) { actions_.push_back(action); }

    // Called with the open panel just before an ok or cancel closes it
    // (to picture the panel as it stands).
    void setBeforeClose(std::function<void(PanelState &)> fn) { beforeClose_ = std::move(fn); }

    // Why the script stopped; empty while every action played.
    const std::string &failure() const { return failure_; }
    int played() const { return played_; }
    size_t pending() const { return actions_.size(); }

private:
    int run(PanelState &panel);
    bool play(PanelState &panel, const UserAction &action);
    ControlState *findControl(PanelState &panel, const UserAction &action,
                              const std::string &typeName);
    bool fail(const UserAction &action, const std::string &why);

    Host &host_;
    std::deque<UserAction> actions_;
    int nextLine_ = 1;
    int played_ = 0;
    std::string failure_;
    std::function<void(PanelState &)> beforeClose_;
};

}  // namespace hostsim

#endif
