#include "app/car_rescue.h"

#include "app/world.h"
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

void carBackToStart(World& world) {
    world.car.stopAt(kCarStart.position, kCarStart.yaw);
    world.rescueTrail.reset({kCarStart.position, kCarStart.yaw});
}
