// `hostsim import` through the program, as a user runs it: a file that is
// no rig Assimp can read is refused in one line and leaves nothing behind,
// a rig beyond the host's limits is refused whole, banks built from a
// pattern bind, drag, follow a renamed bone and save back to themselves,
// and both builds import the same rigs.
//
// Assimp's test models (PLINQ_RIG_MODELS) are not ours to commit: a test
// that needs one skips, saying which, where it is missing. The rigs of the
// limit tests are written here.
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hostsim/core/quote.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/picture/png_writer.h"
#include "hostsim/picture/rasterizer.h"
#include "hostsim/rig/rig_import.h"
#include "support/bytes.h"
#include "support/param_name.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using hostsim::quoted;
using hostsim::SceneDocument;
using testsupport::bytesOf;
using testsupport::CommandResult;
using testsupport::readFile;
using testsupport::runProgram;

const std::string modelDir = std::string(PLINQ_RIG_MODELS) + "/";

// The models, below PLINQ_RIG_MODELS.
constexpr const char *MOCAP = "BVH/01_01.bvh";  // "Hips" and 37 bones, 2752 frames
constexpr const char *MOCAP_BANK = "Hips/Left*Arm/Rotation.*";

bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

#define SKIP_WITHOUT_MODEL(model)                                                          \
    do {                                                                                   \
        if (!exists(modelDir + (model)))                                                   \
            GTEST_SKIP() << "Assimp's test model " << (model) << " is not in " << modelDir \
                         << " (scripts/install-deps fetches the models)";                  \
    } while (0)

CommandResult hostsimRun(std::vector<std::string> args) {
    args.push_back("--module");
    args.push_back(PLINQ_MODULE_PATH);
    return runProgram(PLINQ_HOSTSIM_PATH, args);
}

void writeFile(const std::string &path, const std::string &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size()) << path;
    fclose(f);
}

// The refusal the program gives: one line on stderr, "hostsim import: "
// then the file and what is wrong with it.
void expectRefusal(const CommandResult &r, const std::string &file, const std::string &reason) {
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const std::string head = "hostsim import: " + file + ": " + reason;
    EXPECT_EQ(r.err.compare(0, head.size(), head), 0) << r.err;
    EXPECT_TRUE(!r.err.empty() && r.err.find('\n') == r.err.size() - 1) << "not one line:\n"
                                                                        << r.err;
}

SceneDocument readDocument(const std::string &path) {
    SceneDocument doc;
    std::string error;
    EXPECT_TRUE(hostsim::readSceneFile(path, &doc, &error)) << error;
    return doc;
}

size_t keyCount(const SceneDocument &doc) {
    size_t keys = 0;
    for (const hostsim::SceneChannel &c : doc.channels) keys += c.keys.size();
    return keys;
}

// Every channel of a document with the names of its path (the groups below
// the outermost one, then the channel) and the item that owns it: the item
// whose group holds it, or holds the group that holds it.
struct ChannelPath {
    std::vector<std::string> names;
    const hostsim::SceneItem *owner = nullptr;
    size_t channel = 0;  // index into the document's channels
    std::string joined() const {
        std::string s;
        for (const std::string &n : names) s += (s.empty() ? "" : "/") + n;
        return s;
    }
};

std::vector<ChannelPath> channelPaths(const SceneDocument &doc) {
    std::map<uint32_t, ChannelPath> groups;  // by file id
    for (const hostsim::SceneItem &it : doc.items) {
        ChannelPath &g = groups[it.group];
        if (it.type == ITEM_BONE) g.names = groups[doc.items[it.object - 1].group].names;
        g.names.push_back(it.groupRenamed ? it.groupName.text : it.name.text);
        g.owner = &it;
    }
    for (const hostsim::SceneGroup &sg : doc.groups) {
        ChannelPath &g = groups[sg.id];
        g = groups[sg.parent];
        g.names.push_back(sg.name.text);
    }
    std::vector<ChannelPath> out;
    for (size_t i = 0; i < doc.channels.size(); ++i) {
        ChannelPath p = groups[doc.channels[i].group];
        p.names.push_back(doc.channels[i].name.text);
        p.channel = i;
        out.push_back(p);
    }
    return out;
}

// One slider as `hostsim scene` reports it: the label (quoted), the path
// line and the binding line, without their indentation.
struct ReportedSlider {
    std::string label, path, binding;
};

struct ReportedBank {
    std::string description;  // quoted
    std::string sliders;      // the count line
    std::vector<ReportedSlider> list;
};

std::vector<ReportedBank> reportedBanks(const std::string &report) {
    std::vector<ReportedBank> banks;
    std::istringstream in(report);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string &l = lines[i];
        if (l.compare(0, 5, "bank ") == 0 && l.find(": ") != std::string::npos) {
            banks.emplace_back();
            banks.back().description = l.substr(l.find(": ") + 2);
        } else if (!banks.empty() && l.compare(0, 10, "  sliders ") == 0) {
            banks.back().sliders = l.substr(2);
        } else if (!banks.empty() && l.compare(0, 9, "  slider ") == 0 && i + 2 < lines.size()) {
            const size_t open = l.find('"'), flags = l.rfind(" flags ");
            ReportedSlider s;
            s.label = l.substr(open, flags - open);
            s.path = lines[i + 1].substr(4);
            s.binding = lines[i + 2].substr(4);
            banks.back().list.push_back(s);
        }
    }
    return banks;
}

// What the report shows of a slider bound to `p`: its label is the
// channel's group and name, its path every name, its owner that item.
ReportedSlider boundSlider(const ChannelPath &p) {
    ReportedSlider s;
    const size_t n = p.names.size();
    s.label = quoted(p.names[n - 2] + ":" + p.names[n - 1]);
    s.path = "path";
    for (size_t i = 0; i < n; ++i) s.path += (i ? " / " : " ") + quoted(p.names[i]);
    s.binding = "bound, owner " + std::to_string(p.owner->id) + " " + quoted(p.owner->name.text);
    return s;
}

void expectSlider(const ReportedSlider &got, const ReportedSlider &want) {
    EXPECT_EQ(got.label, want.label);
    EXPECT_EQ(got.path, want.path);
    EXPECT_EQ(got.binding, want.binding);
}

// The motion capture imported with one bank of the pattern MOCAP_BANK, in
// either encoding, once for every test that only reads it: the import takes
// seconds, and far longer in the i386 build.
class MocapWithBank {
public:
    explicit MocapWithBank(bool binary) {
        if (!temp.made()) {
            error = "no temporary folder";
            return;
        }
        file = temp.path("mocap.scene");
        CommandResult r = hostsimRun({"import", modelDir + MOCAP, "--bank", MOCAP_BANK, "--save",
                                      file, binary ? "--binary" : "--text"});
        if (r.status != 0) error = r.err + r.out;
    }
    testsupport::TempDir temp;
    std::string file, error;
};

const MocapWithBank &mocapWithBank(bool binary) {
    static std::unique_ptr<MocapWithBank> made[2];
    if (!made[binary]) made[binary] = std::make_unique<MocapWithBank>(binary);
    return *made[binary];
}

#define REQUIRE_MOCAP_WITH_BANK(binary)                 \
    SKIP_WITHOUT_MODEL(MOCAP);                          \
    const MocapWithBank &mocap = mocapWithBank(binary); \
    ASSERT_TRUE(mocap.error.empty()) << mocap.error

// ------------------------------------------------------------ bad input

enum class Make {
    Model,        // the model itself
    CutModel,     // the model's first `keep` bytes
    RandomBytes,  // 4096 bytes of a seeded generator
    Directory,
    Empty,
    Missing,
};

struct BadInput {
    const char *name;
    Make make;
    const char *model;  // below PLINQ_RIG_MODELS, for Model and CutModel
    size_t keep;        // CutModel
    const char *file;   // the file made in the test's folder
    const char *reason;
};

void PrintTo(const BadInput &b, std::ostream *os) {
    *os << b.name;
}

class BadRig : public testsupport::TempDirTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadRig, IsRefusedInOneLineAndNothingIsWritten) {
    const BadInput &b = GetParam();
    if (b.model) SKIP_WITHOUT_MODEL(b.model);
    std::string input = b.make == Make::Model ? modelDir + b.model : path(b.file);
    switch (b.make) {
        case Make::Model:
        case Make::Missing:
            break;
        case Make::CutModel: {
            const std::string whole = readFile(modelDir + b.model);
            ASSERT_GT(whole.size(), b.keep) << b.model;
            writeFile(input, whole.substr(0, b.keep));
            break;
        }
        case Make::RandomBytes: {
            std::mt19937 random(20261217);
            std::string bytes(4096, '\0');
            for (char &c : bytes) c = static_cast<char>(random() & 0xFF);
            writeFile(input, bytes);
            break;
        }
        case Make::Directory:
            ASSERT_EQ(mkdir(folder(b.file).c_str(), 0700), 0);
            break;
        case Make::Empty:
            writeFile(input, "");
            break;
    }
    const std::string out = path("out.scene");
    // With a bank to build: the refusal comes before any module is asked.
    CommandResult r = hostsimRun({"import", input, "--bank", "*/*", "--save", out});
    expectRefusal(r, input, b.reason);
    EXPECT_FALSE(exists(out));
}

// Cuts: the FBX inside its node list, the glTF inside its JSON, the motion
// capture half way through its frames.
const BadInput BAD_INPUTS[] = {
    {"assimp_refuses", Make::Model, "Collada/library_animation_clips.dae", 0, "",
     "Assimp cannot read it: "},
    {"cut_fbx", Make::CutModel, "FBX/huesitos.fbx", 50000, "cut.fbx", "Assimp cannot read it: "},
    {"cut_gltf", Make::CutModel, "glTF2/simple_skin/simple_skin.gltf", 2000, "cut.gltf",
     "Assimp cannot read it: "},
    {"cut_bvh", Make::CutModel, MOCAP, 1000000, "cut.bvh", "Assimp cannot read it: "},
    {"random_bytes", Make::RandomBytes, nullptr, 0, "noise.fbx", "Assimp cannot read it: "},
    {"directory", Make::Directory, nullptr, 0, "x.fbx", "is a directory, not a rig file"},
    {"empty", Make::Empty, nullptr, 0, "empty.fbx", "Assimp cannot read it: "},
    {"no_nodes", Make::Model, "glTF2/TestNoRootNode/SceneWithoutNodes.gltf", 0, "",
     "the file has no nodes"},
    {"missing", Make::Missing, nullptr, 0, "missing.fbx", "cannot be read: "},
};

INSTANTIATE_TEST_SUITE_P(Files, BadRig, ::testing::ValuesIn(BAD_INPUTS),
                         testsupport::CaseName());

// ------------------------------------------------------------ limits

// Motion captures written here. Every node of a BVH file is an item (Assimp
// gives the root a mesh of its own, so it is never a root that only
// gathers), End Sites too. Every joint is animated: Assimp gives it one
// key per frame for its rotation and, without position channels, one
// position key, and always one scale key, each a key of three channels.
// End Sites are not animated: their nine channels take one rest key each.

// A root, (items - 1) / 2 joints below it, each with an End Site, and one
// joint without one when items is even: `items` items, one frame.
std::string bvhOfItems(int items) {
    std::string s =
        "HIERARCHY\nROOT Root\n{\n  OFFSET 0 0 0\n  CHANNELS 3 Zrotation Xrotation "
        "Yrotation\n";
    for (int j = 0; j < (items - 1) / 2; ++j)
        s += "  JOINT J" + std::to_string(j) +
             "\n  {\n    OFFSET 0 1 0\n    CHANNELS 0\n    End Site\n    {\n      OFFSET 0 1 "
             "0\n    }\n  }\n";
    if ((items - 1) % 2) s += "  JOINT Leaf\n  {\n    OFFSET 1 0 0\n    CHANNELS 0\n  }\n";
    return s + "}\nMOTION\nFrames: 1\nFrame Time: 0.01\n0 0 0\n";
}

// Nine keys an item: each node is keyed once (one frame) or at rest.
size_t keysOfItems(int items) {
    return 9 * static_cast<size_t>(items);
}

// One joint rotated at each of `frames` frames: 3 * frames + 6 keys.
std::string bvhOfFrames(int frames) {
    std::string s =
        "HIERARCHY\nROOT Root\n{\n  OFFSET 0 0 0\n  CHANNELS 3 Zrotation Xrotation "
        "Yrotation\n}\nMOTION\nFrames: " +
        std::to_string(frames) + "\nFrame Time: 0.01\n";
    s.reserve(s.size() + 12 * static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) s += std::to_string(f % 360) + " 0 1\n";
    return s;
}

size_t keysOfFrames(int frames) {
    return 3 * static_cast<size_t>(frames) + 6;
}

struct LimitCase {
    const char *name;
    bool byItems;  // else by frames
    int count;     // items, or frames
    bool accepted;
};

void PrintTo(const LimitCase &c, std::ostream *os) {
    *os << c.name;
}

class RigLimits : public testsupport::TempDirTest,
                  public ::testing::WithParamInterface<LimitCase> {};

TEST_P(RigLimits, ARigBeyondTheHostsLimitsIsRefusedWholeAndOneWithinIsTaken) {
    const LimitCase &c = GetParam();
    const std::string rig = path("limit.bvh"), out = path("out.scene");
    writeFile(rig, c.byItems ? bvhOfItems(c.count) : bvhOfFrames(c.count));
    const size_t items = c.byItems ? c.count : 1;
    const size_t keys = c.byItems ? keysOfItems(c.count) : keysOfFrames(c.count);
    ASSERT_EQ(c.accepted, items <= hostsim::MAX_RIG_ITEMS && keys <= hostsim::MAX_RIG_KEYS)
        << "the case's counts are not on the side of the limit it names";

    // Binary: a million keys take seconds to write as text.
    CommandResult r = hostsimRun({"import", rig, "--save", out, "--binary"});
    if (!c.accepted) {
        expectRefusal(r, rig,
                      c.byItems
                          ? "the rig has more than " + std::to_string(hostsim::MAX_RIG_ITEMS) +
                                " items, the most the host holds"
                          : "the rig has more than " + std::to_string(hostsim::MAX_RIG_KEYS) +
                                " keys, the most the host holds");
        EXPECT_FALSE(exists(out));
        return;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  items " + std::to_string(items) + ": "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", keys " + std::to_string(keys) + "\n"), std::string::npos) << r.out;
    const SceneDocument doc = readDocument(out);
    EXPECT_EQ(doc.items.size(), items);
    EXPECT_EQ(keyCount(doc), keys);
}

// Just over and just under each limit. The items are exact: 10,000 taken,
// 10,001 refused. Keys come in threes (every node's keys are vectors), so
// the nearest counts are 999,999 taken and 1,000,002 refused.
const LimitCase LIMIT_CASES[] = {
    {"items_20001_root_with_10000_joints", true, 20001, false},
    {"items_10001", true, 10001, false},
    {"items_10000", true, 10000, true},
    {"keys_1000206_of_333400_frames", false, 333400, false},
    {"keys_1000002", false, 333332, false},
    {"keys_999999", false, 333331, true},
};

INSTANTIATE_TEST_SUITE_P(Generated, RigLimits, ::testing::ValuesIn(LIMIT_CASES),
                         testsupport::CaseName());

// ------------------------------------------------------------ banks

// Patterns over the motion capture's channels, whose paths are
// "Hips/Rotation.H" (the object's own) and "Hips/LeftArm/Rotation.H".
struct BankPattern {
    const char *name;
    const char *pattern;
};

void PrintTo(const BankPattern &p, std::ostream *os) {
    *os << p.pattern;
}

class RigBank : public testsupport::TempDirTest,
                public ::testing::WithParamInterface<BankPattern> {};

TEST_P(RigBank, BindsTheChannelsThePatternMatchesInHostOrderUpTo64) {
    SKIP_WITHOUT_MODEL(MOCAP);
    const std::string pattern = GetParam().pattern;
    const std::string out = path("banked.scene");
    CommandResult made =
        hostsimRun({"import", modelDir + MOCAP, "--bank", pattern, "--save", out, "--binary"});
    ASSERT_EQ(made.status, 0) << made.err;
    const SceneDocument doc = readDocument(out);

    // What a person picking by hand would pick: the channels whose path
    // matches, a '*' never reaching past a '/', in the order the document
    // (as the host) lists them, the first 64.
    std::vector<ChannelPath> matches;
    for (const ChannelPath &p : channelPaths(doc))
        if (fnmatch(pattern.c_str(), p.joined().c_str(), FNM_PATHNAME) == 0) matches.push_back(p);
    ASSERT_FALSE(matches.empty());
    const size_t sliders = std::min<size_t>(matches.size(), 64);
    std::string said = "bank " + quoted(pattern) + ": " + std::to_string(sliders) + " slider(s)";
    if (matches.size() > 64)
        said += " (the pattern matches " + std::to_string(matches.size()) +
                " channels; a bank holds 64)";
    EXPECT_NE(made.out.find("\n" + said + "\n"), std::string::npos) << made.out;

    CommandResult report = hostsimRun({"scene", out});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.out.find("misuse"), std::string::npos) << report.out;
    const std::vector<ReportedBank> banks = reportedBanks(report.out);
    ASSERT_EQ(banks.size(), 1u) << report.out;
    EXPECT_EQ(banks[0].description, quoted("Slider_" + pattern));
    EXPECT_EQ(banks[0].sliders, "sliders " + std::to_string(sliders));
    ASSERT_EQ(banks[0].list.size(), sliders) << report.out;
    for (size_t i = 0; i < sliders; ++i) {
        SCOPED_TRACE("slider " + std::to_string(i + 1));
        expectSlider(banks[0].list[i], boundSlider(matches[i]));
    }
}

const BankPattern BANK_PATTERNS[] = {
    {"two_bones_rotations", MOCAP_BANK},
    {"the_objects_own_channels", "Hips/*"},                     // nine: '*' stops at '/'
    {"every_bones_heading_and_pitch", "Hips/*/Rotation.[HP]"},  // 74
    {"every_bone_channel", "*/*/*"},                            // 333
};

INSTANTIATE_TEST_SUITE_P(Mocap, RigBank, ::testing::ValuesIn(BANK_PATTERNS),
                         testsupport::CaseName());

class RigBankFile : public testsupport::TempDirTest {};

TEST_F(RigBankFile, APatternThatMatchesNothingWritesNothing) {
    SKIP_WITHOUT_MODEL(MOCAP);
    const std::string out = path("out.scene");
    CommandResult r = hostsimRun(
        {"import", modelDir + MOCAP, "--bank", MOCAP_BANK, "--bank", "Hips/Tail/*", "--save", out});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.err, "hostsim import: --bank " + quoted("Hips/Tail/*") + " matches no channel of " +
                         modelDir + MOCAP + "\n");
    EXPECT_FALSE(exists(out));
}

class RigBankSaved : public testsupport::TempDirTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RigBankSaved, StaysBoundAndSavesTheSameBytes) {
    const char *encoding = GetParam() ? "--binary" : "--text";
    REQUIRE_MOCAP_WITH_BANK(GetParam());
    const std::string b = path("b.scene"), c = path("c.scene");
    CommandResult first = hostsimRun({"scene", mocap.file, "--save", b, encoding});
    ASSERT_EQ(first.status, 0) << first.err;
    CommandResult second = hostsimRun({"scene", b, "--save", c, encoding});
    ASSERT_EQ(second.status, 0) << second.err;
    // Each report shows the bank as the import made it, every slider bound.
    const std::vector<ReportedBank> before = reportedBanks(first.out);
    const std::vector<ReportedBank> after = reportedBanks(second.out);
    ASSERT_EQ(before.size(), 1u) << first.out;
    ASSERT_EQ(after.size(), 1u) << second.out;
    ASSERT_EQ(before[0].list.size(), 6u) << first.out;  // LeftArm and LeftForeArm, H P B
    ASSERT_EQ(after[0].list.size(), before[0].list.size()) << second.out;
    for (size_t i = 0; i < before[0].list.size(); ++i) {
        SCOPED_TRACE("slider " + std::to_string(i + 1));
        EXPECT_EQ(before[0].list[i].binding.compare(0, 13, "bound, owner "), 0);
        expectSlider(after[0].list[i], before[0].list[i]);
    }
    // The import saved as the host saves: no save changes a byte.
    const std::string saved = readFile(b);
    ASSERT_FALSE(saved.empty());
    EXPECT_TRUE(saved == readFile(mocap.file)) << "the first save differs from the import";
    EXPECT_TRUE(saved == readFile(c)) << "a loaded and saved file saves other bytes";
}

INSTANTIATE_TEST_SUITE_P(Mocap, RigBankSaved, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "binary" : "text");
                         });

TEST_F(RigBankFile, ASliderFollowsItsRenamedBone) {
    REQUIRE_MOCAP_WITH_BANK(true);
    const SceneDocument doc = readDocument(mocap.file);
    uint32_t forearm = 0;
    for (const hostsim::SceneItem &it : doc.items)
        if (it.name.text == "LeftForeArm") forearm = it.id;
    ASSERT_NE(forearm, 0u);
    const std::string renamed = path("renamed.scene");
    CommandResult r = hostsimRun({"scene", mocap.file, "--command",
                                  "RenameItem " + std::to_string(forearm) + " Elbow", "--save",
                                  renamed, "--binary"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(": result 1 (ok)\n"), std::string::npos) << r.out;
    // Reported after the rename, and again from the file it saved.
    CommandResult reloaded = hostsimRun({"scene", renamed});
    ASSERT_EQ(reloaded.status, 0) << reloaded.err;
    // The bank's sliders as imported, the forearm's with the new name.
    std::vector<ChannelPath> expected;
    hostsim::SceneItem elbow;
    for (const ChannelPath &p : channelPaths(doc)) {
        if (fnmatch(MOCAP_BANK, p.joined().c_str(), FNM_PATHNAME) != 0) continue;
        expected.push_back(p);
        if (p.owner->id != forearm) continue;
        elbow = *p.owner;
        elbow.name.text = "Elbow";
        expected.back().names[1] = "Elbow";
    }
    for (ChannelPath &p : expected)
        if (p.owner->id == forearm) p.owner = &elbow;
    ASSERT_EQ(expected.size(), 6u);
    for (const CommandResult *report : {&r, &reloaded}) {
        const std::vector<ReportedBank> banks = reportedBanks(report->out);
        ASSERT_EQ(banks.size(), 1u) << report->out;
        ASSERT_EQ(banks[0].list.size(), expected.size()) << report->out;
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("slider " + std::to_string(i + 1));
            expectSlider(banks[0].list[i], boundSlider(expected[i]));
        }
    }
}

// ------------------------------------------------------------ knob drags

struct DragCase {
    const char *name;
    int slider;    // from 0
    double frame;  // the scene's time, in frames of the file's rate
    int dx;        // pixels the knob is dragged
};

void PrintTo(const DragCase &c, std::ostream *os) {
    *os << c.name;
}

class RigDrag : public testsupport::TempDirTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(RigDrag, KeysTheBonesChannelAtTheCurrentTimeAndNothingElse) {
    const DragCase &c = GetParam();
    REQUIRE_MOCAP_WITH_BANK(true);
    const SceneDocument before = readDocument(mocap.file);
    char timeText[40];
    snprintf(timeText, sizeof timeText, "%.17g", c.frame / before.framesPerSecond);
    const double time = strtod(timeText, nullptr);

    CommandResult listed = hostsimRun(
        {"render", mocap.file, "--time", timeText, "--handles", "-o", path("handles.png")});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::pair<double, double>> handles = testsupport::handlePositions(listed.out);
    ASSERT_GT(handles.size(), static_cast<size_t>(3 * c.slider)) << listed.out;
    const int x = static_cast<int>(handles[3 * c.slider].first) + 1;
    const int y = static_cast<int>(handles[3 * c.slider].second);
    const std::string dragged = path("dragged.scene");
    CommandResult drag = hostsimRun({"drag", mocap.file, "--time", timeText, "--from",
                                     std::to_string(x) + "," + std::to_string(y), "--to",
                                     std::to_string(x + c.dx) + "," + std::to_string(y), "--steps",
                                     "2", "--save", dragged, "--binary"});
    ASSERT_EQ(drag.status, 0) << drag.err;
    EXPECT_NE(drag.out.find("knob of slider " + std::to_string(c.slider)), std::string::npos)
        << drag.out;
    const SceneDocument after = readDocument(dragged);

    // The slider's channel: the bank's sliders are the pattern's matches.
    std::vector<ChannelPath> bound;
    for (const ChannelPath &p : channelPaths(before))
        if (fnmatch(MOCAP_BANK, p.joined().c_str(), FNM_PATHNAME) == 0) bound.push_back(p);
    ASSERT_GT(bound.size(), static_cast<size_t>(c.slider));
    const size_t channel = bound[c.slider].channel;
    ASSERT_LT(channel, after.channels.size());
    const std::vector<hostsim::KeyValue> &was = before.channels[channel].keys;
    const std::vector<hostsim::KeyValue> &now = after.channels[channel].keys;

    // The scene as it was but for the clock, the bank's own record and
    // the one key at the time: there before (a key of each frame), or made.
    SceneDocument expected = before;
    expected.time = time;
    expected.instances = after.instances;
    std::vector<hostsim::KeyValue> &keys = expected.channels[channel].keys;
    size_t at = 0;
    while (at < was.size() && was[at].time < time - hostsim::Scene::KEY_TIME_TOLERANCE) ++at;
    const bool onKey =
        at < was.size() && fabs(was[at].time - time) <= hostsim::Scene::KEY_TIME_TOLERANCE;
    EXPECT_EQ(onKey, c.frame == floor(c.frame)) << "the case's time is not where it says";
    ASSERT_EQ(now.size(), was.size() + (onKey ? 0 : 1));
    ASSERT_LT(at, now.size());
    const double old = onKey ? was[at].value
                             : was[at - 1].value + (was[at].value - was[at - 1].value) *
                                                       (time - was[at - 1].time) /
                                                       (was[at].time - was[at - 1].time);
    if (onKey)
        keys[at].value = now[at].value;
    else
        keys.insert(keys.begin() + static_cast<long>(at), {time, now[at].value});
    EXPECT_EQ(now[at].time, keys[at].time);
    EXPECT_GT((now[at].value - old) * c.dx, 0) << "the knob moved the other way";
    EXPECT_TRUE(expected == after) << "the drag changed more than the key at " << timeText;
}

// On a frame's key and between two frames' keys, each way; 3 pixels or less
// would be a click.
const DragCase DRAG_CASES[] = {
    {"forearm_heading_on_a_frame_to_the_left", 3, 100, -5},
    {"arm_heading_between_frames_to_the_right", 0, 250.5, 4},
};

INSTANTIATE_TEST_SUITE_P(Mocap, RigDrag, ::testing::ValuesIn(DRAG_CASES),
                         testsupport::CaseName());

// ------------------------------------------------------------ both builds

struct ModelCase {
    const char *name;
    const char *model;
    bool binary;  // saved in the binary encoding, else text
};

void PrintTo(const ModelCase &c, std::ostream *os) {
    *os << c.model;
}

const ModelCase MODELS[] = {
    {"simple_skin", "glTF2/simple_skin/simple_skin.gltf", false},
    {"huesitos", "FBX/huesitos.fbx", false},
    {"animation_with_skeleton", "FBX/animation_with_skeleton.fbx", false},
    {"animated_morph_cube",
     "glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf", false},
    {"box_nested_animation", "Collada/box_nested_animation.dae", true},
    // 264,438 keys: its text takes seconds to write and read (the text
    // round trip is RigBankSaved's).
    {"mocap", MOCAP, true},
};

std::string modelCaseName(const ::testing::TestParamInfo<ModelCase> &info) {
    return info.param.name;
}

class RigSavedBack : public testsupport::TempDirTest,
                     public ::testing::WithParamInterface<ModelCase> {};

// What the import writes is what the host saves of it: a load and a save
// change no byte.
TEST_P(RigSavedBack, ALoadAndASaveOfTheImportChangeNothing) {
    SKIP_WITHOUT_MODEL(GetParam().model);
    const std::string imported = path("imported.scene"), saved = path("saved.scene");
    const char *encoding = GetParam().binary ? "--binary" : "--text";
    CommandResult r =
        hostsimRun({"import", modelDir + GetParam().model, "--save", imported, encoding});
    ASSERT_EQ(r.status, 0) << r.err;
    CommandResult s = hostsimRun({"scene", imported, "--save", saved, encoding});
    ASSERT_EQ(s.status, 0) << s.err;
    const std::string bytes = readFile(imported);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == readFile(saved)) << "the saved file differs from the imported one";
}

INSTANTIATE_TEST_SUITE_P(Models, RigSavedBack, ::testing::ValuesIn(MODELS), modelCaseName);

class RigSavedBackGenerated : public testsupport::TempDirTest {};

// An object with both bones and a morph target, and an object after it,
// written here as glTF (no model has both): in the host's group tree the
// morph group follows the bones' groups inside the object's group, before
// the next object's.
void writeBonesAndMorphRig(const std::string &gltf, const std::string &bin) {
    const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::string buffer = bytesOf({0, 0, 0, 1, 0, 0, 0, 1, 0});  // 0: three corners
    buffer += std::string("\0\0\0\0\1\0\0\0\1\0\0\0", 12);      // 36: joints, bytes
    buffer += bytesOf({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});    // 48: weights
    buffer += bytesOf({0, 0, 1, 0, 0, 1, 0, 0, 1});             // 96: the target
    buffer += bytesOf(identity) + bytesOf(identity);            // 132: bind matrices
    writeFile(bin, buffer);
    const std::string file = bin.substr(bin.rfind('/') + 1);
    writeFile(gltf, R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 3]}],
"nodes": [{"name": "Body", "mesh": 0, "skin": 0, "children": [1]},
  {"name": "Root", "children": [2], "translation": [0, 1, 0]},
  {"name": "Tip", "translation": [0, 1, 0]}, {"name": "Other", "translation": [2, 0, 0]}],
"meshes": [{"primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 1, "WEIGHTS_0": 2},
  "targets": [{"POSITION": 3}]}], "weights": [0.25], "extras": {"targetNames": ["Smile"]}}],
"skins": [{"joints": [1, 2], "inverseBindMatrices": 4}],
"buffers": [{"uri": ")" +
                        file + R"(", "byteLength": 260}],
"bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
  {"buffer": 0, "byteOffset": 36, "byteLength": 12},
  {"buffer": 0, "byteOffset": 48, "byteLength": 48},
  {"buffer": 0, "byteOffset": 96, "byteLength": 36},
  {"buffer": 0, "byteOffset": 132, "byteLength": 128}],
"accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
    "min": [0, 0, 0], "max": [1, 1, 0]},
  {"bufferView": 1, "componentType": 5121, "count": 3, "type": "VEC4"},
  {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC4"},
  {"bufferView": 3, "componentType": 5126, "count": 3, "type": "VEC3",
    "min": [0, 0, 1], "max": [0, 0, 1]},
  {"bufferView": 4, "componentType": 5126, "count": 2, "type": "MAT4"}]}
)");
}

TEST_F(RigSavedBackGenerated, AnObjectWithBonesAndAMorphTargetSavesBackToItself) {
    const std::string gltf = path("rig.gltf"), bin = path("rig.bin");
    writeBonesAndMorphRig(gltf, bin);
    const std::string imported = path("imported.scene"), saved = path("saved.scene");
    CommandResult r = hostsimRun({"import", gltf, "--save", imported});
    ASSERT_EQ(r.status, 0) << r.err;
    const SceneDocument doc = readDocument(imported);
    // What the file is meant to make: Body with its two bones and its
    // morph group, then Other.
    ASSERT_EQ(doc.items.size(), 4u) << r.out;
    EXPECT_TRUE(doc.items[0].type == ITEM_OBJECT && doc.items[1].type == ITEM_BONE &&
                doc.items[2].type == ITEM_BONE && doc.items[2].object == 1 &&
                doc.items[3].type == ITEM_OBJECT)
        << r.out;
    ASSERT_EQ(doc.groups.size(), 1u);
    EXPECT_EQ(doc.groups[0].parent, doc.items[0].group);
    CommandResult s = hostsimRun({"scene", imported, "--save", saved});
    ASSERT_EQ(s.status, 0) << s.err;
    const std::string bytes = readFile(imported);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == readFile(saved)) << "the saved file differs from the imported one";
}

#ifdef PLINQ_HOSTSIM64_PATH
// R = Ry(h) Rx(p) Rz(b), the host's order, row by row.
void rotationOf(double h, double p, double b, double m[9]) {
    const double ch = cos(h), sh = sin(h), cp = cos(p), sp = sin(p), cb = cos(b), sb = sin(b);
    const double r[9] = {
        ch * cb + sh * sp * sb,  -ch * sb + sh * sp * cb, sh * cp, cp * sb, cp * cb, -sp,
        -sh * cb + ch * sp * sb, sh * sb + ch * sp * cb,  ch * cp};
    for (int i = 0; i < 9; ++i) m[i] = r[i];
}

bool near(double a, double b) {
    return fabs(a - b) <= 1e-6 * fmax(1.0, fmax(fabs(a), fabs(b)));
}

// The two documents alike but for rounding: everything but numbers the
// same, each time and value within 1e-6 (of the value's size, where it is
// larger than 1), and each rotation, keyed as H, P and B, within 1e-6 in
// every entry of its matrix. The angles themselves may differ by more:
// near the lock (P near 90 degrees) H and B magnify what is below 1e-6 in
// the file's numbers (a bone of FBX/animation_with_skeleton.fbx at 0.14
// degrees off it has H and B 1.2e-4 apart in the two builds) while the
// rotation they make stays within it.
void expectSameUpToRounding(const SceneDocument &a, const SceneDocument &b) {
    EXPECT_TRUE(near(a.framesPerSecond, b.framesPerSecond))
        << a.framesPerSecond << " against " << b.framesPerSecond;
    EXPECT_TRUE(near(a.time, b.time)) << a.time << " against " << b.time;
    EXPECT_EQ(a.frameStart, b.frameStart);
    EXPECT_EQ(a.frameEnd, b.frameEnd);
    EXPECT_TRUE(a.items == b.items && a.groups == b.groups && a.steps == b.steps &&
                a.instances == b.instances)
        << "items, groups or instances differ";
    ASSERT_EQ(a.channels.size(), b.channels.size());
    std::map<uint32_t, std::vector<size_t>> rotations;  // by group: H, P, B
    for (size_t i = 0; i < a.channels.size(); ++i) {
        const hostsim::SceneChannel &x = a.channels[i], &y = b.channels[i];
        SCOPED_TRACE("channel " + std::to_string(i) + " " + quoted(x.name.text));
        ASSERT_TRUE(x.name == y.name && x.group == y.group && x.type == y.type &&
                    x.envelope == y.envelope && x.keys.size() == y.keys.size());
        const bool angle = x.name.text.compare(0, 9, "Rotation.") == 0;
        if (angle) rotations[x.group].push_back(i);
        for (size_t k = 0; k < x.keys.size(); ++k) {
            EXPECT_TRUE(near(x.keys[k].time, y.keys[k].time)) << "key " << k;
            if (!angle) {
                EXPECT_TRUE(near(x.keys[k].value, y.keys[k].value))
                    << "key " << k << ": " << x.keys[k].value << " against " << y.keys[k].value;
            }
        }
    }
    for (const auto &group : rotations) {
        SCOPED_TRACE("the rotation of group " + std::to_string(group.first));
        const std::vector<size_t> &hpb = group.second;
        ASSERT_EQ(hpb.size(), 3u);
        const hostsim::SceneChannel *c[3] = {&a.channels[hpb[0]], &a.channels[hpb[1]],
                                             &a.channels[hpb[2]]};
        const hostsim::SceneChannel *d[3] = {&b.channels[hpb[0]], &b.channels[hpb[1]],
                                             &b.channels[hpb[2]]};
        ASSERT_TRUE(c[1]->keys.size() == c[0]->keys.size() &&
                    c[2]->keys.size() == c[0]->keys.size())
            << "H, P and B are keyed apart";
        for (size_t k = 0; k < c[0]->keys.size(); ++k) {
            double m[9], n[9];
            rotationOf(c[0]->keys[k].value, c[1]->keys[k].value, c[2]->keys[k].value, m);
            rotationOf(d[0]->keys[k].value, d[1]->keys[k].value, d[2]->keys[k].value, n);
            for (int e = 0; e < 9; ++e)
                EXPECT_NEAR(m[e], n[e], 1e-6) << "key " << k << ", entry " << e;
        }
    }
}

// The i386 build against the 64-bit one: the same file imported by each.
// Assimp's own arithmetic is single precision and rounds differently in
// the two builds (the i386 library keeps its intermediates on the x87
// unit), so files may differ in their last digits; where they do, they
// are compared number by number (expectSameUpToRounding).
class RigAcrossBuilds : public testsupport::TempDirTest,
                        public ::testing::WithParamInterface<ModelCase> {};

TEST_P(RigAcrossBuilds, ImportsWhatThe64BitBuildImports) {
    SKIP_WITHOUT_MODEL(GetParam().model);
    if (!exists(PLINQ_HOSTSIM64_PATH))
        GTEST_SKIP() << "no 64-bit hostsim at " << PLINQ_HOSTSIM64_PATH << " to compare with";
    const std::string here = path("i386.scene"), there = path("x86_64.scene");
    const char *encoding = GetParam().binary ? "--binary" : "--text";
    CommandResult r = hostsimRun({"import", modelDir + GetParam().model, "--save", here, encoding});
    ASSERT_EQ(r.status, 0) << r.err;
    CommandResult w = testsupport::runNativeProgram(
        PLINQ_HOSTSIM64_PATH, {"import", modelDir + GetParam().model, "--save", there, encoding});
    ASSERT_EQ(w.status, 0) << w.err;
    const std::string bytes = readFile(here);
    ASSERT_FALSE(bytes.empty());
    if (bytes != readFile(there)) expectSameUpToRounding(readDocument(here), readDocument(there));
}

INSTANTIATE_TEST_SUITE_P(Models, RigAcrossBuilds, ::testing::ValuesIn(MODELS), modelCaseName);
#endif

class RigRender : public testsupport::TempDirTest {};

TEST_F(RigRender, TheFrontViewAtTwoTimesDiffersWhereTheLimbsMoved) {
    // The motion capture opened as it is, rendered at the start and 3 s
    // later with one framing: the pictures differ, in a region no larger
    // than the actor's, and the same time drawn twice is the same picture.
    SKIP_WITHOUT_MODEL(MOCAP);
    const std::string rig = modelDir + MOCAP;
    auto render = [&](const char *time, const std::string &out) {
        CommandResult r = hostsimRun(
            {"render", rig, "--view", "front", "--time", time, "--size", "320x240", "-o", out});
        EXPECT_EQ(r.status, 0) << r.err;
        hostsim::Image image(1, 1);
        std::string error;
        EXPECT_TRUE(hostsim::readPng(out, &image, &error)) << error;
        return image;
    };
    const hostsim::Image start = render("0", path("start.png"));
    const hostsim::Image again = render("0", path("again.png"));
    const hostsim::Image later = render("3", path("later.png"));
    ASSERT_EQ(start.width(), 320);
    ASSERT_EQ(later.width(), 320);
    EXPECT_TRUE(start.bytes() == again.bytes());
    int differ = 0, x0 = 320, x1 = -1, y0 = 240, y1 = -1;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const size_t at = (size_t(y) * 320 + x) * 4;
            if (std::equal(start.bytes().begin() + at, start.bytes().begin() + at + 4,
                           later.bytes().begin() + at))
                continue;
            ++differ;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    EXPECT_GT(differ, 50);
    // The actor, framed with a margin, stays clear of the picture's edges.
    EXPECT_GT(x0, 0);
    EXPECT_LT(x1, 319);
    EXPECT_GT(y0, 0);
    EXPECT_LT(y1, 239);
}

}  // namespace
