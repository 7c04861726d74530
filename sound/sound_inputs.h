#pragma once

#include "gfx/math/vector3.h"

class Car;
class Walker;

// The part of the game's state one frame of sound depends on, copied out so
// the sound can be worked out (and tested) without the game around it.
struct SoundInputs {
    bool driving = true;
    // The car.
    float engineSpin = 0;      // mean spin of the driven wheels
    float throttle = 0;        // 0 to 1
    float drivenSlip = 0;      // largest |slip ratio| among the driven wheels
    float slipAngle = 0;       // largest |slip angle| among the wheels, degrees
    float carSpeed = 0;        // world units per second
    float speedLostInHit = 0;  // speed the collision pass took off the car this frame
    Vector3 carPosition{0, 0, 0};
    // The walker.
    float walkerSpeed = 0;  // of this frame's step; 0 when standing
    Vector3 walkerPosition{0, 0, 0};
    // Where the player hears from: the camera.
    Vector3 eye{0, 0, 0};
    Vector3 target{0, 0, 1};
    float dt = 0;  // the frame time
};

// Fills the car's and the walker's fields from their state; every wheel of
// this car is driven. The rest is left as it was.
void readCarAndWalker(const Car& car, const Walker& walker, SoundInputs& in);
