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
    SteadyDriver driver;
    FrameObservers none;
    auto alone = std::make_unique<World>();
    alone->car = startedCar(100);
    alone->playerDriver = &driver;
    auto other = std::make_unique<World>();
    other->car = startedCar(-1000);  // no driver: it stands
    ASSERT_TRUE(other->addVehicle(startedCar(100), &driver));
    ASSERT_TRUE(other->addVehicle(startedCar(500)));
    for (int frame = 0; frame < 120; ++frame) {
        for (World* w : {alone.get(), other.get()}) {
            w->takeControls();
            w->step(1.0f / 60.0f, none);
        }
    }
    const Car& driven = other->vehicle(0).car;
    EXPECT_GT(alone->car.getSpeed(), 1.0f);
    EXPECT_EQ(driven.getPosition(), alone->car.getPosition());
    EXPECT_EQ(driven.getYaw(), alone->car.getYaw());
    EXPECT_EQ(other->vehicle(1).car.getPosition(), Vector3(500, 2, 0));
    EXPECT_TRUE(other->vehicle(1).asleep);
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
