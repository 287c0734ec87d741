/*
 * Fills a table of C dialog functions and turns each call into a MessageRecord that is logged and
 * then answered. The functions carry no context argument, so they reach a Messages through the
 * current Host, not through the object whose table was called.
 */
#include "hostsim/core/messages.h"

#include "hostsim/core/host.h"

namespace hostsim {

namespace {

std::string text(const char *s) {
    return s ? s : "";
}

Messages *currentMessages() {
    Host *host = Host::current();
    return host ? &host->messages() : nullptr;
}

void showLines(const char *kind, const char *line1, const char *line2) {
    if (Messages *messages = currentMessages()) {
        MessageRecord m;
        m.kind = kind;
        m.line1 = text(line1);
        m.line2 = text(line2);
        // text() turns null into an empty string; these flags still tell the two apart.
        m.line1Null = !line1;
        m.line2Null = !line2;
        messages->show(m);
    }
}

}  // namespace

Messages::Messages() {
    funcs_.error = [](const char *a, const char *b) { showLines("error", a, b); };
    funcs_.warning = [](const char *a, const char *b) { showLines("warning", a, b); };
    funcs_.okCancel = [](const char *title, const char *a, const char *b) -> int {
        Messages *messages = currentMessages();
        if (!messages) return 1;
        MessageRecord m;
        m.kind = "okCancel";
        m.title = text(title);
        m.line1 = text(a);
        m.line2 = text(b);
        m.line1Null = !a;
        m.line2Null = !b;
        return messages->show(m);
    };
}

int Messages::show(MessageRecord message) {
    // Logged before the asker runs, so the log already holds the dialog while its answer is
    // awaited.
    record(message);
    if (asker_) return asker_(message);
    // An error or warning uses up no queued answer; it stays for the next okCancel.
    return message.kind == "okCancel" ? nextAnswer() : 1;
}

int Messages::nextAnswer() {
    if (answers_.empty()) return 1;
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace hostsim
