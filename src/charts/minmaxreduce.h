// Fewer points, no line lost: a curve of hundreds of thousands of points is
// cut down to what a screen of so many pixel columns can show. Each column
// keeps its first, lowest, highest and last point, in their order, so every
// spike and every dip stays on the screen.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "charts/minmaxcolumns.h"

namespace brevanto {

// Up to this many points, a curve is drawn whole.
constexpr std::size_t wholeCurveLimit(int columns) {
    return static_cast<std::size_t>(columns > 0 ? columns : 0) * 4;
}

// `x` ascending. Points with a NaN value are left out. With no more points
// than four per column, every point is kept.
std::vector<ChartPoint> reduceMinMax(std::span<const float> x, std::span<const float> y, float x0,
                                     float x1, int columns);

}  // namespace brevanto
