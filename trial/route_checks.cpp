/*
 * Tests a parsed route against the city it runs through and appends what it finds to a problem
 * list. checkRoute takes the town's bounds from the placed solids, then tries the car at the
 * start, then looks at each gate. Only when the start is good does it build a ReachableGround,
 * which floods a grid outward from the start and tells whether a gate touches ground the car can
 * get to.
 */
#include "trial/route_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "collision/contact_tests.h"
#include "map/start_places.h"

namespace {

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

CollisionBody carAt(float x, float z, float yaw, float length, float width) {
    CollisionBody body;
    body.position = Vector3(x, kCarStart.position.y, z);
    body.rotation.y = yaw;
    body.footprintLength = length;
    body.footprintWidth = width;
    // Comes last because the corners follow from the position, yaw and footprint set above.
    updateCorners(body);
    return body;
}

// Where a car can be: cells of a grid over the town, each free when a square
// as wide as the car fits there, reached from the start cell through free
// neighbours. A car turns in about its own width at walking pace, so a
// street the square passes is one the car can drive.
class ReachableGround {
  public:
    // Side of a grid cell in map units; a smaller one finds narrower gaps but costs more solid
    // tests.
    static constexpr float kCell = 2.0f;

    ReachableGround(const CityMap& city, const TownBounds& town, float startX, float startZ)
        : city_(city), town_(town) {
        // Cells are centred on minX, minX + 2 and so on. A town 5 wide gets ceil(2.5) + 1 = 4
        // columns with centres at 0, 2, 4 and 6, so the far edge is covered too.
        columns_ = static_cast<int>(std::ceil((town.maxX - town.minX) / kCell)) + 1;
        rows_ = static_cast<int>(std::ceil((town.maxZ - town.minZ) / kCell)) + 1;
        state_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
        // The whole flood runs here, once; reaches() afterwards only looks cells up.
        flood(cellOf(startX, startZ));
    }

    // True when some point of the segment lies in a reached cell.
    bool reaches(float x1, float z1, float x2, float z2) const {
        const float length = std::hypot(x2 - x1, z2 - z1);
        // Points lie less than a cell apart: a gate 5.5 long gets 5 intervals of 1.1. The minimum
        // of 1 avoids a division by zero and has both ends tested on a very short gate.
        const int samples = std::max(1, static_cast<int>(length / (kCell / 2)));
        for (int i = 0; i <= samples; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(samples);
            const int cell = cellOf(x1 + (x2 - x1) * t, z1 + (z2 - z1) * t);
            if (cell >= 0 && state_[static_cast<std::size_t>(cell)] == kReached) return true;
        }
        return false;
    }

  private:
    static constexpr unsigned char kUnknown = 0, kBlocked = 1, kReached = 2;

    int cellOf(float x, float z) const {
        if (!town_.holds(x, z)) return -1;
        // Adding a half picks the nearest centre: 3.2 from the edge is 1.6 cells, plus 0.5 is 2.1,
        // so column 2, centred at 4.
        const int c = static_cast<int>((x - town_.minX) / kCell + 0.5f);
        const int r = static_cast<int>((z - town_.minZ) / kCell + 0.5f);
        if (c < 0 || c >= columns_ || r < 0 || r >= rows_) return -1;
        return r * columns_ + c;
    }

    bool free(int cell) const {
        // The reverse of cellOf: the index gives back the cell's centre.
        const float x = town_.minX + static_cast<float>(cell % columns_) * kCell;
        const float z = town_.minZ + static_cast<float>(cell / columns_) * kCell;
        const float side = kCarStart.footprintWidth;
        return city_.footprintClearOfSolids(carAt(x, z, 0, side, side));
    }

    void flood(int start) {
        if (start < 0) return;
        // An explicit stack, so a large town cannot exhaust the call stack as recursion could.
        std::vector<int> todo{start};
        while (!todo.empty()) {
            const int cell = todo.back();
            todo.pop_back();
            unsigned char& s = state_[static_cast<std::size_t>(cell)];
            // A cell can be pushed by several neighbours before it is taken. This lets the solid
            // test run at most once for each cell and makes the loop end.
            if (s != kUnknown) continue;
            s = free(cell) ? kReached : kBlocked;
            if (s == kBlocked) continue;
            const int c = cell % columns_, r = cell / columns_;
            // Without the column tests, stepping left from column 0 would land in the last column
            // of the row before.
            if (c > 0) todo.push_back(cell - 1);
            if (c + 1 < columns_) todo.push_back(cell + 1);
            if (r > 0) todo.push_back(cell - columns_);
            if (r + 1 < rows_) todo.push_back(cell + columns_);
        }
    }

    const CityMap& city_;
    TownBounds town_;
    int columns_ = 0, rows_ = 0;
    std::vector<unsigned char> state_;
};

}  // namespace

// With no usable solid in the city, the bounds keep their default values.
TownBounds townBounds(const CityMap& city) {
    TownBounds town;
    bool any = false;
    for (int k = 0; k < std::min(city.getPlacedCount(), kPlacedEntries); ++k) {
        if (!city.isPlacedActive(k)) continue;
        // A copy, so updating the corners does not touch the city's own entry.
        CollisionBody e = city.getPlacedEntry(k);
        // Written as a negated test so that a NaN size is skipped along with zero and negative
        // ones.
        if (!(e.footprintLength > 0 && e.footprintWidth > 0)) continue;
        updateCorners(e);
        for (const Vector3& c : e.corners) {
            if (!std::isfinite(c.x) || !std::isfinite(c.z)) continue;
            // The first finite corner sets all four limits; otherwise the default bounds would be
            // counted as part of the town.
            if (!any) town = TownBounds{c.x, c.x, c.z, c.z};
            any = true;
            town.minX = std::min(town.minX, c.x);
            town.maxX = std::max(town.maxX, c.x);
            town.minZ = std::min(town.minZ, c.z);
            town.maxZ = std::max(town.maxZ, c.z);
        }
    }
    return town;
}

void checkRoute(const Route& route, const CityMap& city, MapProblems& problems) {
    const std::string file = routeFilePath(route.name);
    auto add = [&](int line, std::string message) {
        problems.push_back(MapProblem{file, line, std::move(message)});
    };
    const TownBounds town = townBounds(city);
    bool startClear = false;
    if (route.hasStart) {
        const CollisionBody car = carAt(route.startX, route.startZ, route.startYaw,
                                        kCarStart.footprintLength, kCarStart.footprintWidth);
        startClear = city.footprintClearOfSolids(car);
        if (!town.holds(route.startX, route.startZ)) {
            add(route.startLine, "the start is outside the town");
            // Clear ground outside the town is no use as a start: the flood would have no cell to
            // begin from.
            startClear = false;
        } else if (!startClear) {
            add(route.startLine, "the start puts the car inside a solid block");
        }
    }
    // Only a start the car can stand on says which ground it can reach.
    std::vector<bool> inside(static_cast<std::size_t>(route.gateCount));
    for (int i = 0; i < route.gateCount; ++i) {
        const RouteGate& g = route.gates[static_cast<std::size_t>(i)];
        const std::string name = "gate " + std::to_string(i + 1);
        if (g.x1 == g.x2 && g.z1 == g.z2)
            add(g.line, name + " has no length: nothing can cross it");
        // Both ends must be inside. A gate that fails is reported here and left out of the reach
        // test below, so it does not get a second report.
        inside[static_cast<std::size_t>(i)] = town.holds(g.x1, g.z1) && town.holds(g.x2, g.z2);
        if (!inside[static_cast<std::size_t>(i)]) {
            add(g.line, name + " reaches outside the town (" + number(town.minX) + ".." +
                            number(town.maxX) + " by " + number(town.minZ) + ".." +
                            number(town.maxZ) + ")");
        }
    }
    // From a bad start no ground would count as reached, and every gate would be blamed for the
    // start's fault.
    if (!startClear || route.gateCount == 0) return;
    const ReachableGround ground(city, town, route.startX, route.startZ);
    for (int i = 0; i < route.gateCount; ++i) {
        const RouteGate& g = route.gates[static_cast<std::size_t>(i)];
        if (inside[static_cast<std::size_t>(i)] && !ground.reaches(g.x1, g.z1, g.x2, g.z2))
            add(g.line, "gate " + std::to_string(i + 1) + " cannot be reached from the start");
    }
}
