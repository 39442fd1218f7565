#pragma once
// SIGTERM, SIGINT and SIGHUP end the run the same way as shutting the
// system down: the handler only writes to a pipe, and the main thread
// reads it and runs the exit path, so the leave announcement goes out.

#include <QObject>
#include <functional>

class QSocketNotifier;

class CSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit CSignalWatcher(std::function<void()> onSignal, QObject* parent = nullptr);
    ~CSignalWatcher() override;

private:
    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};
