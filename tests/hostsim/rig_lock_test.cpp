// H, P and B of a rotation near the gimbal lock (P = +-90 degrees): within
// what single-precision rig numbers can tell of the lock, B is 0 and H
// takes the whole turn, so rounding does not decide H and B; further off,
// H, P and B come back as they went in.
#include "hostsim/rig/rig_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using hostsim::Hpb;

constexpr double PI = 3.14159265358979323846;

// R = Ry(h) Rx(p) Rz(b), multiplied out here from the three turns.
void rotation(double h, double p, double b, double m[3][3]) {
    const double ry[3][3] = {{cos(h), 0, sin(h)}, {0, 1, 0}, {-sin(h), 0, cos(h)}};
    const double rx[3][3] = {{1, 0, 0}, {0, cos(p), -sin(p)}, {0, sin(p), cos(p)}};
    const double rz[3][3] = {{cos(b), -sin(b), 0}, {sin(b), cos(b), 0}, {0, 0, 1}};
    double yx[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) yx[i][j] += ry[i][k] * rx[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            m[i][j] = 0;
            for (int k = 0; k < 3; ++k) m[i][j] += yx[i][k] * rz[k][j];
        }
}

double largestDifference(const double a[3][3], const double b[3][3]) {
    double d = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) d = std::fmax(d, std::fabs(a[i][j] - b[i][j]));
    return d;
}

struct LockCase {
    const char *name;
    double up;   // +1: P toward +90 degrees, -1: toward -90
    double off;  // radians between P and the lock (cos P is about this)
    bool locked;
};

void PrintTo(const LockCase &c, std::ostream *os) {
    *os << c.name;
}

class NearTheLock : public ::testing::TestWithParam<LockCase> {};

TEST_P(NearTheLock, RoundingDoesNotDecideHeadingAndBank) {
    const LockCase &c = GetParam();
    const double h = 0.7, b = -0.4, p = c.up * (PI / 2 - c.off);
    double m[3][3];
    rotation(h, p, b, m);
    const Hpb r = hostsim::hpbFromMatrix(m);
    double back[3][3];
    rotation(r.h, r.p, r.b, back);
    if (c.locked) {
        EXPECT_EQ(r.b, 0.0);
        // H takes the turn B had: the rotation moves by no more than the
        // distance from the lock.
        EXPECT_LE(largestDifference(m, back), 2 * c.off + 1e-12);
    } else {
        EXPECT_NEAR(r.h, h, 1e-9);
        EXPECT_NEAR(r.p, p, 1e-9);
        EXPECT_NEAR(r.b, b, 1e-9);
        EXPECT_LE(largestDifference(m, back), 1e-9);
    }
}

// A bone turned exactly 90 degrees arrives some 1e-7 off the lock from a
// single-precision file (up to 1.2e-6 seen from FBX); taken as locked up
// to 4e-7, where the matrix moves by at most 8e-7, within the 1e-6 the
// import keeps to. Further off, H and B are exact.
const LockCase LOCK_CASES[] = {
    {"up_on_the_lock", 1, 0, true},
    {"up_rounded_off_the_lock", 1, 1.7e-7, true},
    {"up_just_within", 1, 3.9e-7, true},
    {"up_just_beyond", 1, 4.1e-7, false},
    {"up_a_seventh_of_a_degree_off", 1, 2.4e-3, false},
    {"down_rounded_off_the_lock", -1, 1.7e-7, true},
    {"down_just_within", -1, 3.9e-7, true},
    {"down_just_beyond", -1, 4.1e-7, false},
    {"down_further_off", -1, 1.2e-6, false},
};

INSTANTIATE_TEST_SUITE_P(Rotations, NearTheLock, ::testing::ValuesIn(LOCK_CASES),
                         [](const ::testing::TestParamInfo<LockCase> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
