// hostsim's report texts are the same bytes under every C runtime: handles
// and NaNs are spelled out rather than left to "%p" and "%g".
#include <gtest/gtest.h>
#include <math.h>

#include <string>

#include "hostsim/core/quote.h"

namespace {

struct PointerCase {
    uintptr_t value;
    const char *text;
};

class ReportPointerText : public ::testing::TestWithParam<PointerCase> {};

TEST_P(ReportPointerText, AsGlibcWritesIt) {
    EXPECT_EQ(hostsim::pointerText(reinterpret_cast<const void *>(GetParam().value)),
              GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Handles, ReportPointerText,
                         ::testing::Values(PointerCase{0, "(nil)"}, PointerCase{5, "0x5"},
                                           PointerCase{0xabcdef, "0xabcdef"},
                                           PointerCase{UINTPTR_MAX & 0xffffffffu, "0xffffffff"}));

struct NumberCase {
    double value;
    const char *text;
};

class ReportNumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReportNumberText, LikePercentGWithUnsignedNan) {
    EXPECT_EQ(hostsim::numberText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, ReportNumberText,
                         ::testing::Values(NumberCase{0.5, "0.5"}, NumberCase{-0.0, "-0"},
                                           NumberCase{1e300, "1e+300"},
                                           NumberCase{-INFINITY, "-inf"},
                                           NumberCase{copysign(NAN, -1.0), "nan"},
                                           NumberCase{NAN, "nan"}));

}  // namespace
