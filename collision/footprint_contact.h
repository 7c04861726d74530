#pragma once

#include "collision/collision_body.h"
#include "gfx/math/vector3.h"

// Contacts between footprints that both may move: car against car, a car
// against a wall it is pushed into, the walker against a parked car. Unlike
// the city pass (collision/collision_response.h), which frees a mover along
// its own heading, these part two rectangles along the shortest way out, so
// a body pushed sideways comes free as well as one driven in head first.

// How far, and which way, body a must move to be clear of body b.
struct FootprintContact {
    Vector3 normal{0, 0, 0};  // horizontal unit vector, from b toward a's side
    float depth = 0;          // along normal; a little more than the overlap
};

// True when the footprints overlap (corners as they stand). `side` points
// from b toward where a belongs, taken from where the two stood before they
// met, so that a body that got more than halfway in within one step is sent
// back the way it came rather than out through the far side; a zero `side`
// takes the centres as they stand.
bool footprintContact(const CollisionBody& a, const CollisionBody& b, const Vector3& side,
                      FootprintContact& out);

// What a contact does to the two velocities. `shareA` and `shareB` are how
// much of the push each takes, by their inverse masses: 1 and 1 for two cars,
// 1 and 0 against something that does not move. The closing speed along the
// normal is taken out but for a tenth, which bounces back; friction between
// the two slows their sliding along it. The sum of the two speeds never
// grows: a hit can only cost speed.
void respondToContact(const FootprintContact& contact, float shareA, float shareB, Vector3& va,
                      Vector3& vb);
