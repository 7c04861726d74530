/*
 * Turns the world's state into CSV text through two writers, each printing to the stream it was
 * constructed with and neither opening nor closing it. The first walks a table of columns, and its
 * header and its rows use the same nested loops, so name and value land in the same position. The
 * second has a fixed row format and prints one line per car. Neither writer puts out its header by
 * itself: the caller has to ask for it once, before the first row.
 */
#include "app/telemetry.h"

#include "app/world.h"

namespace {

// One column of the CSV, or four (name0 .. name3) when it is per wheel. The
// header and every row are written from this one table, so they cannot
// drift apart; the order is the one other programs rely on.
struct Column {
    const char* name;
    bool perWheel;
    bool whole;  // printed as an integer, not a float
    // One signature serves every column, so a reader ignores what it has no use for; `wheel` is 0
    // when the column is not per wheel. The result is a double because that holds any 32-bit int
    // or float exactly.
    double (*read)(const World& world, int frame, float frameTime, int wheel);
};

// Widening is exact, so the digits printed later are those of the float itself.
double f(float v) {
    return static_cast<double>(v);
}

// A new entry changes header and rows together, but one put in the middle shifts every column
// after it for the programs that read by position. The lambdas capture nothing, which is what lets
// them convert to the plain function pointers in `read`. The 25 single entries and the 5 per-wheel
// ones give 45 cells a row.
constexpr Column kColumns[] = {
    {"frame", false, true, [](const World&, int frame, float, int) { return double(frame); }},
    {"dt", false, false, [](const World&, int, float dt, int) { return f(dt); }},
    {"driving", false, true,
     [](const World& world, int, float, int) { return world.playerInCar() ? 1.0 : 0.0; }},
    {"car_x", false, false,
     [](const World& world, int, float, int) { return f(world.car.getPosition().x); }},
    {"car_y", false, false,
     [](const World& world, int, float, int) { return f(world.car.getPosition().y); }},
    {"car_z", false, false,
     [](const World& world, int, float, int) { return f(world.car.getPosition().z); }},
    {"car_yaw", false, false,
     [](const World& world, int, float, int) { return f(world.car.getYaw()); }},
    {"car_vx", false, false,
     [](const World& world, int, float, int) { return f(world.car.getVelocity().x); }},
    {"car_vz", false, false,
     [](const World& world, int, float, int) { return f(world.car.getVelocity().z); }},
    {"car_speed", false, false,
     [](const World& world, int, float, int) { return f(world.car.getSpeed()); }},
    {"car_yaw_rate", false, false,
     [](const World& world, int, float, int) { return f(world.car.getYawRate()); }},
    {"car_throttle", false, false,
     [](const World& world, int, float, int) { return f(world.car.getThrottle()); }},
    {"car_steering", false, false,
     [](const World& world, int, float, int) { return f(world.car.getSteeringAngle()); }},
    {"car_spin", true, false,
     [](const World& world, int, float, int w) { return f(world.car.getWheelSpin(w)); }},
    {"car_slip_ratio", true, false,
     [](const World& world, int, float, int w) { return f(world.car.getWheelSlipRatio(w)); }},
    {"car_slip_angle", true, false,
     [](const World& world, int, float, int w) { return f(world.car.getWheelSlipAngle(w)); }},
    {"car_fx", true, false,
     [](const World& world, int, float, int w) {
         return f(world.car.getWheelLongitudinalForce(w));
     }},
    {"car_fy", true, false,
     [](const World& world, int, float, int w) { return f(world.car.getWheelLateralForce(w)); }},
    {"walker_x", false, false,
     [](const World& world, int, float, int) { return f(world.walker.getPosition().x); }},
    {"walker_y", false, false,
     [](const World& world, int, float, int) { return f(world.walker.getPosition().y); }},
    {"walker_z", false, false,
     [](const World& world, int, float, int) { return f(world.walker.getPosition().z); }},
    {"walker_yaw", false, false,
     [](const World& world, int, float, int) { return f(world.walker.getRotation().y); }},
    {"walker_pitch", false, false,
     [](const World& world, int, float, int) { return f(world.walker.getRotation().x); }},
    {"camera_mode", false, true,
     [](const World& world, int, float, int) { return double(world.camera.getMode()); }},
    {"eye_x", false, false,
     [](const World& world, int, float, int) { return f(world.camera.getEye().x); }},
    {"eye_y", false, false,
     [](const World& world, int, float, int) { return f(world.camera.getEye().y); }},
    {"eye_z", false, false,
     [](const World& world, int, float, int) { return f(world.camera.getEye().z); }},
    {"target_x", false, false,
     [](const World& world, int, float, int) { return f(world.camera.getTarget().x); }},
    {"target_y", false, false,
     [](const World& world, int, float, int) { return f(world.camera.getTarget().y); }},
    {"target_z", false, false,
     [](const World& world, int, float, int) { return f(world.camera.getTarget().z); }},
};

// Readers of per-wheel columns are called with 0 to 3.
constexpr int kWheels = 4;

}  // namespace

void TelemetryWriter::writeHeader() {
    // Empty before the first cell and a comma from then on, so a line neither starts nor ends with
    // one.
    const char* separator = "";
    for (const Column& c : kColumns) {
        for (int w = 0; w < (c.perWheel ? kWheels : 1); ++w) {
            std::fprintf(out_, "%s%s", separator, c.name);
            // The wheel's number joins the name directly: car_spin becomes car_spin0 to car_spin3.
            if (c.perWheel) std::fprintf(out_, "%d", w);
            separator = ",";
        }
    }
    std::fputc('\n', out_);
}

void TelemetryWriter::writeRow(const World& world, int frame, float frameTime) {
    const char* separator = "";
    for (const Column& c : kColumns) {
        for (int w = 0; w < (c.perWheel ? kWheels : 1); ++w) {
            const double v = c.read(world, frame, frameTime, w);
            // Integers exactly; floats with the nine digits that give the
            // very 32-bit value back.
            if (c.whole)
                std::fprintf(out_, "%s%d", separator, static_cast<int>(v));
            else
                std::fprintf(out_, "%s%.9g", separator, v);
            separator = ",";
        }
    }
    std::fputc('\n', out_);
}

void VehicleTelemetryWriter::writeHeader() {
    std::fputs("frame,vehicle,x,z,yaw,speed\n", out_);
}

void VehicleTelemetryWriter::writeRows(const World& world, int frame) {
    // The bound is inclusive because the player's car takes number 0: with two further cars v runs
    // 0, 1, 2 and reads vehicle(0) and vehicle(1) for the last two. With none there is still one
    // row.
    for (int v = 0; v <= world.vehicleCount(); ++v) {
        const Car& car = v == 0 ? world.car : world.vehicle(v - 1).car;
        const Vector3 p = car.getPosition();
        std::fprintf(out_, "%d,%d,%.9g,%.9g,%.9g,%.9g\n", frame, v, f(p.x), f(p.z),
                     f(car.getYaw()), f(car.getSpeed()));
    }
}
