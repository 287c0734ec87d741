// The verbs' command lines, all read one way. A verb declares what it
// takes (value options, flags, the scene file's encoding, its positional
// arguments), then one pass reads the arguments in order. Every verb thus
// refuses an unknown option, an option without its value, a value it
// cannot use and an argument too many in the same words:
//
//   unknown option "--fast"
//   --only needs a value
//   --time wants seconds, not "soon"
//   unexpected argument "b"
//   no scene file given
//   no actions file given (--actions FILE)
//   --text and --binary go with --save
//
// An argument is an option when it starts with '-' and has more after it;
// "-" alone and "" are positional. The argument after an option that takes
// a value is its value, whatever it looks like ("--time -1").
#ifndef HOSTSIM_CLI_ARGS_H
#define HOSTSIM_CLI_ARGS_H

#include <functional>
#include <string>
#include <vector>

#include "hostsim/cli/cli.h"
#include "hostsim/core/host_choices.h"
#include "hostsim/files/scene_file.h"

namespace hostsim {

class CliArgs {
public:
    // `verb` names the verb in fail()'s lines: "hostsim VERB: ...".
    explicit CliArgs(const char *verb);

    // Takes an option's value; false when the value cannot be used.
    using Take = std::function<bool(const std::string &value)>;

    // ---- what the verb takes, declared before read()
    // NAME VALUE; given again, the last value wins.
    void value(const char *name, std::string *out);
    // NAME VALUE, handed to `take` when met; a value it refuses is
    // refused as "NAME wants WANTS, not "VALUE"".
    void value(const char *name, const char *wants, Take take);
    // NAME VALUE, repeatable: every value, in order.
    void values(const char *name, std::vector<std::string> *out);
    // NAME alone: *out becomes true.
    void flag(const char *name, bool *out);
    // NAME alone, and the reading ends there: what follows is not read and
    // nothing is checked at the end (--help).
    void finalFlag(const char *name, bool *out);
    // --text and --binary: the encoding of the file written (the last one
    // given wins; *given tells whether either was). With `file`, the value
    // of the option `fileOption` that names that file, which must then be
    // given too.
    void encoding(SceneEncoding *out, bool *given, const std::string *file = nullptr,
                  const char *fileOption = "--save");
    // --host-order items-first|banks-first|merge and --reader
    // count|zero|bytes: the host's choices for the verb's loads
    // (core/host_choices.h); the defaults when not given.
    void hostChoices(HostChoices *out);
    // The next argument that is not an option, in the order declared.
    // When it is `required` and missing (or empty), the arguments are
    // refused with missing(what, hint).
    void positional(std::string *out, const char *what, bool required = true,
                    const char *hint = nullptr);

    // Reads `args` in order; false with `error` (one line, without the
    // verb) when they are refused. Required positionals and the encoding's
    // file are checked at the end, in that order.
    bool read(const Args &args, std::string *error);

    // "no WHAT given", or "no WHAT given (HINT)": a required argument is
    // missing.
    static std::string missing(const char *what, const char *hint = nullptr);

    // Prints "hostsim VERB: MESSAGE" on stderr and returns `status`.
    int fail(const std::string &message, int status = 1) const;

private:
    enum class Kind { Value, Values, Flag, Final, Text, Binary };
    struct Option {
        std::string name;
        Kind kind = Kind::Flag;
        std::string *text = nullptr;
        std::vector<std::string> *texts = nullptr;
        bool *on = nullptr;
        std::string wants;
        Take take;
    };
    struct Positional {
        std::string *out;
        const char *what;
        bool required;
        const char *hint;
    };
    Option &add(const char *name, Kind kind);
    const Option *find(const std::string &name) const;

    std::string verb_;
    std::vector<Option> options_;
    std::vector<Positional> positionals_;
    SceneEncoding *encoding_ = nullptr;
    bool *encodingGiven_ = nullptr;
    const std::string *encodingFile_ = nullptr;
    std::string encodingFileOption_;
};

// Values the verbs share, read as they all read them; false for anything
// else. "WxH" with each side 1 to 8192, "X,Y" in whole pixels, and
// seconds as a finite number.
bool parseSize(const std::string &text, int *w, int *h);
bool parsePoint(const std::string &text, int *x, int *y);
bool parseTime(const std::string &text, double *t);

// The --help lines of --host-order, --reader and (with `merge`) --merge, as
// every verb that loads a scene file lists them.
extern const char *const HOST_CHOICES_HELP;
extern const char *const MERGE_HELP;

}  // namespace hostsim

#endif
