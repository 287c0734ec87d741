// Scenes with banks loaded through the module file and saved again: the
// round trip in both encodings and across the 64- and 32-bit builds, the
// bank's edge cases over small fixture scenes, and channels that appear
// after the scene was loaded.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "hostsim/session/module_session.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "support/param_name.h"
#include "support/run_command.h"

namespace {

using hostsim::InstanceRecord;
using hostsim::RecordValue;
using hostsim::SceneDocument;
using hostsim::SceneEncoding;
using hostsim::ModuleSession;
using testsupport::readFile;
using testsupport::runProgram;
using V = RecordValue;

const std::string sceneDir = std::string(PLINQ_SOURCE_DIR) + "/scenes/";
const std::string x86Dir = std::string(PLINQ_SOURCE_DIR) + "/tests/fixtures/scenes/made_by_x86/";

// Loads `bytes` (either encoding) into a fresh host with the module and
// returns the scene saved again in `encoding`.
std::string loadAndSave(const std::string &bytes, SceneEncoding encoding) {
    ModuleSession session;
    std::string error;
    EXPECT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
    SceneDocument doc, saved;
    EXPECT_TRUE(hostsim::parseScene(bytes, &doc, &error)) << error;
    EXPECT_TRUE(session.loadScene(doc, &error)) << error;
    EXPECT_TRUE(session.saveScene(&saved, &error)) << error;
    EXPECT_TRUE(session.host().misuseLog().empty()) << session.host().misuseLog().front();
    return hostsim::writeScene(saved, encoding);
}

// ----------------------------------------------------------- round trips

struct Sample {
    const char *name;
    bool savedByModule;  // the file is what the module saved (else written by hand)
};

const Sample samples[] = {
    {"face_rig", true},
    {"two_banks", true},
    {"version1_record", false},
    {"channels_appear_later", false},
};

class SceneFileRoundTrip
    : public ::testing::TestWithParam<std::tuple<Sample, std::string, std::string>> {};

// Save, load, save again: the same bytes. A file the module saved comes
// back as it is; a hand-written one once it has been saved.
TEST_P(SceneFileRoundTrip, SaveLoadSaveGivesTheSameBytes) {
    const Sample &sample = std::get<0>(GetParam());
    std::string dir = std::get<1>(GetParam());
    std::string ext = std::get<2>(GetParam());
    std::string file = readFile(dir + sample.name + ext);
    ASSERT_FALSE(file.empty()) << dir << sample.name << ext;
    SceneEncoding encoding = hostsim::detectSceneEncoding(file);
    EXPECT_EQ(encoding, ext == ".bscene" ? SceneEncoding::Binary : SceneEncoding::Text);
    std::string first = loadAndSave(file, encoding);
    if (sample.savedByModule) {
        EXPECT_EQ(first, file);
    }
    EXPECT_EQ(loadAndSave(first, encoding), first);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SceneFileRoundTrip,
    ::testing::Combine(::testing::ValuesIn(samples), ::testing::Values(sceneDir, x86Dir),
                       ::testing::Values(std::string(".scene"), std::string(".bscene"))),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == x86Dir ? "_made_by_x86" : "_made_by_x64") +
               (std::get<2>(info.param) == ".scene" ? "_text" : "_binary");
    });

// The 64-bit and the 32-bit build write the same bytes for the same banks,
// and each loads the other's file to the same banks.
TEST(SceneFileAcrossBuilds, BothBuildsWriteAndReadTheSameScenes) {
    for (const Sample &s : samples) {
        for (const char *ext : {".scene", ".bscene"}) {
            std::string x64 = sceneDir + s.name + ext, x86 = x86Dir + s.name + ext;
            EXPECT_EQ(readFile(x64), readFile(x86)) << s.name << ext;
            auto a = runProgram(PLINQ_HOSTSIM_PATH, {"scene", x64});
            auto b = runProgram(PLINQ_HOSTSIM_PATH, {"scene", x86});
            ASSERT_EQ(a.status, 0) << a.err;
            ASSERT_EQ(b.status, 0) << b.err;
            // The first line names the file; the banks follow.
            EXPECT_EQ(a.out.substr(a.out.find('\n')), b.out.substr(b.out.find('\n'))) << s.name;
            EXPECT_EQ(a.out.find("misuse"), std::string::npos) << a.out;
        }
    }
}

// Each row of the bank's record table is one write call: the host keeps it
// as one group, and loading the file checks every read against its group
// (a read of another count is recorded as misuse).
TEST(SceneFileGroups, EachRowOfTheRecordIsOneWriteCall) {
    ModuleSession session;
    std::string error;
    ASSERT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
    ASSERT_TRUE(session.loadSceneFile(sceneDir + "two_banks.scene", &error)) << error;
    EXPECT_TRUE(session.host().misuseLog().empty()) << session.host().misuseLog().front();
    SceneDocument saved;
    ASSERT_TRUE(session.saveScene(&saved, &error)) << error;
    ASSERT_EQ(saved.instances.size(), 2u);
    for (const InstanceRecord &r : saved.instances) {
        // Items 1 to 8, then per slider its names, the item, the range, the
        // colour, the flags and the label.
        std::vector<uint32_t> expected = {1, 1, 1, 1, 1, 1, 2, 3};
        size_t at = 11;
        while (at < r.values.size()) {
            for (; r.values[at].kind == hostsim::ValueKind::Str; ++at) expected.push_back(1);
            for (uint32_t size : {1, 2, 3, 1, 1}) expected.push_back(size);
            at += 8;
        }
        EXPECT_EQ(at, r.values.size());
        EXPECT_EQ(r.groups, expected);
    }
}

// A version 1 file kept no grouping; it loads without misuse, and saving it
// gives the version 2 file of the same scene.
TEST(SceneFileGroups, VersionOneFileLoadsAndSavesAsVersionTwo) {
    std::string old =
        readFile(std::string(PLINQ_SOURCE_DIR) + "/tests/fixtures/scenes/format1/face_rig.scene");
    ASSERT_EQ(old.rfind("plinq-scene 1\n", 0), 0u);
    EXPECT_EQ(loadAndSave(old, SceneEncoding::Text), readFile(sceneDir + "face_rig.scene"));
}

// ------------------------------------------------------- the scene verb

TEST(SceneFileVerb, PrintsEachBankAtTheTimeAsked) {
    auto r =
        runProgram(PLINQ_HOSTSIM_PATH, {"scene", sceneDir + "face_rig.bscene", "--time", "0.5"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("(binary): fps 30, time 0.5, items 5, channels 49, banks 1\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("bank 1: \"Slider_Face\"\n  flags 0x00000001\n"
                         "  geometry x 20 y 40 width 320, saved x 20 y 40\n"),
              std::string::npos)
        << r.out;
    // The keys of "smile" go from 0 at 0 s to 1 at 1 s; the jaw's peak at
    // 0.5 s is 0.35.
    EXPECT_NE(r.out.find("slider 1 \"MorphGroup:smile\" flags 0x00000008\n"
                         "    path \"Face\" / \"MorphGroup\" / \"smile\"\n"
                         "    bound, owner 1 \"Face\"\n"
                         "    range 0 to 1, value at 0.5: 0.5\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("slider 3 \"Right blink \\xB0 100%\" flags 0x00000018\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("bound, owner 3 \"Jaw\"\n    range -0.5 to 0.5, value at 0.5: 0.35\n"),
              std::string::npos)
        << r.out;
}

TEST(SceneFileVerb, SavesTheLoadedSceneInTheEncodingAsked) {
    std::string out = testing::TempDir() + "plinq_scene_verb_save.bscene";
    auto r = runProgram(PLINQ_HOSTSIM_PATH,
                        {"scene", sceneDir + "two_banks.scene", "--save", out, "--binary"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("saved " + out + " (binary)\n"), std::string::npos) << r.out;
    EXPECT_EQ(readFile(out), readFile(sceneDir + "two_banks.bscene"));
    remove(out.c_str());
}

// --command runs host commands after the load and before the report and
// the save: a save after "Quit" keeps every binding of the file.
TEST(SceneFileVerb, CommandsRunBeforeTheReportAndTheSave) {
    std::string out = testing::TempDir() + "plinq_scene_verb_quit.scene";
    auto r = runProgram(PLINQ_HOSTSIM_PATH, {"scene", sceneDir + "face_rig.scene", "--time", "0.5",
                                             "--command", "GoToFrame 30", "--command", "Quit",
                                             "--command", "Bogus 1", "--save", out});
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t goTo = r.out.find("command \"GoToFrame 30\": result 1 (ok)\n");
    const size_t quit = r.out.find("command \"Quit\": result 1 (ok)\n");
    const size_t bogus = r.out.find("command \"Bogus 1\": result 0 (unknown command)\n");
    const size_t bank = r.out.find("bank 1: ");
    ASSERT_NE(goTo, std::string::npos) << r.out;
    ASSERT_NE(quit, std::string::npos) << r.out;
    ASSERT_NE(bogus, std::string::npos) << r.out;
    EXPECT_TRUE(goTo < quit && quit < bogus && bogus < bank) << r.out;
    // After "Quit" the bank has let go of its channels but kept their paths.
    EXPECT_NE(r.out.find("    path \"Face\" / \"MorphGroup\" / \"smile\"\n    unbound, owner 1 "
                         "\"Face\"\n    range 0 to 1, value at 1: 1\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("    bound"), std::string::npos) << r.out;
    // The same bank as the file's: only the clock has moved.
    std::string expected = readFile(sceneDir + "face_rig.scene");
    ASSERT_NE(expected.find("\ntime 0\n"), std::string::npos);
    expected.replace(expected.find("\ntime 0\n"), 8, "\ntime 1\n");
    EXPECT_EQ(readFile(out), expected);
    remove(out.c_str());
}

// The user's item commands end to end through the module file: the camera,
// the face rig's last item, is deleted and an object of the same name is
// added, which takes its id 5 again. The report lists the items the
// commands left, and the saved file holds the new object with its
// standard channels, keyed at rest, and the new channel, and loads and
// saves again to the same scene. (What the bank binds then is not asked
// here.)
TEST(SceneFileVerb, AddObjectAfterDeleteItemTakesTheDeletedItemsId) {
    const std::string out = testing::TempDir() + "plinq_scene_verb_add_object.scene";
    const std::string again = testing::TempDir() + "plinq_scene_verb_add_object_again.scene";
    auto r =
        runProgram(PLINQ_HOSTSIM_PATH,
                   {"scene", sceneDir + "face_rig.scene", "--command", "DeleteItem 5", "--command",
                    "AddObject Camera", "--command", "AddChannel 5 Zoom percent", "--save", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("command \"DeleteItem 5\": result 1 (ok)\n"
                         "command \"AddObject Camera\": result 1 (ok)\n"
                         "command \"AddChannel 5 Zoom percent\": result 1 (ok)\n"
                         "items after the commands: 5\n"
                         "  item 1 object \"Face\", group \"Face\", 9 channels\n"
                         "  item 2 bone \"Head\", group \"Head\", 9 channels\n"
                         "  item 3 bone \"Jaw\", group \"Jaw\", 9 channels\n"
                         "  item 4 light \"KeyLight\", group \"KeyLight\", 9 channels\n"
                         "  item 5 object \"Camera\", group \"Camera\", 10 channels\n"
                         "bank 1: "),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("misuse"), std::string::npos) << r.out;

    const std::string saved = readFile(out);
    EXPECT_EQ(saved.find("camera "), std::string::npos) << saved;
    const std::string head = "\nobject 5 \"Camera\" group ";
    const size_t object = saved.find(head);
    ASSERT_NE(object, std::string::npos) << saved;
    const size_t from = object + head.size();
    const std::string group = saved.substr(from, saved.find('\n', from) - from);
    EXPECT_NE(saved.find("channel \"Position.X\" in " + group + " distance\nkey 0 0\n"),
              std::string::npos)
        << saved;
    const std::string last = "channel \"Scale.Z\" in " + group + " number\nkey 0 1\n";
    EXPECT_NE(saved.find(last + "channel \"Zoom\" in " + group + " percent\n"), std::string::npos)
        << saved;

    // The scene part; the bank's block is the bank's own business.
    auto reloaded = runProgram(PLINQ_HOSTSIM_PATH, {"scene", out, "--save", again});
    ASSERT_EQ(reloaded.status, 0) << reloaded.err;
    const std::string block = "instance \"plinq_Sliders\"";
    const std::string resaved = readFile(again);
    ASSERT_NE(saved.find(block), std::string::npos) << saved;
    EXPECT_EQ(resaved.substr(0, resaved.find(block)), saved.substr(0, saved.find(block)));
    remove(out.c_str());
    remove(again.c_str());
}

TEST(SceneFileVerb, ModuleThatCannotBeOpenedIsOneLine) {
    auto r = runProgram(PLINQ_HOSTSIM_PATH,
                        {"scene", sceneDir + "face_rig.scene", "--module", "/nonexistent.so"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(r.err.rfind("hostsim scene: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

// ------------------------------------------------- small fixture scenes

// One object "Face" with a jaw bone under a head bone; the bank's record is
// spliced in.
std::string fixture(const std::string &instance) {
    return "plinq-scene 1\nfps 30\ntime 0\n"
           "object 1 \"Face\" group 1\n"
           "bone 2 \"Head\" object 1 parent 1 group 2\n"
           "bone 3 \"Jaw\" object 1 parent 2 group 3\n"
           "channel \"Rotation.P\" in 3 angle\n"
           "key 0 0.25\n"
           "instance \"plinq_Sliders\" {\n" +
           instance + "}\nend\n";
}

std::string bankHeader(const std::string &name, const std::string &flags, int count,
                       int version = 2) {
    return "I4 " + std::to_string(version) + "\nStr " + name + "\nI4 " + std::to_string(count) +
           "\nI4 " + flags + "\nI4 0\nFP 256\nI2 5\nI2 6\nFP 1\nFP 1\nFP 1\n";
}

// What the module saves after loading `scene`, and the host after it.
struct Loaded {
    std::vector<RecordValue> values;
    std::string description;
    int callbacks = -1;
};

Loaded load(const std::string &scene) {
    Loaded out;
    ModuleSession session;
    std::string error;
    SceneDocument doc, saved;
    EXPECT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
    EXPECT_TRUE(hostsim::parseSceneText(scene, &doc, &error)) << error;
    EXPECT_TRUE(session.loadScene(doc, &error)) << error;
    hostsim::Instances &instances = session.host().instances();
    if (instances.live().size() != 1) {
        ADD_FAILURE() << "one bank expected";
        return out;
    }
    out.description = instances.describe(instances.live()[0]);
    out.callbacks = instances.callbacksInstalled(instances.live()[0]);
    EXPECT_TRUE(session.saveScene(&saved, &error)) << error;
    out.values = saved.instances.at(0).values;
    return out;
}

std::vector<RecordValue> header(const std::string &name, uint32_t flags, int count) {
    return {V::i4(2), V::str(name), V::i4(count), V::i4(static_cast<int32_t>(flags)),
            V::i4(0), V::fp(256),   V::i2(5),     V::i2(6),
            V::fp(1), V::fp(1),     V::fp(1)};
}

TEST(SceneFileBanks, NameWithPercentOf255CharactersLoadsWhole) {
    std::string name = "%s %d %%" + std::string(247, 'n');
    ASSERT_EQ(name.size(), 255u);
    Loaded l = load(fixture(bankHeader("\"" + name + "\"", "1", 0)));
    EXPECT_EQ(l.description, "Slider_" + name);
    EXPECT_EQ(l.values, header(name, 1, 0));
}

// A bank of one slider, as the fixture stores it and as it is saved after
// the load, and how many channel callbacks the load leaves installed.
struct OneSliderCase {
    const char *name;
    const char *flags;    // the bank flags, as stored
    uint32_t savedFlags;  // and as saved
    int version;          // of the stored record
    std::string slider;   // the slider's stored values, after the bank's
    std::vector<RecordValue> saved;  // the slider's values as saved
    int callbacks;
};

void PrintTo(const OneSliderCase &c, std::ostream *os) {
    *os << c.name;
}

class SceneFileOneSlider : public ::testing::TestWithParam<OneSliderCase> {};

TEST_P(SceneFileOneSlider, SavesTheRecordAndBindsAsExpected) {
    const OneSliderCase &c = GetParam();
    Loaded l = load(fixture(bankHeader("\"B\"", c.flags, 1, c.version) + c.slider));
    std::vector<RecordValue> expected = header("B", c.savedFlags, 1);
    expected.insert(expected.end(), c.saved.begin(), c.saved.end());
    EXPECT_EQ(l.values, expected);
    EXPECT_EQ(l.callbacks, c.callbacks);
}

// Load leaves a slider whose stored item does not own its channel unbound
// (the bank's own tests show that); the notification that ends the scene
// load then binds it by its path and takes the channel's owner.
const OneSliderCase oneSliderCases[] = {
    {"EveryFlagBitSurvives", "-1", 0xFFFFFFFFu, 2,
     "Str \"Face\"\nStr \"Jaw\"\nStr \"Rotation.P\"\nU4 0\n"
     "FP -1\nFP 1\nFP 0\nFP 0\nFP 0\nI4 -2147483617\nStr \"jaw\"\n",
     {V::str("Face"), V::str("Jaw"), V::str("Rotation.P"), V::u4(3), V::fp(-1), V::fp(1),
      V::fp(0), V::fp(0), V::fp(0), V::i4(static_cast<int32_t>(0x8000001Fu)), V::str("jaw")},
     1},
    // A stored owner the scene holds decides: the path's channel belongs to
    // another item, so the slider stays unbound, neither at load nor at the
    // notification after it does it take that item's channel, and it keeps
    // its owner. Item 2 (Head) is stored for a channel that Jaw (3) owns.
    {"StoredOwnerInTheSceneIsNeverReplacedByTheChannelsOwner", "1", 1, 2,
     "Str \"Face\"\nStr \"Jaw\"\nStr \"Rotation.P\"\nU4 2\n"
     "FP -1\nFP 1\nFP 0\nFP 0\nFP 0\nI4 4\nStr \"jaw\"\n",
     {V::str("Face"), V::str("Jaw"), V::str("Rotation.P"), V::u4(2), V::fp(-1), V::fp(1),
      V::fp(0), V::fp(0), V::fp(0), V::i4(4), V::str("jaw")},
     0},
    {"UnboundSliderKeepsItsPathInTheSavedRecord", "1", 1, 2,
     "Str \"Face\"\nStr \"Gone\"\nStr \"X\"\nU4 3\n"
     "FP 0\nFP 1\nFP 0\nFP 0\nFP 0\nI4 0\nStr \"lost\"\n",
     {V::str("Face"), V::str("Gone"), V::str("X"), V::u4(3), V::fp(0), V::fp(1), V::fp(0),
      V::fp(0), V::fp(0), V::i4(0), V::str("lost")},
     0},
    {"SliderWithoutAPathWritesNoNamesAndStaysUnbound", "1", 1, 2,
     "U4 3\nFP 0\nFP 1\nFP 0\nFP 0\nFP 0\nI4 0\nStr \"lost\"\n",
     {V::u4(3), V::fp(0), V::fp(1), V::fp(0), V::fp(0), V::fp(0), V::i4(0), V::str("lost")},
     0},
    {"VersionOneRecordFindsTheOwnerAndIsSavedAsVersionTwo", "1", 1, 1,
     "Str \"Face\"\nStr \"Jaw\"\nStr \"Rotation.P\"\n"
     "FP -1\nFP 1\nFP 0\nFP 0\nFP 0\nI4 4\nStr \"jaw\"\n",
     {V::str("Face"), V::str("Jaw"), V::str("Rotation.P"), V::u4(3), V::fp(-1), V::fp(1),
      V::fp(0), V::fp(0), V::fp(0), V::i4(4), V::str("jaw")},
     1},
};

INSTANTIATE_TEST_SUITE_P(Banks, SceneFileOneSlider, ::testing::ValuesIn(oneSliderCases),
                         testsupport::CaseName());

// --------------------------------------------- channels that come later

TEST(SceneFileLater, SliderBindsOnceItsItemIsAddedAndTimeMoves) {
    ModuleSession session;
    std::string error;
    ASSERT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
    ASSERT_TRUE(session.loadSceneFile(sceneDir + "channels_appear_later.scene", &error)) << error;
    hostsim::Instances &instances = session.host().instances();
    ASSERT_EQ(instances.live().size(), 1u);
    void *bank = instances.live()[0];
    EXPECT_EQ(instances.callbacksInstalled(bank), 1) << "only the smile slider is bound";

    hostsim::Scene &scene = session.host().scene();
    HostItem prop = scene.addObject("Prop");
    scene.addStandardChannels(prop);
    scene.setTime(1.0);
    EXPECT_EQ(instances.callbacksInstalled(bank), 2);
    HostChannel x = scene.itemChannel(prop, "Position.X");
    EXPECT_EQ(scene.callbackCountOn(x), 1);

    SceneDocument saved;
    ASSERT_TRUE(session.saveScene(&saved, &error)) << error;
    const std::vector<RecordValue> &v = saved.instances.at(0).values;
    // The second slider now writes its path and its owner.
    std::vector<RecordValue> tail(v.end() - 10, v.end());
    EXPECT_EQ(tail[0], V::str("Prop"));
    EXPECT_EQ(tail[1], V::str("Position.X"));
    EXPECT_EQ(tail[2], V::u4(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(prop))));
    EXPECT_TRUE(session.host().misuseLog().empty());
}

// Saved while its item is missing, the waiting slider keeps its path: the
// scene loaded from that file binds it once the item comes, and saving the
// saved file again gives the same bytes.
TEST(SceneFileLater, SavedBeforeTheItemCameTheSliderStillBindsOnceItComes) {
    std::string first;
    {
        ModuleSession session;
        std::string error;
        ASSERT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
        ASSERT_TRUE(session.loadSceneFile(sceneDir + "channels_appear_later.scene", &error)) << error;
        SceneDocument saved;
        ASSERT_TRUE(session.saveScene(&saved, &error)) << error;
        first = hostsim::writeScene(saved, SceneEncoding::Text);
    }
    EXPECT_NE(first.find("  Str \"Prop\"\n  Str \"Position.X\"\n  U4 0\n"), std::string::npos)
        << first;
    EXPECT_EQ(loadAndSave(first, SceneEncoding::Text), first);

    ModuleSession session;
    std::string error;
    ASSERT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
    SceneDocument doc;
    ASSERT_TRUE(hostsim::parseScene(first, &doc, &error)) << error;
    ASSERT_TRUE(session.loadScene(doc, &error)) << error;
    hostsim::Instances &instances = session.host().instances();
    ASSERT_EQ(instances.live().size(), 1u);
    void *bank = instances.live()[0];
    EXPECT_EQ(instances.callbacksInstalled(bank), 1);
    hostsim::Scene &scene = session.host().scene();
    HostItem prop = scene.addObject("Prop");
    scene.addStandardChannels(prop);
    scene.setTime(1.0);
    EXPECT_EQ(instances.callbacksInstalled(bank), 2);
    EXPECT_EQ(scene.callbackCountOn(scene.itemChannel(prop, "Position.X")), 1);
    EXPECT_TRUE(session.host().misuseLog().empty());
}

// "Quit" (a host asking whether to save before it closes): the bank lets go
// of its channels but a save still writes every binding, and a host that
// goes on (the quit was cancelled) has them bound again at its next time
// change.
TEST(SceneFileQuit, SaveAfterQuitKeepsEveryBindingAndATimeChangeBindsAgain) {
    ModuleSession session;
    std::string error;
    ASSERT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
    ASSERT_TRUE(session.loadSceneFile(sceneDir + "face_rig.scene", &error)) << error;
    hostsim::Instances &instances = session.host().instances();
    ASSERT_EQ(instances.live().size(), 1u);
    void *bank = instances.live()[0];
    const int bound = instances.callbacksInstalled(bank);
    ASSERT_GT(bound, 0);

    EXPECT_EQ(session.host().scene().executeCommand("Quit"), 1);
    EXPECT_EQ(instances.callbacksInstalled(bank), 0);
    SceneDocument saved;
    ASSERT_TRUE(session.saveScene(&saved, &error)) << error;
    EXPECT_EQ(hostsim::writeScene(saved, SceneEncoding::Text),
              readFile(sceneDir + "face_rig.scene"));

    session.host().scene().setTime(0.5);
    EXPECT_EQ(instances.callbacksInstalled(bank), bound);
    EXPECT_TRUE(session.host().misuseLog().empty());
}

// ------------------------------------------------------------ loading order

TEST(SceneFileLoading, InstancesAreLoadedAfterTheSceneAndThenHear278) {
    ModuleSession session;
    std::string error;
    ASSERT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
    ASSERT_TRUE(session.loadSceneFile(sceneDir + "two_banks.bscene", &error)) << error;
    hostsim::Instances &instances = session.host().instances();
    ASSERT_EQ(instances.live().size(), 2u);
    // Loading binds the sliders, so the channels were there before `load`.
    EXPECT_EQ(instances.callbacksInstalled(instances.live()[0]), 3);
    EXPECT_EQ(instances.callbacksInstalled(instances.live()[1]), 3);
    std::vector<std::pair<void *, int>> events;
    for (const hostsim::DeliveredEvent &e : instances.eventLog())
        events.push_back({e.inst, e.code});
    EXPECT_EQ(events, (std::vector<std::pair<void *, int>>{{instances.live()[0], 278},
                                                           {instances.live()[1], 278}}));
}

TEST(SceneFileLoading, BlockOfAnotherServerLoadsNothing) {
    ModuleSession session;
    std::string error;
    ASSERT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
    SceneDocument doc;
    ASSERT_TRUE(hostsim::parseSceneText(
        "plinq-scene 1\nobject 1 \"A\" group 1\ninstance \"other_Server\" {\n}\nend\n", &doc,
        &error))
        << error;
    EXPECT_FALSE(session.loadScene(doc, &error));
    EXPECT_NE(error.find("\"other_Server\""), std::string::npos) << error;
    EXPECT_EQ(session.host().scene().itemCount(), 0);
    EXPECT_TRUE(session.host().instances().live().empty());
}

// A block naming another server is refused with that name quoted, as the
// other reports print names: its control and 8-bit bytes escaped.
TEST(SceneFileLoading, RefusedServerNameIsQuoted) {
    ModuleSession session;
    std::string error;
    ASSERT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
    SceneDocument doc;
    ASSERT_TRUE(hostsim::parseSceneText(
        "plinq-scene 2\ninstance \"bad\\n\\xB0 \\\"name\\\"\" {\n}\nend\n", &doc, &error))
        << error;
    ASSERT_EQ(doc.instances.at(0).server, "bad\n\xB0 \"name\"");
    EXPECT_FALSE(session.loadScene(doc, &error));
    EXPECT_NE(error.find("the server \"bad\\x0A\\xB0 \\x22name\\x22\", which"), std::string::npos)
        << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

}  // namespace
