// The real nephow program from a fresh settings folder: it creates its settings file with the defaults,
// shows its window, and ends through its close request when the session asks it to (SIGTERM): at once with
// "Cnf" off, after the exit question with "Cnf" on.
#include "shell/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class StartupGuiTest : public QObject {
    Q_OBJECT

private:
    // Visible windows of `process` whose title matches `name`, as xdotool sees them on the X server. Other
    // tests show windows with the same titles at the same time, and xdotool's own --pid filter does not
    // combine reliably with --name, so each window's owner is checked here.
    static QStringList windowsNamed(const QProcess& process, const QString& name) {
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
                QString::fromLocal8Bit(pid.readAllStandardOutput()).trimmed().toLongLong() ==
                    process.processId())
                mine << id;
        }
        return mine;
    }

    struct Run {
        QTemporaryDir home;
        QProcess process;
        QString ini() const { return home.path() + "/nephow/NEPHOW.INI"; }
    };

    static void start(Run& run, const QStringList& args, const QString& program = NEPHOW_EXE) {
        QVERIFY(run.home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", run.home.path());
        env.insert("XDG_DATA_HOME", run.home.path() + "/data");
        env.insert("TMPDIR", run.home.path()); // a single-instance name of its own
        env.insert("QT_QPA_PLATFORM", "xcb");
        run.process.setProcessEnvironment(env);
        run.process.setWorkingDirectory(run.home.path());
        run.process.setProcessChannelMode(QProcess::ForwardedChannels);
        run.process.start(program, args);
        QVERIFY(run.process.waitForStarted(10000));
    }

    static std::string readIni(const Run& run) {
        QFile f(run.ini());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll().toStdString();
    }

private slots:
    void freshStartWritesDefaultsAndClosesCleanlyWithoutConfirmation() {
        Run run;
        start(run, {"-log-", "-cnf-"});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(run.ini()), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!windowsNamed(run.process, "^NEPHO for Windows$").isEmpty(), 60000);
        const nephow::shell::ProfileFile ini(readIni(run));
        QCOMPARE(ini.value("ORB_SETUP", "Cnf").value_or(""), std::string("ON")); // the option is for this run
        QCOMPARE(ini.value("ORB_SETUP", "Spd").value_or(""), std::string("1"));
        QCOMPARE(ini.value("COL_SETUP", "GrdCol").value_or(""), std::string("0,0,192"));

        run.process.terminate();
        QVERIFY(run.process.waitForFinished(20000));
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 0);
    }

    void saveOnWritesTheSettingsAtExit() {
        Run run;
        QDir().mkpath(run.home.path() + "/nephow");
        {
            QFile f(run.ini());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[ORB_SETUP]\r\nSave=ON\r\nCnf=OFF\r\nLogo=OFF\r\n[GPV_SETUP]\r\nKeep=1\r\n");
        }
        start(run, {});
        QTRY_VERIFY_WITH_TIMEOUT(!windowsNamed(run.process, "^NEPHO for Windows$").isEmpty(), 60000);
        run.process.terminate();
        QVERIFY(run.process.waitForFinished(20000));
        QCOMPARE(run.process.exitCode(), 0);
        const nephow::shell::ProfileFile ini(readIni(run));
        QCOMPARE(ini.value("ORB_SETUP", "Width").value_or(""), std::string("651"));
        // Amin was not in the file: the whole file was written.
        QCOMPARE(ini.value("ORB_SETUP", "Amin").value_or(""), std::string("50"));
        QCOMPARE(ini.value("GPV_SETUP", "Keep").value_or(""), std::string("1"));
        QVERIFY(QFile::exists(run.home.path() + "/nephow/NEPHOW.IN$"));
    }

    void withoutAMapItReportsAndEnds() {
        // A copy of the program whose program folder (../share/nephow beside it) holds no map.
        Run run;
        QVERIFY(QDir().mkpath(run.home.path() + "/bin"));
        QVERIFY(QDir().mkpath(run.home.path() + "/share/nephow"));
        const QString copy = run.home.path() + "/bin/nephow";
        QVERIFY(QFile::copy(NEPHOW_EXE, copy));
        start(run, {"-log-"}, copy);
        QStringList boxes;
        QTRY_VERIFY_WITH_TIMEOUT(!(boxes = windowsNamed(run.process, "警告メッセージ")).isEmpty(), 60000);
        QVERIFY(windowsNamed(run.process, "^NEPHO for Windows$").isEmpty());
        // Return presses OK; sent again until the program has ended, since a key that arrives before the box
        // has the focus is dropped.
        const auto answer = [&] {
            if (run.process.state() == QProcess::NotRunning) return true;
            QProcess::execute("xdotool", {"windowfocus", "--sync", boxes.first()});
            QProcess::execute("xdotool", {"key", "--window", boxes.first(), "Return"});
            return run.process.waitForFinished(300) || run.process.state() == QProcess::NotRunning;
        };
        QTRY_VERIFY_WITH_TIMEOUT(answer(), 20000);
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 1);
    }

    void aVolumeFolderOnTheCommandLineIsRegistered() {
        // The demo volume (written by the test set-up) registers at once with "Cnf" off; the registration
        // window shows its outcome and closes itself, and the program goes on.
        const QString demo = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo");
        QVERIFY2(QDir(demo).exists(), "the demo volume is written by the test set-up");
        Run run;
        start(run, {"-log-", "-cnf-", demo});
        QTRY_VERIFY_WITH_TIMEOUT(!windowsNamed(run.process, "ＯＲＢデータ登録").isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(windowsNamed(run.process, "ＯＲＢデータ登録").isEmpty(), 120000);
        QCOMPARE(run.process.state(), QProcess::Running);
        QVERIFY(!windowsNamed(run.process, "^NEPHO for Windows$").isEmpty());
        run.process.terminate();
        QVERIFY(run.process.waitForFinished(20000));
        QCOMPARE(run.process.exitCode(), 0);
    }

    void exitQuestionKeepsItRunningOnNo() {
        Run run;
        start(run, {"-log-", "-cnf"});
        QStringList main;
        QTRY_VERIFY_WITH_TIMEOUT(!(main = windowsNamed(run.process, "^NEPHO for Windows$")).isEmpty(), 60000);
        run.process.terminate();
        // The close request asks first; the program waits for the answer.
        const auto questions = [&] {
            QStringList found = windowsNamed(run.process, "確認メッセージ");
            found.removeAll(main.first());
            return found;
        };
        QStringList dialogs;
        QTRY_VERIFY_WITH_TIMEOUT(
            run.process.state() != QProcess::Running || !(dialogs = questions()).isEmpty(), 60000);
        QCOMPARE(run.process.state(), QProcess::Running);
        QCOMPARE(dialogs.size(), 1);
        // "いいえ(N)": its access letter answers no. The key is sent again until the dialog is gone, since a
        // key that arrives before the dialog has taken the focus is dropped.
        const auto answerNo = [&] {
            QProcess::execute("xdotool", {"windowfocus", "--sync", dialogs.first()});
            QProcess::execute("xdotool", {"key", "--window", dialogs.first(), "alt+n"});
            return questions().isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(answerNo(), 20000);
        QVERIFY(!run.process.waitForFinished(500));
        QCOMPARE(run.process.state(), QProcess::Running);
        QVERIFY(!windowsNamed(run.process, "^NEPHO for Windows$").isEmpty());
        run.process.kill();
        run.process.waitForFinished(10000);
    }
};

QTEST_GUILESS_MAIN(StartupGuiTest)
#include "startup_guitest.moc"
