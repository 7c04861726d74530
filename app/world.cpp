#include "app/world.h"

#include "app/frame_observer.h"
#include "gfx/device.h"

bool World::addVehicle(const Car& vehicle, Driver* driver) {
    if (vehicleCount_ == kMaxVehicles) return false;
    vehicles_[vehicleCount_++] = Vehicle{vehicle, driver};
    return true;
}

void World::clearVehicles() {
    for (int i = 0; i < vehicleCount_; ++i) vehicles_[i] = Vehicle{};
    vehicleCount_ = 0;
}

void World::takeControls() {
    if (playerDriver) driveCar(*playerDriver, car);
    for (int i = 0; i < vehicleCount_; ++i) {
        Vehicle& v = vehicles_[i];
        if (v.driver) driveCar(*v.driver, v.car);
    }
}

void World::step(float dt, FrameObservers& observers) {
    cityMap.collideWithCity(car);
    cityMap.collideWithCity(walker);
    observers.afterCollision();
    car.setScale(2, 2, 2);
    car.simulate(dt);
    walker.simulate(dt);
    for (int i = 0; i < vehicleCount_; ++i) vehicles_[i].car.simulate(dt);
    rescueTrail.note({car.getPosition(), car.getYaw()});
}

void World::placeCamera(Device* device) {
    camera.update(device, playerBody());
}

void World::draw(Device* device) {
    skyDome.drawSky(device);
    SceneObject* const drawnBeforeTown[] = {&car, &walker};
    cityMap.draw(camera.getView(), camera.getProjection(), drawnBeforeTown);
}

void World::draw(Device* device, const Matrix& view) {
    device->setTransform(Transform::View, view);
    skyDome.drawSky(device);
    SceneObject* const drawnBeforeTown[] = {&car, &walker};
    cityMap.draw(view, camera.getProjection(), drawnBeforeTown);
}
