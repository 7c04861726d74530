/*
 * Keeps the car's trail and, on request, stops the car at a place on it where it fits.
 */
#include "app/car_rescue.h"

#include "app/globals.h"

void rescueCar() {
    const RescueTrail::Place place =
        g_rescueTrail.takeRescuePlace(g_car.getPosition(), [](const RescueTrail::Place& p) {
            // Tests a copy, so a refused place leaves the real car unmoved.
            CollisionBody probe = g_car;
            probe.position = p.position;
            probe.rotation.y = p.yaw;
            return g_cityMap.footprintClearOfSolids(probe);
        });
    g_car.stopAt(place.position, place.yaw);
}

void noteCarPath() {
    g_rescueTrail.note({g_car.getPosition(), g_car.getYaw()});
}
