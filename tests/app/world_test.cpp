#include <gtest/gtest.h>

#include <memory>

#include "app/frame_observer.h"
#include "app/world.h"

namespace {

// Full throttle and a steady turn, every step.
class SteadyDriver : public Driver {
  public:
    bool drive(const Car&, CarControls& controls) override {
        controls = CarControls{};
        controls.steering = true;
        controls.steeringTarget = 20;
        controls.throttle = 1;
        controls.throttleHeld = true;
        return true;
    }
};

Car startedCar(float x) {
    Car car;
    car.setPosition(Vector3(x, 2, 0));
    car.setFootprintLength(11.4f);
    car.setFootprintWidth(4.8f);
    car.setBoundingRadius(6.5f);
    return car;
}

// A further vehicle goes through the same controls and the same step as the
// player's car: the same driver takes both along the same path.
TEST(World, AVehicleWithADriverMovesAsThePlayersCarAndAParkedOneStays) {
    auto world = std::make_unique<World>();
    SteadyDriver driver;
    FrameObservers none;
    world->car = startedCar(0);
    world->playerDriver = &driver;
    ASSERT_TRUE(world->addVehicle(startedCar(0), &driver));
    ASSERT_TRUE(world->addVehicle(startedCar(500)));
    for (int frame = 0; frame < 120; ++frame) {
        world->takeControls();
        world->step(1.0f / 60.0f, none);
    }
    const Car& driven = world->vehicle(0).car;
    EXPECT_GT(world->car.getSpeed(), 1.0f);
    EXPECT_EQ(driven.getPosition(), world->car.getPosition());
    EXPECT_EQ(driven.getYaw(), world->car.getYaw());
    EXPECT_EQ(world->vehicle(1).car.getPosition(), Vector3(500, 2, 0));
}

TEST(World, HoldsAFixedNumberOfVehicles) {
    auto world = std::make_unique<World>();
    for (int i = 0; i < World::kMaxVehicles; ++i) ASSERT_TRUE(world->addVehicle(Car()));
    EXPECT_FALSE(world->addVehicle(Car()));
    EXPECT_EQ(world->vehicleCount(), World::kMaxVehicles);
    world->clearVehicles();
    EXPECT_EQ(world->vehicleCount(), 0);
}

}  // namespace
