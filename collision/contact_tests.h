#pragma once

#include "collision/collision_body.h"
#include "gfx/math/vector3.h"

// Contact tests between a moving body (the car or the walker) and a fixed
// city body. The first test compares bounding circles; the second works on
// the oriented footprint rectangles, each side of the city body standing as a
// wall 10 units high on the body's base.
//
// Angles go through cosf/sinf of floats written the way the heading has
// always been computed, cos(yaw + pi/2) rather than -sin(yaw), so footprints
// and headings agree bit for bit with the rest of the game.

// The four footprint sides, named from the body's own point of view. The
// values are the sums classifySide builds from its two diagonal tests.
enum class SideCode : int { FrontSide = 11, RightSide = 7, RearSide = 4, LeftSide = 8 };

// a/2 along the heading plus b/2 along the left vector of a body with yaw
// theta; y is 0.
Vector3 footprintOffset(float a, float b, float theta);

// Heading of a body with yaw theta: (cos(theta + pi/2), 0, sin(theta - pi/2)).
Vector3 headingOf(float theta);

// Rewrites body.corners (front left, front right, rear right, rear left) from
// its position, yaw and footprint; every corner has the position's height.
void updateCorners(CollisionBody& body);

// True when the bounding circles overlap by the cheap octagonal distance;
// touching circles (equal sums) do not count.
bool broadPhaseTest(const CollisionBody& a, const CollisionBody& b);

// Which side of the body's footprint faces p: the two diagonals, taken as
// whole lines, cut the plane into four wedges, one per side. A point on a
// diagonal counts as lying on that diagonal's +z side. Recomputes the
// body's corners first.
SideCode classifySide(const Vector3& p, CollisionBody& body);

// Stores side `code` in the body's contact fields, from its current corners
// and yaw (the corners are not recomputed). Any other value changes nothing.
void selectContactSide(SideCode code, CollisionBody& body);

// For a body heading along d, the number (corner index + 1) of its corner
// farthest along v: a front corner when g = dot(d, v) > 0, a rear one when
// g < 0, the left one when the left vector turns toward v. 0 when g is 0 (or
// not a number): no corner leads.
int leadingCorner(const Vector3& d, const Vector3& v);

// Corner n - 1 of the body after recomputing its corners, n from 1 to 4. Any
// other n gives the body's position rather than reading past the corners.
Vector3 cornerByNumber(int n, CollisionBody& body);

// Footprint test of the moving body against a city body. True means contact,
// and mover.pushDistance then holds how far to move along the heading to come
// free. Writes the city body's contact side, and the mover's push distance
// (and, when the crossing misses the wall, its contact side) also when there
// is no contact; when the mover's heading runs along the facing side nothing
// of the mover is written.
bool narrowPhaseTest(CollisionBody& mover, CollisionBody& city);
