#pragma once

#include <array>

#include "input/camera.h"
#include "map/city_map.h"
#include "render/sky_dome.h"
#include "sim/car.h"
#include "sim/car_controls.h"
#include "sim/rescue_trail.h"
#include "sim/walker.h"

class Device;
class FrameObservers;

// Everything that lives in the game's world: the player's car and walker,
// the sky, the city and the camera (built in that order, each under the
// name the rest of the game has always known it by, see app/globals.h), and
// up to kMaxVehicles further cars, each with its driver or none (parked).
//
// A frame asks it, in this order:
// - takeControls(): every driver gives its car this frame's controls (the
//   player's car first, from the keys read just before);
// - step(dt): the collision pass, then every car and the walker move by dt;
// - placeCamera(): the camera follows the player's car or walker;
// - draw(): the sky, then the cars, the walker and the city.
// Nothing here allocates once the world is filled.
class World {
  public:
    static constexpr int kMaxVehicles = 64;

    struct Vehicle {
        Car car;
        // Null for a parked car.
        Driver* driver = nullptr;
    };

    Car car;
    Walker walker;
    SkyDome skyDome;
    CityMap cityMap;
    Camera camera;
    // The player's car's recent path, for the rescue.
    RescueTrail rescueTrail;
    // The keys and the pad, once the input is made; null in tools and tests
    // that drive nothing.
    Driver* playerDriver = nullptr;

    // A copy of `vehicle` joins the world, driven by `driver` (null: parked).
    // False when the world is full.
    bool addVehicle(const Car& vehicle, Driver* driver = nullptr);
    // Every further vehicle leaves (and lets go of the meshes it shared).
    void clearVehicles();
    int vehicleCount() const { return vehicleCount_; }
    const Vehicle& vehicle(int i) const { return vehicles_[i]; }
    Vehicle& vehicle(int i) { return vehicles_[i]; }

    // Whether the player sits in the car (else walks): the camera, the HUD
    // and the sound follow whichever it is.
    bool playerInCar() const { return !playerDriver || playerDriver->seated(); }
    const SceneObject& playerBody() const {
        return playerInCar() ? static_cast<const SceneObject&>(car) : walker;
    }

    void takeControls();
    // Observers hear afterCollision between the collision pass and the moves.
    void step(float dt, FrameObservers& observers);
    void placeCamera(Device* device);
    // With a device that draws pixels; nothing the step reads comes out of it.
    void draw(Device* device);
    // The same from another view than the camera's (a drawing placed
    // between two fixed steps); the device's view is left at it.
    void draw(Device* device, const Matrix& view);

  private:
    std::array<Vehicle, kMaxVehicles> vehicles_;
    int vehicleCount_ = 0;
};
