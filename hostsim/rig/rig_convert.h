// The conversions between a rig file's space and the host's, kept apart
// from the reading so that both builds share them and tests reach them
// without a file.
//
// Rig files (FBX, glTF, Collada, BVH as Assimp reports them) are right-
// handed: +X right, +Y up, +Z toward the viewer of a front view. The host's
// world is left-handed: +X right, +Y up, +Z away from that viewer. The
// import mirrors Z, so a rig keeps its shape (its left stays its left) and
// a character that faces +Z in its file faces the host's front view.
//
// A rotation is stored as H, P and B in radians, with the matrix
//   R = Ry(H) * Rx(P) * Rz(B)          (column vectors: B first, then P, then H)
// where Ry, Rx and Rz are the usual rotation matrices about Y, X and Z.
#ifndef HOSTSIM_RIG_RIG_CONVERT_H
#define HOSTSIM_RIG_RIG_CONVERT_H

namespace hostsim {

// A unit quaternion, w + xi + yj + zk.
struct Quaternion {
    double w = 1, x = 0, y = 0, z = 0;
};

// Heading, pitch and bank in radians.
struct Hpb {
    double h = 0, p = 0, b = 0;
};

// The rotation matrix of a quaternion (normalised first; a zero or
// non-finite one is the identity), m[row][column].
void matrixFromQuaternion(const Quaternion &q, double m[3][3]);

// R = Ry(h) Rx(p) Rz(b): the world's rotationFromHpb (world/transforms.h),
// the matrix the viewport poses items by.
void matrixFromHpb(const Hpb &r, double m[3][3]);

// H, P and B of a rotation matrix: P in [-pi/2, pi/2], H and B in
// [-pi, pi]. At P = +-pi/2 (gimbal lock), and within 4e-7 of it in cos P,
// where single-precision rig numbers arrive from an exact quarter turn, B
// is 0 and H takes the whole turn.
Hpb hpbFromMatrix(const double m[3][3]);

// A rotation of the file's right-handed space as the same rotation of the
// host's left-handed space (Z mirrored on both sides): (w, -x, -y, z).
Quaternion mirrorZ(const Quaternion &q);

// The angles of `next` made continuous with `previous`: of the two triples
// that give the same rotation, (H, P, B) and (H + pi, pi - P, B + pi), each
// angle moved by whole turns to lie within half a turn of the one before,
// the triple nearer to `previous`. So a channel never jumps by a full turn
// from one key to the next.
Hpb unwrapHpb(const Hpb &next, const Hpb &previous);

}  // namespace hostsim

#endif
