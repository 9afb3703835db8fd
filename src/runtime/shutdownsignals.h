// SIGTERM, SIGINT and SIGHUP as a Qt signal on the main thread: the handler
// only writes a byte to a pipe, and the event loop reads it, so the program
// ends through its normal close with every file written.
#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QSocketNotifier>

namespace brevanto {

class ShutdownSignals : public QObject {
    Q_OBJECT

public:
    // Only one may exist: the process has one set of signal handlers.
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

    // A signal has come, whether or not anything was connected to hear it:
    // one during a start-up message box is read by the box's event loop,
    // before the program is there to close.
    bool arrived() const { return m_arrived; }
    // Run at every signal, heard or not: the window program closes every
    // message box there, since nobody may be there to answer one.
    void setArrivalHook(std::function<void()> hook) { m_arrivalHook = std::move(hook); }

signals:
    void received(int signal);

private:
    void readPipe();
    bool heard() const;

    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_arrived = false;
    std::function<void()> m_arrivalHook;
};

}  // namespace brevanto
