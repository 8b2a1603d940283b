// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the interface thread, so that a session logout or
// `kill` ends NEPHOW through its ordinary close request (exit question, settings written) instead of
// killing it mid-save.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace nephow::platform {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested(int signalNumber);

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace nephow::platform
