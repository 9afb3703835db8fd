// The event journal as the event pane's model. The journal changes on any
// thread; the model follows it on the main thread, one refresh for however
// many changes came in between and at most ten a second however fast the
// journal grows (a flood of page requests must not keep the pane redrawing),
// replaying them as inserted and removed rows:
// a web visit that moves its line to the end costs the same whatever the
// journal's length, and the pane keeps its place.
#pragma once

#include <QAbstractListModel>

#include "platform/coalescedpost.h"
#include "store/eventlist.h"
#include "store/linesequence.h"
#include "ui/refreshthrottle.h"

namespace brevanto {

class EventListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // Listens to `list`, which must outlive the model, until it goes.
    EventListModel(EventList& list, MainThreadInvoker& mainThread, QObject* parent = nullptr);
    ~EventListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Takes the journal's changes now; on the main thread.
    void refresh();

signals:
    void linesAppended();

private:
    void appendRun(const std::vector<EventList::Step>& steps, std::size_t& next);

    EventList& m_list;
    RefreshThrottle m_throttle;
    CoalescedPost m_refresh;
    // The journal as the view was last told it; the texts are shared with
    // the journal, not copied.
    LineSequence m_lines;
};

}  // namespace brevanto
