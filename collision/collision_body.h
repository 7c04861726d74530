#pragma once

#include "gfx/math/vector3.h"

// The motion and footprint state that the collision code reads and writes.
// Every scene object carries one (SceneObject derives from it), so the
// collision code never needs to know about meshes or drawing.
//
// The footprint is a rectangle in the ground plane, footprintLength along the
// heading and footprintWidth across it, centred on position and turned by the
// yaw (rotation.y). The contact fields and pushDistance are working values of
// the last contact test that touched this body.
struct CollisionBody {
    Vector3 position{0, 0, 0};
    // x: pitch, y: yaw (the heading), z: carried but unused.
    Vector3 rotation{0, 0, 0};
    // Units per second; the simulation uses x and z.
    Vector3 velocity{0, 0, 0};
    // Follows the horizontal length of velocity, except that a collision may
    // leave it negative for the rest of the pass.
    float speed = 0;
    // Radius of the ground-plane circle the cheap first test uses.
    float boundingRadius = 0;
    // Front left, front right, rear right, rear left, in world coordinates.
    Vector3 corners[4] = {};
    float footprintLength = 0;
    float footprintWidth = 0;
    // The footprint side last chosen for a contact test: its two end corners
    // and its outward, horizontal unit normal.
    Vector3 contactEdgeStart{0, 0, 0};
    Vector3 contactEdgeEnd{0, 0, 0};
    Vector3 contactNormal{0, 0, 0};
    // Signed distance along the heading that frees the body from its last
    // contact; negative moves it backward.
    float pushDistance = 0;
};
