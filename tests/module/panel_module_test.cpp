// The bank panel through the module file, as a host sees it: the options
// callback of "MasterInterface", the panel the module builds in the host's
// panel service, what the scripted user's actions leave in the bank's
// scene record, and the `hostsim panel` verb.
#include <float.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/gizmo.h"
#include "host/master_interface.h"
#include "hostsim/core/host.h"
#include "hostsim/core/messages.h"
#include "hostsim/core/module_loader.h"
#include "hostsim/files/instance_record.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/picture/draw_recorder.h"
#include "hostsim/picture/png_writer.h"
#include "hostsim/services/panels.h"
#include "hostsim/user/scripted_user.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "support/handler_host.h"
#include "support/param_name.h"
#include "support/run_command.h"

namespace {

using hostsim::RecordValue;

// Fixture with the module active in a host, one object "Cube" with standard channels and a morph
// "Smile", and one bank. Tests call the options callback through open() and read the outcome from
// the panel service, the message log or the bank's saved values.
class PanelThroughModule : public ::testing::Test, public plinq_test::HandlerHost {
protected:
    // The bank has to exist before "MasterInterface" is activated, because face carries it as its
    // instance. face starts zeroed, so a non-null options was put there by the activation. The
    // messages are cleared last, so that a test sees only those its own panel causes.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(activateModule(PLINQ_MODULE_PATH, &error)) << error;
        cube = host.scene().addObject("Cube");
        host.scene().addStandardChannels(cube);
        host.scene().addMorphChannel(cube, "Smile");
        bank = host.instances().create();
        ASSERT_NE(bank, nullptr);
        face.inst = bank;
        ASSERT_EQ(module()->activate("MasterInterface", MASTER_INTERFACE_VERSION, &face, &error), 0)
            << error;
        ASSERT_NE(face.options, nullptr);
        host.messages().clear();
    }
    void TearDown() override { tearDown(); }

    // The script must be queued first, since the options call builds the panel, lets the user play
    // the script and returns only when the panel is closed. The answer is null after "ok" and
    // "Yow!" after "cancel". An empty failure() shows that the user found nothing in the script it
    // could not do.
    const char *open(const std::string &script) {
        std::string error;
        EXPECT_TRUE(user.addScript(script, &error)) << error;
        const char *answer = face.options(bank);
        EXPECT_EQ(user.failure(), "");
        return answer;
    }

    // Runs the handler's own save into a record in memory, so tests see the values a scene file
    // would get. A null return from save means it had no error to tell.
    std::vector<RecordValue> saved() {
        hostsim::InstanceRecord record;
        record.server = "plinq_Sliders";
        hostsim::RecordWriter writer(record);
        EXPECT_EQ(host.instances().funcs().save(bank, writer.state()), nullptr);
        return record.values;
    }

    // The newest panel, which stays readable after the module has destroyed it. At least one must
    // have been created before this is called, as back() of an empty list is undefined.
    hostsim::PanelState &panel() { return *host.panels().panels().back(); }

    // The host comes from a base class, which is constructed before the members, so it exists when
    // the user takes it.
    hostsim::ScriptedUser user{host};
    InterfaceRecord face{};
    HostItem cube = nullptr;
    void *bank = nullptr;
};

TEST_F(PanelThroughModule, OptionsBuildTheSlidersPanelAndConfirm) {
    EXPECT_EQ(open("ok"), nullptr);
    hostsim::PanelState &p = panel();
    EXPECT_EQ(p.title, "Sliders");
    ASSERT_EQ(p.controls.size(), 13u);
    EXPECT_EQ(p.controls[0]->label, "Panel Name");
    EXPECT_EQ(p.controls[0]->text, "plinq_MasterPanel");
    EXPECT_EQ(p.controls[11]->index, 15);
    EXPECT_EQ(p.controls[1]->rgb[0], 255);
    // The module has destroyed its panel by the time options returns. What the checks above read
    // is the state that the service keeps of it.
    EXPECT_TRUE(p.dead);
    EXPECT_EQ(host.panels().livePanels(), 0);
    // The list and browser sit side by side, the buttons under the list.
    const int colX = p.controls[2]->x + p.controls[2]->w + 4;
    // The second column starts 4 past the right edge of control 2: with x 10 and w 200 it would be
    // at 214.
    EXPECT_EQ(p.controls[4]->x, colX);
    EXPECT_EQ(p.controls[7]->w, p.controls[4]->w);
    EXPECT_TRUE(host.misuseLog().empty());
}

TEST_F(PanelThroughModule, RefusalsOfTheService) {
    host.panels().refuseCreate(true);
    // Null is also the answer to a confirmed panel, so the count of created panels is checked as
    // well to tell the two apart.
    EXPECT_EQ(face.options(bank), nullptr) << "no panel: none, and nothing shown";
    EXPECT_EQ(host.panels().panelsCreated(), 0);
    host.panels().refuseCreate(false);
    // Controls are counted from 1 here: refusing the ninth leaves eight in the panel. The module
    // then gives up, destroys the panel without opening it and answers as it does for a cancel.
    host.panels().refuseControl(9);
    EXPECT_STREQ(face.options(bank), "Yow!");
    EXPECT_EQ(panel().controls.size(), 8u);
    EXPECT_TRUE(panel().dead);
    EXPECT_EQ(panel().opens, 0);
    EXPECT_TRUE(host.messages().log().empty());
    EXPECT_TRUE(host.misuseLog().empty());
}

TEST_F(PanelThroughModule, EditsReachTheScenesRecord) {
    // The order of the lines matters. Each pick adds a slider and makes it the current one, so the
    // typed label goes to the morph. Selecting entry 0 then turns the fields to the rotation,
    // which gets the new range end. The script ends in "cancel" and the edits are still expected
    // below: they reach the bank as they are made, and cancelling changes only the answer.
    EXPECT_STREQ(open("pick \"All Channels\" Cube/Rotation.H\n"
                      "pick \"All Channels\" Cube/MorphGroup/Smile\n"
                      "type \"Panel Name\" Face\n"
                      "color \"\"#1 128 64 0\n"
                      "type \"Label\" Smile\n"
                      "select \"Selected Channels\" 0\n"
                      "enter \"Range Max\" 90\n"
                      "cancel"),
                 "Yow!");
    EXPECT_EQ(host.instances().describe(bank), "Slider_Face");
    std::vector<RecordValue> v = saved();
    ASSERT_GE(v.size(), 11u);
    EXPECT_EQ(v[1].text, "Face");
    EXPECT_EQ(v[2].asI4(), 2);
    // The panel takes colours as 0 to 255, the record holds them as floats from 0 to 1: 128
    // becomes about 0.502 and 64 about 0.251.
    EXPECT_EQ(v[8].asFP(), static_cast<float>(128 / 255.0));
    EXPECT_EQ(v[9].asFP(), static_cast<float>(64 / 255.0));
    // Slider 1: "Cube", "Rotation.H", item, range, colour, flags, label.
    ASSERT_GE(v.size(), 21u);
    EXPECT_EQ(v[11].text, "Cube");
    EXPECT_EQ(v[12].text, "Rotation.H");
    // Angles are shown in degrees and stored in radians. The untouched start of -360 degrees is -2
    // pi, about -6.283, and the entered 90 is pi / 2, about 1.571.
    EXPECT_EQ(v[14].asFP(), static_cast<float>(-6.283185307179586));
    EXPECT_EQ(v[15].asFP(), static_cast<float>(1.5707963267948966)) << "90 degrees";
    EXPECT_EQ(v[16].asFP(), static_cast<float>(240 / 255.0)) << "White";
    EXPECT_EQ(v[19].asI4(), 0x04);
    // A slider whose label nobody typed is named after its item and channel, joined by a colon.
    EXPECT_EQ(v[20].text, "Cube:Rotation.H");
    // Slider 2: the morph, labelled by hand.
    ASSERT_GE(v.size(), 31u);
    // The morph's values lie 11 places after the matching ones of the rotation: the channel name
    // moves from 12 to 23, the range start from 14 to 25 and the flags from 19 to 30.
    EXPECT_EQ(v[23].text, "Smile");
    EXPECT_EQ(v[25].asFP(), -1.0f);
    EXPECT_EQ(v[26].asFP(), 1.0f);
    EXPECT_EQ(v[27].asFP(), static_cast<float>(240 / 255.0)) << "Orange";
    EXPECT_EQ(v[28].asFP(), static_cast<float>(192 / 255.0));
    EXPECT_EQ(v[30].asI4(), 0x08 | 0x10);
    EXPECT_EQ(v[31].text, "Smile");
    // The bank bound both channels.
    EXPECT_EQ(host.scene().callbackCount(bank), 2);
}

TEST_F(PanelThroughModule, AReopenedPanelShowsTheSliderItsFieldsEdit) {
    // With two items called "Cube" the name alone no longer tells which of them a slider belongs
    // to.
    HostItem twin = host.scene().addObject("Cube");  // a second item of the same name
    host.scene().addStandardChannels(twin);
    ASSERT_STREQ(open("pick \"All Channels\" Cube/Rotation.H\n"
                      "pick \"All Channels\" Cube/MorphGroup/Smile\n"
                      "select \"Selected Channels\" 0\nok"),
                 nullptr);
    // Taken before the panel is opened again, to prove that filling the fields is not mistaken for
    // an edit by the user.
    const std::vector<RecordValue> before = saved();
    // Opened again: the fields show slider 0, the current one, and the
    // opening itself stores nothing.
    EXPECT_STREQ(open("cancel"), "Yow!");
    hostsim::PanelState *p = &panel();
    EXPECT_EQ(p->find("Selected Channels", "ListBoxControl")->index, 0);
    // The stored -6.283 radians must come back as -360 degrees; showing the radians, or the
    // morph's range, would fail here.
    EXPECT_DOUBLE_EQ(p->find("Range Min", "FloatControl")->real, -360);
    EXPECT_DOUBLE_EQ(p->find("Range Max", "FloatControl")->real, 360);
    EXPECT_EQ(p->find("Label", "EditControl")->text, "Cube:Rotation.H");
    EXPECT_EQ(p->find(" ", "MiniRGBControl", 2)->rgb[0], 240);
    EXPECT_EQ(saved(), before);

    // What is typed into the range shown lands on the slider shown.
    EXPECT_STREQ(open("enter \"Range Max\" 90\nok"), nullptr);
    // Only value 15 may differ from before. Had the entry gone to the slider picked last instead
    // of the one shown, value 26 would have changed.
    std::vector<RecordValue> v = saved();
    ASSERT_GE(v.size(), 27u);
    EXPECT_EQ(v[12].text, "Rotation.H");
    EXPECT_EQ(v[14].asFP(), static_cast<float>(-6.283185307179586));
    EXPECT_EQ(v[15].asFP(), static_cast<float>(1.5707963267948966)) << "90 degrees";
    EXPECT_EQ(v[25].asFP(), -1.0f) << "the morph keeps its range";
    EXPECT_EQ(v[26].asFP(), 1.0f);

    // The record loads into a fresh bank and saves as it was.
    void *again = host.instances().create();
    ASSERT_NE(again, nullptr);
    hostsim::InstanceRecord record;
    record.server = "plinq_Sliders";
    record.values = v;
    hostsim::RecordReader reader(record);
    EXPECT_EQ(host.instances().funcs().load(again, reader.state()), nullptr);
    // saved() reads the member bank, so the fresh bank is swapped in for that one call and back
    // out afterwards.
    std::swap(bank, again);
    EXPECT_EQ(saved(), v);
    std::swap(bank, again);
    EXPECT_EQ(host.scene().callbackCount(again), 2) << "both channels bound again";
}

TEST_F(PanelThroughModule, DuplicateWarningNamesTheChannel) {
    // The pick already adds the channel, so pressing the button offers it a second time. The bank
    // must warn and still hold one slider.
    open("pick \"All Channels\" Cube/Position.X\npress \"Add Channel\"\nok");
    ASSERT_FALSE(host.messages().log().empty());
    const hostsim::MessageRecord &m = host.messages().log().back();
    EXPECT_EQ(m.kind, "warning");
    EXPECT_EQ(m.line1, "Duplicate channel ID or channel name");
    EXPECT_EQ(m.line2, "Position.X");
    EXPECT_EQ(saved()[2].asI4(), 1);
}

// What the scene gives back of a bank is what the panel left: saved, loaded
// into a fresh bank and saved again, every value and binding is there.
void expectSameAfterReload(hostsim::Host &host, void *bank) {
    // Both saves and the load go through the handler's functions, and the second record starts
    // empty, so equal values can only have passed through the fresh bank. The binding counts are
    // compared as well, because a bank could keep its values and still fail to bind its channels.
    const InstanceFuncs &f = host.instances().funcs();
    hostsim::InstanceRecord first{"plinq_Sliders", {}, {}};
    hostsim::RecordWriter w1(first);
    f.save(bank, w1.state());
    void *fresh = host.instances().create();
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_NE(fresh, nullptr);
    hostsim::RecordReader reader(first);
    f.load(fresh, reader.state());
    hostsim::InstanceRecord second{"plinq_Sliders", {}, {}};
    hostsim::RecordWriter w2(second);
    f.save(fresh, w2.state());
    EXPECT_EQ(second.values, first.values);
    EXPECT_EQ(host.scene().callbackCount(fresh), host.scene().callbackCount(bank));
    // The fresh bank is removed again, so the scene is left with the banks the test itself made.
    host.instances().destroy(fresh);
}

// A range entry that is no finite number changes nothing; one beyond what the
// scene record's floats hold is held at the float range's end. Either way the
// bank keeps what the scene file gives back.
struct RangeEntry {
    const char *name;
    const char *control;  // "Range Min" or "Range Max"
    const char *entered;
    // Each case edits one end, so the other must keep its starting value of 0 or 1.
    float savedMin, savedMax;  // for Cube/Position.X, added with range 0 to 1
};

// GoogleTest finds this by the argument's type and prints it for a failing case; without it the
// struct would appear as raw bytes. It has to stay in the same namespace as RangeEntry.
void PrintTo(const RangeEntry &e, std::ostream *out) {
    *out << e.control << " " << e.entered;
}

// Adding the parameter interface to the existing fixture lets these cases share its set-up while
// the tests without parameters keep using it directly.
class RangeEntries : public PanelThroughModule, public ::testing::WithParamInterface<RangeEntry> {};

TEST_P(RangeEntries, KeepWhatTheSceneRecordHolds) {
    const RangeEntry &e = GetParam();
    // The press repeats what the pick has added and brings only a duplicate warning, so one slider
    // is left and its range is values 14 and 15. The select makes it current before the entry is
    // made.
    open(
        "pick \"All Channels\" Cube/Position.X\npress \"Add Channel\"\n"
        "select \"Selected Channels\" 0\n"
        "enter \"" +
        std::string(e.control) + "\" " + e.entered + "\nok");
    std::vector<RecordValue> v = saved();
    ASSERT_GE(v.size(), 15u);
    ASSERT_EQ(v[11].text, "Cube");
    EXPECT_EQ(v[14].asFP(), e.savedMin);
    EXPECT_EQ(v[15].asFP(), e.savedMax);
    EXPECT_EQ(host.scene().callbackCount(bank), 1);
    expectSameAfterReload(host, bank);
    EXPECT_TRUE(host.misuseLog().empty());
}

// The number 1e300 fits a double but lies far beyond the largest float, about 3.4e38. A plain
// conversion would not give a finite value, so FLT_MAX is expected in its place.
const RangeEntry rangeEntries[] = {
    {"Finite", "Range Max", "5", 0.0f, 5.0f},
    {"InfinityIgnored", "Range Max", "inf", 0.0f, 1.0f},
    {"MinusInfinityIgnored", "Range Min", "-inf", 0.0f, 1.0f},
    {"NotANumberIgnored", "Range Min", "nan", 0.0f, 1.0f},
    {"HugeHeldAtFloatMax", "Range Max", "1e300", 0.0f, FLT_MAX},
    {"HugeNegativeHeldAtFloatMin", "Range Min", "-1e300", -FLT_MAX, 1.0f},
};
INSTANTIATE_TEST_SUITE_P(PanelThroughModule, RangeEntries, ::testing::ValuesIn(rangeEntries),
                         testsupport::CaseName());

// A percent range entered as 0 to 3e-308 is stored as 0 to 3e-310, a range so
// narrow that the track length divided by it overflows: the knob is still
// drawn on the track, with finite coordinates.
TEST_F(PanelThroughModule, KnobOfAHairThinRangeStaysOnTheTrack) {
    // A track of length 100 divided by 3e-310 is about 3.3e311, beyond the largest double of about
    // 1.8e308, so the quotient is infinite. Value 0 lies 0 from the start, and 0 times infinity is
    // not a number; a knob placed by that product would have no position.
    open(
        "pick \"All Channels\" Cube/MorphGroup/Smile\npress \"Add Channel\"\n"
        "select \"Selected Channels\" 0\n"
        "enter \"Range Min\" 0\nenter \"Range Max\" 3e-308\nok");
    GizmoFuncs gizmo{};
    // The activation fills gizmo through this record, after which its draw function can be called
    // directly, with the recorder standing in for a viewport.
    GizmoRecord record{bank, &gizmo};
    std::string error;
    ASSERT_EQ(module()->activate("MasterGizmo", 1, &record, &error), 0) << error;
    hostsim::DrawRecorder recorder;
    gizmo.draw(bank, recorder.access());
    std::vector<const hostsim::DrawCall *> quads = recorder.callsOf(hostsim::DrawKind::Quad);
    // Four buttons, the title bar, the body, then the knob and two arrows.
    ASSERT_EQ(quads.size(), 9u);
    // Four buttons, the title bar and the body come first, so the knob is at index 6. That holds
    // only for the full count of nine, which is why the count is asserted.
    const hostsim::DrawCall &knob = *quads[6];
    // The list returned here is temporary, but its pointers lead to calls held by the recorder, so
    // the reference stays valid after this line.
    const hostsim::DrawCall &track = *recorder.callsOf(hostsim::DrawKind::Line)[0];
    for (const auto &p : knob.pos) EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
    // The knob's first corner lies 4 to the left of the point it marks: with the track starting at
    // 50 it would be at 46.
    EXPECT_EQ(knob.pos[0][0], track.pos[0][0] - 4.0) << "value 0 is the range's start";
    expectSameAfterReload(host, bank);
    EXPECT_TRUE(host.misuseLog().empty());
}

// ------------------------------------------------------- hostsim panel

class PanelVerb : public ::testing::Test {
protected:
    // The name is noted before any file exists, so TearDown also removes files that the program
    // writes itself.
    std::string file(const std::string &name) {
        std::string path = std::string(PLINQ_BINARY_DIR) + "/panel_verb_" + name;
        made.push_back(path);
        return path;
    }
    std::string write(const std::string &name, const std::string &text) {
        std::string path = file(name);
        FILE *f = fopen(path.c_str(), "w");
        // GoogleTest's ASSERT macros work only in functions returning void, so a failed open is
        // noted here and the writing is skipped by the test below.
        EXPECT_NE(f, nullptr);
        if (f) {
            fputs(text.c_str(), f);
            fclose(f);
        }
        return path;
    }
    // Puts the verb before the given arguments and the module path after them, so each test spells
    // out only what it is about.
    testsupport::CommandResult run(const std::vector<std::string> &args) {
        std::vector<std::string> all = {"panel"};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back("--module");
        all.push_back(PLINQ_MODULE_PATH);
        return testsupport::runProgram(PLINQ_HOSTSIM_PATH, all);
    }
    void TearDown() override {
        // Some of these files may never have been written, such as the picture of a failed run, so
        // the result of remove is ignored.
        for (const std::string &p : made) remove(p.c_str());
    }
    std::vector<std::string> made;
};

TEST_F(PanelVerb, BuildsTheDemonstrationBankAndPicturesThePanel) {
    std::string actions = std::string(PLINQ_SOURCE_DIR) + "/scripts/demo_panel.actions";
    std::string png = file("demo.png"), scene = file("demo.scene");
    testsupport::CommandResult r = run({"demo", "--actions", actions, "-o", png, "--save", scene});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("options answered none"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bank \"Face Rig\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("sliders 5"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("slider 4 \"Jaw open\" (typed)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("range -30 to 30 degrees"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("misuse"), std::string::npos) << r.out;
    // The 1 by 1 size only gives readPng an object to fill; the size checked below is that of the
    // picture read.
    hostsim::Image image(1, 1);
    std::string error;
    ASSERT_TRUE(hostsim::readPng(png, &image, &error)) << error;
    // Lower bounds rather than exact sizes, so the panel's layout can shift a little without
    // failing this test.
    EXPECT_GT(image.width(), 500);
    EXPECT_GT(image.height(), 300);
    // The saved scene holds the bank as the panel left it.
    hostsim::SceneDocument doc;
    ASSERT_TRUE(hostsim::readSceneFile(scene, &doc, &error)) << error;
    ASSERT_EQ(doc.instances.size(), 1u);
    EXPECT_EQ(doc.instances[0].values[1].text, "Face Rig");
    EXPECT_EQ(doc.instances[0].values[2].asI4(), 5);
}

TEST_F(PanelVerb, ActionNamingNoControlFailsClearly) {
    std::string actions = write("bad.actions", "type \"Panel Name\" X\npress \"Add Chanel\"\nok\n");
    std::string png = file("bad.png");
    testsupport::CommandResult r = run({"demo", "--actions", actions, "-o", png});
    // A script that cannot be read or carried out ends with 1; the next test expects 2 for missing
    // arguments.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.err.find("hostsim panel: " + actions +
                   ": line 2: press \"Add Chanel\": no ButtonControl labelled \"Add Chanel\""),
        std::string::npos)
        << r.err;
    FILE *f = fopen(png.c_str(), "r");
    EXPECT_EQ(f, nullptr) << "no picture of a panel that was never closed by the script";
    if (f) fclose(f);
}

TEST_F(PanelVerb, UnreadableScriptOrArgumentsAreRefused) {
    // This script fails while being read, for want of quotes round the label, and not for lack of
    // a matching control as in the test above.
    std::string actions = write("syntax.actions", "press Add\n");
    testsupport::CommandResult r = run({"demo", "--actions", actions});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(actions + ": line 1: press needs the control's label in double quotes"),
              std::string::npos)
        << r.err;
    r = run({"demo"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no actions file given"), std::string::npos) << r.err;
    // Here the actions are given but not what to open, the "demo" of the other runs.
    r = run({"--actions", actions});
    EXPECT_EQ(r.status, 2);
}

}  // namespace
