/*
 * Runs the graphics tool window, which has a day chart tab and a month chart tab. The day picker
 * lists today first and then earlier logged days; each item carries its date as data. A pick
 * either follows today's live curves or reads that day's logs from the working directory. The
 * month picker's date selects a month energy log to read. Every show rebuilds the picker and
 * rereads both charts. While the window is visible, the hub's today-curves listener drives
 * followToday, and hiding the window stops the following.
 */
#include "ui/tgraphics.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

#include "charts/dayseries.h"
#include "charts/daytimeline.h"
#include "charts/logcalendar.h"
#include "charts/monthenergy.h"
#include "store/logtree.h"
#include "ui/amethyststyle.h"
#include "ui/daychart.h"
#include "ui/monthchart.h"
#include "ui/zoomchartview.h"
#include "ui_tgraphics.h"

namespace brevanto {

namespace {

// Today is always the picker's first item, and the day chart is the first tab of Parts.
constexpr int kTodayItem = 0;
constexpr int kDayPart = 0;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

QDate qdate(const LocalDate& date) {
    return {date.year, date.month, date.day};
}

LocalDate localDate(const QDate& date) {
    return {date.year(), date.month(), date.day()};
}

// The month name is always in English, whatever the system locale. For example, month 3 gives
// "March" followed by a space and the year.
QString monthTitle(const QDate& month) {
    return QLocale(QLocale::English).standaloneMonthName(month.month()) + QLatin1Char(' ') +
           QString::number(month.year());
}

}  // namespace

TGraphics::TGraphics(Hub& hub, Prompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Tool),
      m_ui(std::make_unique<Ui::TGraphics>()),
      m_hub(hub),
      m_prompts(prompts) {
    m_ui->setupUi(this);
    repolishRoles(*this);
    // Both chart views contain a child named Note. Renaming them gives each its own name.
    m_ui->DayChart->findChild<QWidget*>(QStringLiteral("Note"))
        ->setObjectName(QStringLiteral("DayNote"));
    m_ui->MonthChart->findChild<QWidget*>(QStringLiteral("Note"))
        ->setObjectName(QStringLiteral("MonthNote"));
    m_dayChart = new DayChart(*m_ui->DayChart, m_hub.todaysCurves());
    m_monthChart = new MonthChart(*m_ui->MonthChart);
    m_today = m_hub.today();
    // Later months cannot be picked, since the maximum is today.
    m_ui->MonthPicker->setMaximumDate(qdate(m_today));
    m_ui->MonthPicker->setDate(qdate(m_today));
    connectControls();
    m_todaySubscription = m_hub.todaysCurves().addChangeListener([this] { followToday(); });
}

TGraphics::~TGraphics() = default;

void TGraphics::connectControls() {
    connect(m_ui->DayPicker, &QComboBox::currentIndexChanged, this, &TGraphics::showPickedDay);
    connect(m_ui->MonthPicker, &QDateEdit::dateChanged, this, &TGraphics::showPickedMonth);
    connect(m_ui->ResetZoom, &QPushButton::clicked, this, [this] { shownChart().resetZoom(); });
    connect(m_ui->SavePng, &QPushButton::clicked, this, &TGraphics::askAndSavePng);
}

// Every show: the days that have a log now, with today first; the day and
// month shown read again, since both may have grown while the window was away.
void TGraphics::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fillDayPicker();
    showPickedDay();
    showPickedMonth();
}

void TGraphics::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_dayChart->setFollowing(false);
}

// Whoever watched today goes on watching it after midnight; an earlier day
// picked stays picked.
void TGraphics::fillDayPicker() {
    QComboBox& picker = *m_ui->DayPicker;
    // Both are read before clear(), which loses the current index and its data.
    const bool watchingToday = picker.currentIndex() == kTodayItem;
    const std::optional<LocalDate> picked = pickedDay();
    m_today = m_hub.today();
    // The blocker stops currentIndexChanged while the items are rebuilt, so callers run
    // showPickedDay themselves afterwards.
    const QSignalBlocker quiet(picker);
    picker.clear();
    picker.addItem(text(m_hub.format().formatDate(m_today)) + QStringLiteral(" (today)"),
                   qdate(m_today));
    const std::vector<LocalDate> days = daysWithBasicLog(m_hub.workingDirectory());
    // The list is walked from its end, newest first. Today is skipped, since it is already the
    // first item.
    for (auto day = days.rbegin(); day != days.rend(); ++day) {
        if (*day < m_today) {
            picker.addItem(text(m_hub.format().formatDate(*day)), qdate(*day));
        }
    }
    // findData returns -1 when the picked day is no longer listed. The max then turns that -1 into
    // kTodayItem, so the picker falls back to today.
    const int again = !watchingToday && picked && *picked < m_today
                          ? picker.findData(qdate(*picked))
                          : kTodayItem;
    picker.setCurrentIndex(std::max(again, kTodayItem));
    m_ui->MonthPicker->setMaximumDate(qdate(m_today));
}

std::optional<LocalDate> TGraphics::pickedDay() const {
    const QVariant data = m_ui->DayPicker->currentData();
    if (!data.isValid()) {
        return std::nullopt;
    }
    return localDate(data.toDate());
}

void TGraphics::showPickedDay() {
    const std::optional<LocalDate> day = pickedDay();
    if (!day) {
        return;
    }
    const QString title = text(m_hub.format().formatDate(*day));
    const bool today = m_ui->DayPicker->currentIndex() == kTodayItem;
    // Following is on only while today is picked and the window is visible.
    m_dayChart->setFollowing(today && isVisible());
    if (today) {
        m_dayChart->showToday(title);
        return;
    }
    // The rows were stamped by this machine's clock, under its zone's rules.
    const std::filesystem::path& folder = m_hub.workingDirectory();
    m_dayChart->showDay(
        title, readDaySeries(folder / basicLogFile(*day), dayTimelineOf(*day, machineTimeZone()),
                             folder / computedLogFile(*day)));
}

void TGraphics::showPickedMonth() {
    const QDate month = m_ui->MonthPicker->date();
    const MonthEnergyRead energy =
        readMonthEnergy(m_hub.workingDirectory() / energyLogFile(month.year(), month.month()),
                        m_hub.format(), month.year(), month.month());
    m_monthChart->show(monthTitle(month), month.year(), month.month(), energy);
}

// A new day empties today's curves: the picker names the new today first.
void TGraphics::followToday() {
    // A hidden window does nothing here; its next showEvent refills everything.
    if (!isVisible()) {
        return;
    }
    // The date has changed, so the picker is rebuilt: a user watching today moves to the new
    // today.
    if (m_hub.today() != m_today) {
        fillDayPicker();
        showPickedDay();
        return;
    }
    m_dayChart->todayChanged();
}

ZoomChartView& TGraphics::shownChart() {
    return m_ui->Parts->currentIndex() == kDayPart ? *m_ui->DayChart : *m_ui->MonthChart;
}

bool TGraphics::saveChartAsPng(const QString& path) {
    // grab renders the current tab's view into a pixmap. save returns false if the file cannot be
    // written.
    return shownChart().grab().save(path, "PNG");
}

void TGraphics::askAndSavePng() {
    const bool day = m_ui->Parts->currentIndex() == kDayPart;
    // Without a picked day, the name falls back to today's date.
    const LocalDate shown =
        day ? pickedDay().value_or(m_today) : localDate(m_ui->MonthPicker->date());
    const std::string name = day ? "Day_" + dayMonthYear(shown) : "Month_" + monthYear(shown);
    const QString suggested = text((m_hub.workingDirectory() / (name + ".png")).string());
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save as PNG"), suggested, QStringLiteral("PNG images (*.png)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) {
        return;
    }
    if (!saveChartAsPng(path)) {
        m_prompts.showWarning("The chart could not be saved as " + path.toStdString());
    }
}

}  // namespace brevanto
