/*
 * Turns a verb's argument list into values in the verb's own variables. The declaring methods
 * append option and positional records holding pointers to those variables; read() then walks the
 * arguments once, looks up each option and stores through the pointers. The variables must
 * therefore outlive read(), and declarations must come before it. Values are stored as they are
 * met, so a refused command line can leave earlier ones already written.
 */
#include "hostsim/cli/cli_args.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

namespace hostsim {

namespace {

bool isOption(const std::string &arg) {
    return arg.size() > 1 && arg[0] == '-';
}

bool parseInt(const std::string &text, int *out) {
    // strtol would turn empty text into 0 with the end pointer on the terminator, so "640x" would
    // otherwise pass with a height of 0.
    if (text.empty()) return false;
    char *end = nullptr;
    long v = strtol(text.c_str(), &end, 10);
    // Trailing characters refuse the text, as in "12a". On overflow strtol returns the limits of
    // long, which lie outside this range too. Staying within half of int's range lets two results
    // be added or subtracted without overflow.
    if (*end || v < INT_MIN / 2 || v > INT_MAX / 2) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

CliArgs::CliArgs(const char *verb) : verb_(verb) {}

// The reference points into a vector, so it is good only until the next add().
CliArgs::Option &CliArgs::add(const char *name, Kind kind) {
    options_.emplace_back();
    options_.back().name = name;
    options_.back().kind = kind;
    return options_.back();
}

void CliArgs::value(const char *name, std::string *out) {
    add(name, Kind::Value).text = out;
}

void CliArgs::value(const char *name, const char *wants, Take take) {
    // Neither text nor texts is set here; that is how read() knows to call take.
    Option &o = add(name, Kind::Value);
    o.wants = wants;
    o.take = std::move(take);
}

// The lambdas capture the pointer, not the struct, so *out must still exist when read() runs.
void CliArgs::hostChoices(HostChoices *out) {
    value("--host-order", hostOrderWords(),
          [out](const std::string &v) { return parseHostOrder(v, &out->order); });
    value("--reader", readAnswerWords(),
          [out](const std::string &v) { return parseReadAnswer(v, &out->reader); });
}

const char *const HOST_CHOICES_HELP =
    "  --host-order ORDER  how the scene file's items and banks come in:\n"
    "                      items-first (the default: items, then banks, then\n"
    "                      event 278), banks-first (banks loaded before the\n"
    "                      items are placed, then event 278 and a time change)\n"
    "                      or merge (as LoadItemsFrom, into the empty scene)\n"
    "  --reader KIND       what the load state's numeric reads answer: count\n"
    "                      (the default: the values read), zero, or bytes\n";

const char *const MERGE_HELP =
    "  --merge FILE        after the scene file, merge FILE's items and banks\n"
    "                      into it as the command LoadItemsFrom FILE does (new\n"
    "                      item ids, changeID to its banks, event 278); again\n"
    "                      for more files, in order\n";

void CliArgs::values(const char *name, std::vector<std::string> *out) {
    add(name, Kind::Values).texts = out;
}

void CliArgs::flag(const char *name, bool *out) {
    add(name, Kind::Flag).on = out;
}

void CliArgs::finalFlag(const char *name, bool *out) {
    add(name, Kind::Final).on = out;
}

void CliArgs::encoding(SceneEncoding *out, bool *given, const std::string *file,
                       const char *fileOption) {
    encoding_ = out;
    encodingGiven_ = given;
    encodingFile_ = file;
    encodingFileOption_ = fileOption;
    add("--text", Kind::Text);
    add("--binary", Kind::Binary);
}

void CliArgs::positional(std::string *out, const char *what, bool required, const char *hint) {
    positionals_.push_back(Positional{out, what, required, hint});
}

// The first declaration of a name wins; a later one with the same name is never reached.
const CliArgs::Option *CliArgs::find(const std::string &name) const {
    for (const Option &o : options_)
        if (o.name == name) return &o;
    return nullptr;
}

bool CliArgs::read(const Args &args, std::string *error) {
    size_t filled = 0;  // positionals taken so far
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (!isOption(a)) {
            if (filled == positionals_.size()) {
                *error = "unexpected argument \"" + a + "\"";
                return false;
            }
            *positionals_[filled++].out = a;
            continue;
        }
        const Option *o = find(a);
        if (!o) {
            *error = "unknown option \"" + a + "\"";
            return false;
        }
        switch (o->kind) {
            case Kind::Flag:
                *o->on = true;
                break;
            case Kind::Final:
                *o->on = true;
                // Leaves before the end checks, so a missing positional does not matter here, but
                // a bad argument ahead of this option has already been refused.
                return true;
            case Kind::Text:
            case Kind::Binary:
                *encoding_ = o->kind == Kind::Text ? SceneEncoding::Text : SceneEncoding::Binary;
                if (encodingGiven_) *encodingGiven_ = true;
                break;
            case Kind::Value:
            case Kind::Values: {
                if (i + 1 >= args.size()) {
                    *error = a + " needs a value";
                    return false;
                }
                // Advancing i consumes the value, so the loop does not look at it again as an
                // option or positional.
                const std::string &v = args[++i];
                if (o->texts) {
                    o->texts->push_back(v);
                } else if (o->text) {
                    *o->text = v;
                } else if (!o->take(v)) {
                    *error = a + " wants " + o->wants + ", not \"" + v + "\"";
                    return false;
                }
                break;
            }
        }
    }
    for (const Positional &p : positionals_) {
        // The target string itself is tested, so a default the verb put there beforehand satisfies
        // a required positional.
        if (p.required && p.out->empty()) {
            *error = missing(p.what, p.hint);
            return false;
        }
    }
    // With "--text" but no "--save", *encodingGiven_ is true and the file name empty, so the line
    // is refused. A verb that passed no file, as convert does, skips this check.
    if (encodingFile_ && encodingGiven_ && *encodingGiven_ && encodingFile_->empty()) {
        *error = "--text and --binary go with " + encodingFileOption_;
        return false;
    }
    return true;
}

std::string CliArgs::missing(const char *what, const char *hint) {
    std::string text = std::string("no ") + what + " given";
    if (hint) text += std::string(" (") + hint + ")";
    return text;
}

int CliArgs::fail(const std::string &message, int status) const {
    fprintf(stderr, "hostsim %s: %s\n", verb_.c_str(), message.c_str());
    return status;
}

// "640x480" splits at index 3 into "640" and "480". Only the first 'x' splits, so "640x480x2"
// leaves "480x2", which parseInt refuses. The outputs are written only once both sides pass.
bool parseSize(const std::string &text, int *w, int *h) {
    size_t x = text.find('x');
    int a, b;
    if (x == std::string::npos || !parseInt(text.substr(0, x), &a) ||
        !parseInt(text.substr(x + 1), &b))
        return false;
    if (a < 1 || b < 1 || a > 8192 || b > 8192) return false;
    *w = a;
    *h = b;
    return true;
}

// Negative coordinates are allowed: "-5,20" gives -5 and 20.
bool parsePoint(const std::string &text, int *x, int *y) {
    size_t comma = text.find(',');
    int a, b;
    if (comma == std::string::npos || !parseInt(text.substr(0, comma), &a) ||
        !parseInt(text.substr(comma + 1), &b))
        return false;
    *x = a;
    *y = b;
    return true;
}

bool parseTime(const std::string &text, double *t) {
    if (text.empty()) return false;
    char *end = nullptr;
    double v = strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan" and returns infinity for "1e999"; isfinite turns all of
    // these away.
    if (*end || !isfinite(v)) return false;
    *t = v;
    return true;
}

}  // namespace hostsim
