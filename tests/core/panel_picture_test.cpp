// Pictures of the bank panel: checked where it matters (colours of the
// swatches and chips, the marked list row, ink where texts are), not
// against a stored image.
#include "hostsim/picture/panel_picture.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <memory>
#include <string>

#include "hostsim/picture/png_writer.h"
#include "panel_fixture.h"

namespace {

using hostsim::PixelRect;
using hostsim::Rgba8;
using panel_test::PanelWorld;

// Pixels in `r` that are clearly darker than the panel's greys: text ink.
int inkIn(const hostsim::Image &image, const PixelRect &r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            Rgba8 p = image.at(x, y);
            n += p.r < 0x70 && p.g < 0x70 && p.b < 0x70;
        }
    return n;
}

class PanelPictureTest : public ::testing::Test {
protected:
    // Plays `script` and takes the picture just before its close.
    void take(const std::string &script) {
        w.user.setBeforeClose([this](hostsim::PanelState &panel) {
            picture.reset(new hostsim::PanelPicture(panel));
        });
        w.run(script);
        ASSERT_NE(picture, nullptr);
    }
    Rgba8 at(int x, int y) const { return picture->image().at(x, y); }

    PanelWorld w;
    std::unique_ptr<hostsim::PanelPicture> picture;
};

TEST_F(PanelPictureTest, SwatchesShowTheirColours) {
    take(
        "pick \"All Channels\" Cube/Position.X\ncolor \"\"#1 214 226 240\n"
        "color \"\"#2 250 120 150\nok");
    PixelRect bank = picture->swatchRect(w.bankSwatch());
    PixelRect slider = picture->swatchRect(w.sliderSwatch());
    EXPECT_EQ(at(bank.centreX(), bank.centreY()), (Rgba8{214, 226, 240, 255}));
    EXPECT_EQ(at(slider.centreX(), slider.centreY()), (Rgba8{250, 120, 150, 255}));
    // The components are written beside the patch.
    PixelRect r = picture->controlRect(w.bankSwatch());
    EXPECT_GT(inkIn(picture->image(), {bank.x - 100, r.y, 100, r.h}), 20);
}

TEST_F(PanelPictureTest, SelectedListRowIsMarkedAndRowsAreWritten) {
    take(
        "pick \"All Channels\" Cube/Position.X\npick \"All Channels\" Cube/Position.Y\n"
        "pick \"All Channels\" Cube/Position.Z\nselect \"Selected Channels\" 1\nok");
    PixelRect marked = picture->listRowRect(w.list(), 1);
    PixelRect plain = picture->listRowRect(w.list(), 2);
    // The row's right end carries no text.
    EXPECT_EQ(at(marked.x + marked.w - 3, marked.centreY()), hostsim::PANEL_SELECTION);
    EXPECT_EQ(at(plain.x + plain.w - 3, plain.centreY()), hostsim::PANEL_FIELD);
    // The mark fills the row's rectangle to its first and last line.
    EXPECT_EQ(at(marked.x + marked.w - 3, marked.y), hostsim::PANEL_SELECTION);
    EXPECT_EQ(at(marked.x + marked.w - 3, marked.y + marked.h - 1), hostsim::PANEL_SELECTION);
    EXPECT_EQ(at(plain.x + plain.w - 3, plain.y), hostsim::PANEL_FIELD);
    EXPECT_GT(inkIn(picture->image(), plain), 30) << "the row's text";
    PixelRect empty = picture->listRowRect(w.list(), 5);
    EXPECT_EQ(inkIn(picture->image(), empty), 0) << "no row there";
}

// A list longer than its box is scrolled so that the selected row is in
// view, and listRowRect answers where the rows were drawn.
TEST_F(PanelPictureTest, ScrolledListRowsAreWhereTheyWereDrawn) {
    std::string script;
    const char *const names[] = {"Position.X", "Position.Y", "Position.Z",
                                 "Rotation.H", "Rotation.P", "Rotation.B",
                                 "Scale.X",    "Scale.Y",    "Scale.Z"};
    for (const char *item : {"Cube", "Sphere", "Key"})
        for (const char *name : names)
            script += std::string("pick \"All Channels\" ") + item + "/" + name + "\n";
    take(script + "select \"Selected Channels\" 26\nok");
    const PixelRect list = picture->controlRect(w.list());
    const PixelRect first = picture->listRowRect(w.list(), 0);
    ASSERT_LT(first.y, list.y) << "the list is not scrolled: make it longer";
    const PixelRect marked = picture->listRowRect(w.list(), 26);
    EXPECT_LE(marked.y + marked.h, list.y + list.h);
    EXPECT_EQ(at(marked.x + marked.w - 3, marked.centreY()), hostsim::PANEL_SELECTION);
    const PixelRect above = picture->listRowRect(w.list(), 25);
    EXPECT_EQ(at(above.x + above.w - 3, above.centreY()), hostsim::PANEL_FIELD);
    EXPECT_GT(inkIn(picture->image(), above), 30) << "the row's text";
}

TEST_F(PanelPictureTest, PresetChipTakesTheItemsCodeColour) {
    take("pick \"All Channels\" Cube/Position.X\nchoose \"Color Preset\" Dark Cyan\nok");
    const hostsim::ControlState &preset = w.popDown();
    PixelRect r = picture->controlRect(preset);
    // The chip sits at the start of the box, after the label.
    EXPECT_EQ(at(r.x + preset.labelWidth + 4 + 6, r.centreY()), (Rgba8{32, 96, 112, 255}));
    EXPECT_GT(inkIn(picture->image(), {r.x, r.y, preset.labelWidth, r.h}), 20) << "the label";
}

TEST_F(PanelPictureTest, ControlsStandWhereTheServiceReportsThem) {
    take("ok");
    const hostsim::Image &image = picture->image();
    for (const auto &c : w.panel().controls) {
        PixelRect r = picture->controlRect(*c);
        EXPECT_GE(r.x, 0) << c->label;
        EXPECT_LE(r.x + r.w, image.width()) << c->label;
        EXPECT_LE(r.y + r.h, image.height()) << c->label;
    }
    // Buttons show their face, with the label in the middle.
    PixelRect add = picture->controlRect(w.control("Add Channel", "ButtonControl"));
    EXPECT_EQ(at(add.x + 3, add.y + 3), hostsim::PANEL_BUTTON_FACE);
    EXPECT_GT(inkIn(image, add), 30);
    // Fields: label ink left of the box, white inside it.
    const hostsim::ControlState &min = w.rangeMin();
    PixelRect r = picture->controlRect(min);
    EXPECT_GT(inkIn(image, {r.x, r.y, min.labelWidth, r.h}), 20);
    EXPECT_EQ(at(r.x + r.w - 3, r.centreY()), hostsim::PANEL_FIELD);
    EXPECT_EQ(at(2, 2), hostsim::PANEL_TITLE_BAR);
}

TEST_F(PanelPictureTest, BrowserMarksThePickedChannel) {
    take("pick \"All Channels\" Cube/MorphGroup/Blink\nok");
    PixelRect r = picture->controlRect(w.browser());
    int marked = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        marked += at(r.x + r.w - 5, y) == hostsim::PANEL_SELECTION;
    EXPECT_EQ(marked, hostsim::PanelService::ROW_HEIGHT) << "one row is marked";
}

TEST_F(PanelPictureTest, WritesAPngOfThePicture) {
    take("ok");
    std::string path = std::string(PLINQ_BINARY_DIR) + "/panel_picture_test.png";
    std::string error;
    ASSERT_TRUE(picture->writePng(path, &error)) << error;
    hostsim::Image back(1, 1);
    ASSERT_TRUE(hostsim::readPng(path, &back, &error)) << error;
    EXPECT_EQ(back.width(), picture->image().width());
    EXPECT_EQ(back.height(), picture->image().height());
    EXPECT_EQ(back.bytes(), picture->image().bytes());
    remove(path.c_str());
}

}  // namespace
