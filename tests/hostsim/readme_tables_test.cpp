// The folder tables of the two READMEs agree with the tree, both ways.
//
// hostsim/README.md, "The folders": one row per folder of hostsim/, the
// folder first (`core/`), then what it holds with its files in backquotes.
// Every folder has a row and every row's folder exists; every file a row
// names exists (a name with a slash is taken from hostsim/, one with a '*'
// must match a file); and every .h and .cpp of a folder is named in its row,
// a .cpp also by the header of its name (host.cpp by `host.h`).
//
// README.md, "Layout": one line per folder ("bank/   what it holds"), a
// folder indented under hostsim/ being one of hostsim's. Every folder named
// exists, every file named there (slider_bank.h) is in its folder, every
// class named in parentheses ("(ViewController)") is defined in a header of
// its folder, and a folder whose subfolders have lines (hostsim/, tests/,
// ...) has a line for each of them, as the root has for each of its own.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/param_name.h"
#include "support/read_file.h"

namespace {

using testsupport::readFile;

// Paths below a root: files as "hostsim/core/host.h", folders with a
// trailing slash, "hostsim/core/".
using Tree = std::set<std::string>;

// What lies below root/below, `depth` levels down, into `tree`.
void walk(const std::string &root, const std::string &below, int depth, Tree *tree) {
    // `below` is empty for the root and otherwise ends in a slash, so names can be appended to it
    // directly.
    DIR *dir = opendir((root + "/" + below).c_str());
    // A folder that cannot be opened adds nothing and raises no error; what lies in it is then
    // missing from the tree.
    if (!dir) return;
    // The entries "." and ".." begin with a dot too, so the skip below also keeps the walk from
    // running in circles.
    while (const dirent *e = readdir(dir)) {
        const std::string name = e->d_name;
        // Hidden entries and the build trees are no part of the layout.
        if (name[0] == '.' || (below.empty() && name == "build")) continue;
        const std::string path = below + name;
        struct stat st;
        // stat follows symbolic links: a link to a folder counts as a folder, and one that leads
        // nowhere is skipped.
        if (stat((root + "/" + path).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            tree->insert(path + "/");
            // A depth of 1 lists a folder without entering its subfolders. Those are still
            // recorded by name at this last level.
            if (depth > 1) walk(root, path + "/", depth - 1, tree);
        } else {
            tree->insert(path);
        }
    }
    // Reached on every path after a successful opendir, as the loop is left only at the end of the
    // folder.
    closedir(dir);
}

Tree sourceTree() {
    Tree tree;
    // Three levels reach hostsim/core/host.h: hostsim/, then core/, then the file. A folder on the
    // third level is in the tree, but its contents are not, so a README that names files there
    // needs a larger depth.
    walk(PLINQ_SOURCE_DIR, "", 3, &tree);
    return tree;
}

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // A newline at the end of the text gives no extra empty line, as getline finds nothing after
    // it.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The lines of the section headed `heading` ("## The folders").
std::vector<std::string> section(const std::string &text, const std::string &heading) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string &line : lines(text)) {
        // Any line that starts with "## " decides anew, so the section ends at the next heading of
        // that level. A "### " heading does not end it, because its third character is '#' and not
        // a space. The heading must match as a whole line, and it is part of the result.
        if (line.compare(0, 3, "## ") == 0) in = line == heading;
        if (in) out.push_back(line);
    }
    return out;
}

// Patterns pass as well as real names: "cli_*.cpp" ends in .cpp and so is kept as a name to look
// for. A file such as notes.txt does not count and needs no mention in a table.
bool isSource(const std::string &name) {
    auto endsWith = [&](const char *tail) {
        const std::string t = tail;
        // The size test comes first, as it keeps the subtraction from wrapping below zero for
        // short names.
        return name.size() > t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
    };
    return endsWith(".h") || endsWith(".cpp");
}

// `pattern` with '*' standing for any run of characters.
bool matches(const char *pattern, const char *name) {
    // The star either ends here or takes one more character and stays. For "cli_*.cpp" and
    // "cli_info.cpp" it takes "info", after which ".cpp" matches character by character. Trying
    // both ways is costly with many stars, but file names are short.
    if (*pattern == '*') return matches(pattern + 1, name) || (*name && matches(pattern, name + 1));
    if (!*pattern) return !*name;
    // At the end of the name *name is the NUL, which differs from the pattern's character, so the
    // recursion stops before reading past the string.
    return *pattern == *name && matches(pattern + 1, name + 1);
}

// Folders and files directly in `folder` ("hostsim/"), by name.
std::vector<std::string> entries(const Tree &tree, const std::string &folder, bool folders) {
    std::vector<std::string> out;
    for (const std::string &path : tree) {
        // Takes the paths that begin with `folder`, which must end in a slash or be empty; without
        // the slash "hostsim/c" would match too much. The folder's own entry is left out here, so
        // `rest` is never empty.
        if (path.compare(0, folder.size(), folder) != 0 || path.size() == folder.size()) continue;
        std::string rest = path.substr(folder.size());
        const size_t slash = rest.find('/');
        // A slash as the last character marks a folder. For "core/" the slash is at 4, the last
        // place; for "core/host.h" it is at 4 of 11 characters, so that path lies deeper. For a
        // plain file find gives npos, which cannot equal size - 1 because `rest` is not empty.
        const bool isFolder = slash == rest.size() - 1;
        if (slash != std::string::npos && !isFolder) continue;  // deeper down
        if (isFolder == folders) out.push_back(isFolder ? rest.substr(0, slash) : rest);
    }
    return out;
}

// ---------------------------------------------- hostsim/README.md's table

struct FolderRow {
    std::string folder;              // "core"
    std::vector<std::string> files;  // the backquoted names ending in .h or .cpp
};

// Reads the table by its punctuation: a row is a line whose first cell opens with a backquote,
// which leaves out the column headings and the line of dashes. The result keeps the order of the
// rows.
std::vector<FolderRow> folderTable(const std::string &readme) {
    std::vector<FolderRow> rows;
    const std::regex quoted("`([^`]+)`");
    for (const std::string &line : section(readme, "## The folders")) {
        if (line.compare(0, 3, "| `") != 0) continue;
        std::vector<std::string> cells;
        std::istringstream in(line);
        // The line starts with '|', so cells[0] is empty, cells[1] holds the folder and cells[2]
        // what it contains. "| `core/` | the host (`host.h`) | |" gives "", " `core/` ", " the
        // host (`host.h`) " and " ". A '|' inside a cell would shift the ones after it.
        for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
        if (cells.size() < 3) continue;
        FolderRow row;
        std::smatch m;
        if (std::regex_search(cells[1], m, quoted)) row.folder = m[1].str();
        // Written as `core/` in the table but kept as "core", so that the slash is added in one
        // place when paths are built.
        if (!row.folder.empty() && row.folder.back() == '/') row.folder.pop_back();
        // The iterators point into cells[2] and refer to `quoted`, so both must stay unchanged
        // while the loop runs. Backquoted words that are not source names, such as a class, are
        // passed over.
        for (auto it = std::sregex_iterator(cells[2].begin(), cells[2].end(), quoted);
             it != std::sregex_iterator(); ++it)
            if (isSource((*it)[1].str())) row.files.push_back((*it)[1].str());
        rows.push_back(row);
    }
    return rows;
}

// Every disagreement between the table and the tree below `top`
// ("hostsim/"), one line each.
std::vector<std::string> folderTableProblems(const std::vector<FolderRow> &rows, const Tree &tree,
                                             const std::string &top) {
    std::vector<std::string> problems;
    std::set<std::string> described;
    for (const FolderRow &row : rows) {
        // Recorded before the folder is looked up, so a row counts as present even when its folder
        // is missing.
        described.insert(row.folder);
        const std::string folder = top + row.folder + "/";
        if (!tree.count(folder)) {
            problems.push_back("row " + row.folder + "/: no such folder");
            // One missing folder gives one problem; going on would report each of its files as
            // well.
            continue;
        }
        const std::vector<std::string> files = entries(tree, folder, false);
        std::set<std::string> named;
        for (const std::string &name : row.files) {
            // A name with a slash is checked against the whole tree: `cli/cli_view.cpp` in the row
            // of core means hostsim/cli/cli_view.cpp. It is taken literally, without '*', and does
            // not count as naming a file of the row's own folder.
            if (name.find('/') != std::string::npos) {
                if (!tree.count(top + name))
                    problems.push_back("row " + row.folder + "/: no file " + name);
                continue;
            }
            bool found = false;
            // The loop goes on after a match, because a pattern may name several files and each of
            // them has to be marked. "cli_*.cpp" marks both cli_info.cpp and cli_scene.cpp.
            for (const std::string &f : files)
                if (matches(name.c_str(), f.c_str())) {
                    named.insert(f);
                    found = true;
                }
            if (!found) problems.push_back("row " + row.folder + "/: no file " + name);
        }
        // The other direction: what is in the folder but not in the row. `named` must be complete
        // by now, since a header named last may still cover a .cpp.
        for (const std::string &f : files) {
            if (!isSource(f) || named.count(f)) continue;
            // isSource has passed, so there is a dot and rfind cannot return npos.
            const size_t dot = f.rfind('.');
            // host.cpp is covered when host.h is named, but host.h is not covered by host.cpp: a
            // header always needs its own mention.
            if (f.substr(dot) == ".cpp" && named.count(f.substr(0, dot) + ".h")) continue;
            problems.push_back("row " + row.folder + "/ does not name " + f);
        }
    }
    // Only the folders directly below `top` need rows; deeper ones are left to the row of their
    // parent.
    for (const std::string &sub : entries(tree, top, true))
        if (!described.count(sub)) problems.push_back("no row for " + top + sub + "/");
    return problems;
}

// ------------------------------------------------- README.md's layout

struct LayoutLine {
    std::string folder;                // from the root: "hostsim/core"
    std::vector<std::string> files;    // names ending in .h or .cpp in what it says
    std::vector<std::string> classes;  // "(ViewController)": class names in parentheses
};

// Reads the fenced block under "## Layout". A line that opens with a folder starts an entry, and
// deeply indented lines after it add to that entry, so names on several lines end up with one
// folder.
std::vector<LayoutLine> layout(const std::string &readme) {
    std::vector<LayoutLine> out;
    // Group 1 is the indent, 2 the folder with any inner slashes, 4 the description; group 3
    // exists only for the repetition. At least two spaces must follow the slash, which keeps prose
    // that mentions a path with a single space after it from starting an entry.
    const std::regex folderLine("^( *)([a-z_][a-z0-9_]*(/[a-z0-9_]+)*)/ {2,}(.*)$");
    // Twenty spaces or more tell a continued description from an indented folder line.
    const std::regex continued("^ {20,}(\\S.*)$");
    // The word boundary keeps "host.hpp" from being read as "host.h". Only the last part of a path
    // is caught, since a slash is not among the characters allowed.
    const std::regex fileName("[A-Za-z0-9_]+\\.(h|cpp)\\b");
    // The parentheses must hold one capitalised word and nothing else, so "(host.h)" and "(as
    // ever)" are not taken for classes.
    const std::regex className("\\(([A-Z][A-Za-z0-9_]*)\\)");
    std::string outer;  // the last folder at the left edge
    bool inBlock = false;
    for (const std::string &line : section(readme, "## Layout")) {
        // A fence line switches the state and is itself never read. Text of the section outside
        // the fences is ignored.
        if (line.compare(0, 3, "```") == 0) {
            inBlock = !inBlock;
            continue;
        }
        if (!inBlock) continue;
        std::smatch m;
        std::string said;
        if (std::regex_match(line, m, folderLine)) {
            const std::string name = m[2].str();
            // Must be set before the entry is built, and only by a line without indent: the
            // indented lines that follow all belong to this folder.
            if (m[1].length() == 0) outer = name;
            // "  core/" after "hostsim/" becomes "hostsim/core", while "tests/core/" at the left
            // edge stays as it is. How far a line is indented makes no difference, so just one
            // level of nesting can be written this way.
            out.push_back(LayoutLine{m[1].length() == 0 ? name : outer + "/" + name, {}, {}});
            said = m[4].str();
        } else if (!out.empty() && std::regex_match(line, m, continued)) {
            // Belongs to the entry added last, which is why the condition first makes sure there
            // is one.
            said = m[1].str();
        } else {
            // Other lines in the block, such as an introduction or a blank line, do not end the
            // current entry.
            continue;
        }
        // Runs for folder lines and continued lines alike. Each line is searched alone, so a name
        // broken across two lines is not found.
        for (auto it = std::sregex_iterator(said.begin(), said.end(), fileName);
             it != std::sregex_iterator(); ++it)
            out.back().files.push_back(it->str());
        for (auto it = std::sregex_iterator(said.begin(), said.end(), className);
             it != std::sregex_iterator(); ++it)
            out.back().classes.push_back((*it)[1].str());
    }
    return out;
}

// The classes and structs the headers of a folder ("hostsim/view") define.
using ClassesOf = std::function<std::set<std::string>(const std::string &folder)>;

// Expects the folder without its final slash, the way LayoutLine holds it, and adds the slash for
// entries.
std::set<std::string> classesInHeaders(const Tree &tree, const std::string &folder) {
    std::set<std::string> classes;
    // Only lines that begin with the keyword in the first column count, so nested classes are not
    // found.
    const std::regex definition("^(class|struct) ([A-Za-z0-9_]+)");
    for (const std::string &f : entries(tree, folder + "/", false)) {
        // The length test comes first because size - 2 would wrap around for a one-letter name,
        // and compare throws when its position is past the end.
        if (f.size() < 2 || f.compare(f.size() - 2, 2, ".h") != 0) continue;
        // lines returns copies, so the file's text may go out of scope while the loop still runs.
        for (const std::string &line :
             lines(readFile(std::string(PLINQ_SOURCE_DIR) + "/" + folder + "/" + f))) {
            std::smatch m;
            if (std::regex_search(line, m, definition)) classes.insert(m[2].str());
        }
    }
    return classes;
}

// classesOf is passed in so that the small cases can answer from memory, without headers on disk.
// Inside this function the parameter `lines` hides the function of that name.
std::vector<std::string> layoutProblems(const std::vector<LayoutLine> &lines, const Tree &tree,
                                        const ClassesOf &classesOf) {
    std::vector<std::string> problems;
    // The root starts in both sets: it needs no line of its own, yet each of its folders does.
    std::set<std::string> named{""};      // folders with a line ("" the root)
    std::set<std::string> described{""};  // folders whose subfolders have lines
    for (const LayoutLine &line : lines) {
        // Unlike the folder table's check this goes on, so files named on the line of a missing
        // folder are reported too.
        if (!tree.count(line.folder + "/")) problems.push_back(line.folder + "/: no such folder");
        for (const std::string &f : line.files)
            if (!tree.count(line.folder + "/" + f))
                problems.push_back(line.folder + "/: no file " + f);
        // Headers are read only for folders whose description names a class.
        if (!line.classes.empty()) {
            const std::set<std::string> defined = classesOf(line.folder);
            for (const std::string &c : line.classes)
                if (!defined.count(c)) problems.push_back(line.folder + "/: no class " + c);
        }
        named.insert(line.folder);
        // tests/core names tests too, and tells that tests is described
        // by its subfolders.
        for (size_t slash = line.folder.find('/'); slash != std::string::npos;
             slash = line.folder.find('/', slash + 1)) {
            named.insert(line.folder.substr(0, slash));
            described.insert(line.folder.substr(0, slash));
        }
    }
    // Runs after the loop over the lines, since a line further down may still name a folder or add
    // a parent. A folder none of whose subfolders has a line is not in `described`, so its
    // subfolders may go unmentioned.
    for (const std::string &folder : described) {
        // entries takes an empty prefix for the root; "/" would match nothing, as the paths in the
        // tree are relative.
        const std::string prefix = folder.empty() ? "" : folder + "/";
        for (const std::string &sub : entries(tree, prefix, true))
            if (!named.count(prefix + sub)) problems.push_back("no line for " + prefix + sub + "/");
    }
    return problems;
}

// Puts each problem on a line of its own below the failure message, so one run shows everything
// there is to correct.
std::string joined(const std::vector<std::string> &problems) {
    std::string text;
    for (const std::string &p : problems) text += "\n  " + p;
    return text;
}

// ------------------------------------------------------------- the tree

TEST(ReadmeTables, HostsimFolderTableMatchesTheTree) {
    const std::vector<FolderRow> rows =
        folderTable(readFile(std::string(PLINQ_SOURCE_DIR) + "/hostsim/README.md"));
    // Stops early if the heading or the table's form has changed. Without this the test would
    // report a missing row for every folder and hide the real cause.
    ASSERT_GE(rows.size(), 10u) << "the folder table was not found";
    const std::vector<std::string> problems = folderTableProblems(rows, sourceTree(), "hostsim/");
    EXPECT_TRUE(problems.empty()) << "hostsim/README.md's folder table:" << joined(problems);
}

TEST(ReadmeTables, RootLayoutMatchesTheTree) {
    const std::vector<LayoutLine> lines =
        layout(readFile(std::string(PLINQ_SOURCE_DIR) + "/README.md"));
    // The same guard as above for the layout: a renamed section or a lost fence yields no entries
    // at all.
    ASSERT_GE(lines.size(), 20u) << "the layout was not found";
    const Tree tree = sourceTree();
    // The lambda ties the real headers to the check; it holds the tree by reference, and the tree
    // outlives the call.
    const std::vector<std::string> problems = layoutProblems(
        lines, tree, [&](const std::string &folder) { return classesInHeaders(tree, folder); });
    EXPECT_TRUE(problems.empty()) << "README.md's layout:" << joined(problems);
}

// -------------------------------------------------- the rules in small

const Tree smallTree{"hostsim/",
                     "hostsim/core/",
                     "hostsim/core/host.h",
                     "hostsim/core/host.cpp",
                     "hostsim/core/quote.cpp",
                     "hostsim/core/notes.txt",
                     "hostsim/cli/",
                     "hostsim/cli/cli_info.cpp",
                     "hostsim/cli/cli_scene.cpp",
                     "bank/",
                     "bank/slider_bank.h",
                     "tests/",
                     "tests/core/",
                     "tests/module/"};

// `table` holds only the rows; the test puts the heading and the column titles in front. Apart
// from "Agrees", each case breaks one rule.
struct TableCase {
    const char *name;
    const char *table;    // rows of the folder table
    const char *problem;  // "" for none
};

class FolderTableRule : public ::testing::TestWithParam<TableCase> {};

// None when `problem` is empty, else exactly that one.
void expectProblem(const std::vector<std::string> &problems, const char *problem) {
    if (!*problem) {
        EXPECT_TRUE(problems.empty()) << joined(problems);
    } else {
        // Exactly one, so a single mistake must not be reported twice under different rules. The
        // ASSERT also protects the index below; it leaves only this helper, so callers should have
        // nothing after it that relies on success.
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_EQ(problems[0], problem);
    }
}

TEST_P(FolderTableRule, FindsWhatDisagrees) {
    // The row for `world/` stands under the next heading and must not be read. If it were, the
    // case would gain a "no such folder" problem, as the small tree has no such folder.
    const std::string readme =
        std::string("## The folders\n\n| folder | holds | uses |\n|---|---|---|\n") +
        GetParam().table + "\n## Next\n| `world/` | `scene.h` | |\n";
    const std::vector<std::string> problems =
        folderTableProblems(folderTable(readme), smallTree, "hostsim/");
    expectProblem(problems, GetParam().problem);
}

// In "Agrees" two files go unnamed without complaint: host.cpp, covered by host.h, and notes.txt,
// which is no source file. "SourceBesideItsHeaderOnly" turns the first around and shows that
// naming host.cpp leaves host.h uncovered.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderTableRule,
    ::testing::Values(
        TableCase{"Agrees",
                  "| `core/` | the host (`host.h`), quoting (`quote.cpp`) | |\n"
                  "| `cli/` | one file per verb (`cli_*.cpp`) | |",
                  ""},
        TableCase{"FileMissing",
                  "| `core/` | `host.h`, `quote.cpp`, `font.h` | |\n| `cli/` | `cli_*.cpp` | |",
                  "row core/: no file font.h"},
        TableCase{"FileNotNamed", "| `core/` | `host.h` | |\n| `cli/` | `cli_*.cpp` | |",
                  "row core/ does not name quote.cpp"},
        TableCase{"SourceBesideItsHeaderOnly",
                  "| `core/` | `host.cpp`, `quote.cpp` | |\n| `cli/` | `cli_*.cpp` | |",
                  "row core/ does not name host.h"},
        TableCase{"PatternMatchingNothing",
                  "| `core/` | `host.h`, `quote.cpp` | |\n| `cli/` | `cli_*.cpp`, `verb_*.cpp` | |",
                  "row cli/: no file verb_*.cpp"},
        TableCase{"PathFromTheTop",
                  "| `core/` | `host.h`, `quote.cpp`, `cli/cli_view.cpp` | |\n"
                  "| `cli/` | `cli_*.cpp` | |",
                  "row core/: no file cli/cli_view.cpp"},
        TableCase{"FolderWithoutRow", "| `core/` | `host.h`, `quote.cpp` | |",
                  "no row for hostsim/cli/"},
        TableCase{"RowWithoutFolder",
                  "| `core/` | `host.h`, `quote.cpp` | |\n| `cli/` | `cli_*.cpp` | |\n"
                  "| `view/` | `view_ui.h` | |",
                  "row view/: no such folder"}),
    testsupport::CaseName());

// Lines in `block` need their exact spacing, since the indent and the gap after the slash decide
// how a line is read.
struct LayoutCase {
    const char *name;
    const char *block;    // the lines of the layout's block
    const char *problem;  // "" for none
};

class LayoutRule : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutRule, FindsWhatDisagrees) {
    // Two lines test what must be ignored: "The folders:" inside the block is no folder line, and
    // build/ comes after the closing fence. Read as an entry, build/ would be reported as a
    // missing folder.
    const std::string readme = std::string("## Layout\n\n```\nThe folders:\n") + GetParam().block +
                               "```\n\nbuild/                not in the block\n";
    // Only hostsim/core has classes here, so a class named on another folder's line would count as
    // missing.
    const auto classes = [](const std::string &folder) {
        return folder == "hostsim/core" ? std::set<std::string>{"Host", "ServiceRegistry"}
                                        : std::set<std::string>{};
    };
    const std::vector<std::string> problems = layoutProblems(layout(readme), smallTree, classes);
    expectProblem(problems, GetParam().problem);
}

// None of the blocks has a line for tests/ itself; tests/core/ is enough to name it. In
// "FileMissing" main.cpp stands on a continued line and must be charged to hostsim/cli, the entry
// just above. "OneOfTestsWithoutLine" shows the other side: once tests/core/ has a line,
// tests/module/ needs one too.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutRule,
    ::testing::Values(LayoutCase{"FileMissing",
                                 "bank/                 slider_bank.h (chief header)\n"
                                 "hostsim/              the host, one folder per layer:\n"
                                 "  core/               the core\n"
                                 "  cli/                the verbs\n"
                                 "                      and their main.cpp\n"
                                 "tests/core/           core_tests\n"
                                 "tests/module/         module_tests\n",
                                 "hostsim/cli/: no file main.cpp"},
                      LayoutCase{"Agrees",
                                 "bank/                 slider_bank.h (chief header)\n"
                                 "hostsim/              the host, one folder per layer:\n"
                                 "  core/               the core (host.h), its (Host) and the\n"
                                 "                      (ServiceRegistry) of the host (as ever)\n"
                                 "  cli/                the verbs\n"
                                 "tests/core/           core_tests\n"
                                 "tests/module/         module_tests\n",
                                 ""},
                      LayoutCase{"ClassMissing",
                                 "bank/                 the bank\n"
                                 "hostsim/              the host:\n"
                                 "  core/               the core: its logic (HostSession)\n"
                                 "  cli/                the verbs\n"
                                 "tests/core/           core_tests\n"
                                 "tests/module/         module_tests\n",
                                 "hostsim/core/: no class HostSession"},
                      LayoutCase{"FolderMissing",
                                 "bank/                 the bank\n"
                                 "hostsim/              the host:\n"
                                 "  core/               the core\n"
                                 "  cli/                the verbs\n"
                                 "  view/               the window\n"
                                 "tests/core/           core_tests\n"
                                 "tests/module/         module_tests\n",
                                 "hostsim/view/: no such folder"},
                      LayoutCase{"SubfolderWithoutLine",
                                 "bank/                 the bank\n"
                                 "hostsim/              the host:\n"
                                 "  core/               the core\n"
                                 "tests/core/           core_tests\n"
                                 "tests/module/         module_tests\n",
                                 "no line for hostsim/cli/"},
                      LayoutCase{"TopFolderWithoutLine",
                                 "hostsim/              the host:\n"
                                 "  core/               the core\n"
                                 "  cli/                the verbs\n"
                                 "tests/core/           core_tests\n"
                                 "tests/module/         module_tests\n",
                                 "no line for bank/"},
                      LayoutCase{"OneOfTestsWithoutLine",
                                 "bank/                 the bank\n"
                                 "hostsim/              the host:\n"
                                 "  core/               the core\n"
                                 "  cli/                the verbs\n"
                                 "tests/core/           core_tests\n",
                                 "no line for tests/module/"}),
    testsupport::CaseName());

}  // namespace
