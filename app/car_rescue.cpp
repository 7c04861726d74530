/*
 * Moves the player's car out of trouble, back along its recorded trail or to its start place.
 * Candidate places are tested with a copy of the car's collision body, so the car itself moves
 * once, through stopAt. Going home also restarts the trail that rescues draw on.
 */
#include "app/car_rescue.h"

#include "app/world.h"
#include "collision/contact_tests.h"
#include "map/start_places.h"

void rescueCar(World& world) {
    Car& car = world.car;
    const RescueTrail::Place place =
        world.rescueTrail.takeRescuePlace(car.getPosition(), [&](const RescueTrail::Place& p) {
            CollisionBody probe = car;
            probe.position = p.position;
            probe.rotation.y = p.yaw;
            return world.footprintClear(probe);
        });
    car.stopAt(place.position, place.yaw);
}

namespace {

// Where Home puts the car: the start place, unless another car stands on it.
Vector3 clearStartPlace(const World& world) {
    CollisionBody probe = world.car;
    probe.position = kCarStart.position;
    probe.rotation.y = kCarStart.yaw;
    // Only vehicles count here; the places tried further on must pass the wider footprintClear
    // test.
    if (world.footprintClearOfVehicles(probe)) return kCarStart.position;
    const Vector3 ahead = headingOf(kCarStart.yaw);
    constexpr float kStep = 3.0f;
    constexpr int kSteps = 20;
    // d runs from -3 to -60 along the heading, then from 3 to 60. If all 40 places are blocked,
    // the start place is returned although occupied.
    for (float side : {-1.0f, 1.0f}) {
        for (int n = 1; n <= kSteps; ++n) {
            const float d = side * kStep * static_cast<float>(n);
            probe.position = Vector3(kCarStart.position.x + d * ahead.x, kCarStart.position.y,
                                     kCarStart.position.z + d * ahead.z);
            if (world.footprintClear(probe)) return probe.position;
        }
    }
    return kCarStart.position;
}

}  // namespace

void carBackToStart(World& world) {
    const Vector3 place = clearStartPlace(world);
    world.car.stopAt(place, kCarStart.yaw);
    world.rescueTrail.reset({kCarStart.position, kCarStart.yaw});
}
