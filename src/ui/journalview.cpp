/*
 * Draws one text line per model row at a fixed row height. The vertical scroll bar counts rows, so
 * its value is the top row; the horizontal bar counts pixels, up to the widest line measured so
 * far. Row inserts and removals are followed one by one, keeping both the lines in view and the
 * selection in place; the selection is an anchor and a current row, with -1 for none. A model
 * reset or layout change starts over. A tip shows a line only when it is wider than the pane.
 */
#include "ui/journalview.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace brevanto {
namespace {

// Space left and right of a line's text, as an item view leaves it.
constexpr int kMargin = 3;
// Lines inserted at once up to this many are measured for the horizontal
// scroll bar; a whole journal put in at once is measured as it is drawn.
constexpr int kMeasuredInsert = 64;

}  // namespace

JournalView::JournalView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    // One step is one row, because the vertical bar's unit is a row.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
}

void JournalView::setModel(QAbstractItemModel* model) {
    if (m_model != nullptr) {
        m_model->disconnect(this);
    }
    m_model = model;
    if (model != nullptr) {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { rowsInserted(first, last); });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) { rowsRemoved(first, last); });
        connect(model, &QAbstractItemModel::modelReset, this, &JournalView::reset);
        connect(model, &QAbstractItemModel::layoutChanged, this, &JournalView::reset);
        connect(model, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
    }
    reset();
}

int JournalView::rowHeight() const {
    return fontMetrics().height() + 2;
}

int JournalView::rowsInView() const {
    // The result is at least 1, so a pane shorter than a row still pages and scrolls.
    return std::max(1, viewport()->height() / rowHeight());
}

int JournalView::topRow() const {
    return verticalScrollBar()->value();
}

int JournalView::rowAt(int y) const {
    const int row = topRow() + y / rowHeight();
    // Gives -1 below the last row, and select ignores -1.
    return row < m_rows ? row : -1;
}

int JournalView::selectionFirst() const {
    // The selection runs between anchor and current in either order: anchor 7 and current 3 select
    // rows 3 to 7.
    return m_current < 0 ? -1 : std::min(m_anchor, m_current);
}

int JournalView::selectionLast() const {
    return m_current < 0 ? -1 : std::max(m_anchor, m_current);
}

void JournalView::scrollToBottom() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QString JournalView::lineAt(int row, int role) const {
    return m_model == nullptr ? QString() : m_model->data(m_model->index(row, 0), role).toString();
}

void JournalView::noteWidth(const QString& line) {
    const int width = fontMetrics().horizontalAdvance(line) + 2 * kMargin;
    if (width > m_widest) {
        m_widest = width;
        updateScrollBars();
    }
}

void JournalView::rowsInserted(int first, int last) {
    const int count = last - first + 1;
    m_rows += count;
    // Rows inserted above the view keep the lines in view where they are.
    if (first < topRow()) {
        // The maximum is raised first, or the new value would be clamped to the old range. With
        // the top row at 10, inserting 3 rows at 2 puts the top at 13, showing the same lines.
        verticalScrollBar()->setMaximum(std::max(0, m_rows - rowsInView()));
        verticalScrollBar()->setValue(topRow() + count);
    }
    // Selected rows at or after the insert move down with their lines, and -1 stays -1.
    for (int* row : {&m_anchor, &m_current}) {
        if (*row >= first) {
            *row += count;
        }
    }
    // A larger insert is not measured here; paintEvent measures its lines as they come into view.
    if (count <= kMeasuredInsert) {
        for (int row = first; row <= last; ++row) {
            noteWidth(lineAt(row, Qt::DisplayRole));
        }
    }
    updateScrollBars();
    viewport()->update();
}

void JournalView::rowsRemoved(int first, int last) {
    const int count = last - first + 1;
    m_rows -= count;
    const int top = topRow();
    updateScrollBars();
    // The top, captured before the range shrank, moves up by the removed rows above it. With the
    // top at 10, removing rows 8 to 12 puts the top at 8.
    if (first < top) {
        verticalScrollBar()->setValue(top - std::min(count, top - first));
    }
    for (int* row : {&m_anchor, &m_current}) {
        if (*row > last) {
            *row -= count;
        } else if (*row >= first) {
            // A selected line that went takes the selection with it.
            m_anchor = m_current = -1;
            break;
        }
    }
    viewport()->update();
}

void JournalView::reset() {
    m_rows = m_model == nullptr ? 0 : m_model->rowCount();
    // Widths are forgotten and measured again as lines are drawn.
    m_widest = 0;
    m_anchor = m_current = -1;
    updateScrollBars();
    viewport()->update();
}

void JournalView::updateScrollBars() {
    const int inView = rowsInView();
    verticalScrollBar()->setPageStep(inView);
    // With 100 rows and 20 in view, the range is 0 to 80, so the last line can sit at the bottom.
    verticalScrollBar()->setRange(0, std::max(0, m_rows - inView));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, m_widest - viewport()->width()));
}

void JournalView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Painting reads the bars' values itself, so scrolling only needs a repaint.
void JournalView::scrollContentsBy(int, int) {
    viewport()->update();
}

void JournalView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const int height = rowHeight();
    const int first = topRow() + event->rect().top() / height;
    // Only the rows that meet the rectangle to repaint are drawn. last is capped at the final row,
    // so an empty model draws nothing.
    const int last = std::min(m_rows - 1, topRow() + event->rect().bottom() / height);
    const int left = kMargin - horizontalScrollBar()->value();
    const int selectedFirst = selectionFirst();
    const int selectedLast = selectionLast();
    const QPalette& colours = palette();
    for (int row = first; row <= last; ++row) {
        const QRect rect(0, (row - topRow()) * height, viewport()->width(), height);
        const QString line = lineAt(row, Qt::DisplayRole);
        const bool selected = row >= selectedFirst && row <= selectedLast;
        if (selected) {
            painter.fillRect(rect, colours.brush(QPalette::Highlight));
        }
        painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(rect.adjusted(left, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, line);
        // The average character width gives a cheap estimate. Only a line that may be wider than
        // the widest so far is measured exactly.
        if (line.size() * fontMetrics().averageCharWidth() > m_widest) {
            noteWidth(line);
        }
    }
}

void JournalView::select(int row, bool extend) {
    if (row < 0 || row >= m_rows) {
        return;
    }
    // Without Shift, or with no anchor yet, the anchor moves to the row, so the selection is that
    // row alone.
    if (!extend || m_anchor < 0) {
        m_anchor = row;
    }
    m_current = row;
    // Scrolls only as far as needed: a row above the view becomes the top row, and a row below it
    // becomes the bottom line.
    if (row < topRow()) {
        verticalScrollBar()->setValue(row);
    } else if (row >= topRow() + rowsInView()) {
        verticalScrollBar()->setValue(row - rowsInView() + 1);
    }
    viewport()->update();
}

void JournalView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    select(rowAt(event->position().toPoint().y()), event->modifiers() & Qt::ShiftModifier);
    event->accept();
}

void JournalView::mouseReleaseEvent(QMouseEvent* event) {
    // The press selected; the release ends the click.
    if (event->button() == Qt::LeftButton) {
        event->accept();
    } else {
        QAbstractScrollArea::mouseReleaseEvent(event);
    }
}

void JournalView::keyPressEvent(QKeyEvent* event) {
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
    } else if (event->matches(QKeySequence::SelectAll) && m_rows > 0) {
        m_anchor = 0;
        m_current = m_rows - 1;
        viewport()->update();
    } else if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        const int step = event->key() == Qt::Key_Up ? -1 : 1;
        // With no current row, Up or Down starts from the top row in view.
        select(std::clamp(m_current < 0 ? topRow() : m_current + step, 0, m_rows - 1), extend);
    } else if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
        select(event->key() == Qt::Key_Home ? 0 : m_rows - 1, extend);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void JournalView::copySelection() const {
    if (m_current < 0) {
        return;
    }
    QStringList lines;
    for (int row = selectionFirst(); row <= selectionLast(); ++row) {
        lines << lineAt(row, Qt::DisplayRole);
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

bool JournalView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos().y());
        const QString tip = row < 0 ? QString() : lineAt(row, Qt::ToolTipRole);
        // A line that fits needs no tip, and any tip already showing is hidden. The event is taken
        // either way.
        if (!tip.isEmpty() &&
            fontMetrics().horizontalAdvance(tip) + 2 * kMargin > viewport()->width()) {
            QToolTip::showText(help->globalPos(), tip, viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace brevanto
