// Starting the real program under the test's X server with folders of its own, and finding its windows.
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace guitest {

// Visible windows of `process` whose title matches `name`, as xdotool sees them on the X server. Other
// tests show windows with the same titles at the same time, and xdotool's own --pid filter does not
// combine reliably with --name, so each window's owner is checked here.
inline QStringList windowsNamed(const QProcess& process, const QString& name) {
    // A window that goes away while xdotool walks the tree ends it with an X error; walk again then.
    QByteArray found;
    for (int attempt = 0; attempt < 10; ++attempt) {
        QProcess x;
        x.start("xdotool", {"search", "--onlyvisible", "--name", name});
        if (!x.waitForFinished(10000)) return {};
        found = x.readAllStandardOutput();
        if (!x.readAllStandardError().contains("X Error")) break;
    }
    QStringList mine;
    for (const QString& id : QString::fromLocal8Bit(found).split('\n', Qt::SkipEmptyParts)) {
        QProcess pid;
        pid.start("xdotool", {"getwindowpid", id});
        if (pid.waitForFinished(10000) &&
            QString::fromLocal8Bit(pid.readAllStandardOutput()).trimmed().toLongLong() == process.processId())
            mine << id;
    }
    return mine;
}

struct Run {
    QTemporaryDir home;
    QProcess process;
    QString folder() const { return home.path() + "/nephow"; }
    QString ini() const { return folder() + "/NEPHOW.INI"; }
};

// Starts `program` with settings, data and temporary folders (so a single-instance name) of its own. A busy
// X server now and then refuses a connection: the program then ends before any window, saying so, and is
// started again in that case only.
inline void start(Run& run, const QStringList& args, const QString& program = NEPHOW_EXE) {
    QVERIFY(run.home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", run.home.path());
    env.insert("XDG_DATA_HOME", run.home.path() + "/data");
    env.insert("TMPDIR", run.home.path());
    env.insert("QT_QPA_PLATFORM", "xcb");
    run.process.setProcessEnvironment(env);
    run.process.setWorkingDirectory(run.home.path());
    run.process.setProcessChannelMode(QProcess::MergedChannels);
    for (int attempt = 0; attempt < 3; ++attempt) {
        run.process.start(program, args);
        QVERIFY(run.process.waitForStarted(10000));
        if (run.process.waitForFinished(3000) &&
            run.process.readAll().contains("could not connect to display"))
            continue;
        return;
    }
    QFAIL("the X server refused every connection");
}

} // namespace guitest
