// One running NEPHOW per user: the first copy listens on a local socket, a second copy hands its file name
// over (shell/HandOver.h) and ends without a window.
#pragma once

#include "shell/HandOver.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

namespace nephow::shell::ui {

// "NEPHOW-<uid>": QLocalServer puts it in the temporary folder, so TMPDIR separates test runs.
QString singleInstanceName();

// The second copy's side. True when a first copy answered (the caller then ends); failures after that are
// silent. A non-empty file is made absolute, since the first copy runs in another folder.
bool tryHandOver(const QString& fileOrEmpty, int timeoutMs = shell::handover::kTimeoutMs);

class SingleInstanceServer : public QObject {
    Q_OBJECT
public:
    explicit SingleInstanceServer(QObject* parent = nullptr);
    // Starts listening; removes a stale socket left by a copy that crashed. False when it cannot listen.
    bool listen(const QString& name = singleInstanceName());
    QString serverName() const { return server_.serverName(); }
    // What a poke needs to know about the running workbench (a load under way, the data window open).
    void setPokeContext(std::function<shell::handover::PokeContext()> provider) {
        context_ = std::move(provider);
    }

signals:
    // Emitted after the answer has been sent.
    void raiseRequested(bool playSound);
    void fileHandedOver(const QString& path);

private:
    void accept();

    QLocalServer server_;
    std::function<shell::handover::PokeContext()> context_;
};

} // namespace nephow::shell::ui
