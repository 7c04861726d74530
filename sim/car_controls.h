#pragma once

class Car;

// What a driver asks of its car for one step: where the wheels should turn
// (the car turns them 10 degrees a step at most, so a driver may ask for the
// lock at once), how far the throttle is open, whether the handbrake is
// pulled. The throttle is the driver's own to move: the keys open it a tenth
// a frame, the pad's trigger moves it toward its depth.
struct CarControls {
    // Degrees, negative to the left; the lock is 45 either way. Without
    // steering the wheels come back to the centre after the step.
    bool steering = false;
    float steeringTarget = 0;
    // 0 to 1. A throttle not held falls back by 0.15 after the step.
    float throttle = 0;
    bool throttleHeld = false;
    bool handbrake = false;
    // The brake pedal's depth, 0 to 1. Held at a standstill it engages
    // reverse, and the car then drives backwards.
    float brake = 0;
};

// Whatever gives a car its controls: the player's keys and pad, a recorded
// drive, traffic, another player. A parked car has none.
class Driver {
  public:
    virtual ~Driver() = default;
    // This step's controls for `car`, read as it stands; false when the
    // driver gives none this step (the player has left the car), and the car
    // then runs on as its controls left it.
    virtual bool drive(const Car& car, CarControls& controls) = 0;
    // Whether the driver sits in the car: the player may have got out and
    // walk; every other driver always sits in its car.
    virtual bool seated() const { return true; }
};

// One step of a driver at its car: its controls, when it gives any, applied.
// A driver who has just got out lets go of the handbrake and the brake: on
// foot nothing else would.
void driveCar(Driver& driver, Car& car);

// The steps the arrow keys take, one a frame: the wheels 10 degrees toward
// the lock (`direction` -1 left, +1 right), the throttle a tenth open or closed.
float steppedSteering(float degrees, float direction);
float steppedThrottle(float throttle, float direction);
// The throttle moved toward `target` at 0.1 a frame opening, 0.15 closing.
float throttleMovedToward(float throttle, float target);
