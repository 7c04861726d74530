/*
 * Turns the game's globals into CSV text, driven by a single table of columns. Each entry holds a
 * name, two format flags and a function that reads one value, and both the header and the rows
 * walk the table in the same order with the same loops. A new value therefore needs only a new
 * entry, though its place in the table decides its place in the file. Nothing is cached between
 * rows: every value is read at the moment its row is written.
 */
#include "app/telemetry.h"

#include "app/globals.h"

namespace {

// One column of the CSV, or four (name0 .. name3) when it is per wheel. The
// header and every row are written from this one table, so they cannot
// drift apart; the order is the one other programs rely on.
struct Column {
    const char* name;
    bool perWheel;
    bool whole;  // printed as an integer, not a float
    // A double carries both kinds of value without loss, since it holds every int and every float
    // exactly. Entries that are not per wheel are called once, with wheel 0, and ignore it. The
    // lambdas capture nothing, which lets them convert to plain function pointers.
    double (*read)(int frame, float frameTime, int wheel);
};

double f(float v) {
    return static_cast<double>(v);
}

// The 30 entries give 45 columns: 25 single ones and five per-wheel ones of four each. The driving
// column reads 1 while there is no input manager, as it does when the car is driven.
constexpr Column kColumns[] = {
    {"frame", false, true, [](int frame, float, int) { return double(frame); }},
    {"dt", false, false, [](int, float dt, int) { return f(dt); }},
    {"driving", false, true,
     [](int, float, int) { return g_input && !g_input->isDrivingCar() ? 0.0 : 1.0; }},
    {"car_x", false, false, [](int, float, int) { return f(g_car.getPosition().x); }},
    {"car_y", false, false, [](int, float, int) { return f(g_car.getPosition().y); }},
    {"car_z", false, false, [](int, float, int) { return f(g_car.getPosition().z); }},
    {"car_yaw", false, false, [](int, float, int) { return f(g_car.getYaw()); }},
    {"car_vx", false, false, [](int, float, int) { return f(g_car.getVelocity().x); }},
    {"car_vz", false, false, [](int, float, int) { return f(g_car.getVelocity().z); }},
    {"car_speed", false, false, [](int, float, int) { return f(g_car.getSpeed()); }},
    {"car_yaw_rate", false, false, [](int, float, int) { return f(g_car.getYawRate()); }},
    {"car_throttle", false, false, [](int, float, int) { return f(g_car.getThrottle()); }},
    {"car_steering", false, false, [](int, float, int) { return f(g_car.getSteeringAngle()); }},
    {"car_spin", true, false, [](int, float, int w) { return f(g_car.getWheelSpin(w)); }},
    {"car_slip_ratio", true, false,
     [](int, float, int w) { return f(g_car.getWheelSlipRatio(w)); }},
    {"car_slip_angle", true, false,
     [](int, float, int w) { return f(g_car.getWheelSlipAngle(w)); }},
    {"car_fx", true, false,
     [](int, float, int w) { return f(g_car.getWheelLongitudinalForce(w)); }},
    {"car_fy", true, false, [](int, float, int w) { return f(g_car.getWheelLateralForce(w)); }},
    {"walker_x", false, false, [](int, float, int) { return f(g_walker.getPosition().x); }},
    {"walker_y", false, false, [](int, float, int) { return f(g_walker.getPosition().y); }},
    {"walker_z", false, false, [](int, float, int) { return f(g_walker.getPosition().z); }},
    {"walker_yaw", false, false, [](int, float, int) { return f(g_walker.getRotation().y); }},
    {"walker_pitch", false, false, [](int, float, int) { return f(g_walker.getRotation().x); }},
    {"camera_mode", false, true, [](int, float, int) { return double(g_camera.getMode()); }},
    {"eye_x", false, false, [](int, float, int) { return f(g_camera.getEye().x); }},
    {"eye_y", false, false, [](int, float, int) { return f(g_camera.getEye().y); }},
    {"eye_z", false, false, [](int, float, int) { return f(g_camera.getEye().z); }},
    {"target_x", false, false, [](int, float, int) { return f(g_camera.getTarget().x); }},
    {"target_y", false, false, [](int, float, int) { return f(g_camera.getTarget().y); }},
    {"target_z", false, false, [](int, float, int) { return f(g_camera.getTarget().z); }},
};

// Wheel numbers run from 0 to 3, both in the column names and in the calls on the car.
constexpr int kWheels = 4;

}  // namespace

// Call once, before the first row; writeRow does not check that a header is there.
void TelemetryWriter::writeHeader() {
    // Empty before the first column and a comma from then on, so a line neither starts nor ends
    // with a separator.
    const char* separator = "";
    for (const Column& c : kColumns) {
        for (int w = 0; w < (c.perWheel ? kWheels : 1); ++w) {
            std::fprintf(out_, "%s%s", separator, c.name);
            // The wheel number follows the name directly: car_spin becomes car_spin0, car_spin1,
            // car_spin2 and car_spin3.
            if (c.perWheel) std::fprintf(out_, "%d", w);
            separator = ",";
        }
    }
    std::fputc('\n', out_);
}

void TelemetryWriter::writeRow(int frame, float frameTime) {
    const char* separator = "";
    for (const Column& c : kColumns) {
        for (int w = 0; w < (c.perWheel ? kWheels : 1); ++w) {
            // For example, the float nearest 0.1 is printed as 0.100000001, while frame 12 is
            // printed as 12.
            const double v = c.read(frame, frameTime, w);
            // Integers exactly; floats with the nine digits that give the
            // very 32-bit value back.
            if (c.whole)
                std::fprintf(out_, "%s%d", separator, static_cast<int>(v));
            else
                std::fprintf(out_, "%s%.9g", separator, v);
            separator = ",";
        }
    }
    // The row may stay in the stream's buffer until that fills or the stream is flushed or closed;
    // this class does neither.
    std::fputc('\n', out_);
}
