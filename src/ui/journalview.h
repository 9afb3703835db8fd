// The event pane: the journal's lines, one per row, drawn from a list model.
// Qt's item views lay out every row again when rows come or go, which costs
// milliseconds once a day's journal holds tens of thousands of lines; here
// all rows are one line high, so a row's place is its number times the line
// height, a change costs nothing but a repaint of the rows in view, and the
// work grows with the pane's height, never with the journal.
//
// Rows are selected with the mouse (Shift extends the selection) or the
// arrow keys, and the copy key puts the selected lines on the clipboard. A
// line wider than the pane shows whole in its tip.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

class QAbstractItemModel;

namespace brevanto {

class JournalView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit JournalView(QWidget* parent = nullptr);

    // The model must have one column; the view does not own it.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return m_model; }

    void scrollToBottom();
    // The first and last selected rows; -1 when nothing is selected.
    int selectionFirst() const;
    int selectionLast() const;
    int rowHeight() const;
    // The first row in view.
    int topRow() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void reset();
    void updateScrollBars();
    QString lineAt(int row, int role) const;
    int rowAt(int y) const;
    int rowsInView() const;
    void select(int row, bool extend);
    void copySelection() const;
    void noteWidth(const QString& line);

    QPointer<QAbstractItemModel> m_model;
    int m_rows = 0;
    // The widest line measured so far: the lines drawn or inserted, not all
    // of them, which would cost a text layout per line of the journal.
    int m_widest = 0;
    int m_anchor = -1;
    int m_current = -1;
};

}  // namespace brevanto
