#include "tools/velbrisk-tool/replay_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The median of an even count is the mean of the middle two; other
// percentiles take the nearest rank, as the usual frame-time reports do.
double percentile(std::vector<double> values, double p) {
    const std::size_t n = values.size();
    if (n == 0) return 0;
    std::sort(values.begin(), values.end());
    if (p == 0.5) return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    // Ranks count from 1 and indexes from 0: ten values at p = 0.95 give 9.5, so rank 10 and index
    // 9. The clamps below keep the index inside the vector at either end of p.
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(n)));
    return values[std::min(n - 1, rank > 0 ? rank - 1 : 0)];
}

}  // namespace

void printRunFigures(const ScriptedRunResult& r) {
    const double median = percentile(r.frameSeconds, 0.5);
    const double p95 = percentile(r.frameSeconds, 0.95);
    double total = 0;
    for (double s : r.frameSeconds) total += s;
    std::printf("frames run: %d\n", r.framesRun);
    std::printf("start-up: %.3f ms\n", r.startUpSeconds * 1e3);
    std::printf("frame time: median %.3f us, 95th percentile %.3f us\n", median * 1e6, p95 * 1e6);
    // The rate is the frame count over the summed times, so slow frames weigh in fully, unlike in
    // the median. A run with no time prints 0.
    std::printf("frames per second: %.0f\n",
                total > 0 ? static_cast<double>(r.framesRun) / total : 0.0);
}

void printDrawnFigures(const DrawnFrameTimer& timer, int warmup) {
    const std::vector<double>& drawn = timer.seconds();
    const std::size_t skip = std::min(drawn.size(), static_cast<std::size_t>(warmup));
    const std::vector<double> measured(drawn.begin() + static_cast<std::ptrdiff_t>(skip),
                                       drawn.end());
    std::printf("drawn frame time: median %.3f ms, 95th percentile %.3f ms over %zu frames\n",
                percentile(measured, 0.5) * 1e3, percentile(measured, 0.95) * 1e3, measured.size());
    std::printf("frames drawn %s\n", timer.drawnStraight() ? "straight into the window"
                                                            : "offscreen, then copied");
    const std::vector<int>& drawnEntries = timer.cityDrawn();
    if (drawnEntries.size() > skip) {
        double sum = 0;
        for (std::size_t i = skip; i < drawnEntries.size(); ++i) sum += drawnEntries[i];
        std::printf("town entries drawn per frame: %.1f of %d placed (last frame %d)\n",
                    sum / static_cast<double>(drawnEntries.size() - skip), timer.cityPlaced(),
                    drawnEntries.back());
    }
    if (!timer.lastWork()) return;
    const FrameDrawWork& w = *timer.lastWork();
    std::printf(
        "GL work in the last frame: %d draws (%d of them background drawn last), "
        "%d uniform uploads, %d texture binds, %d vertex array binds, %d render state "
        "changes\n",
        w.draws, w.heldBack, w.uniformUploads, w.textureBinds, w.vertexArrayBinds, w.stateChanges);
}
