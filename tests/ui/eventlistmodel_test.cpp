/*
 * Checks that the list model over an event journal keeps its rows equal to the journal's texts
 * while two other threads change the journal. The model's updates reach it through a queued
 * invoker that the test drains on its own thread. Qt's model tester checks every signal the model
 * sends and stops the test on the first inconsistency, and spies count the resets and row
 * removals.
 */
#include "ui/eventlistmodel.h"

#include <thread>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/queuedinvoker.h"
#include "web/visitline.h"

namespace brevanto {
namespace {

// Reads column 0 of every row as text, in the same form as the journal's texts, so the two lists
// can be compared directly.
QStringList rows(const QAbstractItemModel& model) {
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        rows << model.data(model.index(row, 0)).toString();
    }
    return rows;
}

QStringList texts(const EventList& list) {
    QStringList texts;
    for (const std::string& line : list.texts()) {
        texts << QString::fromStdString(line);
    }
    return texts;
}

// Visits move their lines to the end while other lines are written, on
// other threads; the model follows by rows removed and inserted, as Qt's
// own model checker watches, and ends where the journal does.
TEST(EventListModel, FollowsVisitsAndWritesByRowsRemovedAndInsertedNeverByAReset) {
    QueuedInvoker mainThread;
    EventList list;
    // Indexing by visit address is what lets moveToEnd find a visitor's existing line by its
    // address.
    list.indexBy(&visitAddress);
    list.replaceAll({"[07.03.2015 14:00:00] Connected ",
                     visitLine("07.03.2015 14:00:01", "192.0.2.1", 1),
                     visitLine("07.03.2015 14:00:02", "192.0.2.12", 1)});
    EventListModel model(list, mainThread);
    QAbstractItemModelTester checker(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    ASSERT_EQ(rows(model), texts(list));

    // Addresses alternate for i from 2 to 199, giving 198 moves; each one takes its line out and
    // puts it at the end, which accounts for the 198 removals expected below.
    std::thread visitor([&list] {
        for (int i = 2; i < 200; ++i) {
            const char* address = i % 2 == 0 ? "192.0.2.1" : "192.0.2.12";
            list.moveToEnd(address, [&](std::string_view) {
                return visitLine("07.03.2015 14:01:00", address, i);
            });
        }
    });
    std::thread writer([&list] {
        for (int i = 0; i < 200; ++i) {
            list.append("[07.03.2015 14:01:00] Line " + std::to_string(i) + " ");
        }
    });
    // Draining while both threads still run makes the model apply changes mid-stream; after the
    // joins, a last drain and a refresh bring it to the journal's final state.
    for (int i = 0; i < 50; ++i) {
        mainThread.runPending();
    }
    visitor.join();
    writer.join();
    mainThread.runPending();
    model.refresh();

    EXPECT_EQ(rows(model), texts(list));
    // Three starting lines plus 200 written lines; moves neither add nor drop a line, so the total
    // is 203.
    EXPECT_EQ(model.rowCount(), 203);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 198);
}

}  // namespace
}  // namespace brevanto
