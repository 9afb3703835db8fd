// One curve of the day chart as a row of short line series laid end to end,
// each starting at the point where the one before it ends. Qt Charts builds
// a series' whole path, outline and dirty area again at any change to it,
// and paints again every curve under that area: a curve of thousands of
// points in one series would cost milliseconds for each new row. In pieces
// of about a hundred points, a new row costs its own piece only.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include <QList>
#include <QPointF>

#include "charts/minmaxcolumns.h"

class QLineSeries;

namespace brevanto {

class CurvePieces {
public:
    // A piece more, made empty and shown by the chart; they come in order.
    void addPiece(QLineSeries& piece) { m_pieces.push_back(&piece); }
    std::span<QLineSeries* const> pieces() const { return m_pieces; }

    // The curve drawn again from its first point on: every point, or by
    // `runs` when given (min/max columns).
    void restart(std::optional<MinMaxColumns> runs);
    // The next point along the curve, into `piece` (never a piece before
    // the current one). A NaN value is left out: the line runs past it.
    void add(float x, float y, std::size_t piece);
    // The series as the points taken make them, the one piece that changed
    // and, after a restart, every piece; the pieces past the curve's end
    // are emptied.
    void show();

    float highest() const { return m_highest; }
    // The points as drawn, without the joints the pieces repeat.
    QList<QPointF> points() const;

private:
    void moveTo(std::size_t piece);
    void showPiece(const QList<QPointF>& points);
    QList<QPointF> currentPiece() const;

    std::vector<QLineSeries*> m_pieces;
    std::optional<MinMaxColumns> m_runs;
    std::size_t m_piece = 0;
    // The pieces that may hold points from an earlier drawing.
    std::size_t m_used = 0;
    // The current piece's points up to the open run, which is added at
    // show(): it changes with every point of its column.
    QList<QPointF> m_closed;
    float m_highest = 0;
    // Drawn from the first point since the last show().
    bool m_afresh = false;
};

}  // namespace brevanto
