// "Info Messages 3": every dialog the module shows is recorded; okCancel
// answers from a script (OK unless told otherwise), or from the person at
// the window when an asker is installed.
#ifndef HOSTSIM_MESSAGES_H
#define HOSTSIM_MESSAGES_H

#include <deque>
#include <functional>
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

    // Shows every dialog to a person once it is recorded and waits for the
    // answer (what okCancel returns; ignored for error and warning). With
    // none installed the queued answers are used.
    using Asker = std::function<int(const MessageRecord &)>;
    void setAsker(Asker asker) { asker_ = std::move(asker); }

    void record(MessageRecord message) { log_.push_back(std::move(message)); }
    int nextAnswer();
    // Records the dialog and returns its answer: the asker's, else the
    // next queued one (OK when none is queued).
    int show(MessageRecord message);

private:
    MessageFuncs funcs_;
    std::vector<MessageRecord> log_;
    std::deque<int> answers_;
    Asker asker_;
};

}  // namespace hostsim

#endif
