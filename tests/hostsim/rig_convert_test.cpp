// Rotations between a rig file's space and the host's: H/P/B and back,
// the mirrored Z axis, and keys made continuous.
#include "hostsim/rig/rig_convert.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/param_name.h"

namespace {

using hostsim::Hpb;
using hostsim::Quaternion;

constexpr double PI = 3.14159265358979323846;

void multiply(const double a[3][3], const double b[3][3], double out[3][3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            out[r][c] = 0;
            for (int k = 0; k < 3; ++k) out[r][c] += a[r][k] * b[k][c];
        }
}

double largestDifference(const double a[3][3], const double b[3][3]) {
    double worst = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(a[r][c] - b[r][c]));
    return worst;
}

// A rotation by `angle` about one axis (0 X, 1 Y, 2 Z), as a quaternion.
Quaternion about(int axis, double angle) {
    Quaternion q{std::cos(angle / 2), 0, 0, 0};
    const double s = std::sin(angle / 2);
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
    return q;
}

// The same rotation as a matrix, written out for each axis.
void axisMatrix(int axis, double angle, double m[3][3]) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double x[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
    const double y[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    const double z[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    const double(*pick)[3] = axis == 0 ? x : axis == 1 ? y : z;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) m[r][k] = pick[r][k];
}

// R = Ry(h) Rx(p) Rz(b), multiplied out from the three turns.
void rotationProduct(double h, double p, double b, double m[3][3]) {
    double ry[3][3], rx[3][3], rz[3][3], ryx[3][3];
    axisMatrix(1, h, ry);
    axisMatrix(0, p, rx);
    axisMatrix(2, b, rz);
    multiply(ry, rx, ryx);
    multiply(ryx, rz, m);
}

TEST(RigRotation, HpbIsHeadingAfterPitchAfterBank) {
    // R = Ry(H) Rx(P) Rz(B): the order the viewport poses items in.
    const Hpb r{0.7, -0.4, 1.9};
    double expected[3][3], got[3][3];
    rotationProduct(r.h, r.p, r.b, expected);
    hostsim::matrixFromHpb(r, got);
    EXPECT_LT(largestDifference(expected, got), 1e-15);
}

TEST(RigRotation, QuaternionMatrixTurnsEachAxisTheRightWay) {
    for (int axis = 0; axis < 3; ++axis) {
        double expected[3][3], got[3][3];
        axisMatrix(axis, 0.6, expected);
        hostsim::matrixFromQuaternion(about(axis, 0.6), got);
        EXPECT_LT(largestDifference(expected, got), 1e-15) << "axis " << axis;
    }
    // Not normalised, zero and not a number: normalised, or the identity.
    double m[3][3], expected[3][3];
    hostsim::matrixFromQuaternion(Quaternion{2, 0, 0, 0}, m);
    axisMatrix(0, 0, expected);
    EXPECT_LT(largestDifference(expected, m), 1e-15);
    hostsim::matrixFromQuaternion(Quaternion{0, 0, 0, 0}, m);
    EXPECT_LT(largestDifference(expected, m), 1e-15);
    hostsim::matrixFromQuaternion(Quaternion{NAN, 0, 0, 0}, m);
    EXPECT_LT(largestDifference(expected, m), 1e-15);
}

struct HpbCase {
    double h, p, b;
};

class HpbRoundTrip : public ::testing::TestWithParam<HpbCase> {};

TEST_P(HpbRoundTrip, MatrixGivesAnglesOfTheSameRotation) {
    const HpbCase c = GetParam();
    double m[3][3], again[3][3];
    hostsim::matrixFromHpb(Hpb{c.h, c.p, c.b}, m);
    const Hpb r = hostsim::hpbFromMatrix(m);
    EXPECT_GE(r.p, -PI / 2);
    EXPECT_LE(r.p, PI / 2);
    EXPECT_GE(r.h, -PI);
    EXPECT_LE(r.h, PI);
    EXPECT_GE(r.b, -PI);
    EXPECT_LE(r.b, PI);
    hostsim::matrixFromHpb(r, again);
    EXPECT_LT(largestDifference(m, again), 1e-10);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, HpbRoundTrip,
    ::testing::Values(HpbCase{0, 0, 0}, HpbCase{0.3, 0.2, 0.1}, HpbCase{-2.9, 1.2, 3.1},
                      HpbCase{3.0, -1.5, -3.0}, HpbCase{0.5, PI / 2, 0.25},  // gimbal lock, up
                      HpbCase{-1.0, -PI / 2, 0.75},                          // and down
                      HpbCase{0.2, PI / 2 - 1e-4, 0.4},  // off it by more than a rig can tell
                      HpbCase{4.0, 2.0, -4.0},  // outside the ranges: other angles, same turn
                      HpbCase{PI, 0, PI}, HpbCase{0, PI, 0}));

TEST(RigRotation, MirroringZIsTheSameTurnSeenInAMirror) {
    // S M(q) S, with S the Z mirror, is the matrix of mirrorZ(q).
    const Quaternion qs[] = {
        {0.9, 0.1, -0.3, 0.2}, {0.1, 0.7, 0.7, 0.1}, {-0.5, 0.5, -0.5, 0.5}, {1, 0, 0, 0}};
    const double s[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    for (const Quaternion &q : qs) {
        double m[3][3], sm[3][3], sms[3][3], mirrored[3][3];
        hostsim::matrixFromQuaternion(q, m);
        multiply(s, m, sm);
        multiply(sm, s, sms);
        hostsim::matrixFromQuaternion(hostsim::mirrorZ(q), mirrored);
        EXPECT_LT(largestDifference(sms, mirrored), 1e-15);
    }
}

TEST(RigRotation, BothTriplesOfOneRotationAreTheSameTurn) {
    // What unwrapHpb chooses between: (H, P, B) and (H + pi, pi - P, B + pi).
    const Hpb a{0.4, 0.3, -1.1};
    double m[3][3], other[3][3];
    hostsim::matrixFromHpb(a, m);
    hostsim::matrixFromHpb(Hpb{a.h + PI, PI - a.p, a.b + PI}, other);
    EXPECT_LT(largestDifference(m, other), 1e-15);
}

// Keys of a turn about one axis, 0 to `turns` whole turns in `steps` keys,
// each as the import takes it: quaternion, matrix, angles, made continuous.
std::vector<Hpb> spin(int axis, double turns, int steps) {
    std::vector<Hpb> keys;
    for (int i = 0; i <= steps; ++i) {
        double m[3][3];
        hostsim::matrixFromQuaternion(about(axis, 2 * PI * turns * i / steps), m);
        Hpb r = hostsim::hpbFromMatrix(m);
        if (!keys.empty()) r = hostsim::unwrapHpb(r, keys.back());
        keys.push_back(r);
    }
    return keys;
}

TEST(RigRotation, ASpinNeverJumpsByATurn) {
    // Three and a half turns about Y: H climbs steadily to 7 pi, where a
    // plain conversion would fall back by 2 pi each time it passed pi.
    const std::vector<Hpb> h = spin(1, 3.5, 140);
    for (size_t i = 1; i < h.size(); ++i) {
        EXPECT_NEAR(h[i].h - h[i - 1].h, 2 * PI * 3.5 / 140, 1e-9) << "key " << i;
        EXPECT_NEAR(h[i].p, h[0].p, 1e-9);
        EXPECT_NEAR(h[i].b, h[0].b, 1e-9);
    }
    EXPECT_NEAR(h.back().h, 7 * PI, 1e-9);
    // Backwards about Z (bank): down to -3 turns.
    const std::vector<Hpb> b = spin(2, -3, 90);
    EXPECT_NEAR(b.back().b, -6 * PI, 1e-9);
    for (size_t i = 1; i < b.size(); ++i) EXPECT_LT(std::fabs(b[i].b - b[i - 1].b), 0.25);
}

TEST(RigRotation, APitchOverTheTopStaysContinuous) {
    // About X past straight up: P cannot pass pi/2 in its own range, so the
    // other triple (H and B half a turn round) carries on smoothly.
    const std::vector<Hpb> p = spin(0, 1, 72);
    for (size_t i = 1; i < p.size(); ++i) {
        const double step = std::fabs(p[i].h - p[i - 1].h) + std::fabs(p[i].p - p[i - 1].p) +
                            std::fabs(p[i].b - p[i - 1].b);
        EXPECT_LT(step, 0.2) << "key " << i;
        double m[3][3], expected[3][3];
        hostsim::matrixFromHpb(p[i], m);
        axisMatrix(0, 2 * PI * i / 72, expected);
        EXPECT_LT(largestDifference(m, expected), 1e-9) << "key " << i;
    }
}

TEST(RigRotation, UnwrapKeepsAKeyThatIsAlreadyNear) {
    const Hpb previous{0.1, 0.2, 0.3};
    const Hpb next{0.15, 0.25, 0.2};
    const Hpb r = hostsim::unwrapHpb(next, previous);
    EXPECT_DOUBLE_EQ(r.h, next.h);
    EXPECT_DOUBLE_EQ(r.p, next.p);
    EXPECT_DOUBLE_EQ(r.b, next.b);
    // A whole turn away on one angle only: brought back by exactly a turn.
    const Hpb far = hostsim::unwrapHpb(Hpb{0.15 + 2 * PI, 0.25, 0.2 - 4 * PI}, previous);
    EXPECT_NEAR(far.h, 0.15, 1e-12);
    EXPECT_NEAR(far.b, 0.2, 1e-12);
}

// H, P and B of a rotation near the gimbal lock (P = +-90 degrees): within
// what single-precision rig numbers can tell of the lock, B is 0 and H
// takes the whole turn, so rounding does not decide H and B; further off,
// H, P and B come back as they went in.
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
    rotationProduct(h, p, b, m);
    const Hpb r = hostsim::hpbFromMatrix(m);
    double back[3][3];
    rotationProduct(r.h, r.p, r.b, back);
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
                         testsupport::CaseName());

}  // namespace
