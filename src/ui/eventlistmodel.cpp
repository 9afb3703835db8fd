/*
 * Follows the journal in three hops: the journal's change listener, called on any thread, requests
 * a post to the main thread; the post requests the throttle; the throttle runs refresh, which
 * takes every change gathered since the last refresh and replays it to the view as a reset,
 * single-row removals or runs of appended rows.
 */
#include "ui/eventlistmodel.h"

namespace brevanto {
namespace {

constexpr int kRefreshIntervalMs = 100;

}  // namespace

EventListModel::EventListModel(EventList& list, MainThreadInvoker& mainThread, QObject* parent)
    : QAbstractListModel(parent),
      m_list(list),
      m_throttle(kRefreshIntervalMs, [this] { refresh(); }),
      m_refresh(mainThread, [this] { m_throttle.request(); }) {
    // Both helpers are built before the listener is set, so a change arriving from another thread
    // finds them ready.
    m_list.setChangeListener([this] { m_refresh.request(); });
    refresh();
}

EventListModel::~EventListModel() {
    // Once cleared, the journal no longer calls into a model that is gone.
    m_list.setChangeListener({});
}

int EventListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant EventListModel::data(const QModelIndex& index, int role) const {
    // The tip shows a line too long for the pane whole.
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid() ||
        static_cast<std::size_t>(index.row()) >= m_lines.size()) {
        return {};
    }
    return QString::fromStdString(*m_lines.at(static_cast<std::size_t>(index.row())));
}

void EventListModel::refresh() {
    EventList::Changes changes = m_list.takeChanges();
    // A reset replaces every line at once and ends the refresh; no step is replayed after it.
    if (changes.reset) {
        beginResetModel();
        m_lines = LineSequence(std::move(*changes.reset));
        endResetModel();
        return;
    }
    bool appended = false;
    // The branches advance `next` themselves: appendRun moves it past its whole run, and a removal
    // moves it by one.
    for (std::size_t next = 0; next < changes.steps.size();) {
        const EventList::Step& step = changes.steps[next];
        if (step.appended) {
            appendRun(changes.steps, next);
            appended = true;
            continue;
        }
        const int row = static_cast<int>(step.row);
        beginRemoveRows({}, row, row);
        m_lines.erase(m_lines.slotAt(step.row));
        endRemoveRows();
        m_lines.compactIfSparse();
        ++next;
    }
    if (appended) {
        emit linesAppended();
    }
}

void EventListModel::appendRun(const std::vector<EventList::Step>& steps, std::size_t& next) {
    std::size_t end = next;
    while (end < steps.size() && steps[end].appended) {
        ++end;
    }
    const int first = static_cast<int>(m_lines.size());
    // Each run of appended steps sends one insert signal. With 5 lines and a run of 2, that is
    // rows 5 to 6.
    beginInsertRows({}, first, first + static_cast<int>(end - next) - 1);
    for (; next < end; ++next) {
        m_lines.push_back(steps[next].line);
    }
    endInsertRows();
}

}  // namespace brevanto
