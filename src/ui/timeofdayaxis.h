// The day charts' time axis: labels at round times of day ("00:00" to
// "24:00"), as close together as the shown stretch of the day allows, so a
// zoom into a few minutes still reads as times and not as seconds. The axis
// runs along the day as it really passed: on the day the clocks go back it
// is 25 hours long and the repeated hour's times are labelled twice, on the
// day they go forward 23 hours long without the skipped hour's.
#pragma once

#include <QCategoryAxis>

#include "charts/daytimeline.h"

namespace brevanto {

class TimeOfDayAxis : public QCategoryAxis {
    Q_OBJECT

public:
    // An ordinary day, the whole of it at first.
    explicit TimeOfDayAxis(QObject* parent = nullptr);

    // The day the axis runs along; the shown stretch stays as it is.
    void setDay(const DayTimeline& day);
    const DayTimeline& day() const { return m_day; }

    // "HH:mm", or "HH:mm:ss" when labels are less than a minute apart.
    static QString label(double seconds, double step);
    // The distance between labels for a stretch of `span` seconds.
    static double step(double span);

private:
    void relabel(qreal min, qreal max);

    DayTimeline m_day;
};

}  // namespace brevanto
