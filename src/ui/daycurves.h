// The day chart's four curves as the chart shows them: a stretch of the
// day's rows, every row when they are few and each pixel column's
// first, lowest, highest and last point when they are many (so a test-mode
// day of 432,000 rows draws at once and keeps every spike). Today's rows
// that come later are added at the curves' end, touching only their last
// pieces; the stretch is reduced again only when its columns change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <QList>
#include <QPointF>

#include "charts/dayseries.h"
#include "ui/curvepieces.h"

class QAbstractAxis;
class QChart;
class QLineSeries;

namespace brevanto {

class DayCurves {
public:
    // Columns of the plot, about the widest a window here gets.
    static constexpr int kColumns = 1600;

    // Series of their own in `chart`, on the time axis and each on its
    // value axis.
    DayCurves(QChart& chart, QAbstractAxis& time, QAbstractAxis& power, QAbstractAxis& other);

    // The rows of `day` within [from, to] seconds, with one more at either
    // side so a zoomed curve runs to the plot's edges.
    void draw(const DaySeries& day, double from, double to);
    // The rows `day` gained since it was drawn. False when they cannot be
    // added at the curves' end (the day started again, or the rows became
    // too many to draw whole): the stretch must be drawn afresh.
    bool grow(const DaySeries& day);

    // The highest value drawn on the watts axis, or on the other one.
    double highest(bool powerAxis) const;
    QList<QPointF> points(DayCurve which) const { return curve(which).points(); }
    std::span<QLineSeries* const> pieces(DayCurve which) const { return curve(which).pieces(); }

private:
    CurvePieces& curve(DayCurve which) { return m_curves[static_cast<std::size_t>(which)]; }
    const CurvePieces& curve(DayCurve which) const {
        return m_curves[static_cast<std::size_t>(which)];
    }
    void restart(std::size_t rows);
    void addRows(const DaySeries& day, std::size_t end);
    std::size_t pieceOf(std::size_t row, float x);
    QLineSeries& makePiece(DayCurve which, bool inLegend);
    void show();

    QChart& m_chart;
    QAbstractAxis& m_time;
    QAbstractAxis& m_power;
    QAbstractAxis& m_other;
    std::array<CurvePieces, kDayCurveCount> m_curves;

    // What is drawn: the rows [m_begin, m_end) of the day's start number
    // m_restarts, along [m_from, m_to].
    std::uint64_t m_restarts = 0;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    float m_from = 0;
    float m_to = 0;
    MinMaxColumns m_columns{0, 1, kColumns};
    bool m_reduced = false;
    // A row past the stretch's end is drawn: the rows after it are not.
    bool m_pastTheEnd = false;
    // Where the current piece starts, and the column of the last row.
    std::size_t m_piece = 0;
    int m_pieceColumn = 0;
    int m_lastColumn = -1;
};

}  // namespace brevanto
