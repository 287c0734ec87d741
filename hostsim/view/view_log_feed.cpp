/*
 * Gathers a running log by reading on in the host's own records. collect keeps a position in each
 * record list, notes what lies past it and moves the position up, so a repeated call does not tell
 * an entry twice; note stores the line and passes it to the sink. The positions fit one host only,
 * so restart has to come before the first collect on another.
 */
#include "hostsim/view/view_log_feed.h"

#include "hostsim/core/host.h"
#include "hostsim/core/messages.h"
#include "hostsim/view/view_log.h"
#include "hostsim/world/scene.h"

namespace hostsim {

void ViewLogFeed::note(const std::string &line) {
    lines_.push_back(line);
    if (sink_) sink_(line);
    // The 2001st line drops the oldest 1000 and leaves 1001, so an index into lines() may point at
    // another line after a note.
    if (lines_.size() > 2000) lines_.erase(lines_.begin(), lines_.begin() + 1000);
}

void ViewLogFeed::restart() {
    seenCommands_ = seenMisuse_ = seenMessages_ = seenEdits_ = seenGraphList_ = 0;
}

bool ViewLogFeed::collect(Host &host) {
    bool graph = false;
    Scene &scene = host.scene();
    const auto &commands = scene.commandLog();
    for (; seenCommands_ < commands.size(); ++seenCommands_) {
        note("command \"" + commands[seenCommands_].line + "\" (" + commands[seenCommands_].status +
             ")");
        // The module put an envelope on the graph editor's list: the pane
        // shows the list. (The list also shrinks when a channel goes; that
        // opens nothing.)
        if (commands[seenCommands_].result == 1 &&
            commands[seenCommands_].line.rfind("GE_SetEnvID ", 0) == 0)
            graph = true;
    }
    const auto &edits = scene.editCalls();
    for (; seenEdits_ < edits.size(); ++seenEdits_) {
        note("graph editor opened on " + envelopePathText(scene, edits[seenEdits_].envelope));
        graph = true;
    }
    const auto &list = scene.graphEditorList();
    if (list.size() != seenGraphList_) {
        std::string text = "graph editor's list:";
        for (HostEnvelope env : list) text += " " + envelopePathText(scene, env);
        if (list.empty()) text += " (empty)";
        note(text);
        seenGraphList_ = list.size();
    }
    const auto &misuse = host.misuseLog();
    for (; seenMisuse_ < misuse.size(); ++seenMisuse_) note("misuse: " + misuse[seenMisuse_]);
    const auto &messages = host.messages().log();
    for (; seenMessages_ < messages.size(); ++seenMessages_) {
        const MessageRecord &m = messages[seenMessages_];
        note("message " + m.kind + ": " + m.line1 + (m.line2.empty() ? "" : " / " + m.line2));
    }
    return graph;
}

}  // namespace hostsim
