#include "charts/minmaxcolumns.h"

#include <algorithm>

namespace brevanto {

MinMaxColumns::MinMaxColumns(float x0, float x1, int columns)
    : m_x0(x0), m_width((x1 - x0) / static_cast<float>(columns)), m_columns(columns) {}

int MinMaxColumns::columnOf(float x) const {
    return std::clamp(static_cast<int>((x - m_x0) / m_width), 0, m_columns - 1);
}

bool MinMaxColumns::add(float x, float y) {
    const int column = columnOf(x);
    const ChartPoint point{x, y};
    const bool starts = column != m_open.column;
    if (starts) {
        m_finishedCount = keep(m_open, m_finished);
        m_open = Run{column, point, point, point, point, 0, 0, 0};
    }
    const int at = m_open.count++;
    m_open.last = point;
    // The first of equal extremes stays, as it came first.
    if (y < m_open.lowest.y) {
        m_open.lowest = point;
        m_open.lowestAt = at;
    }
    if (y > m_open.highest.y) {
        m_open.highest = point;
        m_open.highestAt = at;
    }
    return starts;
}

std::span<const ChartPoint> MinMaxColumns::openRun() const {
    return {m_kept.data(), keep(m_open, m_kept)};
}

// First, the lower and the higher extreme in the order they came, last; a
// point that is two of them is kept once.
std::size_t MinMaxColumns::keep(const Run& run, Kept& kept) {
    if (run.count == 0) {
        return 0;
    }
    const bool lowFirst = run.lowestAt <= run.highestAt;
    const struct {
        int at;
        ChartPoint point;
    } order[] = {
        {0, run.first},
        {lowFirst ? run.lowestAt : run.highestAt, lowFirst ? run.lowest : run.highest},
        {lowFirst ? run.highestAt : run.lowestAt, lowFirst ? run.highest : run.lowest},
        {run.count - 1, run.last},
    };
    std::size_t count = 0;
    int previous = -1;
    for (const auto& each : order) {
        if (each.at != previous) {
            kept[count++] = each.point;
            previous = each.at;
        }
    }
    return count;
}

}  // namespace brevanto
