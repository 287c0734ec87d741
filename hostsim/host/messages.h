// "Info Messages 3": every dialog the module shows is recorded; okCancel
// answers from a script (OK unless told otherwise).
#ifndef HOSTSIM_MESSAGES_H
#define HOSTSIM_MESSAGES_H

#include <deque>
#include <string>
#include <vector>

#include "host/messages.h"

namespace hostsim {

struct MessageRecord {
    std::string kind;   // "error", "warning" or "okCancel"
    std::string title;  // okCancel only
    std::string line1;
    std::string line2;
    bool line1Null = false;
    bool line2Null = false;
};

class Messages {
public:
    Messages();
    const MessageFuncs *funcs() const { return &funcs_; }
    const std::vector<MessageRecord> &log() const { return log_; }
    void clear() { log_.clear(); }
    // Answers for the next okCancel calls, first queued first used; with
    // none queued, okCancel answers OK (1).
    void queueAnswer(int answer) { answers_.push_back(answer); }

    void record(MessageRecord message) { log_.push_back(std::move(message)); }
    int nextAnswer();

private:
    MessageFuncs funcs_;
    std::vector<MessageRecord> log_;
    std::deque<int> answers_;
};

}  // namespace hostsim

#endif
