// The cost of one scheduler tick with its display refresh, in the main
// window connected in test mode; once with today's journal empty and once
// with a day's journal of 86,400 lines loaded at the start. Three figures
// each: ticks as the program makes them, each after a new reading, with the
// repaint of what changed; ticks in a tight loop (texts unchanged: the
// bookkeeping alone); and a tick with the whole window repainted, the worst
// case.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "dayjournal.h"
#include "hub/windowcommands.h"
#include "platform/clock.h"
#include "platform/queuedinvoker.h"
#include "runtime/eventloopdrain.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"
#include "support/waituntil.h"
#include "ui/amethyststyle.h"
#include "ui/tform1.h"

namespace brevanto::bench {
namespace {

constexpr int kTicks = 5000;
constexpr int kPaintedTicks = 200;
constexpr int kLiveTicks = 20;

struct TickFigures {
    double liveMeanUs = 0;
    double liveMaxUs = 0;
    double tickOnlyMeanUs = 0;
    double tightLoopUs = 0;
    double paintedUs = 0;
    long journalAtEnd = 0;
};

// Qt's loop as the wait's step: what is pending runs, then a short pause,
// so the wait leaves the reading thread its core.
void spin() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    testing::pauseBriefly();
}

double microseconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e3;
}

// Ticks as the program makes them: each after a new reading, with what the
// window then repaints.
bool measureLiveTicks(Hub& hub, TickFigures& figures) {
    QElapsedTimer timer;
    for (int i = 0; i < kLiveTicks; ++i) {
        const int loops = hub.acquisition().loopCount();
        if (!testing::waitUntil([&] { return hub.acquisition().loopCount() > loops; }, spin)) {
            return false;
        }
        QCoreApplication::processEvents();
        timer.restart();
        hub.TimerTimer();
        figures.tickOnlyMeanUs += microseconds(timer) / kLiveTicks;
        QCoreApplication::processEvents();
        const double us = microseconds(timer);
        figures.liveMeanUs += us / kLiveTicks;
        figures.liveMaxUs = std::max(figures.liveMaxUs, us);
    }
    return true;
}

void measureLoops(Hub& hub, TForm1& form, TickFigures& figures) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kTicks; ++i) {
        hub.TimerTimer();
    }
    figures.tightLoopUs = microseconds(timer) / kTicks;
    timer.restart();
    for (int i = 0; i < kPaintedTicks; ++i) {
        hub.TimerTimer();
        form.repaint();
    }
    figures.paintedUs = microseconds(timer) / kPaintedTicks;
}

std::optional<TickFigures> measureTicks(long journalLines) {
    testing::TempDir folder;
    testing::writeFile(folder / "brevanto.INI", "[Main]\nMeasTime=0\n[LogIn]\nLogEvent=1\n");
    if (journalLines > 0) {
        writeTodaysJournal(folder.path(), journalLines);
    }
    SystemClock clock;
    testing::RecordingPrompts prompts;
    QueuedInvoker mainThread;
    EventLoopDrain drain(mainThread);
    Hub hub(HubEnvironment{clock, DateTimeFormat::fromEnvironment(), prompts, mainThread,
                           folder.path(), folder / "brevanto.INI", false});
    TForm1 form(hub, mainThread, prompts, [] { return false; });
    form.FormCreate();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "bench_tick: the window was never shown\n");
        return std::nullopt;
    }
    WindowCommands commands(hub);
    commands.TestClick(true);
    commands.Connect1Click();
    TickFigures figures;
    if (!testing::waitUntil([&] { return hub.acquisition().loopCount() >= 2; }, spin) ||
        !measureLiveTicks(hub, figures)) {
        std::fprintf(stderr, "bench_tick: test mode gave no readings\n");
        return std::nullopt;
    }
    measureLoops(hub, form, figures);
    hub.ShutDown();
    figures.journalAtEnd = todaysJournalLines(folder.path());
    return figures;
}

void printSideBySide(const TickFigures& empty, const TickFigures& busy) {
    std::printf("one tick with the display refresh (target: 1 ms per tick)\n");
    std::printf("  %-48s %14s %14ld\n", "today's journal at the start", "empty", kBusyDayLines);
    std::printf("  %-48s %11.1f us %11.1f us\n", "after each new reading, with its repaint: mean",
                empty.liveMeanUs, busy.liveMeanUs);
    std::printf("  %-48s %11.1f us %11.1f us\n", "  max", empty.liveMaxUs, busy.liveMaxUs);
    std::printf("  %-48s %11.1f us %11.1f us\n", "  of which the tick itself: mean",
                empty.tickOnlyMeanUs, busy.tickOnlyMeanUs);
    std::printf("  %-48s %11.1f us %11.1f us\n", "texts unchanged, tight loop", empty.tightLoopUs,
                busy.tightLoopUs);
    std::printf("  %-48s %11.1f us %11.1f us\n", "with the whole window repainted", empty.paintedUs,
                busy.paintedUs);
    std::printf("  %-48s %14ld %14ld\n", "journal lines saved at the end", empty.journalAtEnd,
                busy.journalAtEnd);
    std::printf("  (%d ticks after readings, %d in the tight loop, %d repainted)\n", kLiveTicks,
                kTicks, kPaintedTicks);
}

}  // namespace
}  // namespace brevanto::bench

int main(int argc, char** argv) {
    using namespace brevanto::bench;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    brevanto::applyAmethystStyle(application);
    const auto empty = measureTicks(0);
    const auto busy = measureTicks(kBusyDayLines);
    if (!empty || !busy) {
        return 1;
    }
    printSideBySide(*empty, *busy);
    return 0;
}
