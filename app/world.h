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
    static constexpr int kMaxVehicles = kMaxParkedCars;
    // The colours parked cars come in, one after the other.
    static constexpr int kVehicleColours = 4;

    struct Vehicle {
        Car car;
        // Null for a parked car.
        Driver* driver = nullptr;
        // A parked car nothing touches sleeps: it is neither stepped nor
        // tested against the city until something hits it.
        bool asleep = false;
        int stillSteps = 0;
        // Where it stood before its last step, to tell which side of what it
        // meets it came from.
        Vector3 before{0, 0, 0};
    };

    Car car;
    Walker walker;
    SkyDome skyDome;
    CityMap cityMap;
    Camera camera;
    // The player's car's recent path, for the rescue.
    RescueTrail rescueTrail;
    // A time trial's ghost: the best run's car where its record has it at
    // this step. Drawn in a colour of its own after the town; it takes part
    // in nothing (no collision, no sound), and is left out while it stands
    // where it would hide the player's car. Null when there is none.
    SceneObject* ghost = nullptr;
    // The keys and the pad, once the input is made; null in tools and tests
    // that drive nothing.
    Driver* playerDriver = nullptr;

    // A copy of `vehicle` joins the world, driven by `driver` (null: parked,
    // and asleep until something touches it). False when the world is full.
    bool addVehicle(const Car& vehicle, Driver* driver = nullptr);
    // Every further vehicle leaves (and lets go of the meshes it shared).
    void clearVehicles();
    int vehicleCount() const { return vehicleCount_; }
    const Vehicle& vehicle(int i) const { return vehicles_[i]; }
    Vehicle& vehicle(int i) { return vehicles_[i]; }

    // The car parked cars are made from, in each of their colours: the
    // player's car as loaded, its sizes set. Then placeParkedCars() puts one
    // at each place of the city's parked cars' file (the vehicles there were
    // go first); start-up and a reload of the city call it.
    void setVehicleModel(const Car& model);
    void forgetVehicleModel();
    void placeParkedCars();

    // Whether the player sits in the car (else walks): the camera, the HUD
    // and the sound follow whichever it is.
    bool playerInCar() const { return !playerDriver || playerDriver->seated(); }
    const SceneObject& playerBody() const {
        return playerInCar() ? static_cast<const SceneObject&>(car) : walker;
    }

    // True when a footprint put there overlaps neither a solid entry nor
    // any further vehicle: a place the player's car can be set down.
    bool footprintClear(const CollisionBody& footprint) const;
    // The same for the further vehicles alone.
    bool footprintClearOfVehicles(const CollisionBody& footprint) const;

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
    void drawCarsAndTown(const Matrix& view);
    void drawGhost(const Matrix& view);
    void collideVehicles(bool carPinned);
    bool pushOutOfCity(Vehicle& v);
    bool collideCars(Car& a, const Vector3& aBefore, bool& aPinned, Vehicle& b, bool& bPinned);
    void walkerAgainstVehicles();
    void settle(Vehicle& v);

    std::array<Vehicle, kMaxVehicles> vehicles_;
    int vehicleCount_ = 0;
    Car vehicleModels_[kVehicleColours];
    bool hasVehicleModel_ = false;
    Vector3 carBefore_{0, 0, 0};
    Vector3 walkerBefore_{0, 0, 0};
    // The vehicles in the order the town draws them (see CityMap::draw).
    std::array<SceneObject*, kMaxVehicles> drawn_{};
};
