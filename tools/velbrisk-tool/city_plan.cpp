/*
 * Draws the city as one SVG string. A first pass over the placed entries keeps the drawable ones
 * and gathers the frame, and the frame fixes one scale for both axes. The grid, labels, scale bar
 * and legend are then written in pixels through View, while footprints, parked cars, starts and
 * routes are written in world units inside a group whose matrix does the same mapping. The two
 * must agree, or labels drift off their shapes. Shapes and labels walk the same list of kept
 * entries, and later shapes cover earlier ones.
 */
#include "tools/velbrisk-tool/city_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "map/parked_cars.h"
#include "map/start_places.h"
#include "collision/contact_tests.h"
#include "map/city_map.h"

namespace {

// The bodies the game starts with (see the scene set-up): where they stand,
// which way they face, and how big they are to the collision code.
struct StartBody {
    const char* name;
    // Also picks the colour: a first letter of 'c' gives blue and the name below the start,
    // anything else green and the name above it.
    const char* cssClass;
    Vector3 position;
    float yaw;
    float length;
    float width;
    float radius;
};
constexpr StartBody kStarts[] = {
    {"car", "car", kCarStart.position, kCarStart.yaw, kCarStart.footprintLength,
     kCarStart.footprintWidth, kCarStart.boundingRadius},
    {"walker", "walker", kWalkerStart.position, kWalkerStart.yaw, kWalkerStart.footprintLength,
     kWalkerStart.footprintWidth, kWalkerStart.boundingRadius},
};

constexpr double kDrawingSize = 1500;  // pixels across the larger world extent
// Pixels on all four sides. The grid labels stand in the top and left margins and the scale bar in
// the bottom one, so a smaller value can push them out of the picture.
constexpr double kMargin = 48;
constexpr double kLegendWidth = 330;

// Starts inside out, with the minimum above the maximum, so that the first point added sets all
// four sides.
struct Bounds {
    double minX = 1e30, maxX = -1e30, minZ = 1e30, maxZ = -1e30;
    // With a radius r the whole circle around the point is taken in: x = 10 and r = 3 widen the
    // range to 7 and 13.
    void add(double x, double z, double r = 0) {
        minX = std::min(minX, x - r);
        maxX = std::max(maxX, x + r);
        minZ = std::min(minZ, z - r);
        maxZ = std::max(maxZ, z + r);
    }
};

// 1, 2 or 5 times a power of ten, near `rough`.
double niceStep(double rough) {
    // p is the power of ten at or below `rough`, which must be above zero for the logarithm. For
    // 37.5, p is 10, then 10 and 20 are too small and 50 is returned, so the result is not below
    // `rough`.
    const double p = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * p >= rough) return m * p;
    // Reached when `rough` lies above 5p: 60 has p = 10 and gives 100.
    return 10 * p;
}

// Six significant digits keep the file short; large values come out with an exponent, which SVG
// numbers allow.
std::string fmt(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// The corners are worked out last, from the position, yaw and size set before. The bounding radius
// is not set here, so callers take it from their own data.
CollisionBody bodyAt(Vector3 position, float yaw, float length, float width) {
    CollisionBody b;
    b.position = position;
    b.rotation.y = yaw;
    b.footprintLength = length;
    b.footprintWidth = width;
    updateCorners(b);
    return b;
}

// Gives "x,z x,z ..." for a polygon's points attribute, which closes the outline by itself. The
// last space is taken off again, which relies on there being at least one corner.
std::string cornerPoints(const CollisionBody& b) {
    std::string s;
    for (const Vector3& c : b.corners) s += fmt(c.x) + "," + fmt(c.z) + " ";
    s.pop_back();
    return s;
}

// Every number the picture would take from the body, the corners included
// (finite sizes far apart can still add up to an infinity).
bool drawable(const CollisionBody& b) {
    // The corners' heights are left out because the picture has no use for them.
    const float values[] = {b.position.x,     b.position.y,        b.position.z,
                            b.rotation.y,     b.boundingRadius,    b.footprintLength,
                            b.footprintWidth, b.corners[0].x,      b.corners[0].z,
                            b.corners[1].x,   b.corners[1].z,      b.corners[2].x,
                            b.corners[2].z,   b.corners[3].x,      b.corners[3].z};
    return std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); });
}

// World (x, z) to picture pixels: x to the right, z up.
struct View {
    // left is the smallest world x and top the largest world z, so that corner lands at (kMargin,
    // kMargin). With scale 0.5 and left -1000, x = -600 gives 400 * 0.5 + 48 = 248.
    double scale, left, top;
    double px(double x) const { return (x - left) * scale + kMargin; }
    // Subtracts the other way round from px, because SVG's y grows downwards while z is to grow
    // upwards.
    double py(double z) const { return (top - z) * scale + kMargin; }
};

// A route's gates as bars and its start as an arrow, in world units.
std::string routeShapes(const Route& r, double px1) {
    // px1 is one pixel in world units. Strokes and the start's dot are multiples of it and keep
    // their pixel size at any scale.
    std::string svg = "<g class=\"route\" data-route=\"" + r.name + "\">\n";
    for (int i = 0; i < r.gateCount; ++i) {
        const RouteGate& g = r.gates[static_cast<std::size_t>(i)];
        // One test covers four values, since a nan or an infinity carries through the sum. A
        // skipped gate still uses up its number, so the gates after it keep theirs.
        if (!std::isfinite(g.x1 + g.z1 + g.x2 + g.z2)) continue;
        svg += "<line class=\"gate\" data-gate=\"" + std::to_string(i + 1) + "\" x1=\"" +
               fmt(g.x1) + "\" y1=\"" + fmt(g.z1) + "\" x2=\"" + fmt(g.x2) + "\" y2=\"" +
               fmt(g.z2) + "\" stroke=\"#e07000\" stroke-width=\"" + fmt(3 * px1) +
               "\" stroke-linecap=\"round\"/>\n";
    }
    if (r.hasStart) {
        const Vector3 h = headingOf(r.startYaw);
        // The reach is in world units, so the arrow grows and shrinks with the map, unlike its
        // dot.
        const double x = r.startX, z = r.startZ, reach = 12;
        svg += "<line class=\"route-start\" x1=\"" + fmt(x) + "\" y1=\"" + fmt(z) +
               "\" x2=\"" + fmt(x + h.x * reach) + "\" y2=\"" + fmt(z + h.z * reach) +
               "\" stroke=\"#a05000\" stroke-width=\"" + fmt(2 * px1) + "\"/>\n";
        svg += "<circle class=\"route-start\" cx=\"" + fmt(x) + "\" cy=\"" + fmt(z) +
               "\" r=\"" + fmt(4 * px1) + "\" fill=\"#a05000\"/>\n";
    }
    return svg + "</g>\n";
}

}  // namespace

std::string cityPlanSvg(const CityMap& city, std::span<const Route> routes) {
    std::vector<int> entries;
    std::vector<int> leftOut;  // nothing that is not finite can be drawn
    Bounds bounds;
    for (int k = 0; k < kPlacedEntries; ++k) {
        if (!city.isPlacedFilled(k)) continue;
        // A copy, because the city is const and the corners have to be brought up to date before
        // they are tested.
        CollisionBody b = city.getPlacedEntry(k);
        updateCorners(b);
        if (!drawable(b)) {
            leftOut.push_back(k);
            continue;
        }
        // Shapes and labels below both go through this list, so an entry is either drawn and
        // labelled or named in the legend as left out.
        entries.push_back(k);
        // Bounding circles may reach past the footprints (the ground's does,
        // by far); the picture is framed on the footprints and clips them.
        for (const Vector3& c : b.corners) bounds.add(c.x, c.z);
        // Crosses and labels are placed from the position, so it has to lie in the frame too.
        bounds.add(b.position.x, b.position.z);
    }
    // The radius keeps the starts' dashed circles whole. These points also give the bounds real
    // values when no entry could be kept.
    for (const StartBody& s : kStarts) bounds.add(s.position.x, s.position.z, s.radius);
    // At least one unit, so the scale below does not divide by zero.
    const double worldW = std::max(bounds.maxX - bounds.minX, 1.0);
    const double worldH = std::max(bounds.maxZ - bounds.minZ, 1.0);
    // One scale for both axes keeps the proportions. A world of 3000 by 2000 gets 1500 / 3000 =
    // 0.5 and a drawing of 1500 by 1000 pixels.
    const View view{kDrawingSize / std::max(worldW, worldH), bounds.minX, bounds.maxZ};
    const double drawW = worldW * view.scale, drawH = worldH * view.scale;
    const double width = drawW + 2 * kMargin + kLegendWidth;
    // The minimum leaves room for the legend beside a flat, wide city: with all its optional lines
    // the last one stands at y = 328.
    const double height = std::max(drawH + 2 * kMargin, 420.0);
    const double px1 = 1 / view.scale;  // one pixel in world units, for strokes

    std::string svg;
    svg.reserve(64 * 1024);
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fmt(std::ceil(width)) +
           "\" height=\"" + fmt(std::ceil(height)) + "\" viewBox=\"0 0 " + fmt(std::ceil(width)) +
           " " + fmt(std::ceil(height)) + "\" font-family=\"DejaVu Sans, sans-serif\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";

    // Grid lines on round world coordinates, labelled along the edges.
    const double step = niceStep(std::max(worldW, worldH) / 16);
    svg += "<g id=\"grid\" stroke=\"#dddddd\" stroke-width=\"1\">\n";
    // Starts at the first multiple of the step inside the frame: from -1430 with step 200, the
    // ceiling of -7.15 is -7, which gives -1400.
    for (double x = std::ceil(bounds.minX / step) * step; x <= bounds.maxX; x += step) {
        svg += "<line x1=\"" + fmt(view.px(x)) + "\" y1=\"" + fmt(kMargin) + "\" x2=\"" +
               fmt(view.px(x)) + "\" y2=\"" + fmt(kMargin + drawH) + "\"/>\n";
        svg += "<text x=\"" + fmt(view.px(x)) + "\" y=\"" + fmt(kMargin - 6) +
               "\" font-size=\"10\" fill=\"#888888\" stroke=\"none\" text-anchor=\"middle\">" +
               fmt(x) + "</text>\n";
    }
    for (double z = std::ceil(bounds.minZ / step) * step; z <= bounds.maxZ; z += step) {
        svg += "<line x1=\"" + fmt(kMargin) + "\" y1=\"" + fmt(view.py(z)) + "\" x2=\"" +
               fmt(kMargin + drawW) + "\" y2=\"" + fmt(view.py(z)) + "\"/>\n";
        svg += "<text x=\"" + fmt(kMargin - 4) + "\" y=\"" + fmt(view.py(z) + 3) +
               "\" font-size=\"10\" fill=\"#888888\" stroke=\"none\" text-anchor=\"end\">" +
               fmt(z) + "</text>\n";
    }
    svg += "</g>\n";

    // Shapes in world units: one group maps world x to the right, z up.
    svg += "<clipPath id=\"drawing\"><rect x=\"" + fmt(kMargin) + "\" y=\"" + fmt(kMargin) +
           "\" width=\"" + fmt(drawW) + "\" height=\"" + fmt(drawH) + "\"/></clipPath>\n";
    // The clip sits on an outer group without a transform because its rectangle is in pixels. On
    // the inner group it would be read in world units.
    svg += "<g clip-path=\"url(#drawing)\">\n";
    // The same mapping as View::px and View::py, written as a matrix. The negative z scale would
    // mirror text as well, which is why all labels are written after this group has closed.
    svg += "<g id=\"world\" transform=\"matrix(" + fmt(view.scale) + " 0 0 " + fmt(-view.scale) +
           " " + fmt(kMargin - view.left * view.scale) + " " +
           fmt(kMargin + view.top * view.scale) + ")\">\n";
    for (int k : entries) {
        CollisionBody b = city.getPlacedEntry(k);
        const int slot = city.getPlacedSlot(k);
        if (!city.isPlacedActive(k)) {
            // A copy of an empty slot has no size: a cross where it stands.
            const double r = 4 * px1;
            // The arms reach four pixels each way whatever the scale, so the cross stays visible
            // without a size.
            const double x = b.position.x, z = b.position.z;
            svg += "<path class=\"unfilled\" data-entry=\"" + std::to_string(k) + "\" d=\"M" +
                   fmt(x - r) + "," + fmt(z - r) + " L" + fmt(x + r) + "," + fmt(z + r) + " M" +
                   fmt(x - r) + "," + fmt(z + r) + " L" + fmt(x + r) + "," + fmt(z - r) +
                   "\" stroke=\"#cc00cc\" stroke-width=\"" + fmt(2 * px1) + "\"/>\n";
            continue;
        }
        updateCorners(b);
        const bool solid = city.isPlacedSolid(k);
        svg += "<circle class=\"bound\" data-entry=\"" + std::to_string(k) + "\" cx=\"" +
               fmt(b.position.x) + "\" cy=\"" + fmt(b.position.z) + "\" r=\"" +
               fmt(b.boundingRadius) + "\" fill=\"none\" stroke=\"#9999cc\" stroke-width=\"" +
               fmt(0.6 * px1) + "\" stroke-dasharray=\"" + fmt(3 * px1) + " " + fmt(3 * px1) +
               "\"/>\n";
        // The std::string starts the chain because two plain character pointers cannot be added.
        // Solid entries get a stronger fill and a thicker outline to stand out among the grey
        // ones.
        svg += std::string("<polygon class=\"footprint") + (solid ? " solid" : "") +
               "\" data-entry=\"" + std::to_string(k) + "\" data-slot=\"" + std::to_string(slot) +
               "\" points=\"" + cornerPoints(b) + "\" fill=\"" + (solid ? "#ff6040" : "#c8c8c8") +
               "\" fill-opacity=\"" + (solid ? "0.55" : "0.35") + "\" stroke=\"" +
               (solid ? "#c00000" : "#505050") + "\" stroke-width=\"" +
               fmt((solid ? 2.5 : 1) * px1) + "\"/>\n";
    }
    // Parked cars: their footprints, a line along their heading.
    for (int i = 0; i < city.getParkedCarCount(); ++i) {
        // Parked cars did not count towards the bounds, so whatever lies beyond the frame is cut
        // off by the clip.
        const CollisionBody b = parkedCarBody(city.getParkedCar(i));
        const Vector3 h = headingOf(b.rotation.y);
        // Half the length ahead of the centre: a car at x = 100 with heading (1, 0) and length
        // 11.4 has its tip at 105.7.
        const double tipX = b.position.x + h.x * b.footprintLength / 2;
        const double tipZ = b.position.z + h.z * b.footprintLength / 2;
        svg += "<polygon class=\"vehicle\" data-vehicle=\"" + std::to_string(i + 1) +
               "\" points=\"" + cornerPoints(b) +
               "\" fill=\"#e0a000\" fill-opacity=\"0.6\" stroke=\"#805000\" stroke-width=\"" +
               fmt(1.2 * px1) + "\"/>\n";
        svg += "<line class=\"heading vehicle\" x1=\"" + fmt(b.position.x) + "\" y1=\"" +
               fmt(b.position.z) + "\" x2=\"" + fmt(tipX) + "\" y2=\"" + fmt(tipZ) +
               "\" stroke=\"#805000\" stroke-width=\"" + fmt(1.2 * px1) + "\"/>\n";
    }
    for (const StartBody& s : kStarts) {
        const CollisionBody b = bodyAt(s.position, s.yaw, s.length, s.width);
        const char* colour = s.cssClass[0] == 'c' ? "#0050e0" : "#008a00";
        const Vector3 h = headingOf(s.yaw);
        // Long enough to end outside the bounding circle. With the legend's car sizes it is 11.4 /
        // 2 + 2 * 6.5 = 18.7 against a radius of 6.5.
        const double reach = s.length / 2 + 2 * s.radius;
        const double tipX = s.position.x + h.x * reach, tipZ = s.position.z + h.z * reach;
        svg += "<circle class=\"bound\" cx=\"" + fmt(s.position.x) + "\" cy=\"" +
               fmt(s.position.z) + "\" r=\"" + fmt(s.radius) + "\" fill=\"none\" stroke=\"" +
               colour + "\" stroke-width=\"" + fmt(px1) + "\" stroke-dasharray=\"" + fmt(3 * px1) +
               " " + fmt(2 * px1) + "\"/>\n";
        svg += std::string("<polygon class=\"") + s.cssClass + "\" points=\"" + cornerPoints(b) +
               "\" fill=\"" + colour + "\" fill-opacity=\"0.5\" stroke=\"" + colour +
               "\" stroke-width=\"" + fmt(1.5 * px1) + "\"/>\n";
        svg += std::string("<line class=\"heading ") + s.cssClass + "\" x1=\"" + fmt(s.position.x) +
               "\" y1=\"" + fmt(s.position.z) + "\" x2=\"" + fmt(tipX) + "\" y2=\"" + fmt(tipZ) +
               "\" stroke=\"" + colour + "\" stroke-width=\"" + fmt(2 * px1) + "\"/>\n";
        svg += std::string("<circle class=\"heading-tip ") + s.cssClass + "\" cx=\"" + fmt(tipX) +
               "\" cy=\"" + fmt(tipZ) + "\" r=\"" + fmt(3 * px1) + "\" fill=\"" + colour + "\"/>\n";
    }
    // Drawn last in the world group, so the gates lie over footprints and cars.
    for (const Route& r : routes) svg += routeShapes(r, px1);
    svg += "</g>\n</g>\n";

    // Labels in pixels, upright: entry number over library slot.
    svg += "<g id=\"labels\" font-size=\"9\" text-anchor=\"middle\">\n";
    for (int k : entries) {
        const SceneObject& e = city.getPlacedEntry(k);
        const Vector3 p = e.getPosition();
        const bool solid = city.isPlacedSolid(k);
        // Entry 97 with slot 12 reads "#97" over "s12" where there is room, and "97:s12" where
        // there is not.
        const std::string entry = "#" + std::to_string(k);
        const std::string slot = "s" + std::to_string(city.getPlacedSlot(k));
        const double x = view.px(p.x), y = view.py(p.z);
        // The narrower side decides, in pixels: 40 by 60 units at scale 0.5 is 20 across, below
        // the 24 needed for two lines.
        const double across = std::min(e.getFootprintLength(), e.getFootprintWidth()) * view.scale;
        const bool roomy = across >= 24;
        svg += "<text class=\"label\" data-entry=\"" + std::to_string(k) + "\"";
        // One size per label: an attribute written twice makes the file unreadable.
        if (solid) svg += " fill=\"#900000\" font-weight=\"bold\"";
        // Small entries get 7, roomy solid ones 12, and roomy others write no size and take the
        // group's 9.
        if (!roomy) {
            svg += " font-size=\"7\"";
        } else if (solid) {
            svg += " font-size=\"12\"";
        }
        if (roomy) {
            // Room for two lines: entry number over slot.
            svg += " x=\"" + fmt(x) + "\" y=\"" + fmt(y - 2) + "\">" + entry + "<tspan x=\"" +
                   fmt(x) + "\" dy=\"1.1em\">" + slot + "</tspan></text>\n";
        } else {
            // Small things (trees, lamps, benches): one short line beside them.
            svg += " x=\"" + fmt(x + across / 2 + 2) + "\" y=\"" + fmt(y + 3) +
                   "\" text-anchor=\"start\">" + entry.substr(1) + ":" + slot + "</text>\n";
        }
    }
    for (const StartBody& s : kStarts) {
        // One name goes below its start and the other above, so they stay apart when the starts
        // are close together.
        svg += std::string("<text x=\"") + fmt(view.px(s.position.x) + 12) + "\" y=\"" +
               fmt(view.py(s.position.z) + (s.cssClass[0] == 'c' ? 14 : -8)) +
               "\" font-size=\"11\" text-anchor=\"start\">" + s.name + "</text>\n";
    }
    for (const Route& r : routes) {
        for (int i = 0; i < r.gateCount; ++i) {
            const RouteGate& g = r.gates[static_cast<std::size_t>(i)];
            // The same test as in routeShapes, so numbers and bars are left out together.
            if (!std::isfinite(g.x1 + g.z1 + g.x2 + g.z2)) continue;
            svg += "<text class=\"gate-number\" data-route=\"" + r.name + "\" x=\"" +
                   fmt(view.px((g.x1 + g.x2) / 2)) + "\" y=\"" +
                   fmt(view.py((g.z1 + g.z2) / 2) + 4) +
                   "\" font-size=\"12\" font-weight=\"bold\" fill=\"#a05000\">" +
                   std::to_string(i + 1) + "</text>\n";
        }
    }
    svg += "</g>\n";

    // Scale bar under the drawing's left end.
    const double bar = niceStep(std::max(worldW, worldH) / 6);
    const double barY = kMargin + drawH + 24;
    svg += "<g id=\"scale\">\n<rect x=\"" + fmt(kMargin) + "\" y=\"" + fmt(barY - 5) +
           "\" width=\"" + fmt(bar * view.scale) + "\" height=\"5\" fill=\"black\"/>\n<text x=\"" +
           fmt(kMargin + bar * view.scale + 8) + "\" y=\"" + fmt(barY) + "\" font-size=\"12\">" +
           fmt(bar) + " units (grid " + fmt(step) + ")</text>\n</g>\n";

    // Legend to the right of the drawing.
    const double lx = kMargin + drawW + 30;
    double ly = kMargin + 10;
    // Writes one line and moves ly down for the next, so the order of the calls is the order on
    // the page. The text goes in as it stands, so it must hold no characters that are markup in
    // XML.
    auto line = [&](const std::string& text, const char* colour = "black") {
        svg += "<text x=\"" + fmt(lx) + "\" y=\"" + fmt(ly) + "\" font-size=\"13\" fill=\"" +
               colour + "\">" + text + "</text>\n";
        ly += 20;
    };
    svg += "<g id=\"legend\">\n";
    line("City plan, seen from above");
    line("world x to the right, world z up,");
    line("as the city view (camera 3) shows it");
    ly += 10;
    line("grey: placed footprint", "#505050");
    line(city.hasSolidFile() ? "red: solid (97-99, 101, 102, city.solid)"
                             : "red: solid entry (97, 98, 99, 101, 102)",
         "#c00000");
    line("dashed circle: bounding radius", "#6666aa");
    line("#k over sN (or k:sN): entry k, library slot N", "#333333");
    line("purple cross: copy of an empty slot", "#cc00cc");
    // The sizes here and in the walker's line are typed in, not taken from kStarts, and have to be
    // changed along with those constants.
    line("blue: car start, 11.4 x 4.8, radius 6.5", "#0050e0");
    if (city.getParkedCarCount() > 0) line("amber: parked cars (city.cars)", "#805000");
    line("green: walker start, 3.5 x 3.5, radius 3.5", "#008a00");
    line("lines from the starts: their headings", "#333333");
    if (!routes.empty()) line("orange: route gates in their order, starts", "#a05000");
    if (!leftOut.empty()) {
        std::string names;
        // Joins the numbers as "#12, #40", with the comma before every number but the first.
        for (int k : leftOut) names += (names.empty() ? "#" : ", #") + std::to_string(k);
        line("not drawn, a value is not finite: " + names, "#c00000");
    }
    svg += "</g>\n</svg>\n";
    return svg;
}
