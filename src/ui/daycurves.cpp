#include "ui/daycurves.h"

#include <algorithm>

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>

#include "charts/minmaxreduce.h"
#include "ui/chartlook.h"

namespace brevanto {

namespace {

// A piece holds about a hundred points: so many rows while every row is
// drawn, so many columns of at most four points each once they are many.
constexpr std::size_t kPieceRows = 100;
constexpr int kPieceColumns = 25;
// Enough for a whole stretch either way; a clock set back and forth might
// want more, which the last piece then takes.
constexpr std::size_t kMostPieces = wholeCurveLimit(DayCurves::kColumns) / kPieceRows + 1;

constexpr DayCurve kCurves[] = {DayCurve::SolarPower, DayCurve::OutputActivePower,
                                DayCurve::BatteryVoltage, DayCurve::BatteryCapacity};

QString curveName(DayCurve curve) {
    return QStringLiteral("%1 (%2)").arg(QLatin1String(dayCurveTitle(curve)),
                                         QLatin1String(dayCurveUnit(curve)));
}

}  // namespace

// Every piece is made at once, before the first drawing, a curve's all
// before the next curve's: where curves cross, the later curve lies over
// the earlier one all along the day, as it would in one series; and no
// series is added to the chart while it follows the day, which would lay
// the whole chart out again.
DayCurves::DayCurves(QChart& chart, QAbstractAxis& time, QAbstractAxis& power, QAbstractAxis& other)
    : m_chart(chart), m_time(time), m_power(power), m_other(other) {
    for (const DayCurve which : kCurves) {
        for (std::size_t piece = 0; piece < kMostPieces; ++piece) {
            curve(which).addPiece(makePiece(which, piece == 0));
        }
    }
}

// All the pieces of a curve look the same; the legend names the curve once.
QLineSeries& DayCurves::makePiece(DayCurve which, bool inLegend) {
    auto* piece = new QLineSeries(&m_chart);
    piece->setName(curveName(which));
    // Drawn by the CPU: the offscreen platform and remote desktops have no GL.
    piece->setUseOpenGL(false);
    QPen pen(curveColour(which));
    pen.setWidthF(1.5);
    piece->setPen(pen);
    m_chart.addSeries(piece);
    piece->attachAxis(&m_time);
    piece->attachAxis(onPowerAxis(which) ? &m_power : &m_other);
    if (!inLegend) {
        for (QLegendMarker* marker : m_chart.legend()->markers(piece)) {
            marker->setVisible(false);
        }
    }
    return *piece;
}

void DayCurves::draw(const DaySeries& day, double from, double to) {
    m_from = static_cast<float>(from);
    m_to = static_cast<float>(to);
    m_restarts = day.restarts;
    const auto first = std::lower_bound(day.seconds.begin(), day.seconds.end(), m_from);
    const auto last = std::upper_bound(first, day.seconds.end(), m_to);
    const auto begin = static_cast<std::size_t>(first - day.seconds.begin());
    const auto end = static_cast<std::size_t>(last - day.seconds.begin());
    m_begin = begin > 0 ? begin - 1 : 0;
    m_end = m_begin;
    restart(std::min(end + 1, day.size()) - m_begin);
    addRows(day, std::min(end + 1, day.size()));
    show();
}

bool DayCurves::grow(const DaySeries& day) {
    if (day.restarts != m_restarts || day.size() < m_end) {
        return false;
    }
    std::size_t end = m_end;
    for (bool past = m_pastTheEnd; end < day.size() && !past; ++end) {
        past = day.seconds[end] > m_to;
    }
    if (!m_reduced && end - m_begin > wholeCurveLimit(kColumns)) {
        return false;
    }
    if (end > m_end) {
        addRows(day, end);
        show();
    }
    return true;
}

// As reduceMinMax would: every row while they are few enough.
void DayCurves::restart(std::size_t rows) {
    m_reduced = rows > wholeCurveLimit(kColumns) && m_to > m_from;
    m_columns = MinMaxColumns(m_from, m_to, kColumns);
    m_pastTheEnd = false;
    m_piece = 0;
    m_pieceColumn = 0;
    m_lastColumn = -1;
    for (CurvePieces& each : m_curves) {
        each.restart(m_reduced ? std::optional(m_columns) : std::nullopt);
    }
}

void DayCurves::addRows(const DaySeries& day, std::size_t end) {
    for (; m_end < end; ++m_end) {
        const float x = day.seconds[m_end];
        const std::size_t piece = pieceOf(m_end - m_begin, x);
        for (const DayCurve which : kCurves) {
            curve(which).add(x, day.curve(which)[m_end], piece);
        }
        m_pastTheEnd = m_pastTheEnd || x > m_to;
    }
}

// The same for all four curves, so their pieces cover the same rows. Once
// reduced, a piece starts with a column: every curve starts a run there.
std::size_t DayCurves::pieceOf(std::size_t row, float x) {
    std::size_t piece = row / kPieceRows;
    if (m_reduced) {
        const int column = m_columns.columnOf(x);
        if (m_lastColumn < 0) {
            m_pieceColumn = column;
        } else if (column != m_lastColumn && column >= m_pieceColumn + kPieceColumns) {
            ++m_piece;
            m_pieceColumn = column;
        }
        m_lastColumn = column;
        piece = m_piece;
    }
    return std::min(piece, kMostPieces - 1);
}

void DayCurves::show() {
    for (CurvePieces& each : m_curves) {
        each.show();
    }
}

double DayCurves::highest(bool powerAxis) const {
    double highest = 0;
    for (const DayCurve which : kCurves) {
        if (onPowerAxis(which) == powerAxis) {
            highest = std::max(highest, static_cast<double>(curve(which).highest()));
        }
    }
    return highest;
}

}  // namespace brevanto
