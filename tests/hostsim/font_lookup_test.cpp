// Where hostsim finds its font: beside the program first, then the system's
// copy; the first file FreeType opens is the one every text is measured in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "hostsim/core/font.h"
#include "hostsim/core/module_file.h"
#include "support/param_name.h"
#include "support/temp_dir.h"

namespace {

using hostsim::fontFiles;
using hostsim::LoadedFont;
using hostsim::loadFont;

std::string systemFont() {
    return fontFiles("unused").back();
}

// A different face from the same package, so that the glyphs tell which
// file they came from: in DejaVu Sans Mono "i" is as wide as "W".
std::string monoFont() {
    const std::string system = systemFont();
    return system.substr(0, system.rfind('/') + 1) + "DejaVuSansMono.ttf";
}

int width(const LoadedFont &font, const std::string &text) {
    int w = 0;
    for (unsigned char c : text) w += font.glyphs[c].advance;
    return w;
}

TEST(FontFiles, BesideTheProgramFirstThenTheSystems) {
    EXPECT_STREQ(hostsim::fontFileName(), "DejaVuSans.ttf");
    const std::vector<std::string> files = fontFiles("/opt/plinq");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "/opt/plinq/DejaVuSans.ttf");
    EXPECT_EQ(files[1], systemFont());
    EXPECT_NE(files[1].find("DejaVuSans.ttf"), std::string::npos) << files[1];
}

TEST(FontFiles, TheProgramsFontIsTheFirstThatLoads) {
    const LoadedFont expected = loadFont(fontFiles(hostsim::programFolder()));
    ASSERT_NE(expected.file, "") << expected.error;
    EXPECT_EQ(hostsim::fontFile(), expected.file);
    EXPECT_EQ(hostsim::panelFontError(), "");
    EXPECT_EQ(hostsim::fontTextPixels("Jaw open"), width(expected, "Jaw open"));
}

// A bitmap font of one 8-pixel size (BDF, FreeType reads it): it opens, but
// has no 13-pixel glyphs.
const char *const BITMAP_FONT =
    "STARTFONT 2.1\nFONT -plinq-test-medium-r-normal--8-80-75-75-c-80-iso8859-1\n"
    "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 8\n"
    "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR W\nENCODING 87\nSWIDTH 500 0\n"
    "DWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\nFF\n81\n81\n81\n81\n81\n81\nFF\nENDCHAR\nENDFONT\n";

// The kinds of file a lookup may meet, in its order.
enum class File { Mono, System, Missing, NotAFont, Bitmap };

struct LookupCase {
    const char *name;
    std::vector<File> files;
    int loaded;  // index of the file used; -1 for none
};

class FontLookup : public testsupport::TempDirTest,
                   public ::testing::WithParamInterface<LookupCase> {
protected:
    // The path standing for `kind` at place `i` of the lookup.
    std::string file(File kind, size_t i) {
        const std::string beside = path(std::to_string(i) + "/" + hostsim::fontFileName());
        switch (kind) {
            case File::System:
                return systemFont();
            case File::Missing:
                return beside;
            case File::Mono:
            case File::NotAFont:
            case File::Bitmap: {
                EXPECT_EQ(mkdir(folder(std::to_string(i)).c_str(), 0755), 0);
                std::ofstream out(beside, std::ios::binary);
                if (kind == File::Mono) {
                    std::ifstream mono(monoFont(), std::ios::binary);
                    EXPECT_TRUE(mono.good()) << "no " << monoFont();
                    out << mono.rdbuf();
                } else {
                    out << (kind == File::Bitmap ? BITMAP_FONT : "not a font\n");
                }
                return beside;
            }
        }
        return beside;
    }
};

TEST_P(FontLookup, UsesTheFirstFileThatOpens) {
    const LookupCase &c = GetParam();
    std::vector<std::string> files;
    for (size_t i = 0; i < c.files.size(); ++i) files.push_back(file(c.files[i], i));
    const LoadedFont font = loadFont(files);
    if (c.loaded < 0) {
        EXPECT_EQ(font.file, "");
        EXPECT_EQ(font.error.rfind("cannot load the font from ", 0), 0u) << font.error;
        for (const std::string &f : files)
            EXPECT_NE(font.error.find(f), std::string::npos) << "the error names " << f;
        for (const hostsim::Glyph &g : font.glyphs) EXPECT_EQ(g.advance, 0);
        return;
    }
    ASSERT_EQ(font.file, files[static_cast<size_t>(c.loaded)]) << font.error;
    EXPECT_EQ(font.error, "");
    EXPECT_GT(width(font, "W"), 5);
    if (c.files[static_cast<size_t>(c.loaded)] == File::Mono)
        EXPECT_EQ(width(font, "i"), width(font, "W")) << "the glyphs are the monospaced file's";
    else
        EXPECT_LT(width(font, "i"), width(font, "W")) << "the glyphs are DejaVu Sans's";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontLookup,
    ::testing::Values(LookupCase{"BesideWinsOverTheSystem", {File::Mono, File::System}, 0},
                      LookupCase{"SystemWhenNoneBeside", {File::Missing, File::System}, 1},
                      LookupCase{"NoFontBesideIsPassedOver", {File::NotAFont, File::System}, 1},
                      LookupCase{"BesideWithoutTheSystem", {File::Mono, File::Missing}, 0},
                      LookupCase{
                          "NoSizeOfTheBitmapFontIsPassedOver", {File::Bitmap, File::System}, 1},
                      LookupCase{"NeitherLoads", {File::Missing, File::NotAFont}, -1},
                      LookupCase{"NoneHasTheSize", {File::Missing, File::Bitmap}, -1},
                      LookupCase{"NoFiles", {}, -1}),
    testsupport::CaseName());

}  // namespace
