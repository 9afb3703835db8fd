// The day's four curves against the time of day: solar power and output active
// power on the watts axis at the left, battery voltage and capacity on the
// volts-and-percent axis at the right. An earlier day is drawn once; today's
// curves grow at their end as rows come, and a zoom takes the points of its
// stretch again.
#pragma once

#include <memory>
#include <optional>
#include <span>

#include <QList>
#include <QObject>
#include <QPointF>

#include "charts/dayseries.h"
#include "charts/todayscurves.h"

class QChart;
class QLineSeries;
class QValueAxis;

namespace brevanto {

class DayCurves;
class RefreshThrottle;
class TimeOfDayAxis;
class ZoomChartView;

class DayChart : public QObject {
    Q_OBJECT

public:
    // Draws into `view`, which owns the chart; `today` must outlive this.
    DayChart(ZoomChartView& view, const TodaysCurves& today);
    ~DayChart() override;

    // Today's curves, followed as they grow (at most once a second) while
    // `following` says the window shows them.
    void showToday(const QString& title);
    // An earlier day as its file was read.
    void showDay(const QString& title, DaySeriesRead day);
    // Today's curves changed.
    void todayChanged();
    void setFollowing(bool following) { m_following = following; }
    // What a change of today's curves runs: the rows that came since are
    // added at the curves' end, or the stretch is drawn afresh when they
    // cannot be.
    void followToday();

    // The curve as drawn, and the series it is drawn in.
    QList<QPointF> points(DayCurve curve) const;
    std::span<QLineSeries* const> pieces(DayCurve curve) const;

private:
    void draw();
    void drawCurves(const DaySeries& day);
    void zoomReset();
    void visibleStretchMoved();
    void setValueRanges(double highestPower, double highestOther);
    void widenValueRanges();
    void noteForToday(bool empty);
    DayCurves& curves();

    ZoomChartView& m_view;
    const TodaysCurves& m_today;
    QChart* m_chart = nullptr;
    TimeOfDayAxis* m_time = nullptr;
    QValueAxis* m_power = nullptr;
    QValueAxis* m_other = nullptr;
    std::unique_ptr<DayCurves> m_curves;
    // Empty while today's curves are shown.
    std::optional<DaySeriesRead> m_day;
    RefreshThrottle* m_todayRefresh = nullptr;
    RefreshThrottle* m_zoomRefresh = nullptr;
    bool m_following = false;
    bool m_zoomed = false;
    QPointF m_drawnStretch;
};

}  // namespace brevanto
