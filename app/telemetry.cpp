#include "app/telemetry.h"

#include "app/globals.h"

namespace {

void put(std::FILE* out, float v) {
    std::fprintf(out, ",%.9g", static_cast<double>(v));
}

}  // namespace

void TelemetryWriter::writeHeader() {
    std::fputs(
        "frame,dt,driving,"
        "car_x,car_y,car_z,car_yaw,car_vx,car_vz,car_speed,car_yaw_rate,"
        "car_throttle,car_steering,"
        "car_spin0,car_spin1,car_spin2,car_spin3,"
        "car_slip_ratio0,car_slip_ratio1,car_slip_ratio2,car_slip_ratio3,"
        "car_slip_angle0,car_slip_angle1,car_slip_angle2,car_slip_angle3,"
        "car_fx0,car_fx1,car_fx2,car_fx3,car_fy0,car_fy1,car_fy2,car_fy3,"
        "walker_x,walker_y,walker_z,walker_yaw,walker_pitch,"
        "camera_mode,eye_x,eye_y,eye_z,target_x,target_y,target_z\n",
        out_);
}

void TelemetryWriter::writeRow(int frame, float frameTime) {
    std::fprintf(out_, "%d,%.9g,%d", frame, static_cast<double>(frameTime),
                 g_input && !g_input->isDrivingCar() ? 0 : 1);
    const Vector3 p = g_car.getPosition();
    const Vector3 v = g_car.getVelocity();
    put(out_, p.x);
    put(out_, p.y);
    put(out_, p.z);
    put(out_, g_car.getYaw());
    put(out_, v.x);
    put(out_, v.z);
    put(out_, g_car.getSpeed());
    put(out_, g_car.getYawRate());
    put(out_, g_car.getThrottle());
    put(out_, g_car.getSteeringAngle());
    for (int i = 0; i < 4; ++i) put(out_, g_car.getWheelSpin(i));
    for (int i = 0; i < 4; ++i) put(out_, g_car.getWheelSlipRatio(i));
    for (int i = 0; i < 4; ++i) put(out_, g_car.getWheelSlipAngle(i));
    for (int i = 0; i < 4; ++i) put(out_, g_car.getWheelLongitudinalForce(i));
    for (int i = 0; i < 4; ++i) put(out_, g_car.getWheelLateralForce(i));
    const Vector3 w = g_walker.getPosition();
    const Vector3 r = g_walker.getRotation();
    put(out_, w.x);
    put(out_, w.y);
    put(out_, w.z);
    put(out_, r.y);
    put(out_, r.x);
    std::fprintf(out_, ",%d", g_camera.getMode());
    const Vector3 eye = g_camera.getEye();
    const Vector3 target = g_camera.getTarget();
    put(out_, eye.x);
    put(out_, eye.y);
    put(out_, eye.z);
    put(out_, target.x);
    put(out_, target.y);
    put(out_, target.z);
    std::fputc('\n', out_);
}
