// The command line the module drives the host with ("LW Command
// Interface"): parsing, the log, event 1 and each command's effect.
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <sstream>

#include "host/master_handler.h"
#include "hostsim/core/host.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "hostsim/world/type_words.h"

namespace hostsim {

namespace {

// Parses a whole token as a 64-bit signed number.
bool parseNumber(const std::string &token, long long *out) {
    if (token.empty()) return false;
    errno = 0;
    char *end = nullptr;
    long long v = strtoll(token.c_str(), &end, 10);
    if (errno || *end) return false;
    *out = v;
    return true;
}

// What a command line asks for.
enum class Effect {
    NONE,
    GO_TO_FRAME,
    SET_ENV,
    QUIT,
    RENAME_ITEM,
    DELETE_ITEM,
    ADD_OBJECT,
    ADD_CHANNEL,
    LOAD_ITEMS
};

// A command line read: its effect and arguments, or (effect NONE) the status
// that refuses it.
struct ParsedCommand {
    Effect what = Effect::NONE;
    std::string status = "ok";
    long long a = 0, b = 0;
    HostEnvelope env = nullptr;
    HostItem item = nullptr;
    std::string newName;
    int channelType = 0;
    std::function<std::string()> loadItems;
};

using Words = std::vector<std::string>;

// Words from..to-1 joined by one space: a name typed on the line.
std::string joinedWords(const Words &words, size_t from, size_t to) {
    std::string name;
    for (size_t w = from; w < to; ++w) name += (w > from ? " " : "") + words[w];
    return name;
}

// An item named by the id the scene file gives it.
bool itemWord(const Scene &scene, const std::string &word, ParsedCommand *c) {
    long long id = 0;
    if (!parseNumber(word, &id) || id <= 0 || id > UINT32_MAX) return false;
    c->item = scene.itemById(static_cast<uint32_t>(id));
    return c->item != nullptr;
}

void parseGoToFrame(const Words &words, ParsedCommand *c) {
    if (words.size() == 2 && parseNumber(words[1], &c->a) && c->a >= INT32_MIN && c->a <= INT32_MAX)
        c->what = Effect::GO_TO_FRAME;
    else
        c->status = "bad arguments";
}

// The id is the envelope handle's low 32 bits, written signed or unsigned.
void parseSetEnv(const Scene &scene, const Words &words, ParsedCommand *c) {
    if (words.size() == 3 && parseNumber(words[1], &c->a) && parseNumber(words[2], &c->b) &&
        c->a >= INT32_MIN && c->a <= UINT32_MAX && c->b >= INT32_MIN && c->b <= INT32_MAX) {
        c->env = scene.envelopeFromLow32(static_cast<uint32_t>(c->a));
        if (c->env)
            c->what = Effect::SET_ENV;
        else
            c->status = "no such envelope";
    } else {
        c->status = "bad arguments";
    }
}

// "RenameItem ID NAME...", "DeleteItem ID", "AddObject NAME..." and
// "AddChannel ID NAME... TYPE": what a user does to items in the host's own
// windows.
void parseRenameOrDelete(const Scene &scene, const Words &words, ParsedCommand *c) {
    const bool rename = words[0] == "RenameItem";
    if (words.size() < 2 || (rename ? words.size() < 3 : words.size() != 2)) {
        c->status = "bad arguments";
    } else if (!itemWord(scene, words[1], c)) {
        c->status = "no such item";
    } else {
        c->newName = joinedWords(words, 2, words.size());
        c->what = rename ? Effect::RENAME_ITEM : Effect::DELETE_ITEM;
    }
}

void parseAddObject(const Words &words, ParsedCommand *c) {
    if (words.size() < 2) {
        c->status = "bad arguments";
    } else {
        c->newName = joinedWords(words, 1, words.size());
        c->what = Effect::ADD_OBJECT;
    }
}

void parseAddChannel(const Scene &scene, const Words &words, ParsedCommand *c) {
    if (words.size() < 4) {
        c->status = "bad arguments";
    } else if (!itemWord(scene, words[1], c)) {
        c->status = "no such item";
    } else if (!scene.itemChanGroup(c->item)) {
        c->status = "item has no channel group";
    } else if (!channelTypeFromWord(words.back(), &c->channelType)) {
        c->status = "unknown channel type";
    } else {
        c->newName = joinedWords(words, 2, words.size() - 1);
        c->what = Effect::ADD_CHANNEL;
    }
}

// The file is the rest of the line, blanks at either end left out, so a
// path may hold spaces.
void parseLoadItems(const Scene::ItemsLoader &loader, const std::string &text, const Words &words,
                    ParsedCommand *c) {
    const size_t from = text.find_first_not_of(" \t", text.find(words[0]) + words[0].size());
    const size_t to = text.find_last_not_of(" \t\r\n");
    const std::string file = from == std::string::npos ? "" : text.substr(from, to - from + 1);
    if (file.empty())
        c->status = "bad arguments";
    else if (!loader)
        c->status = "no scene loader";
    else if ((c->status = loader(file, &c->loadItems)).empty() && c->loadItems)
        c->what = Effect::LOAD_ITEMS;
    else if (c->status.empty())
        c->status = "no scene loader";
    if (c->what == Effect::LOAD_ITEMS) c->status = "ok";
}

ParsedCommand parseCommand(const Scene &scene, const Scene::ItemsLoader &loader,
                           const std::string &text) {
    std::istringstream in(text);
    Words words;
    for (std::string w; in >> w;) words.push_back(w);
    ParsedCommand c;
    const std::string verb = words.empty() ? "" : words[0];
    if (verb == "GoToFrame") {
        parseGoToFrame(words, &c);
    } else if (verb == "GE_SetEnvID") {
        parseSetEnv(scene, words, &c);
    } else if (verb == "Quit") {
        if (words.size() == 1)
            c.what = Effect::QUIT;
        else
            c.status = "bad arguments";
    } else if (verb == "RenameItem" || verb == "DeleteItem") {
        parseRenameOrDelete(scene, words, &c);
    } else if (verb == "AddObject") {
        parseAddObject(words, &c);
    } else if (verb == "AddChannel") {
        parseAddChannel(scene, words, &c);
    } else if (verb == "LoadItemsFrom") {
        parseLoadItems(loader, text, words, &c);
    } else {
        c.status = "unknown command";
    }
    return c;
}

}  // namespace

// ----------------------------------------------------------------- commands

int Scene::executeCommand(const char *line) {
    if (!line) {
        host_.misuse("command: null command line");
        commandLog_.push_back({"", 0, "bad arguments"});
        return 0;
    }
    const std::string text = line;
    ParsedCommand c = parseCommand(*this, itemsLoader_, text);
    int result = c.what == Effect::NONE ? 0 : 1;
    commandLog_.push_back({text, result, c.status});
    if (c.what == Effect::NONE) return 0;
    // Where this command's entry stays: the effect may log commands of its own.
    const size_t logged = commandLog_.size() - 1;

    host_.instances().deliverEvent(MASTER_EVENT_COMMAND, text.c_str());
    switch (c.what) {
        case Effect::GO_TO_FRAME:
            goToFrame(static_cast<int>(c.a));
            break;
        case Effect::RENAME_ITEM:
            if (isLive(c.item)) renameItem(c.item, c.newName.c_str());
            break;
        case Effect::DELETE_ITEM:
            if (isLive(c.item)) deleteItem(c.item);
            break;
        case Effect::ADD_OBJECT:
            addObjectAsUser(c.newName.c_str());
            break;
        case Effect::ADD_CHANNEL:
            // A channel of its own, last in the item's group, with an
            // envelope and no keys (0, every type's rest value). No event
            // 278: the item list is the same; the instances find the
            // channel as they find any new one (their next time change).
            if (HostChanGroup group = itemChanGroup(c.item))
                addChannel(group, c.newName.c_str(), c.channelType);
            break;
        case Effect::LOAD_ITEMS: {
            const std::string failed = c.loadItems();
            if (failed.empty()) break;
            commandLog_[logged].result = 0;
            commandLog_[logged].status = failed;
            return 0;
        }
        case Effect::SET_ENV:
            if (!isLive(c.env)) break;  // destroyed while the event was delivered
            if (c.b == 0) graphEditor_.clear();
            if (std::find(graphEditor_.begin(), graphEditor_.end(), c.env) == graphEditor_.end())
                graphEditor_.push_back(c.env);
            break;
        default:
            break;
    }
    return 1;
}

}  // namespace hostsim
