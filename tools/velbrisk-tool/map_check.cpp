/*
 * Reads the city, the game's other models and the route files with a device that draws nothing,
 * collects the problems found on the way, and turns the result into JSON. checkMap does the
 * reading and fills a MapCheck; mapDumpJson only reads from it. The order matters in checkMap:
 * message boxes are silenced before the first file is opened, and routes come after the city
 * because they are checked against it.
 */
#include "tools/velbrisk-tool/map_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "gfx/headless/null_device.h"
#include "map/city_checks.h"
#include "map/game_models.h"
#include "map/parked_cars.h"
#include "report/message_box.h"
#include "trial/route_checks.h"
#include "trial/route_file.h"

namespace {

// True for an empty list; one nan or infinity makes it false.
bool allFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Floats as the shortest decimal that reads back as the same float, so the
// dump says 1.570796 where the file did, not the double nearest the float.
double jsonNumber(float v) {
    char text[32];
    // Tries 6, 7 and 8 digits and stops at the first that reads back equal. For 1.570796f six
    // digits give 1.5708, a different float, and seven give 1.570796.
    for (int digits = 6; digits < 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(text, nullptr) == v) return std::strtod(text, nullptr);
    }
    // Nine significant digits are enough to bring back any finite float, so no check is needed
    // here.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return std::strtod(text, nullptr);
}

void swallowMessageBox(bool, const char*, const char*) {}

}  // namespace

MapCheck checkMap(bool loadMeshes) {
    MapCheck check;
    check.city = std::make_unique<CityMap>();
    // The game would show a box for every file it cannot open; here each of
    // those is a problem in the list already.
    setMessageBoxSink(swallowMessageBox);
    // MapCheck declares the device before the city, so the city is destroyed first and its meshes
    // do not outlive the device they live in.
    check.device = std::make_unique<NullDevice>();
    CityMap::MeshLoader loader;
    // Stands in for the mesh loading: it returns 0 and leaves the object untouched. Otherwise the
    // loader stays as constructed.
    if (!loadMeshes) loader = [](SceneObject&, Device*, const char*) { return std::int32_t{0}; };
    check.problems = readCityChecked(*check.city, check.device.get(), loader);
    // The models the game loads besides the city's, as start-up loads them.
    if (loadMeshes) {
        for (const GameModel& m : kGameModels) {
            // A temporary object, gone at the end of the turn; just the problems found in it are
            // kept.
            SceneObject model;
            model.load(check.device.get(), m.file);
            addModelProblems(model, m.what, m.file, check.problems);
        }
    }
    // Comes after the models, whose files could raise boxes as well.
    setMessageBoxSink(nullptr);
    // Routes after the city they run through, each against it.
    for (const std::string& name : listRouteNames()) {
        Route route;
        // A fresh list for each route, added to the common one afterwards, so problems stay
        // grouped by route in the order of the names.
        MapProblems routeProblems(kListedReadProblems);
        if (readRouteFile(name, route, &routeProblems) && route.playable())
            checkRoute(route, *check.city, routeProblems);
        for (const MapProblem& p : routeProblems) check.problems.push_back(p);
        // Kept even when reading failed or the route is not playable. The move must come last,
        // since checkRoute still needs the route.
        check.routes.push_back(std::move(route));
    }
    return check;
}

// The ordered JSON type keeps keys in the order they are added, so the order of the statements
// here is the order in the dump.
nlohmann::ordered_json mapDumpJson(const MapCheck& check) {
    const CityMap& city = *check.city;
    nlohmann::ordered_json out;
    out["libraryCount"] = city.getLibraryCount();
    out["placedCount"] = city.getPlacedCount();
    auto library = nlohmann::ordered_json::array();
    for (int i = 0; i < kLibrarySlots; ++i) {
        if (!city.isLibraryFilled(i)) continue;
        const SceneObject& e = city.getLibraryEntry(i);
        // JSON has no number for nan or inf; the problems say why it is missing.
        if (!allFinite({e.getBoundingRadius(), e.getFootprintLength(), e.getFootprintWidth()}))
            continue;
        // Slots are counted from 1 in the dump and from 0 in the city's library, so index 0 is
        // written as slot 1.
        library.push_back({{"slot", i + 1},
                           {"mesh", city.getLibraryMeshPath(i)},
                           {"loaded", e.getMesh() != nullptr},
                           {"materials", e.getMaterialCount()},
                           {"boundingRadius", jsonNumber(e.getBoundingRadius())},
                           {"footprintLength", jsonNumber(e.getFootprintLength())},
                           {"footprintWidth", jsonNumber(e.getFootprintWidth())}});
    }
    out["library"] = std::move(library);
    auto placed = nlohmann::ordered_json::array();
    // An entry at or past the placed count is listed but not marked as drawn: with a count of 40,
    // entry 39 can be drawn and a filled entry 40 cannot.
    const int drawnBelow = std::min(city.getPlacedCount(), kPlacedEntries);
    for (int k = 0; k < kPlacedEntries; ++k) {
        if (!city.isPlacedFilled(k)) continue;
        const SceneObject& e = city.getPlacedEntry(k);
        const Vector3 p = e.getPosition();
        // An entry skipped here leaves a gap in the indexes, so readers should go by "index" and
        // not by the place in the array.
        if (!allFinite({p.x, p.y, p.z, e.getYaw()})) continue;
        const bool active = city.isPlacedActive(k);
        placed.push_back({{"index", k},
                          {"slot", city.getPlacedSlot(k)},
                          {"x", jsonNumber(p.x)},
                          {"y", jsonNumber(p.y)},
                          {"z", jsonNumber(p.z)},
                          {"yaw", jsonNumber(e.getYaw())},
                          {"drawn", active && k < drawnBelow},
                          {"collidable", city.isPlacedSolid(k)}});
    }
    out["placed"] = std::move(placed);
    // The parked cars' file's cars, numbered from 1 as the problems name them.
    auto vehicles = nlohmann::ordered_json::array();
    for (int i = 0; i < city.getParkedCarCount(); ++i) {
        const ParkedCarRecord& c = city.getParkedCar(i);
        vehicles.push_back({{"vehicle", i + 1},
                            {"line", c.line},
                            {"x", jsonNumber(c.x)},
                            {"z", jsonNumber(c.z)},
                            {"yaw", jsonNumber(c.yaw)}});
    }
    out["vehicles"] = std::move(vehicles);
    auto problems = nlohmann::ordered_json::array();
    for (const MapProblem& p : check.problems)
        problems.push_back({{"file", p.file}, {"line", p.line}, {"message", p.message}});
    out["problems"] = std::move(problems);
    auto routes = nlohmann::ordered_json::array();
    for (const Route& r : check.routes) {
        auto gates = nlohmann::ordered_json::array();
        for (int i = 0; i < r.gateCount; ++i) {
            const RouteGate& g = r.gates[static_cast<std::size_t>(i)];
            gates.push_back({{"x1", jsonNumber(g.x1)},
                             {"z1", jsonNumber(g.z1)},
                             {"x2", jsonNumber(g.x2)},
                             {"z2", jsonNumber(g.z2)}});
        }
        nlohmann::ordered_json route = {{"name", r.name}, {"title", r.title}};
        // Without a start the key is missing altogether, so readers have to test for it.
        if (r.hasStart) {
            route["start"] = {{"x", jsonNumber(r.startX)},
                              {"z", jsonNumber(r.startZ)},
                              {"yaw", jsonNumber(r.startYaw)}};
        }
        route["laps"] = r.laps;
        route["gates"] = std::move(gates);
        routes.push_back(std::move(route));
    }
    out["routes"] = std::move(routes);
    return out;
}
