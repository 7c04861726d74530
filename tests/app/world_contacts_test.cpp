// Cars against cars, a car pushed into a wall, the walker against a parked
// car, the rescue beside one: the world's collision pass after the city's.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/car_rescue.h"
#include "app/frame_observer.h"
#include "app/world.h"
#include "collision/contact_tests.h"
#include "collision/solid_bodies.h"
#include "map/map_files.h"
#include "map/start_places.h"
#include "tests/support/counting_allocator.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Full throttle, wheels straight.
class FlatOut : public Driver {
  public:
    bool drive(const Car&, CarControls& controls) override {
        controls = CarControls{};
        controls.throttle = 1;
        controls.throttleHeld = true;
        return true;
    }
};

Car carAt(float x, float z, float yaw = 0) {
    Car car;
    car.setPosition(Vector3(x, 2, z));
    car.setYaw(yaw);
    car.setFootprintLength(11.4f);
    car.setFootprintWidth(4.8f);
    car.setBoundingRadius(6.5f);
    return car;
}

float groundSpeed(const Car& car) {
    const Vector3 v = car.getVelocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// What every collision pass must leave: no two cars in one another, none
// in a wall, the walker in none; and no hit ever gives speed.
class PassWatch : public FrameObserver {
  public:
    float speedsBefore = 0;
    int passes = 0, overlaps = 0, inWalls = 0, walkerInside = 0, speedGained = 0;

    void afterCollision(const FrameInfo&) override {
        ++passes;
        const World& w = world();
        CollisionBody car = w.car;
        updateCorners(car);
        float speeds = groundSpeed(w.car);
        for (int i = 0; i < w.vehicleCount(); ++i) {
            CollisionBody v = w.vehicle(i).car;
            updateCorners(v);
            speeds += groundSpeed(w.vehicle(i).car);
            overlaps += footprintsOverlap(car, v);
            for (int j = 0; j < i; ++j) {
                CollisionBody u = w.vehicle(j).car;
                updateCorners(u);
                overlaps += footprintsOverlap(u, v);
            }
            inWalls += !w.cityMap.footprintClearOfSolids(v);
            CollisionBody walker = w.walker;
            updateCorners(walker);
            walkerInside += footprintsOverlap(walker, v);
        }
        speedGained += speeds > speedsBefore * 1.0001f + 1e-4f;
    }
};

// A world on an empty town, or one with a wall: a 40-wide, 4-deep solid
// block across the way at `wallZ`.
struct Rig {
    std::unique_ptr<World> world = std::make_unique<World>();
    FrameObservers observers;
    PassWatch watch;
    FlatOut flatOut;

    explicit Rig(float wallZ = NAN) {
        if (!std::isnan(wallZ)) {
            BufferTextSource library("1\n1,wall.x,21,4,40,\n");
            world->cityMap.readLibrary(library, kLibraryFile, nullptr, nullptr,
                                       [](SceneObject&, Device*, const char*) { return 0; });
            const std::string placed = "1\n1,0,0," + std::to_string(wallZ) + ",0,\n";
            BufferTextSource placements(placed);
            world->cityMap.readPlacements(placements, kPlacementFile);
            BufferTextSource solid("1\n0,\n");
            world->cityMap.readSolids(solid, kSolidFile);
        }
        world->walker.setPosition(Vector3(-500, 10, 0));
        observers.add(watch);
        observers.afterStartUp(*world);
    }
    void run(int frames) {
        for (int f = 0; f < frames; ++f) {
            watch.speedsBefore = groundSpeed(world->car);
            for (int i = 0; i < world->vehicleCount(); ++i)
                watch.speedsBefore += groundSpeed(world->vehicle(i).car);
            world->takeControls();
            world->step(kDt, observers);
        }
    }
    void expectEveryPassClean() const {
        EXPECT_GT(watch.passes, 0);
        EXPECT_EQ(watch.overlaps, 0);
        EXPECT_EQ(watch.inWalls, 0);
        EXPECT_EQ(watch.walkerInside, 0);
        EXPECT_EQ(watch.speedGained, 0);
    }
};

// The car heads along -z at yaw 0; a car parked 30 ahead of it, straight
// on or a little to one side.
TEST(CarsTouch, AHeadOnAndAGlancingHitPushTheParkedCarAndNeitherPassesThrough) {
    const struct {
        const char* name;
        float offset;  // of the parked car across the way
    } cases[] = {{"head-on", 0.0f}, {"glancing", 3.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.world->car = carAt(0, 0);
        rig.world->playerDriver = &rig.flatOut;
        rig.world->addVehicle(carAt(c.offset, -30));
        ASSERT_TRUE(rig.world->vehicle(0).asleep);
        float hitSpeed = 0;
        bool met = false;
        const long allocations = allocationCount();
        for (int f = 0; f < 240; ++f) {
            rig.run(1);
            const Car& parked = rig.world->vehicle(0).car;
            if (!met && !rig.world->vehicle(0).asleep) {
                met = true;
                hitSpeed = groundSpeed(rig.world->car);
            }
            // The parked car stays ahead of the one that hit it, or, hit
            // at the side, beside it: never back through it.
            const float ahead = rig.world->car.getPosition().z - parked.getPosition().z;
            const float beside = std::fabs(parked.getPosition().x - rig.world->car.getPosition().x);
            ASSERT_TRUE(ahead > 0 || beside > 4.7f) << "frame " << f;
        }
        ASSERT_TRUE(met);
        EXPECT_EQ(allocationCount(), allocations) << "the hits allocate nothing";
        EXPECT_GT(hitSpeed, 5.0f);
        const Car& parked = rig.world->vehicle(0).car;
        EXPECT_LT(parked.getPosition().z, -31.0f) << "pushed on";
        rig.expectEveryPassClean();
    }
}

TEST(CarsTouch, ACarPushedIntoAWallStopsThereAndTheOtherStopsBehindIt) {
    Rig rig(-52);  // the wall's near face at z = -50
    rig.world->car = carAt(0, 0);
    rig.world->playerDriver = &rig.flatOut;
    rig.world->addVehicle(carAt(0, -30));
    rig.run(600);
    const Car& parked = rig.world->vehicle(0).car;
    EXPECT_GT(parked.getPosition().z, -50.0f + 5.7f - 0.5f) << "against the wall, not in it";
    EXPECT_GT(rig.world->car.getPosition().z, parked.getPosition().z + 11.0f);
    rig.expectEveryPassClean();
}

// A parked car that was knocked comes to rest and sleeps again.
TEST(CarsTouch, AKnockedParkedCarSettlesAndSleepsAgain) {
    Rig rig;
    rig.world->car = carAt(0, 0);
    rig.world->addVehicle(carAt(0, -30));
    rig.world->car.knock(Vector3(0, 0, -30));  // rolling at it, no driver
    bool woke = false;
    for (int f = 0; f < 120 && !woke; ++f) {
        rig.run(1);
        woke = !rig.world->vehicle(0).asleep;
    }
    ASSERT_TRUE(woke);
    rig.run(10);
    rig.world->car.stopAt(Vector3(-300, 2, 0), 0);  // out of its way
    rig.run(600);
    EXPECT_TRUE(rig.world->vehicle(0).asleep);
    EXPECT_EQ(rig.world->vehicle(0).car.getSpeed(), 0.0f);
}

TEST(CarsTouch, TheWalkerIsStoppedByAParkedCar) {
    Rig rig;
    rig.world->car = carAt(-300, 0);
    rig.world->addVehicle(carAt(0, -20, 1.5707964f));  // across the walker's way
    rig.world->walker.setPosition(Vector3(0, 10, 0));
    rig.world->walker.setBoundingRadius(3.5f);
    rig.world->walker.setFootprintLength(3.5f);
    rig.world->walker.setFootprintWidth(3.5f);
    for (int f = 0; f < 120; ++f) {
        rig.world->walker.setForwardInput(1);  // 30 a second toward -z
        rig.run(1);
    }
    // It stands at the car's near side (z = -17.6), the walker's half
    // depth (1.75) off it; the car has not moved.
    EXPECT_GT(rig.world->walker.getPosition().z, -17.6f + 1.75f - 0.6f);
    EXPECT_EQ(rig.world->vehicle(0).car.getPosition(), Vector3(0, 2, -20));
    rig.expectEveryPassClean();
}

// The rescue goes back along the car's path, past any place a parked car
// now fills.
TEST(CarsTouch, TheRescueKeepsClearOfAParkedCar) {
    Rig rig;
    World& w = *rig.world;
    w.car = carAt(0, 0);
    w.rescueTrail.reset({Vector3(0, 2, 100), 0});
    for (int z = 100; z >= 0; z -= 2) w.rescueTrail.note({Vector3(0, 2, float(z)), 0});
    w.addVehicle(carAt(0, 20));  // on the place 20 back, where the rescue would go
    rescueCar(w);
    const Vector3 p = w.car.getPosition();
    CollisionBody probe = w.car;
    EXPECT_TRUE(w.footprintClear(probe)) << p.z;
    EXPECT_GE(p.z, 15.0f);
    EXPECT_NE(p.z, 16.0f);

    // Without the parked car it goes to the first place 15 back.
    Rig plain;
    plain.world->car = carAt(0, 0);
    plain.world->rescueTrail.reset({Vector3(0, 2, 100), 0});
    for (int z = 100; z >= 0; z -= 2) plain.world->rescueTrail.note({Vector3(0, 2, float(z)), 0});
    rescueCar(*plain.world);
    EXPECT_EQ(plain.world->car.getPosition().z, 16.0f);
}

// Home goes back to the start place; a car pushed onto it keeps its place,
// and the player's car is set down clear behind it.
TEST(CarsTouch, BackToStartKeepsClearOfACarOnTheStartPlace) {
    Rig rig;
    World& w = *rig.world;
    w.car = carAt(50, 50);
    carBackToStart(w);
    EXPECT_EQ(w.car.getPosition(), kCarStart.position);

    w.car = carAt(50, 50);
    w.addVehicle(carAt(1, -3));
    carBackToStart(w);
    CollisionBody probe = w.car;
    EXPECT_TRUE(w.footprintClear(probe));
    EXPECT_NEAR(w.car.getPosition().x, kCarStart.position.x, 1e-4f);
    EXPECT_GT(w.car.getPosition().z, kCarStart.position.z) << "behind the start";
    EXPECT_EQ(w.vehicle(0).car.getPosition(), Vector3(1, 2, -3));
}

}  // namespace
