#pragma once

#include "gfx/math/vector3.h"

// Small free functions over vectors and floats that the collision code and
// the car share. Everything is single precision; the few tolerance
// tests that would flicker in float are compared in double.
//
// None of these guards against degenerate input: zero-length vectors and
// vertical lines give infinities or not-a-number values, and the callers rely
// on how those propagate (the build never uses fast-math).

// Which side of a plane a point lies on; three separate bits so callers can
// mask several results together.
enum class PlaneSide : unsigned { Behind = 0x001, InFront = 0x010, OnPlane = 0x100 };

// subtract, negate, scaleBy, dot, length and normalize come with the vector
// type, in the same single-precision form.

// +1 for x >= 0 (both zeros), -1 for negatives and not-a-number.
float signOf(float x);

// The y component of a x b: which way b turns from a in the ground plane.
float crossXZ(const Vector3& a, const Vector3& b);

// Octagonal estimate of the ground-plane distance, max + 3/8 min, with no
// square root; within about 7 % above and 3 % below the true distance.
float approxDistanceXZ(const Vector3& a, const Vector3& b);

// c.z minus the z of the line through a and b at x = c.x: positive on the +z
// side of the line. A line parallel to z divides by zero; the infinity that
// gives still has the right sign for points off the line.
float lineOffsetZ(const Vector3& a, const Vector3& b, const Vector3& c);

// The t at which o + t*d meets the plane through p with normal n; -1 when the
// ray runs parallel to the plane (indistinguishable from a real t of -1).
float rayPlaneDistance(const Vector3& o, const Vector3& d, const Vector3& p, const Vector3& n);

// Behind when q lies more than 0.001 against the normal, InFront when more
// than 0.001 along it, OnPlane in between (bounds included).
PlaneSide classifyPointPlane(const Vector3& q, const Vector3& p, const Vector3& n);

// Angle-sum test: the angles p sees between the corners add up to 2*pi inside
// the triangle and on its boundary. A sum that is not a number (p on a corner)
// counts as inside.
bool pointInTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);

// Nearest point to p on the segment a..b; a itself for a zero-length segment.
Vector3 closestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& p);

// Nearest point to p on the triangle's boundary; on equal distances the
// earlier edge of ab, bc, ca wins.
Vector3 closestPointOnTriangleEdges(const Vector3& a, const Vector3& b, const Vector3& c,
                                    const Vector3& p);
