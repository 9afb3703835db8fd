// The min/max reduction a point at a time, for a curve that grows at its
// end: a run of points in one pixel column keeps its first, lowest, highest
// and last point, and once the curve moves to another column that run never
// changes again. Only the open run's points move as points come, so a
// drawing of a growing curve needs to touch nothing but its end.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace brevanto {

struct ChartPoint {
    float x;
    float y;
};

class MinMaxColumns {
public:
    // `columns` columns of equal width between `x0` and `x1`; points
    // outside fall in the first or the last.
    MinMaxColumns(float x0, float x1, int columns);

    // The column `x` falls in.
    int columnOf(float x) const;

    // The next point along the curve, of a value that is a number. True
    // when it starts a new run: the run before it is finished.
    bool add(float x, float y);
    // The points the open run keeps, in their order along the curve, each
    // once: one to four; none before the first point.
    std::span<const ChartPoint> openRun() const;
    // The points of the run the last add() finished; valid until the next.
    std::span<const ChartPoint> finishedRun() const { return {m_finished.data(), m_finishedCount}; }

private:
    struct Run {
        int column = -1;
        // The points of the run so far and where in it they came.
        ChartPoint first{};
        ChartPoint lowest{};
        ChartPoint highest{};
        ChartPoint last{};
        int lowestAt = 0;
        int highestAt = 0;
        int count = 0;
    };

    using Kept = std::array<ChartPoint, 4>;

    static std::size_t keep(const Run& run, Kept& kept);

    float m_x0;
    float m_width;
    int m_columns;
    Run m_open;
    // What openRun() hands out: worked out when asked, not at every point.
    mutable Kept m_kept{};
    Kept m_finished{};
    std::size_t m_finishedCount = 0;
};

}  // namespace brevanto
