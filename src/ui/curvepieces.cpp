#include "ui/curvepieces.h"

#include <algorithm>
#include <cmath>

#include <QLineSeries>

namespace brevanto {

namespace {

// Qt Charts redoes a series' path and outline at every signal it gets, so
// a growing curve's one new point or one moved point is told as such, and
// anything more in one replace.
void showPoints(QLineSeries& series, const QList<QPointF>& wanted) {
    constexpr qsizetype kFewPoints = 2;
    const QList<QPointF> shown = series.points();
    const auto [shownEnd, wantedEnd] =
        std::mismatch(shown.begin(), shown.end(), wanted.begin(), wanted.end());
    if (shownEnd == shown.end() && wantedEnd == wanted.end()) {
        return;
    }
    if (shownEnd == shown.end() && wanted.end() - wantedEnd <= kFewPoints) {
        series.append(QList<QPointF>(wantedEnd, wanted.end()));
        return;
    }
    if (shown.size() == wanted.size() &&
        std::equal(shownEnd + 1, shown.end(), wantedEnd + 1, wanted.end())) {
        series.replace(static_cast<int>(shownEnd - shown.begin()), *wantedEnd);
        return;
    }
    series.replace(wanted);
}

}  // namespace

void CurvePieces::restart(std::optional<MinMaxColumns> runs) {
    m_runs = std::move(runs);
    m_afresh = true;
    m_piece = 0;
    m_closed.clear();
    m_highest = 0;
}

void CurvePieces::add(float x, float y, std::size_t piece) {
    if (std::isnan(y)) {
        return;
    }
    m_highest = std::max(m_highest, y);
    if (!m_runs) {
        moveTo(piece);
        m_closed.append(QPointF(x, y));
        return;
    }
    // A piece starts with a run, so a column is never split between two.
    if (m_runs->add(x, y)) {
        for (const ChartPoint& point : m_runs->finishedRun()) {
            m_closed.append(QPointF(point.x, point.y));
        }
        moveTo(piece);
    }
}

// The piece left is final; the next one starts with its last point, so the
// line runs on without a gap.
void CurvePieces::moveTo(std::size_t piece) {
    if (piece <= m_piece || piece >= m_pieces.size()) {
        return;
    }
    showPiece(m_closed);
    const QList<QPointF> joint =
        m_closed.isEmpty() ? QList<QPointF>() : m_closed.mid(m_closed.size() - 1);
    m_piece = piece;
    m_closed = joint;
}

// A drawing afresh gives each piece its points at once: they are all new.
void CurvePieces::showPiece(const QList<QPointF>& points) {
    QLineSeries& piece = *m_pieces[m_piece];
    if (m_afresh) {
        piece.replace(points);
        return;
    }
    showPoints(piece, points);
}

QList<QPointF> CurvePieces::currentPiece() const {
    QList<QPointF> points = m_closed;
    if (m_runs) {
        for (const ChartPoint& point : m_runs->openRun()) {
            points.append(QPointF(point.x, point.y));
        }
    }
    return points;
}

void CurvePieces::show() {
    if (m_pieces.empty()) {
        return;
    }
    showPiece(currentPiece());
    for (std::size_t piece = m_piece + 1; piece < m_used; ++piece) {
        m_pieces[piece]->clear();
    }
    m_afresh = false;
    m_used = m_piece + 1;
}

QList<QPointF> CurvePieces::points() const {
    QList<QPointF> points;
    for (const QLineSeries* piece : m_pieces) {
        const QList<QPointF> own = piece->points();
        points.append(points.isEmpty() ? own : own.mid(1));
    }
    return points;
}

}  // namespace brevanto
