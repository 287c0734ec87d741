// Scene files as bytes: both encodings read back what they wrote, tell
// each other apart by content, and refuse malformed files with one line
// that says where and what was expected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostsim/files/scene_file.h"
#include "support/param_name.h"
#include "support/read_file.h"

namespace {

using hostsim::InstanceRecord;
using hostsim::RecordValue;
using hostsim::SceneDocument;
using hostsim::SceneEncoding;
using testsupport::readFile;

const std::string sceneDir = std::string(PLINQ_SOURCE_DIR) + "/scenes/";

// A small scene in the text encoding, written by hand as a user would.
const char *smallScene =
    "plinq-scene 1\n"
    "fps 24\n"
    "time 0.5\n"
    "# a comment line\n"
    "object 1 \"Arm\" group 1\n"
    "bone 2 \"Upper\" object 1 parent 1 group 2\n"
    "group 3 \"MorphGroup\" in 1\n"
    "light 3 none parent 1 group 4 named \"Lamp \\\"key\\\"\"\n"
    "channel \"Position.X\" in 1 distance\n"
    "key 0 0\n"
    "key 1.25 -0.1\n"
    "channel \"curl\" in 3 percent\n"
    "channel \"odd\" in 0 17 noenvelope\n"
    "channel \"\\xB0 odd\" in 2 number\n"
    "instance \"plinq_Sliders\" {\n"
    "  I4 2\n"
    "  Str \"Arm 100%\"\n"
    "  I2 -25536\n"
    "  U4 4294967295\n"
    "  FP 0x7FC00001\n"
    "  FP -0\n"
    "  Str \"\"\n"
    "}\n"
    "end\n";

SceneDocument parsed(const std::string &bytes) {
    SceneDocument doc;
    std::string error;
    EXPECT_TRUE(hostsim::parseScene(bytes, &doc, &error)) << error;
    return doc;
}

TEST(SceneFileFormat, TextReadsWhatAUserWrites) {
    SceneDocument doc = parsed(smallScene);
    EXPECT_EQ(doc.framesPerSecond, 24);
    EXPECT_EQ(doc.time, 0.5);
    ASSERT_EQ(doc.items.size(), 3u);
    EXPECT_EQ(doc.items[1].type, ITEM_BONE);
    EXPECT_EQ(doc.items[1].object, 1u);
    EXPECT_FALSE(doc.items[2].name.present);
    EXPECT_TRUE(doc.items[2].groupRenamed);
    EXPECT_EQ(doc.items[2].groupName.text, "Lamp \"key\"");
    ASSERT_EQ(doc.steps.size(), 4u);
    EXPECT_FALSE(doc.steps[2].isItem) << "the group comes between the bone and the light";
    ASSERT_EQ(doc.channels.size(), 4u);
    EXPECT_EQ(doc.channels[0].keys.size(), 2u);
    EXPECT_EQ(doc.channels[0].keys[1].value, -0.1);
    EXPECT_EQ(doc.channels[2].type, 17);
    EXPECT_FALSE(doc.channels[2].envelope);
    EXPECT_EQ(doc.channels[3].name.text, "\xB0 odd");
    EXPECT_EQ(doc.channels[3].group, 2u);
    ASSERT_EQ(doc.instances.size(), 1u);
    const InstanceRecord &r = doc.instances[0];
    EXPECT_EQ(r.server, "plinq_Sliders");
    ASSERT_EQ(r.values.size(), 7u);
    EXPECT_EQ(r.values[1], RecordValue::str("Arm 100%"));
    EXPECT_EQ(r.values[2], RecordValue::i2(-25536));
    EXPECT_EQ(r.values[3], RecordValue::u4(0xFFFFFFFFu));
    EXPECT_EQ(r.values[4].bits, 0x7FC00001u) << "a NaN keeps its bits";
    EXPECT_EQ(r.values[5].bits, 0x80000000u) << "minus zero keeps its sign";
    EXPECT_EQ(r.values[6], RecordValue::str(""));
}

// Text to binary to text, and binary to text to binary: the same document
// and the same bytes every time.
TEST(SceneFileFormat, BothEncodingsCarryTheSameContent) {
    SceneDocument doc = parsed(smallScene);
    std::string text = hostsim::writeSceneText(doc);
    std::string binary = hostsim::writeSceneBinary(doc);
    EXPECT_EQ(hostsim::detectSceneEncoding(text), SceneEncoding::Text);
    EXPECT_EQ(hostsim::detectSceneEncoding(binary), SceneEncoding::Binary);
    SceneDocument fromText = parsed(text), fromBinary = parsed(binary);
    EXPECT_TRUE(fromText == doc);
    EXPECT_TRUE(fromBinary == doc);
    EXPECT_EQ(hostsim::writeSceneText(fromBinary), text);
    EXPECT_EQ(hostsim::writeSceneBinary(fromText), binary);
}

TEST(SceneFileFormat, SampleScenesReadBackToTheirOwnBytes) {
    for (const char *name : {"face_rig", "version1_record", "channels_appear_later", "two_banks"}) {
        for (const char *ext : {".scene", ".bscene"}) {
            std::string path = sceneDir + name + ext, error;
            SceneDocument doc;
            SceneEncoding encoding;
            ASSERT_TRUE(hostsim::readSceneFile(path, &doc, &error, &encoding)) << error;
            EXPECT_EQ(hostsim::writeScene(doc, encoding), readFile(path)) << path;
        }
    }
}

// The scene's frame range: written only when it is not a new scene's, so
// files that keep the default are as they always were; both encodings
// carry it, and a binary range entry is checked like the text one.
TEST(SceneFileFormat, TheFrameRangeTravelsInBothEncodingsOnlyWhenSet) {
    SceneDocument doc = parsed(smallScene);
    EXPECT_TRUE(doc.defaultRange());
    const std::string plainText = hostsim::writeSceneText(doc);
    const std::string plainBinary = hostsim::writeSceneBinary(doc);
    EXPECT_EQ(plainText.find("range"), std::string::npos);

    doc.frameStart = -5;
    doc.frameEnd = 250;
    const std::string text = hostsim::writeSceneText(doc);
    const std::string binary = hostsim::writeSceneBinary(doc);
    EXPECT_NE(text.find("\ntime 0.5\nrange -5 250\n"), std::string::npos) << text;
    EXPECT_EQ(binary.size(), plainBinary.size() + 9);  // a tag and two frames
    for (const std::string &bytes : {text, binary}) {
        SceneDocument back = parsed(bytes);
        EXPECT_EQ(back.frameStart, -5);
        EXPECT_EQ(back.frameEnd, 250);
        EXPECT_TRUE(back == doc);
    }
    EXPECT_EQ(hostsim::writeSceneText(parsed(binary)), text);

    // The range entry sits after the header (magic, version, fps, time):
    // tag at 24, first frame at 25, last at 29.
    ASSERT_EQ(binary[24], 5);
    std::string backwards = binary;
    backwards.replace(29, 4, std::string("\xF6\xFF\xFF\xFF", 4));  // last frame -10
    std::string twice = binary;
    twice.insert(33, binary.substr(24, 9));
    for (const auto &bad : {std::make_pair(backwards, "a range of whole frames"),
                            std::make_pair(twice, "one range entry only")}) {
        SceneDocument none;
        std::string error;
        EXPECT_FALSE(hostsim::parseSceneBinary(bad.first, &none, &error));
        EXPECT_EQ(error.rfind("byte ", 0), 0u) << error;
        EXPECT_NE(error.find(bad.second), std::string::npos) << error;
    }
}

// ------------------------------------------------------------ write calls

// Version 2 keeps each of the module's write calls together: a line of text
// per call, a counted group in binary; both read back to the same groups.
const char *groupedScene =
    "plinq-scene 2\n"
    "fps 30\n"
    "time 0\n"
    "instance \"plinq_Sliders\" {\n"
    "  I4 2\n"
    "  Str \"Bank\"\n"
    "  I2 20 -40\n"
    "  FP 0.5 0x7FC00001 -0\n"
    "  U4 7\n"
    "}\n"
    "end\n";

TEST(SceneFileFormat, EachWriteCallIsOneGroupInBothEncodings) {
    SceneDocument doc = parsed(groupedScene);
    ASSERT_EQ(doc.instances.size(), 1u);
    const InstanceRecord &r = doc.instances[0];
    EXPECT_EQ(r.groups, (std::vector<uint32_t>{1, 1, 2, 3, 1}));
    ASSERT_EQ(r.values.size(), 8u);
    EXPECT_EQ(r.values[3], RecordValue::i2(-40));
    EXPECT_EQ(r.values[5].bits, 0x7FC00001u);
    EXPECT_EQ(hostsim::writeSceneText(doc), groupedScene);
    std::string binary = hostsim::writeSceneBinary(doc);
    SceneDocument back = parsed(binary);
    EXPECT_TRUE(back == doc);
    EXPECT_EQ(back.instances[0].groups, r.groups);
    EXPECT_EQ(hostsim::writeSceneText(back), groupedScene);
    // Binary: magic, version 2, fps, time, the instance tag and its server,
    // then the number of groups and each group's count before its values.
    // ("plinq_Sliders" at 29 to 41), the number of groups at 42, the first
    // group's count at 46.
    ASSERT_GT(binary.size(), 50u);
    EXPECT_EQ(binary.substr(4, 4), std::string("\2\0\0\0", 4));
    EXPECT_EQ(binary.substr(42, 4), std::string("\5\0\0\0", 4)) << "five groups";
    EXPECT_EQ(binary.substr(46, 4), std::string("\1\0\0\0", 4)) << "of one value first";
}

// A version 1 file kept no grouping: its instances load with none, and
// such a document is written as version 1 again, one value a line.
TEST(SceneFileFormat, VersionOneFilesLoadWithoutGroupsAndStayVersionOne) {
    SceneDocument doc = parsed(smallScene);
    ASSERT_EQ(doc.instances.size(), 1u);
    EXPECT_TRUE(doc.instances[0].groups.empty());
    EXPECT_FALSE(doc.instances[0].grouped());
    EXPECT_EQ(hostsim::sceneFileVersion(doc), 1);
    std::string text = hostsim::writeSceneText(doc);
    EXPECT_EQ(text.rfind("plinq-scene 1\n", 0), 0u) << text;
    EXPECT_NE(text.find("  I2 -25536\n  U4 4294967295\n"), std::string::npos) << text;
    EXPECT_EQ(hostsim::writeSceneBinary(doc).substr(4, 4), std::string("\1\0\0\0", 4));
    SceneDocument empty = parsed("plinq-scene 1\nend\n");
    EXPECT_EQ(hostsim::sceneFileVersion(empty), 2) << "nothing ungrouped: the current version";
}

// Binary groups that do not hold what a write call writes are refused.
TEST(SceneFileFormat, BinaryGroupsOfNothingOrOfMixedKindsAreRefused) {
    std::string bytes = hostsim::writeSceneBinary(parsed(groupedScene));
    // The third group (I2 20 -40) begins at byte 68: its count, then the
    // values' tags at 72 and 75.
    ASSERT_EQ(bytes.substr(68, 4), std::string("\2\0\0\0", 4));
    ASSERT_EQ(bytes[72], 2);
    ASSERT_EQ(bytes[75], 2);
    struct Spoil {
        size_t offset;
        char value;
        const char *reported;
        const char *expected;
    } spoils[] = {
        {68, 0, "byte 68: expected ", "a group of at least one value"},
        {75, 1, "byte 68: expected ", "the values of a group all of one kind"},
    };
    for (const Spoil &sp : spoils) {
        std::string bad = bytes;
        bad[sp.offset] = sp.value;
        SceneDocument doc;
        std::string error;
        EXPECT_FALSE(hostsim::parseSceneBinary(bad, &doc, &error));
        EXPECT_EQ(error.rfind(sp.reported, 0), 0u) << error;
        EXPECT_NE(error.find(sp.expected), std::string::npos) << error;
    }
}

// ------------------------------------------------------------ refusals

struct BadText {
    const char *title;
    std::string text;
    int line;
    const char *expected;
};

std::string withBody(const std::string &body) {
    return "plinq-scene 1\n" + body + "end\n";
}

const BadText badTexts[] = {
    {"empty file", "", 1, "the header \"plinq-scene 2\""},
    {"other header", "scene 1\nend\n", 1, "the header"},
    {"other version", "plinq-scene 3\nend\n", 1, "format version 2 or 1"},
    {"no end", "plinq-scene 1\nfps 30\n", 3, "\"end\" as the last line"},
    {"after end", "plinq-scene 1\nend\nfps 30\n", 3, "nothing after \"end\""},
    {"unknown entry", withBody("lamp 1 \"x\" group 1\n"), 2, "an entry"},
    {"fps of zero", withBody("fps 0\n"), 2, "frames per second above 0"},
    {"time not finite", withBody("time inf\n"), 2, "a finite time"},
    {"two fps lines", withBody("fps 24\nfps 25\n"), 3, "one \"fps\" line only"},
    {"range backwards", withBody("range 10 5\n"), 2, "a range of whole frames"},
    {"range of part frames", withBody("range 0 2.5\n"), 2, "a range of whole frames"},
    {"range too far", withBody("range 0 2000000000\n"), 2, "a range of whole frames"},
    {"range without its end", withBody("range 3\n"), 2, "\"range FIRST LAST\""},
    {"two range lines", withBody("range 0 9\nrange 0 9\n"), 3, "one \"range\" line only"},
    {"unclosed string", withBody("object 1 \"Arm group 1\n"), 2, "a closing quote"},
    {"bad escape", withBody("object 1 \"A\\q\" group 1\n"), 2, "one of the escapes"},
    {"NUL escape", withBody("object 1 \"A\\x00\" group 1\n"), 2, "without NUL bytes"},
    {"item ids out of order", withBody("object 2 \"A\" group 1\n"), 2, "item id 1"},
    {"item without group", withBody("object 1 \"A\"\n"), 2, "\"group ID\""},
    {"group id used twice", withBody("object 1 \"A\" group 1\ngroup 1 \"B\" in 0\n"), 3,
     "a new group id"},
    {"group under a later group", withBody("group 1 \"B\" in 2\n"), 2, "a group made before"},
    {"bone of a light", withBody("light 1 \"L\" group 1\nbone 2 \"B\" object 1 group 2\n"), 3,
     "the id of an object made before the bone"},
    {"parent out of range", withBody("object 1 \"A\" parent 9 group 1\n"), 2,
     "a parent that is another item"},
    {"parents in a circle",
     withBody("object 1 \"A\" parent 2 group 1\nobject 2 \"B\" parent 1 group 2\n"), 2,
     "parents that do not go round in a circle"},
    {"channel in an unknown group", withBody("channel \"X\" in 5 number\n"), 2,
     "the id of a group made before the channel"},
    {"unknown channel type", withBody("channel \"X\" in 0 colour\n"), 2, "a channel type"},
    {"key before a channel", withBody("key 0 1\n"), 2, "a channel before its keys"},
    {"keys out of order", withBody("channel \"X\" in 0 number\nkey 1 0\nkey 0.5 0\n"), 4,
     "a key later than the one before"},
    {"key on no envelope", withBody("channel \"X\" in 0 number noenvelope\nkey 1 0\n"), 3,
     "no keys on a channel without an envelope"},
    {"key value not finite", withBody("channel \"X\" in 0 number\nkey 1 nan\n"), 3,
     "a finite key time and value"},
    {"instance not closed", "plinq-scene 1\ninstance \"plinq_Sliders\" {\n  I4 2\n", 4,
     "\"}\" to close the instance block"},
    {"value of no kind", withBody("instance \"s\" {\n  I8 2\n}\n"), 3, "a value kind"},
    {"I2 out of range", withBody("instance \"s\" {\n  I2 40000\n}\n"), 3, "a signed 16-bit"},
    {"U4 negative", withBody("instance \"s\" {\n  U4 -1\n}\n"), 3, "an unsigned 32-bit"},
    {"I4 with junk", withBody("instance \"s\" {\n  I4 12abc\n}\n"), 3, "a signed 32-bit"},
    {"unquoted string value", withBody("instance \"s\" {\n  Str abc\n}\n"), 3, "a quoted string"},
    {"two values on a line", withBody("instance \"s\" {\n  I4 1 2\n}\n"), 3, "one value per line"},
    // Version 2: a line is a write call's values, of one kind.
    {"two strings on a line", "plinq-scene 2\ninstance \"s\" {\n  Str \"a\" \"b\"\n}\nend\n", 3,
     "one string per line"},
    {"a kind without values", "plinq-scene 2\ninstance \"s\" {\n  FP\n}\nend\n", 3,
     "\"KIND VALUE...\""},
    {"a group with a string in it", "plinq-scene 2\ninstance \"s\" {\n  I4 1 \"2\"\n}\nend\n", 3,
     "a signed 32-bit"},
    {"group nested too deep",
     [] {
         std::string body = "group 1 \"g\" in 0\n";
         for (int i = 2; i <= hostsim::MAX_GROUP_DEPTH + 1; ++i)
             body += "group " + std::to_string(i) + " \"g\" in " + std::to_string(i - 1) + "\n";
         return withBody(body);
     }(),
     hostsim::MAX_GROUP_DEPTH + 2, "nested at most"},
};

class SceneFileTextRefused : public ::testing::TestWithParam<BadText> {};

TEST_P(SceneFileTextRefused, NamesTheLineAndWhatWasExpected) {
    SceneDocument doc;
    doc.framesPerSecond = 99;  // untouched by a refused file
    std::string error;
    EXPECT_FALSE(hostsim::parseSceneText(GetParam().text, &doc, &error));
    EXPECT_EQ(error.rfind("line " + std::to_string(GetParam().line) + ": expected ", 0), 0u)
        << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(doc.framesPerSecond, 99);
}

INSTANTIATE_TEST_SUITE_P(Bad, SceneFileTextRefused, ::testing::ValuesIn(badTexts),
                         testsupport::Underscored<testsupport::CaseTitle>());

// Binary files: a valid file with one field spoiled, and where the reader
// must say the fault lies.
struct BadBinary {
    const char *title;
    size_t offset;    // byte to change
    uint8_t value;    // its new value
    size_t reported;  // offset the error names
    const char *expected;
};

// The binary form of a one-object scene with one instance of one value:
// magic 0, version 4, fps 8, time 16, item tag 24, id 25, type 29, name
// length 30, "A" 34, object 35, parent 39, group 43, renamed 47, channel tag
// 48, name length 49, "X" 53, group 54, type 58, envelope 62, key count 63,
// key time 67, value 75, instance tag 83, server length 84, "s" 88, value
// count 89, value tag 93, value 94, end tag 98.
std::string oneOfEach() {
    return hostsim::writeSceneBinary(
        parsed(withBody("object 1 \"A\" group 1\nchannel \"X\" in 1 number\nkey 0 1\n"
                        "instance \"s\" {\n  I4 7\n}\n")));
}

const BadBinary badBinaries[] = {
    {"magic", 0, 'X', 0, "the magic bytes PQSB"},
    {"version", 4, 9, 4, "format version 2 or 1"},
    {"entry tag", 24, 9, 24, "an entry tag"},
    {"item id", 25, 2, 25, "item id 1"},
    {"item type", 29, 7, 25, "an item type"},
    {"name length past the end", 33, 0x7F, 30, "the item's name"},
    {"renamed flag", 47, 2, 47, "0 or 1"},
    {"channel group", 54, 5, 49, "a group made before the channel"},
    {"envelope flag", 62, 3, 62, "0 or 1"},
    {"more keys than there are", 63, 3, 83, "a key later than the one before"},
    {"value count past the end", 92, 1, 98, "a value type tag"},
    {"value tag", 93, 9, 93, "a value type tag"},
    {"end tag", 98, 9, 98, "an entry tag"},
};

class SceneFileBinaryRefused : public ::testing::TestWithParam<BadBinary> {};

TEST_P(SceneFileBinaryRefused, NamesTheByteAndWhatWasExpected) {
    std::string bytes = oneOfEach();
    ASSERT_EQ(bytes.size(), 99u);
    ASSERT_LT(GetParam().offset, bytes.size());
    bytes[GetParam().offset] = static_cast<char>(GetParam().value);
    SceneDocument doc;
    std::string error;
    EXPECT_FALSE(hostsim::parseSceneBinary(bytes, &doc, &error));
    EXPECT_EQ(error.rfind("byte " + std::to_string(GetParam().reported) + ": expected ", 0), 0u)
        << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Bad, SceneFileBinaryRefused, ::testing::ValuesIn(badBinaries),
                         testsupport::Underscored<testsupport::CaseTitle>());

// Every cut of a real file is refused, in both encodings: a scene never
// loads half.
TEST(SceneFileFormat, EveryTruncationIsRefused) {
    std::string path = sceneDir + "two_banks";
    for (const char *ext : {".scene", ".bscene"}) {
        std::string bytes = readFile(path + ext);
        ASSERT_FALSE(bytes.empty()) << path << ext;
        for (size_t keep = 0; keep < bytes.size(); ++keep) {
            // A text file may lack the newline after "end"; any other cut,
            // inside a line or after one, is refused.
            if (std::string(ext) == ".scene" && keep == bytes.size() - 1) continue;
            SceneDocument doc;
            std::string error;
            EXPECT_FALSE(hostsim::parseScene(bytes.substr(0, keep), &doc, &error))
                << ext << " cut at " << keep;
        }
    }
}

}  // namespace
