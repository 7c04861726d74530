/*
 * Turns lines of x, z and yaw into records, and a record into a body for the collision code. The
 * shared reader gets two callbacks that work on one record: the first fills it or returns a
 * message, the second hands it on. A body takes its place and yaw from the record, its height and
 * size from kCarStart.
 */
#include "map/parked_cars.h"

#include <cctype>
#include <cmath>
#include <string>

#include "collision/contact_tests.h"
#include "map/start_places.h"

namespace {

bool isBlank(const char* text) {
    for (; *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text))) return false;
    return true;
}

std::string parse(const char* text, ParkedCarRecord& r) {
    if (isBlank(text)) return "blank line";
    MapFieldCursor cursor(text);
    float* const values[] = {&r.x, &r.z, &r.yaw};
    std::string fault = readFloatFields(cursor, 1, values, 3);
    if (!fault.empty()) return fault;
    const char* names[] = {"x", "z", "yaw"};
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(*values[i]))
            return std::string(names[i]) + " is not a finite number: the car is left out";
    }
    return {};
}

}  // namespace

MapTextSummary readParkedCarText(MapTextSource& in, const char* fileName, MapProblems* problems,
                                 const std::function<void(const ParkedCarRecord&)>& onRecord) {
    ParkedCarRecord record;
    return readMapRecords(
        in, fileName, problems, {kMaxParkedCars, "parked cars"},
        [&](const char* text, int line) {
            // Starts from a clean record, so nothing carries over from the line before.
            record = ParkedCarRecord();
            record.line = line;
            return parse(text, record);
        },
        [&] { onRecord(record); });
}

CollisionBody parkedCarBody(const ParkedCarRecord& car) {
    CollisionBody b;
    b.position = Vector3(car.x, kCarStart.position.y, car.z);
    b.rotation.y = car.yaw;
    b.boundingRadius = kCarStart.boundingRadius;
    b.footprintLength = kCarStart.footprintLength;
    b.footprintWidth = kCarStart.footprintWidth;
    // Has to follow the lines above, since the corners depend on place, yaw and footprint.
    updateCorners(b);
    return b;
}
