// The text encoding of scene files, read: one entry per line, each checked
// as it comes (scene_file_check.h), a line number with every refusal
// (scene_file_text_write.cpp writes it).
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>

#include "hostsim/files/scene_file.h"
#include "hostsim/files/scene_file_check.h"
#include "hostsim/world/type_words.h"

namespace hostsim {

namespace {

// Turns the bytes of a text scene file into a SceneDocument, or into one message for the first
// fault found. Each line is cut into tokens, which remember whether they were quoted, and is then
// handled as the header, a line of an open instance block or a scene entry, depending on what the
// lines before it were. Entry parsers settle only the shape of a line and hand the result to the
// shared checker, which fills the document. Parsers return an empty string for success or the text
// of what was expected, and the line number is added in one place. Parents of items are checked
// only after the last line, so the line of each accepted item is kept until then.
struct Token {
    std::string text;
    // Keeps a name apart from a keyword of the same spelling: the bare word none means no name,
    // while "none" in quotes is a name with that text.
    bool quoted = false;
};

// Splits one line into words and quoted strings. Returns "" or what was
// expected.
std::string tokenize(const std::string &line, std::vector<Token> *tokens) {
    // Works on a single line already cut at its newline, so a quoted string cannot run over to the
    // next line; a newline within a name has to be written as \n.
    size_t i = 0, n = line.size();
    while (i < n) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        Token t;
        if (line[i] != '"') {
            while (i < n && line[i] != ' ' && line[i] != '\t') {
                // A quote may open a token but not appear inside a bare word, so ab"cd" is refused
                // rather than read as one word or two.
                if (line[i] == '"') return "a space before a quoted string";
                t.text += line[i++];
            }
            tokens->push_back(std::move(t));
            continue;
        }
        // Set before the contents are read, so that "" still gives a token, quoted and with empty
        // text. A bare token has at least one character.
        t.quoted = true;
        ++i;
        for (;;) {
            if (i >= n) return "a closing quote";
            char c = line[i++];
            if (c == '"') break;
            // NUL is refused both as a raw byte here and as \x00 below, so the text of a quoted
            // token can be passed on as a C string without being cut short.
            if (c == '\0') return "a string without NUL bytes";
            if (c != '\\') {
                t.text += c;
                continue;
            }
            if (i >= n) return "an escape after the backslash";
            char e = line[i++];
            switch (e) {
                case '"':
                    t.text += '"';
                    break;
                case '\\':
                    t.text += '\\';
                    break;
                case 'n':
                    t.text += '\n';
                    break;
                case 'r':
                    t.text += '\r';
                    break;
                case 't':
                    t.text += '\t';
                    break;
                case 'x': {
                    int value = 0;
                    // Exactly two digits are taken: \x41 gives 4 * 16 + 1 = 65, the letter A, and
                    // a third digit would be ordinary text. Past the end of the line h becomes
                    // NUL, which is no digit, so a cut-off escape is refused without reading
                    // beyond the string.
                    for (int k = 0; k < 2; ++k) {
                        char h = i < n ? line[i] : '\0';
                        int d = h >= '0' && h <= '9'   ? h - '0'
                                : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                       : -1;
                        if (d < 0) return "two hexadecimal digits after \\x";
                        value = value * 16 + d;
                        ++i;
                    }
                    if (value == 0) return "a string without NUL bytes";
                    // Values from 0x80 up become the single byte they name; the writer puts every
                    // byte from 0x7F up in this form.
                    t.text += static_cast<char>(value);
                    break;
                }
                default:
                    return "one of the escapes \\\" \\\\ \\n \\r \\t \\xHH";
            }
        }
        // The mirror of the rule for bare words: "a""b" and "a"b are refused, so tokens are
        // separated by blanks without exception.
        if (i < n && line[i] != ' ' && line[i] != '\t') return "a space after a quoted string";
        tokens->push_back(std::move(t));
    }
    return "";
}

// Takes the token only if all of it is a decimal integer within lo..hi, both ends included. On
// failure *out is left as it was, so callers look at it only after true.
bool wholeInteger(const Token &t, long long lo, long long hi, long long *out) {
    if (t.quoted || t.text.empty()) return false;
    const char *s = t.text.c_str();
    // Decimal digits with an optional minus, nothing else (strtoll would
    // also take spaces, a plus sign and leading zeros' octal cousins).
    size_t start = s[0] == '-' ? 1 : 0;
    // A lone minus has no digits and is refused here.
    if (start == t.text.size()) return false;
    // Runs over the full length of the text rather than up to a terminator, so a NUL byte within a
    // bare word is refused like any other non-digit.
    for (size_t k = start; k < t.text.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    // strtoll reports overflow only through errno and returns the nearest limit, which could
    // otherwise pass as a real value when hi is that limit. errno has to be cleared first, since a
    // successful call does not reset it.
    errno = 0;
    char *end = nullptr;
    long long v = strtoll(s, &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// The whole token must be consumed: 1.5 is taken and 1.5x is refused. As with the integers, *out
// is written only on success.
bool wholeDouble(const Token &t, double *out) {
    if (t.quoted || t.text.empty()) return false;
    char *end = nullptr;
    double v = strtod(t.text.c_str(), &end);
    if (*end || end == t.text.c_str()) return false;
    *out = v;
    return true;
}

// Reads a float in one of two forms, a number or its raw bits. The second form is how the writer
// stores a NaN, whose payload a decimal could not carry.
bool wholeFloat(const Token &t, float *out) {
    if (t.quoted || t.text.empty()) return false;
    const std::string &s = t.text;
    // Ten characters starting with 0x are taken as the bit pattern and never reach strtof, which
    // would read the same text as a hexadecimal number. So 0x41200000 gives 10.0, not 1092616192.
    if (s.size() == 10 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        uint32_t bits = 0;
        for (size_t k = 2; k < 10; ++k) {
            char h = s[k];
            int d = h >= '0' && h <= '9'   ? h - '0'
                    : h >= 'a' && h <= 'f' ? h - 'a' + 10
                    : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                           : -1;
            if (d < 0) return false;
            bits = bits * 16 + static_cast<uint32_t>(d);
        }
        // Copies the bits rather than converting the integer's value, so a NaN keeps its sign and
        // payload.
        memcpy(out, &bits, sizeof bits);
        return true;
    }
    char *end = nullptr;
    // strtof rounds once, straight to float. The writer tests its shortest decimals with the same
    // function, so going through strtod and narrowing could give a neighbouring value.
    float v = strtof(s.c_str(), &end);
    if (*end || end == s.c_str()) return false;
    *out = v;
    return true;
}

// A quoted token is a name, even when empty; a bare none is the absence of one, and any other bare
// word is refused. present carries the difference, so it must not be inferred from empty text.
bool nameToken(const Token &t, SceneName *out) {
    if (t.quoted) {
        out->present = true;
        out->text = t.text;
        return true;
    }
    if (t.text == "none") {
        out->present = false;
        out->text.clear();
        return true;
    }
    return false;
}

class TextReader {
public:
    // Keeps a reference to the bytes and passes the document pointer to the checker, so both must
    // outlive the reader.
    TextReader(const std::string &bytes, SceneDocument *doc) : bytes_(bytes), checker_(doc) {}

    // Stops at the first refusal, with *error set and the document possibly half filled. Meant for
    // one call per reader, since the position and the flags are not reset.
    bool run(std::string *error) {
        std::string line;
        while (nextLine(&line)) {
            std::vector<Token> tokens;
            std::string e = tokenize(line, &tokens);
            if (!e.empty()) return fail(error, e);
            // Blank lines and comments are passed over before any state is looked at, so they may
            // stand before the header, inside an instance block and after "end". A quoted token
            // starting with # is not a comment.
            if (tokens.empty() || (!tokens[0].quoted && tokens[0].text[0] == '#')) continue;
            const Token &first = tokens[0];
            // A quoted first token yields an empty word, which matches no keyword, so "end" in
            // quotes does not end the file.
            const std::string word = first.quoted ? std::string() : first.text;

            // The order of these tests is the reader's state machine: finished, then waiting for
            // the header, then inside a block, then ordinary entries.
            if (sawEnd_) return fail(error, "nothing after \"end\"");
            if (!sawHeader_)
                e = header(tokens, word);
            else if (inInstance_)
                e = instanceLine(tokens, word);
            else
                e = entry(tokens, word);
            if (!e.empty()) return fail(error, e);
        }
        return atTheEnd(error);
    }

private:
    static std::string headerExpected() {
        return std::string("the header \"") + SCENE_TEXT_HEADER + " " +
               std::to_string(SCENE_FILE_VERSION) + "\"";
    }

    // The first line that is not blank or a comment: the header, whose
    // version says whether a record's lines group its values.
    std::string header(const std::vector<Token> &tokens, const std::string &word) {
        long long version = 0;
        if (word != SCENE_TEXT_HEADER || tokens.size() != 2) return headerExpected();
        if (!wholeInteger(tokens[1], 0, INT32_MAX, &version) ||
            (version != SCENE_FILE_VERSION && version != SCENE_FILE_VERSION_UNGROUPED))
            return "format version " + std::to_string(SCENE_FILE_VERSION) + " or " +
                   std::to_string(SCENE_FILE_VERSION_UNGROUPED);
        // Set once from the header and used for each instance line, which is why the header has to
        // come before all entries.
        grouped_ = version == SCENE_FILE_VERSION;
        sawHeader_ = true;
        return "";
    }

    // A line inside an instance block: its values, or the "}" that ends it.
    std::string instanceLine(const std::vector<Token> &tokens, const std::string &word) {
        if (word == "}" && tokens.size() == 1) {
            // The record is checked as a whole when its block closes, so a refusal names the line
            // of the closing brace. The moved-from record is replaced below before another block
            // can fill it.
            const std::string e = checker_.addInstance(std::move(instance_));
            if (!e.empty()) return e;
            instance_ = InstanceRecord();
            inInstance_ = false;
            return "";
        }
        // Version 2: a line is one write call's group of values;
        // version 1: one value a line, the grouping not known.
        std::vector<RecordValue> group;
        // Values are collected in a local group first and join the record only when the entire
        // line has parsed.
        const std::string e = parseValues(tokens, grouped_, &group);
        if (!e.empty()) return e;
        if (grouped_)
            instance_.addGroup(std::move(group));
        else
            instance_.values.push_back(std::move(group[0]));
        // The group[0] taken for an ungrouped file exists because parseValues insists on exactly
        // two tokens there: the kind and one value.
        return "";
    }

    // One entry of the scene after the header, outside instance blocks.
    std::string entry(const std::vector<Token> &tokens, const std::string &word) {
        std::string e;
        if (word == "fps" || word == "time") {
            // A reference to the flag of whichever word this is, so that one branch serves both
            // and the flag is set only after the checker has taken the value.
            bool &seen = word == "fps" ? sawFps_ : sawTime_;
            double v = 0;
            if (seen) return "one \"" + word + "\" line only";
            if (tokens.size() != 2 || !wholeDouble(tokens[1], &v))
                return "a number after \"" + word + "\"";
            e = word == "fps" ? checker_.setFramesPerSecond(v) : checker_.setTime(v);
            if (!e.empty()) return e;
            seen = true;
        } else if (word == "range") {
            double start = 0, end = 0;
            if (sawRange_) return "one \"range\" line only";
            if (tokens.size() != 3 || !wholeDouble(tokens[1], &start) ||
                !wholeDouble(tokens[2], &end))
                return "\"range FIRST LAST\"";
            e = checker_.setRange(start, end);
            if (!e.empty()) return e;
            sawRange_ = true;
        } else if (word == "object" || word == "light" || word == "camera" || word == "bone") {
            SceneItem item;
            e = parseItem(tokens, &item);
            // The checker sees an item only if its line parsed; either refusal comes back through
            // the same string.
            if (e.empty()) e = checker_.addItem(item);
            if (!e.empty()) return e;
            // Recorded only for items the checker took, which keeps this list in step with the
            // item indexes that finish() reports.
            itemLines_.push_back(lineNumber_);
        } else if (word == "group") {
            SceneGroup group;
            e = parseGroup(tokens, &group);
            if (e.empty()) e = checker_.addGroup(group);
        } else if (word == "channel") {
            SceneChannel channel;
            e = parseChannel(tokens, &channel);
            if (e.empty()) e = checker_.addChannel(channel);
        } else if (word == "key") {
            KeyValue key{0, 0};
            if (tokens.size() != 3 || !wholeDouble(tokens[1], &key.time) ||
                !wholeDouble(tokens[2], &key.value))
                return "\"key TIME VALUE\"";
            // A key line names no channel: the checker adds it to the channel taken last, so the
            // order of channel and key lines carries meaning.
            e = checker_.addKey(key);
        } else if (word == "instance") {
            // The brace must be a bare token on the same line, set apart by a blank, as in:
            // instance "Name" {
            if (tokens.size() != 3 || !tokens[1].quoted || tokens[2].quoted ||
                tokens[2].text != "{")
                return "\"instance \\\"SERVER\\\" {\"";
            instance_.server = tokens[1].text;
            inInstance_ = true;
        } else if (word == "end" && tokens.size() == 1) {
            sawEnd_ = true;
        } else {
            return "an entry: fps, time, range, object, light, camera, bone, group, "
                   "channel, key, instance or end";
        }
        return e;
    }

    // Past the last line: the file must have been whole, and the scene it
    // states must hold together (a fault of an item is told at its line).
    bool atTheEnd(std::string *error) {
        ++lineNumber_;
        if (!sawHeader_) return fail(error, headerExpected());
        if (inInstance_) return fail(error, "\"}\" to close the instance block");
        if (!sawEnd_) return fail(error, "\"end\" as the last line");
        size_t badItem = 0;
        // Left until now because an item's parent may be one that is listed further down.
        std::string e = checker_.finish(&badItem);
        if (!e.empty()) {
            // Goes back from the end of the file to the line that stated the refused item.
            lineNumber_ = itemLines_[badItem];
            return fail(error, e);
        }
        return true;
    }

    bool nextLine(std::string *line) {
        // pos_ may stand one past the size after a last line without a newline, hence >=. A
        // newline at the very end does not produce an extra empty line.
        if (pos_ >= bytes_.size()) return false;
        size_t end = bytes_.find('\n', pos_);
        if (end == std::string::npos) end = bytes_.size();
        line->assign(bytes_, pos_, end - pos_);
        // Drops the carriage return of a CRLF ending, so files with either line ending give the
        // same tokens. Only one is removed.
        if (!line->empty() && line->back() == '\r') line->pop_back();
        pos_ = end + 1;
        ++lineNumber_;
        return true;
    }

    // Returns false so that callers can report and leave in one statement. It uses lineNumber_ as
    // it stands, so a fault belonging to another line needs that set first.
    bool fail(std::string *error, const std::string &expected) {
        *error = "line " + std::to_string(lineNumber_) + ": expected " + expected;
        return false;
    }

    // The range check comes before the cast, so a negative or too large number is refused instead
    // of wrapping to some other id.
    static bool id(const Token &t, uint32_t *out) {
        long long v = 0;
        if (!wholeInteger(t, 0, UINT32_MAX, &v)) return false;
        *out = static_cast<uint32_t>(v);
        return true;
    }

    // TYPE ID NAME [object ID] [parent ID] group ID [named NAME]
    std::string parseItem(const std::vector<Token> &t, SceneItem *item) {
        const std::string &w = t[0].text;
        // The last case needs no test of its own, because entry() sends only these four words
        // here.
        item->type = w == "object"   ? ITEM_OBJECT
                     : w == "light"  ? ITEM_LIGHT
                     : w == "camera" ? ITEM_CAMERA
                                     : ITEM_BONE;
        if (t.size() < 3 || !id(t[1], &item->id) || !nameToken(t[2], &item->name))
            return "\"" + w + " ID NAME\" (a name is quoted, or none)";
        bool sawGroup = false;
        // After the three fixed tokens the rest are pairs of key and value, in any order. For bone
        // 3 "Hip" object 1 group 4 there are seven tokens, and k takes the values 3 and 5.
        for (size_t k = 3; k < t.size(); k += 2) {
            const std::string key = t[k].quoted ? std::string() : t[k].text;
            if (k + 1 >= t.size()) return "a value after \"" + t[k].text + "\"";
            if (key == "object") {
                if (!id(t[k + 1], &item->object)) return "an item id after \"object\"";
            } else if (key == "parent") {
                if (!id(t[k + 1], &item->parent)) return "an item id after \"parent\"";
            } else if (key == "group") {
                if (!id(t[k + 1], &item->group)) return "a group id after \"group\"";
                sawGroup = true;
            } else if (key == "named") {
                if (!nameToken(t[k + 1], &item->groupName))
                    return "the group's name after \"named\" (quoted, or none)";
                // Kept apart from the name itself, because named none is a statement too: the
                // group has no name although its item may have one.
                item->groupRenamed = true;
            } else {
                return "object, parent, group or named";
            }
        }
        // Later groups and channels refer to the item's group by this id, so it cannot be left
        // out.
        if (!sawGroup) return "\"group ID\": the group the item makes";
        return "";
    }

    // group ID NAME in PARENT
    std::string parseGroup(const std::vector<Token> &t, SceneGroup *group) {
        if (t.size() != 5 || !id(t[1], &group->id) || !nameToken(t[2], &group->name) ||
            t[3].quoted || t[3].text != "in" || !id(t[4], &group->parent))
            return "\"group ID NAME in PARENT\"";
        return "";
    }

    // channel NAME in GROUP TYPE [noenvelope]
    std::string parseChannel(const std::vector<Token> &t, SceneChannel *channel) {
        if (t.size() < 5 || t.size() > 6 || !nameToken(t[1], &channel->name) || t[2].quoted ||
            t[2].text != "in")
            return "\"channel NAME in GROUP TYPE [noenvelope]\"";
        if (!id(t[3], &channel->group)) return "a group id after \"in\" (0: the outermost)";
        long long v = 0;
        // The known words are tried first and a plain integer second, which matches the writer: it
        // puts a number where a type has no word.
        if (t[4].quoted || !channelTypeFromWord(t[4].text, &channel->type)) {
            if (!wholeInteger(t[4], INT32_MIN, INT32_MAX, &v))
                return "a channel type: number, distance, time, percent, angle or an integer";
            channel->type = static_cast<int>(v);
        }
        if (t.size() == 6) {
            if (t[5].quoted || t[5].text != "noenvelope")
                return "noenvelope or the end of the line";
            channel->envelope = false;
        }
        return "";
    }

    // KIND VALUE..., one value or (grouped) more of one kind; a string is
    // always alone, as every writeStr call writes one.
    static std::string parseValues(const std::vector<Token> &t, bool grouped,
                                   std::vector<RecordValue> *group) {
        // A quoted kind becomes empty and is refused in parseValue, which also gives the message
        // for unknown words and for a closing brace with more text after it.
        const std::string kind = t[0].quoted ? std::string() : t[0].text;
        if (!grouped && t.size() != 2) return "one value per line: \"KIND VALUE\" or \"}\"";
        if (t.size() < 2) return "\"KIND VALUE...\" or \"}\"";
        if (kind == "Str" && t.size() != 2) return "one string per line";
        // The kind is stated once and applies to each token after it: I4 1 2 3 gives three I4
        // values in one group.
        for (size_t i = 1; i < t.size(); ++i) {
            RecordValue v;
            std::string e = parseValue(kind, t[i], &v);
            if (!e.empty()) return e;
            group->push_back(std::move(v));
        }
        return "";
    }

    // The range depends on the kind, so the narrowing casts below cannot change a value: 40000 is
    // refused as I2 but taken as I4 or U4.
    static std::string parseValue(const std::string &kind, const Token &token, RecordValue *v) {
        long long n = 0;
        if (kind == "I4") {
            if (!wholeInteger(token, INT32_MIN, INT32_MAX, &n)) return "a signed 32-bit integer";
            *v = RecordValue::i4(static_cast<int32_t>(n));
        } else if (kind == "I2") {
            if (!wholeInteger(token, INT16_MIN, INT16_MAX, &n)) return "a signed 16-bit integer";
            *v = RecordValue::i2(static_cast<int16_t>(n));
        } else if (kind == "U4") {
            if (!wholeInteger(token, 0, UINT32_MAX, &n)) return "an unsigned 32-bit integer";
            *v = RecordValue::u4(static_cast<uint32_t>(n));
        } else if (kind == "FP") {
            float f = 0;
            if (!wholeFloat(token, &f)) return "a float (a decimal, or 0x and its 8 hex digits)";
            *v = RecordValue::fp(f);
        } else if (kind == "Str") {
            // Quotes are required even for a single word, so a bare none is refused here; a
            // record's string has no absent form.
            if (!token.quoted) return "a quoted string";
            *v = RecordValue::str(token.text);
        } else {
            return "a value kind: I4, I2, U4, FP or Str, or \"}\"";
        }
        return "";
    }

    const std::string &bytes_;
    SceneChecker checker_;
    size_t pos_ = 0;
    size_t lineNumber_ = 0;
    bool grouped_ = true;  // the file's version keeps write calls together
    // What the lines read so far held.
    bool sawHeader_ = false, sawFps_ = false, sawTime_ = false, sawRange_ = false, sawEnd_ = false;
    // While this is set, lines are read as values, so scene entries are not recognised until the
    // block is closed.
    bool inInstance_ = false;  // inside an instance block, filling instance_
    InstanceRecord instance_;
    std::vector<size_t> itemLines_;  // each item's line, in the order read
};

}  // namespace

// On failure *doc is left untouched and *error holds the line and what was expected there.
bool parseSceneText(const std::string &bytes, SceneDocument *doc, std::string *error) {
    // Declared before the reader, which writes into it through the checker, and moved out only
    // once the whole file has been accepted.
    SceneDocument parsed;
    TextReader reader(bytes, &parsed);
    if (!reader.run(error)) return false;
    *doc = std::move(parsed);
    return true;
}

}  // namespace hostsim
