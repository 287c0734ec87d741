/*
 * Builds a violation's text, keeps it as the last failure, records it on the host if there is one,
 * and answers whether the policy fails the call.
 */
#include "hostsim/session/checking.h"

#include "hostsim/core/host.h"

namespace hostsim {

Host *Watch::host() const {
    return host_ ? host_ : Host::current();
}

bool Watch::violation(const char *server, const char *call, const std::string &why) {
    lastFailure_ = std::string(server) + " " + call + ": " + why;
    if (Host *h = host()) h->misuse(lastFailure_);
    return failCall_;
}

}  // namespace hostsim
