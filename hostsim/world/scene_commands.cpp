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

}  // namespace

// ----------------------------------------------------------------- commands

int Scene::executeCommand(const char *line) {
    if (!line) {
        host_.misuse("command: null command line");
        commandLog_.push_back({"", 0, "bad arguments"});
        return 0;
    }
    std::string text = line;
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);

    enum {
        NONE,
        GO_TO_FRAME,
        SET_ENV,
        QUIT,
        RENAME_ITEM,
        DELETE_ITEM,
        ADD_OBJECT,
        ADD_CHANNEL,
        LOAD_ITEMS
    } what = NONE;
    std::string status = "ok";
    long long a = 0, b = 0;
    HostEnvelope env = nullptr;
    HostItem item = nullptr;
    std::string newName;
    int channelType = 0;
    std::function<std::string()> loadItems;
    // Words from..to-1 joined by one space: a name typed on the line.
    auto joined = [&](size_t from, size_t to) {
        std::string name;
        for (size_t w = from; w < to; ++w) name += (w > from ? " " : "") + words[w];
        return name;
    };
    // "RenameItem ID NAME...", "DeleteItem ID", "AddObject NAME..." and
    // "AddChannel ID NAME... TYPE": what a user does to items in the host's
    // own windows, an item named by the id the scene file gives it.
    auto itemWord = [&](const std::string &word) {
        long long id = 0;
        if (!parseNumber(word, &id) || id <= 0 || id > UINT32_MAX) return false;
        item = itemById(static_cast<uint32_t>(id));
        return item != nullptr;
    };
    if (words.empty()) {
        status = "unknown command";
    } else if (words[0] == "GoToFrame") {
        if (words.size() == 2 && parseNumber(words[1], &a) && a >= INT32_MIN && a <= INT32_MAX)
            what = GO_TO_FRAME;
        else
            status = "bad arguments";
    } else if (words[0] == "GE_SetEnvID") {
        // The id is the envelope handle's low 32 bits, written signed or unsigned.
        if (words.size() == 3 && parseNumber(words[1], &a) && parseNumber(words[2], &b) &&
            a >= INT32_MIN && a <= UINT32_MAX && b >= INT32_MIN && b <= INT32_MAX) {
            env = envelopeFromLow32(static_cast<uint32_t>(a));
            if (env)
                what = SET_ENV;
            else
                status = "no such envelope";
        } else {
            status = "bad arguments";
        }
    } else if (words[0] == "Quit") {
        if (words.size() == 1)
            what = QUIT;
        else
            status = "bad arguments";
    } else if (words[0] == "RenameItem" || words[0] == "DeleteItem") {
        const bool rename = words[0] == "RenameItem";
        if (words.size() < 2 || (rename ? words.size() < 3 : words.size() != 2)) {
            status = "bad arguments";
        } else if (!itemWord(words[1])) {
            status = "no such item";
        } else {
            newName = joined(2, words.size());
            what = rename ? RENAME_ITEM : DELETE_ITEM;
        }
    } else if (words[0] == "AddObject") {
        if (words.size() < 2) {
            status = "bad arguments";
        } else {
            newName = joined(1, words.size());
            what = ADD_OBJECT;
        }
    } else if (words[0] == "AddChannel") {
        if (words.size() < 4) {
            status = "bad arguments";
        } else if (!itemWord(words[1])) {
            status = "no such item";
        } else if (!itemChanGroup(item)) {
            status = "item has no channel group";
        } else if (!channelTypeFromWord(words.back(), &channelType)) {
            status = "unknown channel type";
        } else {
            newName = joined(2, words.size() - 1);
            what = ADD_CHANNEL;
        }
    } else if (words[0] == "LoadItemsFrom") {
        // The file is the rest of the line, blanks at either end left out,
        // so a path may hold spaces.
        const size_t from = text.find_first_not_of(" \t", text.find(words[0]) + words[0].size());
        const size_t to = text.find_last_not_of(" \t\r\n");
        const std::string file = from == std::string::npos ? "" : text.substr(from, to - from + 1);
        if (file.empty())
            status = "bad arguments";
        else if (!itemsLoader_)
            status = "no scene loader";
        else if ((status = itemsLoader_(file, &loadItems)).empty() && loadItems)
            what = LOAD_ITEMS;
        else if (status.empty())
            status = "no scene loader";
        if (what == LOAD_ITEMS) status = "ok";
    } else {
        status = "unknown command";
    }
    int result = what == NONE ? 0 : 1;
    commandLog_.push_back({text, result, status});
    if (what == NONE) return 0;
    // Where this command's entry stays: the effect may log commands of its own.
    const size_t logged = commandLog_.size() - 1;

    host_.instances().deliverEvent(MASTER_EVENT_COMMAND, text.c_str());
    switch (what) {
        case GO_TO_FRAME:
            goToFrame(static_cast<int>(a));
            break;
        case RENAME_ITEM:
            if (isLive(item)) renameItem(item, newName.c_str());
            break;
        case DELETE_ITEM:
            if (isLive(item)) deleteItem(item);
            break;
        case ADD_OBJECT:
            addObjectAsUser(newName.c_str());
            break;
        case ADD_CHANNEL:
            // A channel of its own, last in the item's group, with an
            // envelope and no keys (0, every type's rest value). No event
            // 278: the item list is the same; the instances find the
            // channel as they find any new one (their next time change).
            if (HostChanGroup group = itemChanGroup(item))
                addChannel(group, newName.c_str(), channelType);
            break;
        case LOAD_ITEMS: {
            const std::string failed = loadItems();
            if (failed.empty()) break;
            commandLog_[logged].result = 0;
            commandLog_[logged].status = failed;
            return 0;
        }
        case SET_ENV:
            if (!isLive(env)) break;  // destroyed while the event was delivered
            if (b == 0) graphEditor_.clear();
            if (std::find(graphEditor_.begin(), graphEditor_.end(), env) == graphEditor_.end())
                graphEditor_.push_back(env);
            break;
        default:
            break;
    }
    return 1;
}

}  // namespace hostsim
