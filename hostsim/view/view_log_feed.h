// The window's log: the lines the window notes itself and what the host
// and the module did (commands, misuse, messages, the graph editor's
// list), taken in line by line since the last look. The last lines only
// are kept: a window open for long does not grow it.
#ifndef HOSTSIM_VIEW_VIEW_LOG_FEED_H
#define HOSTSIM_VIEW_VIEW_LOG_FEED_H

#include <stddef.h>

#include <functional>
#include <string>
#include <vector>

namespace hostsim {

class Host;

class ViewLogFeed {
public:
    void note(const std::string &line);
    // Takes in what `host` and its module did since the last call. True
    // when the module opened an envelope for editing or put one on the
    // graph editor's list: the window shows the graph editor.
    bool collect(Host &host);
    // A new host: its records are read from their start.
    void restart();

    const std::vector<std::string> &lines() const { return lines_; }
    // Also hands every line to `sink` as it is noted.
    void setSink(std::function<void(const std::string &)> sink) { sink_ = std::move(sink); }

private:
    std::vector<std::string> lines_;
    std::function<void(const std::string &)> sink_;
    // How far the host's records have been read.
    size_t seenCommands_ = 0, seenMisuse_ = 0, seenMessages_ = 0, seenEdits_ = 0;
    size_t seenGraphList_ = 0;
};

}  // namespace hostsim

#endif
