#include "ui/journalview.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <gtest/gtest.h>

namespace brevanto {
namespace {

QStringList numbered(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        lines << QStringLiteral("line %1").arg(i);
    }
    return lines;
}

struct JournalViewTest : ::testing::Test {
    QStringListModel model{numbered(1000)};
    JournalView view;

    void SetUp() override {
        view.setModel(&model);
        view.resize(400, 10 * view.rowHeight() + 40);
        view.show();
    }
    QString lineInView(int offset) const {
        return model.index(view.topRow() + offset).data().toString();
    }
};

// A visit moves a line from above the view to the end: the reader who
// scrolled up keeps reading the same lines, and the selection stays on its
// line.
TEST_F(JournalViewTest, LinesComingAndGoingElsewhereKeepTheViewAndTheSelection) {
    view.verticalScrollBar()->setValue(500);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(10, view.rowHeight() / 2));
    ASSERT_EQ(view.selectionFirst(), 500);

    model.removeRows(10, 3);
    model.insertRows(0, 2);
    model.insertRows(model.rowCount(), 5);
    EXPECT_EQ(lineInView(0), QStringLiteral("line 500"));
    EXPECT_EQ(model.index(view.selectionFirst()).data().toString(), QStringLiteral("line 500"));

    view.scrollToBottom();
    const QScrollBar& bar = *view.verticalScrollBar();
    EXPECT_EQ(view.topRow() + bar.pageStep(), model.rowCount());

    // The selected line leaving takes the selection with it.
    model.removeRows(view.selectionFirst(), 1);
    EXPECT_EQ(view.selectionFirst(), -1);
}

TEST_F(JournalViewTest, TheCopyKeyPutsTheSelectedLinesOnTheClipboard) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(10, view.rowHeight() / 2));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(10, 2 * view.rowHeight() + view.rowHeight() / 2));
    QTest::keySequence(&view, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line 0\nline 1\nline 2"));
}

}  // namespace
}  // namespace brevanto
