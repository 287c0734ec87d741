/*
 * Writes the results as XML in two passes over the cases: the first adds up the totals, the second
 * writes one element per case. Names, reasons and captured output go through the same escaping
 * before they are printed, so a check's text cannot break the document's structure.
 */
#include "hostsim/validate/junit.h"

#include <inttypes.h>

namespace hostsim {
namespace validate {

namespace {

// Text for an XML attribute or element: the five special characters
// escaped, and bytes XML 1.0 cannot hold (control bytes, and bytes of
// random test texts that are no UTF-8) shown as \xHH.
std::string xml(const std::string &text) {
    // The bytes are taken as unsigned: as negative chars, those from 0x80 up would miss the upper
    // range test and print as more than two hex digits.
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Newline and tab stay as they are, while a carriage return becomes \x0D. Every
                // byte from 0x7F up is escaped, so a two-byte UTF-8 character such as C3 A9 shows
                // as \xC3\xA9 and the output is pure ASCII.
                if ((c < 0x20 && c != '\n' && c != '\t') || c >= 0x7F) {
                    char hex[8];
                    snprintf(hex, sizeof hex, "\\x%02X", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

std::string baseName(const std::string &path) {
    // "a/b/mod.so" gives "mod.so"; a path without a slash is returned whole.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void writeJUnit(FILE *out, const std::string &modulePath, const RunOptions &options,
                const std::vector<JUnitCase> &cases) {
    // The totals are attributes of the opening tags, so they must be known before the first case
    // is written.
    int failures = 0, skipped = 0;
    double seconds = 0;
    for (const JUnitCase &c : cases) {
        // Each comparison adds 1 or 0.
        failures += c.outcome.status == CheckOutcome::FAIL;
        skipped += c.outcome.status == CheckOutcome::SKIP;
        seconds += c.outcome.seconds;
    }
    // Escaped once here and then used as it is for the suite's name and each classname; a second
    // pass would turn "&amp;" into "&amp;amp;".
    const std::string suite = xml("hostsim validate " + baseName(modulePath));
    fprintf(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // Both elements carry the same totals because there is one suite. The errors count is a fixed
    // 0, as an outcome is only PASS, FAIL or SKIP.
    fprintf(out,
            "<testsuites tests=\"%zu\" failures=\"%d\" skipped=\"%d\" time=\"%.3f\">\n"
            "  <testsuite name=\"%s\" tests=\"%zu\" failures=\"%d\" errors=\"0\" "
            "skipped=\"%d\" time=\"%.3f\">\n",
            cases.size(), failures, skipped, seconds, suite.c_str(), cases.size(), failures,
            skipped, seconds);
    fprintf(out, "    <properties>\n");
    fprintf(out, "      <property name=\"module\" value=\"%s\"/>\n", xml(modulePath).c_str());
    fprintf(out, "      <property name=\"seed\" value=\"%" PRIu64 "\"/>\n", options.seed);
    fprintf(out, "      <property name=\"level\" value=\"%d\"/>\n", options.level);
    fprintf(out, "    </properties>\n");
    for (const JUnitCase &c : cases) {
        fprintf(out, "    <testcase classname=\"%s\" name=\"%s\" time=\"%.3f\"", suite.c_str(),
                xml(c.name).c_str(), c.outcome.seconds);
        // Only a silent pass closes its element at once; a pass that wrote something goes on, so
        // that its output is kept.
        if (c.outcome.status == CheckOutcome::PASS && c.outcome.output.empty()) {
            fprintf(out, "/>\n");
            continue;
        }
        fprintf(out, ">\n");
        // The element's text holds the arguments that repeat this check alone: seed 7 and level 2
        // give "--seed 7 --level 2" after the name.
        if (c.outcome.status == CheckOutcome::FAIL)
            fprintf(out,
                    "      <failure message=\"%s\">replay: --only %s --seed %" PRIu64
                    " --level %d</failure>\n",
                    xml(c.outcome.reason).c_str(), xml(c.name).c_str(), options.seed,
                    options.level);
        if (c.outcome.status == CheckOutcome::SKIP)
            fprintf(out, "      <skipped message=\"%s\"/>\n", xml(c.outcome.reason).c_str());
        // Written for any status, after the failure or skip element; the child's stdout and stderr
        // arrive here as one text.
        if (!c.outcome.output.empty())
            fprintf(out, "      <system-err>%s</system-err>\n", xml(c.outcome.output).c_str());
        fprintf(out, "    </testcase>\n");
    }
    fprintf(out, "  </testsuite>\n</testsuites>\n");
}

}  // namespace validate
}  // namespace hostsim
