/*
 * Parses a script of one action per line and plays it on the panels the host opens. The
 * constructor installs run as the panels' user, and each opened panel takes actions from the front
 * of actions_ until an ok or cancel closes it, so one queue serves successive panels in script
 * order. Control actions go through play, which finds the control by label and type, changes its
 * state and fires its event. The first thing that goes wrong is kept in failure_, and the rest of
 * the queue is dropped.
 */
#include "hostsim/user/scripted_user.h"

#include <errno.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "host/channel_info.h"
#include "hostsim/core/host.h"
#include "hostsim/core/messages.h"
#include "hostsim/services/panels.h"

namespace hostsim {

namespace {

struct VerbInfo {
    const char *word;
    UserAction::Verb verb;
    const char *typeName;  // the kind of control it acts on; null: none
};

// Used in both directions: parseLine looks up the word, play looks up the control type. A new verb
// that acts on a control needs a row here, its arguments in parseArguments and a case in play.
constexpr VerbInfo verbs[] = {
    {"pick", UserAction::PICK, "ChannelControl"},
    {"press", UserAction::PRESS, "ButtonControl"},
    {"type", UserAction::TYPE, "EditControl"},
    {"enter", UserAction::ENTER, "FloatControl"},
    {"color", UserAction::COLOR, "MiniRGBControl"},
    {"choose", UserAction::CHOOSE, "PopDownControl"},
    {"select", UserAction::SELECT, "ListBoxControl"},
    {"answer", UserAction::ANSWER, nullptr},
    {"ok", UserAction::OK, nullptr},
    {"cancel", UserAction::CANCEL, nullptr},
};

const VerbInfo &infoOf(UserAction::Verb verb) {
    for (const VerbInfo &v : verbs)
        if (v.verb == verb) return v;
    // A verb without a row would be treated as pick, so the table has to list them all.
    return verbs[0];
}

std::string trim(const std::string &s) {
    // The carriage return is included because loadFile reads in binary, which leaves it at the end
    // of lines from Windows files.
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Reads a quoted text at s[pos] (which is '"'); pos ends after the closing
// quote. False when the quote is not closed.
bool readQuoted(const std::string &s, size_t &pos, std::string *out) {
    out->clear();
    for (++pos; pos < s.size(); ++pos) {
        char c = s[pos];
        // A backslash escapes just a quote or another backslash: \" gives a quote, while \n stays
        // as two characters.
        if (c == '\\' && pos + 1 < s.size() && (s[pos + 1] == '"' || s[pos + 1] == '\\')) {
            out->push_back(s[++pos]);
        } else if (c == '"') {
            ++pos;
            return true;
        } else {
            out->push_back(c);
        }
    }
    return false;
}

// The whole text must be a number, so "12a" fails on *end. The explicit limits matter where long
// has 64 bits and strtol accepts more than an int holds; the lowest int, -2147483648, is refused
// too.
bool readInt(const std::string &s, int *out) {
    if (s.empty()) return false;
    errno = 0;
    char *end = nullptr;
    long v = strtol(s.c_str(), &end, 10);
    if (*end || errno || v < -2147483647L || v > 2147483647L) return false;
    *out = static_cast<int>(v);
    return true;
}

std::vector<std::string> words(const std::string &s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Empty parts are kept, so "/Smile" gives an empty name and "Smile", and an empty path gives one
// empty name.
std::vector<std::string> splitPath(const std::string &path) {
    std::vector<std::string> names;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        names.push_back(
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return names;
}

// The control's label, quoted, and its optional #N, at the start of
// `rest`; `*args` the rest of the line after them.
bool parseControl(const std::string &word, const std::string &rest, UserAction *a,
                  std::string *args, std::string *why) {
    if (rest.empty() || rest[0] != '"') {
        *why = word + " needs the control's label in double quotes";
        return false;
    }
    size_t pos = 0;
    if (!readQuoted(rest, pos, &a->label)) {
        *why = "the label's quote is not closed";
        return false;
    }
    if (pos < rest.size() && rest[pos] == '#') {
        // In "Key"#2 x, with the quotes counted, pos is 5 and end is 7, so n is the one character
        // "2". Without a blank after it, the number runs to the end of the line.
        size_t end = rest.find_first_of(" \t", pos);
        std::string n =
            rest.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
        if (!readInt(n, &a->occurrence) || a->occurrence < 1) {
            *why = "#" + n + " is not a control number (1, 2, ...)";
            return false;
        }
        pos = end == std::string::npos ? rest.size() : end;
    } else if (pos < rest.size() && rest[pos] != ' ' && rest[pos] != '\t') {
        *why = "a blank must follow the label";
        return false;
    }
    *args = trim(rest.substr(pos));
    return true;
}

// What follows the control on the line, as the verb takes it.
bool parseArguments(const std::string &args, UserAction *a, std::string *why) {
    switch (a->verb) {
        case UserAction::PRESS:
            if (!args.empty()) {
                *why = "press takes only the button's label";
                return false;
            }
            return true;
        case UserAction::PICK:
        case UserAction::TYPE:
        case UserAction::CHOOSE:
            // Quotes let a text keep blanks at its ends or be empty; an unquoted text arrives
            // already trimmed. An empty text passes for type, which then clears the field, but not
            // for pick or choose.
            if (!args.empty() && args[0] == '"') {
                size_t q = 0;
                if (!readQuoted(args, q, &a->text) || !trim(args.substr(q)).empty()) {
                    *why = "a quoted text must be closed and end the line";
                    return false;
                }
            } else {
                a->text = args;
            }
            if (a->verb == UserAction::PICK && a->text.empty()) {
                *why = "pick needs the channel's path";
                return false;
            }
            if (a->verb == UserAction::CHOOSE) {
                if (a->text.empty()) {
                    *why = "choose needs an item index or name";
                    return false;
                }
                // A quoted number is a name: choose "2" looks for an item called 2, choose 2 takes
                // the item with index 2. Text that is no integer is also taken as a name.
                a->byIndex = args[0] != '"' && readInt(a->text, &a->ints[0]);
            }
            return true;
        case UserAction::ENTER: {
            errno = 0;
            char *end = nullptr;
            a->number = strtod(args.c_str(), &end);
            // The empty test is needed besides *end: strtod stops at the terminator of an empty
            // text, which would pass as the number 0.
            if (args.empty() || *end || errno) {
                *why = "enter needs a number, not \"" + args + "\"";
                return false;
            }
            return true;
        }
        case UserAction::COLOR: {
            std::vector<std::string> w = words(args);
            // The count is checked first, since good keeps the loop from reading w[k] beyond the
            // end.
            bool good = w.size() == 3;
            for (int k = 0; good && k < 3; ++k)
                good = readInt(w[k], &a->ints[k]) && a->ints[k] >= 0 && a->ints[k] <= 255;
            if (!good) {
                *why = "color needs three components from 0 to 255";
                return false;
            }
            return true;
        }
        case UserAction::SELECT:
            if (!readInt(args, &a->ints[0]) || a->ints[0] < 0) {
                *why = "select needs a row number (0 for the first)";
                return false;
            }
            return true;
        default:
            return true;
    }
}

bool parseLine(const std::string &raw, int line, UserAction *a, std::string *why) {
    std::string s = trim(raw);
    a->line = line;
    a->source = s;
    size_t space = s.find_first_of(" \t");
    // A line without a blank has space at npos, and substr then takes the whole line as the word.
    std::string word = s.substr(0, space);
    const VerbInfo *info = nullptr;
    for (const VerbInfo &v : verbs)
        if (word == v.word) info = &v;
    if (!info) {
        *why = "unknown action \"" + word + "\"";
        return false;
    }
    a->verb = info->verb;
    std::string rest = space == std::string::npos ? "" : trim(s.substr(space));

    if (a->verb == UserAction::OK || a->verb == UserAction::CANCEL) {
        if (!rest.empty()) {
            *why = word + " takes nothing after it";
            return false;
        }
        return true;
    }
    if (a->verb == UserAction::ANSWER) {
        if (rest != "ok" && rest != "cancel") {
            *why = "answer takes ok or cancel";
            return false;
        }
        // The same values run returns for a panel: 1 for ok, 0 for cancel.
        a->ints[0] = rest == "ok" ? 1 : 0;
        return true;
    }

    std::string args;
    return parseControl(word, rest, a, &args, why) && parseArguments(args, a, why);
}

// The channel a path names, walking the host's channel tree the way the
// browser shows it: groups below the outermost one, then the channel.
HostChannel channelAt(const std::string &path) {
    Host *host = Host::current();
    if (!host) return nullptr;
    auto *channels = static_cast<const ChannelInfo *>(host->services().find(SERVICE_CHANNEL_INFO));
    if (!channels) return nullptr;
    std::vector<std::string> names = splitPath(path);
    // A path needs at least one group and a channel; a lone name finds nothing.
    if (names.size() < 2) return nullptr;
    HostChanGroup group = nullptr;
    // Goes one level down per name, starting from the null group, and leaves the last name for the
    // channel. For "A/B/C" it finds A, then B inside A, then channel C in B. The first group with
    // a matching name is followed without turning back, so a channel under a second sibling of the
    // same name is not found.
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        HostChanGroup child = nullptr;
        while ((child = channels->nextGroup(group, child))) {
            const char *name = channels->groupName(child);
            if (name && names[i] == name) break;
        }
        if (!child) return nullptr;
        group = child;
    }
    HostChannel channel = nullptr;
    while ((channel = channels->nextChannel(group, channel))) {
        const char *name = channels->channelName(channel);
        if (name && names.back() == name) return channel;
    }
    return nullptr;
}

}  // namespace

bool parseUserActions(const std::string &text, std::vector<UserAction> *actions, std::string *error,
                      int firstLine) {
    std::istringstream in(text);
    std::string raw;
    int line = firstLine - 1;
    std::vector<UserAction> parsed;
    while (std::getline(in, raw)) {
        // Counted before blank lines and comments are skipped, so that the numbers in errors match
        // the text.
        ++line;
        std::string s = trim(raw);
        // A # opens a comment only at the start of a line; after a label it gives the control's
        // number.
        if (s.empty() || s[0] == '#') continue;
        UserAction a;
        std::string why;
        if (!parseLine(s, line, &a, &why)) {
            if (error) *error = "line " + std::to_string(line) + ": " + why;
            return false;
        }
        parsed.push_back(a);
    }
    // Appended once the whole text has parsed, so a bad line leaves the caller's list as it was.
    actions->insert(actions->end(), parsed.begin(), parsed.end());
    return true;
}

ScriptedUser::ScriptedUser(Host &host) : host_(host) {
    // The callback holds this, so the object must stay at its address while installed, and the
    // destructor takes the callback out again.
    host_.panels().setUser([this](PanelState &panel) { return run(panel); });
}

ScriptedUser::~ScriptedUser() {
    host_.panels().setUser(nullptr);
}

bool ScriptedUser::addScript(const std::string &text, std::string *error) {
    std::vector<UserAction> parsed;
    if (!parseUserActions(text, &parsed, error, nextLine_)) return false;
    actions_.insert(actions_.end(), parsed.begin(), parsed.end());
    // Advances by the lines of this text, so the next script's numbers follow on. "a\nb" has one
    // newline and an unfinished last line, which makes 2, the same as "a\nb\n". A rejected script
    // does not get here and uses up no numbers.
    nextLine_ += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n') ++nextLine_;
    return true;
}

bool ScriptedUser::loadFile(const std::string &path, std::string *error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (!addScript(text.str(), &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

bool ScriptedUser::fail(const UserAction &action, const std::string &why) {
    failure_ = "line " + std::to_string(action.line) + ": " + action.source + ": " + why;
    // Later actions were written for the state this one should have produced, so none of them is
    // played. The result is false so that callers can return it directly.
    actions_.clear();
    return false;
}

ControlState *ScriptedUser::findControl(PanelState &panel, const UserAction &action,
                                        const std::string &typeName) {
    const std::string wanted = trim(action.label);
    int seen = 0;
    std::string otherType;
    for (const auto &c : panel.controls) {
        // Blanks around either label do not count. A control of another type with the same label
        // does not use up an occurrence, but the first such type is kept for the error message.
        if (trim(c->label) != wanted) continue;
        if (c->typeName != typeName) {
            if (otherType.empty()) otherType = c->typeName;
            continue;
        }
        // Occurrences count from 1 in panel order: #2 passes over the first match and returns the
        // second.
        if (++seen == action.occurrence) return c.get();
    }
    std::string why = "no " + typeName + " labelled \"" + action.label + "\"";
    if (action.occurrence > 1) why += " #" + std::to_string(action.occurrence);
    why += " on panel \"" + panel.title + "\"";
    if (seen > 0) why += " (it has " + std::to_string(seen) + ")";
    if (!otherType.empty() && seen == 0)
        why += " (\"" + action.label + "\" is a " + otherType + ")";
    fail(action, why);
    return nullptr;
}

bool ScriptedUser::play(PanelState &panel, const UserAction &a) {
    // Must not be null, as findControl makes a string of it. run keeps that true by handling ok,
    // cancel and answer itself.
    const char *typeName = infoOf(a.verb).typeName;
    ControlState *c = findControl(panel, a, typeName);
    if (!c) return false;
    switch (a.verb) {
        case UserAction::PICK: {
            // A channel set on the action directly goes before the path in its text.
            HostChannel channel = a.channel ? a.channel : channelAt(a.text);
            if (!channel) return fail(a, "the channel browser shows no channel " + a.text);
            c->pointer = channel;
            break;
        }
        case UserAction::PRESS:
            // A button has no value to change; the event fired below is the whole press.
            break;
        case UserAction::TYPE:
            c->text = a.text;
            break;
        case UserAction::ENTER:
            c->real = a.number;
            break;
        case UserAction::COLOR:
            for (int k = 0; k < 3; ++k) c->rgb[k] = a.ints[k];
            break;
        case UserAction::CHOOSE: {
            std::vector<std::string> items = c->choiceItems();
            int index = -1;
            if (a.byIndex) {
                index = a.ints[0];
            } else {
                // Stops at the first match, either of the raw item or of the text viewChoiceItem
                // gets from it.
                for (size_t i = 0; i < items.size() && index < 0; ++i)
                    if (items[i] == a.text || viewChoiceItem(items[i]).text == a.text)
                        index = static_cast<int>(i);
            }
            // Catches a name that was not found, still -1, as well as a typed index out of range;
            // the parser lets negative ones through.
            if (index < 0 || index >= static_cast<int>(items.size()))
                return fail(a, "the pop-down has no item " + a.text + " (it has " +
                                   std::to_string(items.size()) + ")");
            c->index = index;
            break;
        }
        case UserAction::SELECT: {
            int rows = static_cast<int>(c->listRows().size());
            if (a.ints[0] >= rows)
                return fail(a, "the list has no row " + std::to_string(a.ints[0]) + " (it has " +
                                   std::to_string(rows) + ")");
            c->index = a.ints[0];
            break;
        }
        default:
            return true;
    }
    // A change the user makes is reported to the control's owner.
    host_.panels().fireEvent(*c);
    return true;
}

// Answers 1 for ok and 0 for cancel, for a failed action and for a queue that runs out.
int ScriptedUser::run(PanelState &panel) {
    while (!actions_.empty()) {
        // Copied and removed before it is played: fail clears the queue while the action is still
        // in use. If an event opens another panel, that panel goes on with the next action.
        UserAction a = actions_.front();
        actions_.pop_front();
        ++played_;
        switch (a.verb) {
            case UserAction::OK:
            case UserAction::CANCEL:
                // Sees the panel with its final values, and is called for a scripted ok or cancel
                // but not when an action fails.
                if (beforeClose_) beforeClose_(panel);
                return a.verb == UserAction::OK ? 1 : 0;
            case UserAction::ANSWER:
                // Touches no control; the loop goes on with the same panel.
                host_.messages().queueAnswer(a.ints[0]);
                break;
            default:
                if (!play(panel, a)) return 0;
                break;
        }
    }
    // An earlier failure has emptied the queue as well, and its message must not be replaced by
    // this one.
    if (failure_.empty())
        failure_ = "panel \"" + panel.title + "\" opened with no ok or cancel left to play";
    return 0;
}

}  // namespace hostsim
