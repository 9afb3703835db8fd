/*
 * Reduces a curve to at most four points per pixel column by feeding each point with a number
 * value to MinMaxColumns, copying out each run as it finishes and then the run still open at the
 * end. Short curves, no columns or an empty range pass through with only NaN values dropped.
 */
#include "charts/minmaxreduce.h"

#include <algorithm>
#include <cmath>

namespace brevanto {

std::vector<ChartPoint> reduceMinMax(std::span<const float> x, std::span<const float> y, float x0,
                                     float x1, int columns) {
    const std::size_t count = std::min(x.size(), y.size());
    std::vector<ChartPoint> points;
    // With 100 columns, up to 400 points are copied as they are.
    if (count <= wholeCurveLimit(columns) || columns <= 0 || !(x1 > x0)) {
        points.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (!std::isnan(y[i])) {
                points.push_back({x[i], y[i]});
            }
        }
        return points;
    }
    points.reserve(static_cast<std::size_t>(columns) * 4);
    MinMaxColumns runs(x0, x1, columns);
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isnan(y[i]) && runs.add(x[i], y[i])) {
            const std::span<const ChartPoint> finished = runs.finishedRun();
            points.insert(points.end(), finished.begin(), finished.end());
        }
    }
    const std::span<const ChartPoint> open = runs.openRun();
    points.insert(points.end(), open.begin(), open.end());
    return points;
}

}  // namespace brevanto
