// The whole program in a GUI test's own process, living in a temporary home: its settings, its data
// folder, its temporary files (and with them its single-instance name) and the current folder are all
// there, so tests run side by side without meeting each other's windows or settings.
#pragma once

#include "Program.h"

#include <QApplication>
#include <QDir>
#include <QString>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace nephow::testsupport {

inline void enterTemporaryHome(const QString& home) {
    qputenv("XDG_CONFIG_HOME", home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + "/data").toLocal8Bit());
    qputenv("TMPDIR", home.toLocal8Bit());
    QDir::setCurrent(home);
}

// Starts the program without its log and without the exit question; true once it runs with its main
// window on the screen.
inline bool startInProcess(std::unique_ptr<app::Program>& program) {
    program = std::make_unique<app::Program>();
    if (program->start({"-log-", "-cnf-"}) != -1) return false;
    return QTest::qWaitForWindowExposed(program->mainWindow());
}

// Runs `act` once on the first modal window of type T that comes up, polling the event loop, so a test can
// answer a dialog that the command it runs next opens and waits in.
template <typename T> void whenModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (w == nullptr) return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}

} // namespace nephow::testsupport
