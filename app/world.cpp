#include "app/world.h"

#include <cmath>

#include "app/frame_observer.h"
#include "collision/contact_tests.h"
#include "collision/footprint_contact.h"
#include "collision/solid_bodies.h"
#include "gfx/device.h"
#include "map/start_places.h"

namespace {

// The parked cars' colours: the car's own texture under each tint.
constexpr ColorValue kVehicleTints[World::kVehicleColours] = {
    {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 0.35f, 0.3f, 1.0f},
    {0.35f, 0.55f, 1.0f, 1.0f},
    {0.45f, 0.85f, 0.4f, 1.0f},
};

// A knocked parked car that has stood this still for this many steps goes
// back to sleep.
constexpr float kStillSpeed = 0.05f;
constexpr float kStillYawRate = 0.01f;
constexpr int kStepsToSleep = 30;
// Rounds of the vehicles' contacts in one pass: a car pushed into another,
// or into a wall, is freed in the next round.
constexpr int kContactRounds = 3;

Vector3 minus(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, 0, a.z - b.z);
}

void moveBy(SceneObject& body, const Vector3& normal, float distance) {
    Vector3 p = body.getPosition();
    p.x += normal.x * distance;
    p.z += normal.z * distance;
    body.setPosition(p);
}

// A car without a driver stands with its handbrake pulled all the way: a
// knocked one skids to a stop rather than rolling on.
void pullHandbrake(Car& car) {
    while (car.getHandbrake() < 1.0f) car.applyHandbrake(true);
}

// The cheap first test: the two circles, with the footprints' corners
// always inside them.
bool mayTouch(const CollisionBody& a, const CollisionBody& b) {
    const float dx = a.position.x - b.position.x, dz = a.position.z - b.position.z;
    const float reach = a.boundingRadius + b.boundingRadius;
    return dx * dx + dz * dz < reach * reach;
}

}  // namespace

bool World::addVehicle(const Car& vehicle, Driver* driver) {
    if (vehicleCount_ == kMaxVehicles) return false;
    Vehicle& v = vehicles_[vehicleCount_++];
    v = Vehicle{vehicle, driver, driver == nullptr, 0, vehicle.getPosition()};
    if (!driver) pullHandbrake(v.car);
    updateCorners(v.car);
    return true;
}

void World::clearVehicles() {
    for (int i = 0; i < vehicleCount_; ++i) vehicles_[i] = Vehicle{};
    vehicleCount_ = 0;
}

void World::setVehicleModel(const Car& model) {
    for (int c = 0; c < kVehicleColours; ++c) {
        vehicleModels_[c] = model;
        vehicleModels_[c].stopAt(model.getPosition(), model.getYaw());
        vehicleModels_[c].setScale(2, 2, 2);
        if (c > 0) vehicleModels_[c].tintMaterials(kVehicleTints[c]);
    }
    hasVehicleModel_ = true;
}

void World::forgetVehicleModel() {
    for (Car& model : vehicleModels_) model = Car();
    hasVehicleModel_ = false;
}

void World::placeParkedCars() {
    clearVehicles();
    if (!hasVehicleModel_) return;
    for (int i = 0; i < cityMap.getParkedCarCount(); ++i) {
        const ParkedCarRecord& r = cityMap.getParkedCar(i);
        Car parked = vehicleModels_[i % kVehicleColours];
        parked.setPosition(Vector3(r.x, kCarStart.position.y, r.z));
        parked.setYaw(r.yaw);
        addVehicle(parked);
    }
}

bool World::footprintClear(const CollisionBody& footprint) const {
    return cityMap.footprintClearOfSolids(footprint) && footprintClearOfVehicles(footprint);
}

bool World::footprintClearOfVehicles(const CollisionBody& footprint) const {
    CollisionBody probe = footprint;
    updateCorners(probe);
    for (int i = 0; i < vehicleCount_; ++i) {
        if (footprintsOverlap(probe, vehicles_[i].car)) return false;
    }
    return true;
}

void World::takeControls() {
    if (playerDriver) driveCar(*playerDriver, car);
    for (int i = 0; i < vehicleCount_; ++i) {
        Vehicle& v = vehicles_[i];
        if (v.driver) driveCar(*v.driver, v.car);
    }
}

void World::step(float dt, FrameObservers& observers) {
    const Vector3 carAt = car.getPosition();
    cityMap.collideWithCity(car);
    cityMap.collideWithCity(walker);
    // Only once the seed's pass is over do the further cars take part, so a
    // world without them moves exactly as the game always has.
    if (vehicleCount_ > 0) collideVehicles(!(car.getPosition() == carAt));
    observers.afterCollision();
    car.setScale(2, 2, 2);
    carBefore_ = car.getPosition();
    walkerBefore_ = walker.getPosition();
    car.simulate(dt);
    walker.simulate(dt);
    for (int i = 0; i < vehicleCount_; ++i) {
        Vehicle& v = vehicles_[i];
        if (v.asleep) continue;
        v.before = v.car.getPosition();
        v.car.simulate(dt);
        settle(v);
    }
    rescueTrail.note({car.getPosition(), car.getYaw()});
}

void World::settle(Vehicle& v) {
    if (v.driver) return;
    const bool still =
        v.car.getSpeed() < kStillSpeed && std::fabs(v.car.getYawRate()) < kStillYawRate;
    v.stillSteps = still ? v.stillSteps + 1 : 0;
    if (v.stillSteps < kStepsToSleep) return;
    v.car.stopAt(v.car.getPosition(), v.car.getYaw());
    pullHandbrake(v.car);
    updateCorners(v.car);
    v.asleep = true;
    v.stillSteps = 0;
}

// The player's car against every vehicle, each awake vehicle against the
// ones after it and against the city's solid entries, for a few rounds;
// the walls have the last word, so no car ends a pass inside one. A car the
// city pushed this pass ("pinned") is moved by no other car: the one that
// hit it gives way instead.
void World::collideVehicles(bool carPinned) {
    bool pinned[kMaxVehicles] = {};
    for (int round = 0; round < kContactRounds; ++round) {
        bool touched = false;
        for (int i = 0; i < vehicleCount_; ++i) {
            if (!vehicles_[i].asleep && pushOutOfCity(vehicles_[i])) pinned[i] = true;
        }
        updateCorners(car);
        for (int j = 0; j < vehicleCount_; ++j)
            touched |= collideCars(car, carBefore_, carPinned, vehicles_[j], pinned[j]);
        for (int i = 0; i < vehicleCount_; ++i) {
            Vehicle& a = vehicles_[i];
            if (a.asleep) continue;
            for (int j = 0; j < vehicleCount_; ++j) {
                // Two awake cars meet once, the earlier one as `a`.
                if (j == i || (!vehicles_[j].asleep && j < i)) continue;
                touched |= collideCars(a.car, a.before, pinned[i], vehicles_[j], pinned[j]);
            }
        }
        if (!touched) break;
    }
    for (int i = 0; i < vehicleCount_; ++i) {
        if (!vehicles_[i].asleep) pushOutOfCity(vehicles_[i]);
    }
    walkerAgainstVehicles();
}

bool World::pushOutOfCity(Vehicle& v) {
    constexpr int kNear = 32;
    const CollisionBody* near[kNear];
    CollisionBody& body = v.car;
    const int n = cityMap.solidBodies().bodiesNear(body.position, body.boundingRadius, near, kNear);
    bool pushed = false;
    for (int k = 0; k < n; ++k) {
        const CollisionBody& solid = *near[k];
        updateCorners(body);
        if (!mayTouch(body, solid)) continue;
        FootprintContact contact;
        if (!footprintContact(body, solid, minus(v.before, solid.position), contact)) continue;
        moveBy(v.car, contact.normal, contact.depth);
        Vector3 velocity = v.car.getVelocity(), still(0, 0, 0);
        respondToContact(contact, 1, 0, velocity, still);
        v.car.knock(velocity);
        pushed = true;
    }
    updateCorners(body);
    return pushed;
}

bool World::collideCars(Car& a, const Vector3& aBefore, bool& aPinned, Vehicle& b,
                        bool& bPinned) {
    if (&a == &b.car || !mayTouch(a, b.car)) return false;
    updateCorners(b.car);
    FootprintContact contact;
    if (!footprintContact(a, b.car, minus(aBefore, b.before), contact)) return false;
    // A pinned car holds its place; two pinned ones share the push.
    const float shareA = aPinned && !bPinned ? 0.0f : 1.0f;
    const float shareB = bPinned && !aPinned ? 0.0f : 1.0f;
    const float shares = shareA + shareB;
    moveBy(a, contact.normal, contact.depth * shareA / shares);
    moveBy(b.car, contact.normal, -contact.depth * shareB / shares);
    updateCorners(a);
    updateCorners(b.car);
    Vector3 va = a.getVelocity(), vb = b.car.getVelocity();
    respondToContact(contact, shareA, shareB, va, vb);
    a.knock(va);
    b.car.knock(vb);
    b.asleep = false;
    b.stillSteps = 0;
    return true;
}

// The walker is stopped by every further car, awake or not, as by a wall:
// it is the one that gives way.
void World::walkerAgainstVehicles() {
    updateCorners(walker);
    for (int i = 0; i < vehicleCount_; ++i) {
        const Vehicle& v = vehicles_[i];
        if (!mayTouch(walker, v.car)) continue;
        FootprintContact contact;
        if (!footprintContact(walker, v.car, minus(walkerBefore_, v.before), contact)) continue;
        moveBy(walker, contact.normal, contact.depth);
        updateCorners(walker);
    }
}

void World::placeCamera(Device* device) {
    camera.update(device, playerBody());
}

void World::draw(Device* device) {
    skyDome.drawSky(device);
    drawCarsAndTown(camera.getView());
}

void World::draw(Device* device, const Matrix& view) {
    device->setTransform(Transform::View, view);
    skyDome.drawSky(device);
    drawCarsAndTown(view);
}

void World::drawCarsAndTown(const Matrix& view) {
    SceneObject* const drawnBeforeTown[] = {&car, &walker};
    for (int i = 0; i < vehicleCount_; ++i) drawn_[i] = &vehicles_[i].car;
    cityMap.draw(view, camera.getProjection(), drawnBeforeTown,
                 std::span<SceneObject* const>(drawn_.data(), vehicleCount_));
    if (ghost) drawGhost(view);
}

void World::drawGhost(const Matrix&) {
    Device* device = ghost->getDevice();
    if (!device || !ghost->getMesh()) return;
    // Where the ghost would cover the player's car (at the start they stand
    // on the same spot, and the chase camera looks along the car's line), it
    // is left out: the player's car always shows.
    const Vector3 g = ghost->getPosition(), c = car.getPosition();
    const float dx = g.x - c.x, dz = g.z - c.z;
    if (dx * dx + dz * dz < 9.0f * 9.0f) return;
    const Vector3 eye = camera.getEye();
    const float ex = c.x - eye.x, ez = c.z - eye.z;
    const float along = ((g.x - eye.x) * ex + (g.z - eye.z) * ez) / (ex * ex + ez * ez + 1e-6f);
    if (along > 0 && along < 1) {
        const float px = eye.x + ex * along - g.x, pz = eye.z + ez * along - g.z;
        if (px * px + pz * pz < 6.0f * 6.0f) return;
    }
    // One pale blue, lit like the rest, without the car's textures.
    Material paint;
    paint.diffuse = {0.45f, 0.75f, 1.0f, 1.0f};
    paint.ambient = {0.35f, 0.6f, 0.85f, 1.0f};
    paint.emissive = {0.15f, 0.3f, 0.45f, 1.0f};
    device->setTransform(Transform::World, ghost->worldMatrix());
    device->setTexture(0, nullptr);
    for (std::uint32_t i = 0; i < ghost->getMaterialCount(); ++i) {
        device->setMaterial(paint);
        device->drawSubset(const_cast<Mesh*>(ghost->getMesh()), i);
    }
}
