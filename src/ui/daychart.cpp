#include "ui/daychart.h"

#include <algorithm>
#include <utility>

#include <QChart>
#include <QValueAxis>

#include "ui/chartlook.h"
#include "ui/daycurves.h"
#include "ui/refreshthrottle.h"
#include "ui/timeofdayaxis.h"
#include "ui/zoomchartview.h"

namespace brevanto {

namespace {

constexpr int kTodayRefreshMs = 1000;
// Battery voltage and capacity both fit under a hundred.
constexpr double kLeastOther = 100;
constexpr double kLeastPower = 100;
// Room above the highest point.
constexpr double kHeadroom = 1.05;
// Qt's own, which a new axis starts with.
constexpr int kValueTicks = 5;

// The top the watts axis needs for `highest`; the battery's axis stands at
// a hundred until a value passes it.
double neededPowerTop(double highest) {
    return std::max(highest * kHeadroom, kLeastPower);
}

double neededOtherTop(double highest) {
    return highest <= kLeastOther ? kLeastOther : highest * kHeadroom;
}

}  // namespace

DayChart::DayChart(ZoomChartView& view, const TodaysCurves& today)
    : QObject(&view), m_view(view), m_today(today) {
    m_chart = new QChart;
    applyChartLook(*m_chart);
    m_time = new TimeOfDayAxis(m_chart);
    m_time->setTitleText(QStringLiteral("Time of day"));
    m_power = new QValueAxis(m_chart);
    m_power->setTitleText(QStringLiteral("Power [W]"));
    m_power->setLabelFormat(QStringLiteral("%.0f"));
    m_other = new QValueAxis(m_chart);
    m_other->setTitleText(QStringLiteral("Battery [V, %]"));
    m_other->setLabelFormat(QStringLiteral("%.0f"));
    m_other->setGridLineVisible(false);
    for (QValueAxis* axis : {static_cast<QValueAxis*>(m_time), m_power, m_other}) {
        applyAxisLook(*axis);
    }
    m_chart->addAxis(m_time, Qt::AlignBottom);
    m_chart->addAxis(m_power, Qt::AlignLeft);
    m_chart->addAxis(m_other, Qt::AlignRight);
    m_view.setChart(m_chart);
    setValueRanges(0, 0);

    m_todayRefresh = new RefreshThrottle(
        kTodayRefreshMs, [this] { followToday(); }, this);
    m_zoomRefresh = new RefreshThrottle(
        0, [this] { visibleStretchMoved(); }, this);
    // Any stretch of the day this chart did not set is the user's zoom,
    // whichever way it came.
    connect(m_time, &QValueAxis::rangeChanged, this, [this](qreal min, qreal max) {
        if (QPointF(min, max) != m_drawnStretch) {
            m_zoomed = true;
            m_zoomRefresh->request();
        }
    });
    connect(&m_view, &ZoomChartView::zoomed, this, [this] { m_zoomed = true; });
    connect(&m_view, &ZoomChartView::zoomResetRequested, this, &DayChart::zoomReset);
}

DayChart::~DayChart() = default;

QList<QPointF> DayChart::points(DayCurve curve) const {
    return m_curves ? m_curves->points(curve) : QList<QPointF>{};
}

std::span<QLineSeries* const> DayChart::pieces(DayCurve curve) const {
    return m_curves ? m_curves->pieces(curve) : std::span<QLineSeries* const>{};
}

// The curves' few hundred series are made when a day is first drawn: the
// window is made at start-up, and most runs never open it.
DayCurves& DayChart::curves() {
    if (!m_curves) {
        m_curves = std::make_unique<DayCurves>(*m_chart, *m_time, *m_power, *m_other);
    }
    return *m_curves;
}

void DayChart::showToday(const QString& title) {
    m_chart->setTitle(title);
    m_day.reset();
    m_zoomed = false;
    draw();
}

void DayChart::showDay(const QString& title, DaySeriesRead day) {
    m_chart->setTitle(title);
    m_day = std::move(day);
    m_zoomed = false;
    draw();
}

void DayChart::todayChanged() {
    if (m_following && !m_day) {
        m_todayRefresh->request();
    }
}

// Under the curves' lock: the new rows are read once each.
void DayChart::followToday() {
    if (m_day) {
        return;
    }
    bool empty = true;
    const bool grown = m_today.read([this, &empty](const DaySeries& today) {
        empty = today.empty();
        return curves().grow(today);
    });
    if (!grown) {
        draw();
        return;
    }
    if (!m_zoomed) {
        widenValueRanges();
    }
    noteForToday(empty);
}

// The axis runs along the shown day, 23 to 25 hours long.
void DayChart::draw() {
    m_time->setDay(m_day ? m_day->series.timeline()
                         : m_today.read([](const DaySeries& today) { return today.timeline(); }));
    if (!m_zoomed) {
        const double length = m_time->day().length();
        m_drawnStretch = {0, length};
        m_time->setRange(0, length);
    }
    if (m_day) {
        drawCurves(m_day->series);
        const char* why = !m_day->problem.empty() ? m_day->problem.c_str()
                          : m_day->series.empty() ? "The day's log file holds no readings."
                                                  : "";
        m_view.setNote(QString::fromUtf8(why));
        return;
    }
    const bool empty = m_today.read([this](const DaySeries& today) {
        drawCurves(today);
        return today.empty();
    });
    noteForToday(empty);
}

// Under the curves' lock when they are today's: the reduction reads each
// row once, as a copy would, and leaves a few thousand points.
void DayChart::drawCurves(const DaySeries& day) {
    m_drawnStretch = {m_time->min(), m_time->max()};
    curves().draw(day, m_time->min(), m_time->max());
    if (!m_zoomed) {
        setValueRanges(m_curves->highest(true), m_curves->highest(false));
    }
}

void DayChart::noteForToday(bool empty) {
    m_view.setNote(empty ? QStringLiteral("No readings for this day yet.") : QString());
}

// Nice numbers change the tick count: from the same count each time, the
// same values get the same scale however often they were drawn.
void DayChart::setValueRanges(double highestPower, double highestOther) {
    m_power->setTickCount(kValueTicks);
    m_power->setRange(0, neededPowerTop(highestPower));
    m_power->applyNiceNumbers();
    // A full battery stands at the top of its scale, not under a margin.
    m_other->setTickCount(kValueTicks);
    m_other->setRange(0, neededOtherTop(highestOther));
    if (highestOther > kLeastOther) {
        m_other->applyNiceNumbers();
    }
}

// A new range moves every point of every curve: only when a new point
// would stand above the top or in its margin.
void DayChart::widenValueRanges() {
    const double power = curves().highest(true);
    const double other = curves().highest(false);
    if (neededPowerTop(power) > m_power->max() || neededOtherTop(other) > m_other->max()) {
        setValueRanges(power, other);
    }
}

void DayChart::zoomReset() {
    m_zoomed = false;
    draw();
}

void DayChart::visibleStretchMoved() {
    if (QPointF(m_time->min(), m_time->max()) != m_drawnStretch) {
        draw();
    }
}

}  // namespace brevanto
