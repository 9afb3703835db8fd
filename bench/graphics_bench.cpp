// What the windows cost the main thread. How long the chart window takes to
// open over today's curves (constructed, shown, painted once) on a day of a
// reading a minute (1,440 rows) and on a test-mode day (432,000 rows). Then
// how long a tick holds the main thread with both windows open over a day
// of rows already drawn: the clock and a few values change in the main
// window and a row comes to the chart (a normal day's 86,400 rows, then a
// test-mode day's 432,000), everything painted. Last, the main window
// alone: what a tick repaints when values change and when they stay.
//
// A tick's hold is the work it does directly plus every event the loop
// hands out after it, the paints included: Qt paints a window a few
// milliseconds after it was changed, so a tick is given time to be painted.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "platform/queuedinvoker.h"
#include "runtime/eventloopdrain.h"
#include "support/manualclock.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"
#include "ui/amethyststyle.h"
#include "ui/daychart.h"
#include "ui/tform1.h"
#include "ui/tgraphics.h"

namespace {

using namespace brevanto;

constexpr int kRuns = 7;
constexpr int kChartTicks = 600;
constexpr int kWindowTicks = 300;
// The first ticks fill the panels that showed "---".
constexpr int kWarmUpTicks = 2;
// Long enough for the repaint Qt schedules after a change.
constexpr int kPaintWaitMs = 15;
constexpr double kDaySeconds = 86400;

// What a tick held the main thread for: all of it together, and the
// longest stretch without a break, in which nothing else could run.
struct Hold {
    double busyMs;
    double longestMs;
};

// The application, timing each event it hands out, with all the work it
// starts, however deep.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth > 0) {
            return QApplication::notify(receiver, event);
        }
        bool handled = false;
        timed([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }

    // Each of `works` as the handler of an event of its own, then the
    // loop's events for a while, so the windows are painted.
    Hold hold(std::initializer_list<std::function<void()>> works) {
        m_busyNs = 0;
        m_longestNs = 0;
        for (const std::function<void()>& work : works) {
            timed(work);
        }
        QTest::qWait(kPaintWaitMs);
        return {static_cast<double>(m_busyNs) / 1e6, static_cast<double>(m_longestNs) / 1e6};
    }

private:
    void timed(const std::function<void()>& work) {
        QElapsedTimer timer;
        timer.start();
        ++m_depth;
        work();
        --m_depth;
        const qint64 spent = timer.nsecsElapsed();
        m_busyNs += spent;
        m_longestNs = std::max(m_longestNs, spent);
    }

    int m_depth = 0;
    qint64 m_busyNs = 0;
    qint64 m_longestNs = 0;
};

// Counts the widgets painted.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;
    int take() { return std::exchange(m_paints, 0); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++m_paints;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_paints = 0;
};

std::string cell(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Row `row` of a sunny day of `rows`: the sun's curve from six to
// eighteen, the battery filling with it, the load in the evening.
void addRow(LogTable& table, int row, int rows) {
    constexpr double kPi = 3.14159265358979;
    const double second = kDaySeconds * row / rows;
    const double hour = second / 3600;
    const double sun = hour > 6 && hour < 18 ? std::sin((hour - 6) / 12 * kPi) : 0;
    const double load = (hour > 18 && hour < 23 ? 900 : 250) + row % 7;
    const double capacity = std::clamp(40 + (hour - 7) * 8, 40.0, 100.0);
    char time[16];
    const int whole = static_cast<int>(second);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", whole / 3600, whole / 60 % 60, whole % 60);
    const std::vector<std::string> cells = {
        time, "230.0", "50.0",  cell(60 * sun + 1), cell(38 * sun), "52.1", cell(capacity), "5",
        "0",  "50.0",  "230.0", cell(load),         cell(load),     "12",   "38",           "390"};
    const std::vector<std::string_view> views(cells.begin(), cells.end());
    table.rows().addRow(views);
}

void fillToday(LogTable& table, int rows, int of) {
    for (int row = 0; row < rows; ++row) {
        addRow(table, row, of);
    }
    table.changed();
}

struct Figures {
    double medianMs;
    double p99Ms;
    double maxMs;
};

Figures summary(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 99 / 100], times.back()};
}

// The ticks' holds: the longest stretch against its target, then what the
// ticks took in all. The machine's other work shows in the maximum.
void printHolds(const std::string& what, const std::vector<Hold>& holds) {
    std::vector<double> longest;
    std::vector<double> busy;
    for (const Hold& hold : holds) {
        longest.push_back(hold.longestMs);
        busy.push_back(hold.busyMs);
    }
    const Figures stretch = summary(longest);
    const Figures all = summary(busy);
    std::printf(
        "  %s: longest hold  median %5.2f ms  99%% %5.2f ms  max %6.2f ms  (target: 1 ms)\n",
        what.c_str(), stretch.medianMs, stretch.p99Ms, stretch.maxMs);
    std::printf("  %s: whole tick    median %5.2f ms  99%% %5.2f ms\n", what.c_str(), all.medianMs,
                all.p99Ms);
}

// A fresh working folder with an empty settings file.
struct SettingsFolder : testing::TempDir {
    SettingsFolder() { testing::writeFile(*this / "brevanto.INI", ""); }
};

// A program's hub over a fresh folder, the clock at 23:45 on 21 June.
struct Program {
    SettingsFolder folder;
    testing::ManualClock clock{{{2015, 6, 21}, {23, 45, 0, 0}}};
    testing::RecordingPrompts prompts;
    QueuedInvoker mainThread;
    EventLoopDrain drain{mainThread};
    Hub hub{HubEnvironment{clock, DateTimeFormat{"%d.%m.%Y", "%H:%M:%S"}, prompts, mainThread,
                           folder.path(), folder / "brevanto.INI", false}};
};

void exposed(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "bench_graphics: a window was never shown\n");
        std::exit(1);
    }
}

// The main window's texts at tick `tick`: three values move every tick,
// the others stay.
DisplayTexts ticking(int tick) {
    DisplayTexts texts;
    texts.basic.fill("230.0");
    texts.computed.fill("1.234");
    texts.mode = "Line (bypass)";
    texts.battery = "Charging";
    texts.load = "Load on line";
    texts.basic[3] = cell(50 + tick % 10);
    texts.basic[11] = cell(360 + tick % 13);
    texts.computed[0] = cell(1.5 + tick % 17 * 0.1);
    return texts;
}

// The clock and the values to the main window.
void showTick(Program& program, int tick) {
    program.clock.advance(std::chrono::seconds(1));
    program.hub.display().showClock();
    program.hub.display().textsListeners().notify(ticking(tick));
}

void openingTheChartWindow() {
    std::printf("opening the chart window over today's curves (offscreen, %d runs each)\n", kRuns);
    for (const int rows : {1'440, 432'000}) {
        Program program;
        fillToday(program.hub.dailyData().basic().table(), rows, rows);
        std::vector<double> opens;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            TGraphics graphics(program.hub, program.prompts);
            exposed(graphics);
            graphics.repaint();
            QCoreApplication::processEvents();
            opens.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        const Figures open = summary(opens);
        std::printf("  %7d rows: open  median %6.1f ms  max %6.1f ms  (target: %s)\n", rows,
                    open.medianMs, open.maxMs, rows < 10'000 ? "under 300 ms" : "under 1 s");
    }
}

// The day's last rows come as ticks, one each, drawn as the chart's
// once-a-second refresh draws them; the rows before are drawn already. A
// tick shows the clock and the values, the sampling adds the row, the
// chart's refresh draws it: three events, then the paints.
void ticksWithTheChartWindowOpen(TimedApplication& application) {
    std::printf("a tick with the chart window open over a day of rows (%d ticks)\n", kChartTicks);
    for (const int rows : {86'400, 432'000}) {
        Program program;
        LogTable& table = program.hub.dailyData().basic().table();
        const int firstTick = rows - kChartTicks - kWarmUpTicks;
        fillToday(table, firstTick, rows);
        TForm1 form(program.hub, program.mainThread, program.prompts, [] { return false; });
        TGraphics graphics(program.hub, program.prompts);
        exposed(form);
        exposed(graphics);
        std::vector<Hold> holds;
        for (int tick = 0; tick < kWarmUpTicks + kChartTicks; ++tick) {
            const Hold hold = application.hold({[&] { showTick(program, tick); },
                                                [&] {
                                                    addRow(table, firstTick + tick, rows);
                                                    table.changed();
                                                },
                                                [&] { graphics.dayChart().followToday(); }});
            if (tick >= kWarmUpTicks) {
                holds.push_back(hold);
            }
        }
        printHolds(std::to_string(rows) + " rows", holds);
    }
}

// The clock and three values, then the same values again.
void mainWindowRepaints(TimedApplication& application) {
    std::printf("the main window's repaint per tick (%d ticks each)\n", kWindowTicks);
    Program program;
    TForm1 form(program.hub, program.mainThread, program.prompts, [] { return false; });
    exposed(form);
    application.hold({[&] { showTick(program, 0); }});
    PaintCounter paints;
    for (const bool moving : {true, false}) {
        const std::string what = moving ? "the clock and three values" : "the same values again";
        std::vector<Hold> holds;
        int painted = 0;
        for (int tick = 1; tick <= kWindowTicks; ++tick) {
            holds.push_back(application.hold({[&] {
                if (moving) {
                    showTick(program, tick);
                } else {
                    program.hub.display().textsListeners().notify(ticking(kWindowTicks));
                }
            }}));
            painted += paints.take();
        }
        printHolds(what, holds);
        std::printf("  %s: %.1f widgets painted a tick\n", what.c_str(),
                    static_cast<double>(painted) / kWindowTicks);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TimedApplication application(argc, argv);
    applyAmethystStyle(application);
    openingTheChartWindow();
    ticksWithTheChartWindowOpen(application);
    mainWindowRepaints(application);
    return 0;
}
