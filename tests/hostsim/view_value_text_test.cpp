// A slider's value as the log writes it, in the bank's units.
#include <gtest/gtest.h>

#include <cmath>

#include "hostsim/view/view_log.h"

namespace {

struct ValueCase {
    double value;
    bool angle, percent;
    const char *text;
};

class ViewValueText : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ViewValueText, IsInTheBanksUnits) {
    const ValueCase &c = GetParam();
    EXPECT_EQ(hostsim::valueText(c.value, c.angle, c.percent), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Units, ViewValueText,
    ::testing::Values(ValueCase{0.7853981634, true, false, "45.00\xB0"},
                      ValueCase{-1.5, true, false, "-85.94\xB0"},
                      ValueCase{0.355, false, true, "35.50%"}, ValueCase{1, false, true, "100.00%"},
                      ValueCase{0.35, false, false, "0.35"},
                      // Angle before percent, as the bank shows a slider with both.
                      ValueCase{0.5, true, true, "28.65\xB0"},
                      ValueCase{-std::nan(""), false, true, "nan%"}));

}  // namespace
