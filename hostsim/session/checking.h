// How closely a module session watches the module, as a validating host
// does, kept apart from what is done when the watch finds something (as
// checked plug-in proxies keep a checking level apart from a misbehaviour
// handler):
// - the level (Checking) says what is checked: Plain checks nothing and
//   passes every call through; Strict checks each call against the
//   protocol (gizmo_proxy.h and handler_proxy.h say what each of them
//   holds against which call);
// - the policy (OnViolation) says what a violation the level found leads
//   to: it is always recorded on the host as "SERVER CALL: what was wrong"
//   (the host's misuse log, which the session and the validator read), and
//   under FailCall the call also fails.
#ifndef HOSTSIM_SESSION_CHECKING_H
#define HOSTSIM_SESSION_CHECKING_H

#include <string>

namespace hostsim {

class Host;

enum class Checking {
    Plain,   // calls pass through; a failure is what the call answered
    Strict,  // also misuse, empty members and bad reads are violations
};

enum class OnViolation {
    FailCall,  // recorded, and the call fails (answers as refused)
    Record,    // recorded only: the call answers what the module answered
};

// One proxy's watch: its level, its policy and the host its findings go to.
class Watch {
public:
    // Findings go to `host`, or the current host when it is null.
    explicit Watch(Checking checking = Checking::Plain,
                   OnViolation onViolation = OnViolation::FailCall, Host *host = nullptr)
        : strict_(checking == Checking::Strict),
          failCall_(onViolation == OnViolation::FailCall),
          host_(host) {}

    bool strict() const { return strict_; }
    Checking checking() const { return strict_ ? Checking::Strict : Checking::Plain; }
    OnViolation onViolation() const {
        return failCall_ ? OnViolation::FailCall : OnViolation::Record;
    }
    Host *host() const;

    // Records "SERVER CALL: why" on the host; true when the call is to fail.
    bool violation(const char *server, const char *call, const std::string &why);
    // The text of the last violation ("" for none since the watch began).
    const std::string &lastFailure() const { return lastFailure_; }

private:
    bool strict_;
    bool failCall_;
    Host *host_;
    std::string lastFailure_;
};

}  // namespace hostsim

#endif
