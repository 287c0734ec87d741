// The bank record: defaults of a new bank, track geometry, text limits.
#include <gtest/gtest.h>

#include <string.h>

#include "bank/bank_geometry.h"
#include "bank/slider_bank.h"
#include "instance/bank_instance.h"

namespace {

using plinq::SliderBank;

// Passing null for both leading arguments must still yield a bank, and `error` has to stay null on
// success. The bank check is an ASSERT because each later line dereferences the pointer.
TEST(BankRecord, NewBankDefaults) {
    const char *error = nullptr;
    SliderBank *bank = plinq::create(nullptr, nullptr, &error);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(bank->sliderCount, 0);
    EXPECT_EQ(bank->currentSlider, 0);
    EXPECT_EQ(bank->bankFlags, plinq::BANK_AUTO_KEY);
    EXPECT_EQ(bank->width, 256.0);
    EXPECT_EQ(bank->height, 12.0);
    EXPECT_EQ(bank->minWidth, 256);
    for (float c : bank->panelColor) EXPECT_EQ(c, 1.0f);
    EXPECT_STREQ(bank->bankName, "plinq_MasterPanel");
    EXPECT_EQ(bank->trackX, 20.0);
    EXPECT_EQ(bank->trackLength, 126.0);
    EXPECT_EQ(bank->x, 0.0);
    EXPECT_EQ(bank->y, 0.0);
    EXPECT_EQ(bank->labelWidth, 0);
    EXPECT_EQ(bank->collapsed, 0);
    EXPECT_EQ(bank->dirty, 0);
    // Every slot is clear: no channel, no names, zero range and colour.
    plinq::SliderEntry clear{};
    // Comparing raw bytes covers the whole entry, so a field added to `SliderEntry` later is
    // checked here without naming it.
    for (const plinq::SliderEntry &s : bank->sliders)
        EXPECT_EQ(memcmp(&s, &clear, sizeof clear), 0);
    plinq::destroy(bank);
}

// Three inputs, then the two expected results: trackX = x + labelWidth + 20 and trackLength =
// width - labelWidth - 130, with 0.1 in place of a length of 0 or less. For x 10, width 300 and
// label 60 that gives 90 and 110.
struct TrackCase {
    double x, width;
    int16_t labelWidth;
    double trackX, trackLength;
};

class TrackGeometry : public ::testing::TestWithParam<TrackCase> {};

TEST_P(TrackGeometry, FollowsTheFormulas) {
    const TrackCase &c = GetParam();
    // A zeroed bank on the stack is enough, since the expected results depend on just the three
    // fields set below.
    SliderBank bank{};
    bank.x = c.x;
    bank.width = c.width;
    bank.labelWidth = c.labelWidth;
    plinq::updateTrackGeometry(&bank);
    EXPECT_DOUBLE_EQ(bank.trackX, c.trackX);
    EXPECT_DOUBLE_EQ(bank.trackLength, c.trackLength);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrackGeometry,
    ::testing::Values(TrackCase{0, 256, 0, 20, 126},        // a new bank
                      TrackCase{10, 300, 60, 90, 110},      // ends 110 px left of the right edge
                      TrackCase{0, 130, 0, 20, 0.1},        // exactly 0: replaced
                      TrackCase{0, 190, 60, 80, 0.1},       // exactly 0 with a label
                      TrackCase{5, 100, 200, 225, 0.1},     // negative: replaced
                      TrackCase{0, 131, 0, 20, 1}));        // just above 0: kept

TEST(BankRecord, TextsAreCutToTheirArrays) {
    char label[plinq::LABEL_SIZE];
    // With the terminator, 79 characters fill the label exactly and 80 are one too many.
    std::string s79(79, 'a'), s80(80, 'b');
    plinq::copyText(label, sizeof label, s79.c_str());
    EXPECT_EQ(std::string(label), s79);
    plinq::copyText(label, sizeof label, s80.c_str());
    EXPECT_EQ(std::string(label), std::string(79, 'b'));
    // The label still holds 79 letters from the previous copy, so a null source has to overwrite
    // it with an empty string.
    plinq::copyText(label, sizeof label, nullptr);
    EXPECT_EQ(std::string(label), "");

    char name[plinq::BANK_NAME_SIZE];
    std::string s300(300, 'n');
    plinq::copyText(name, sizeof name, s300.c_str());
    // 255 characters remain of 300, which leaves room for the terminator.
    EXPECT_EQ(strlen(name), 255u);
}

}  // namespace
