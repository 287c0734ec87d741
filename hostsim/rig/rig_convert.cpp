#include "hostsim/rig/rig_convert.h"

#include <cmath>

#include "hostsim/world/transforms.h"

namespace hostsim {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TURN = 2 * PI;
// cos P below which a rotation is taken as locked. A rig's numbers are
// single precision (Assimp's ai_real): a bone turned exactly 90 degrees
// arrives some 1e-7 off the lock, and then H and B on their own follow the
// rounding alone (one FBX bone's H came out 0.34 apart in the i386 and the
// x86-64 builds, and from one key to the next of a bone that never moves),
// though H - B or H + B does not. Taken as locked, the matrix moves by at
// most twice this, within the 1e-6 the import keeps every rotation to.
constexpr double LOCK_COS = 4e-7;

// `a` moved by whole turns to lie within half a turn of `near`.
double nearest(double a, double near) {
    return a - TURN * std::round((a - near) / TURN);
}

double distance(const Hpb &a, const Hpb &b) {
    return std::fabs(a.h - b.h) + std::fabs(a.p - b.p) + std::fabs(a.b - b.b);
}

}  // namespace

void matrixFromQuaternion(const Quaternion &in, double m[3][3]) {
    const double n = std::sqrt(in.w * in.w + in.x * in.x + in.y * in.y + in.z * in.z);
    Quaternion q;
    if (std::isfinite(n) && n > 0) q = {in.w / n, in.x / n, in.y / n, in.z / n};
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    m[0][0] = 1 - 2 * (y * y + z * z);
    m[0][1] = 2 * (x * y - w * z);
    m[0][2] = 2 * (x * z + w * y);
    m[1][0] = 2 * (x * y + w * z);
    m[1][1] = 1 - 2 * (x * x + z * z);
    m[1][2] = 2 * (y * z - w * x);
    m[2][0] = 2 * (x * z - w * y);
    m[2][1] = 2 * (y * z + w * x);
    m[2][2] = 1 - 2 * (x * x + y * y);
}

void matrixFromHpb(const Hpb &r, double m[3][3]) {
    // The viewport poses items by this very matrix.
    rotationFromHpb(r.h, r.p, r.b, m);
}

Hpb hpbFromMatrix(const double m[3][3]) {
    Hpb r;
    // sin P is -m[1][2] and cos P the length of (m[1][0], m[1][1]); atan2 of
    // the two keeps P exact near the lock, where asin of a sine close to 1
    // would lose half its digits.
    const double cp = std::hypot(m[1][0], m[1][1]);
    r.p = std::atan2(-m[1][2], cp);
    if (cp > LOCK_COS) {
        r.h = std::atan2(m[0][2], m[2][2]);
        r.b = std::atan2(m[1][0], m[1][1]);
    } else {
        // P = +-pi/2: only H + B (or H - B) is known; B is taken as 0.
        r.h = std::atan2(-m[2][0], m[0][0]);
        r.b = 0;
    }
    return r;
}

Quaternion mirrorZ(const Quaternion &q) {
    return {q.w, -q.x, -q.y, q.z};
}

Hpb unwrapHpb(const Hpb &next, const Hpb &previous) {
    auto near = [&](const Hpb &r) {
        return Hpb{nearest(r.h, previous.h), nearest(r.p, previous.p), nearest(r.b, previous.b)};
    };
    const Hpb a = near(next);
    const Hpb b = near(Hpb{next.h + PI, PI - next.p, next.b + PI});
    return distance(b, previous) < distance(a, previous) ? b : a;
}

}  // namespace hostsim
