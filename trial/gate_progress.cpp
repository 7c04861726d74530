#include "trial/gate_progress.h"

#include <algorithm>

namespace {

// Twice the signed area of (a, b, p), in double: the products of two float
// differences are exact there, so the sign is right for the floats given.
double side(double ax, double az, double bx, double bz, double px, double pz) {
    return (bx - ax) * (pz - az) - (bz - az) * (px - ax);
}

}  // namespace

bool moveCrossesGate(const RouteGate& g, float x0, float z0, float x1, float z1) {
    const bool before = side(g.x1, g.z1, g.x2, g.z2, x0, z0) >= 0;
    const bool after = side(g.x1, g.z1, g.x2, g.z2, x1, z1) >= 0;
    if (before == after) return false;
    // The move changes sides of the gate's line; it crosses the gate when the
    // gate's ends are not both on one side of the move.
    const double end1 = side(x0, z0, x1, z1, g.x1, g.z1);
    const double end2 = side(x0, z0, x1, z1, g.x2, g.z2);
    return !(end1 > 0 && end2 > 0) && !(end1 < 0 && end2 < 0);
}

bool GateProgress::move(float x0, float z0, float x1, float z1, int step) {
    if (finished() || route_->gateCount == 0) return false;
    const RouteGate& gate = route_->gates[static_cast<std::size_t>(nextGate())];
    if (!moveCrossesGate(gate, x0, z0, x1, z1)) return false;
    steps_[static_cast<std::size_t>(crossed_++)] = step;
    return true;
}

int GateProgress::nextGate() const {
    if (route_->gateCount == 0) return 0;
    return std::min(crossed_, route_->gatesToFinish() - 1) % route_->gateCount;
}

int GateProgress::lap() const {
    if (route_->gateCount == 0) return 1;
    return std::min(crossed_, route_->gatesToFinish() - 1) / route_->gateCount + 1;
}
