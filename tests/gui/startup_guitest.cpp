// The real nephow program from a fresh settings folder: it creates its settings file with the defaults,
// shows its window, and ends through its close request when the session asks it to (SIGTERM): at once with
// "Cnf" off, after the exit question with "Cnf" on.
#include "shell/ProfileFile.h"
#include "support/GuiProgram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class StartupGuiTest : public QObject {
    Q_OBJECT

private:
    static std::string readIni(const guitest::Run& run) {
        QFile f(run.ini());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll().toStdString();
    }

private slots:
    void freshStartWritesDefaultsAndClosesCleanlyWithoutConfirmation() {
        guitest::Run run;
        guitest::start(run, {"-log-", "-cnf-"});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(run.ini()), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!guitest::windowsNamed(run.process, "^NEPHO for Windows$").isEmpty(), 60000);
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
        guitest::Run run;
        QDir().mkpath(run.home.path() + "/nephow");
        {
            QFile f(run.ini());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[ORB_SETUP]\r\nSave=ON\r\nCnf=OFF\r\nLogo=OFF\r\n[GPV_SETUP]\r\nKeep=1\r\n");
        }
        guitest::start(run, {});
        QTRY_VERIFY_WITH_TIMEOUT(!guitest::windowsNamed(run.process, "^NEPHO for Windows$").isEmpty(), 60000);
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
        guitest::Run run;
        QVERIFY(QDir().mkpath(run.home.path() + "/bin"));
        QVERIFY(QDir().mkpath(run.home.path() + "/share/nephow"));
        const QString copy = run.home.path() + "/bin/nephow";
        QVERIFY(QFile::copy(NEPHOW_EXE, copy));
        guitest::start(run, {"-log-"}, copy);
        QStringList boxes;
        QTRY_VERIFY_WITH_TIMEOUT(!(boxes = guitest::windowsNamed(run.process, "警告メッセージ")).isEmpty(),
                                 60000);
        QVERIFY(guitest::windowsNamed(run.process, "^NEPHO for Windows$").isEmpty());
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
        guitest::Run run;
        guitest::start(run, {"-log-", "-cnf-", demo});
        QTRY_VERIFY_WITH_TIMEOUT(!guitest::windowsNamed(run.process, "ＯＲＢデータ登録").isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(guitest::windowsNamed(run.process, "ＯＲＢデータ登録").isEmpty(), 120000);
        QCOMPARE(run.process.state(), QProcess::Running);
        QVERIFY(!guitest::windowsNamed(run.process, "^NEPHO for Windows$").isEmpty());
        run.process.terminate();
        QVERIFY(run.process.waitForFinished(20000));
        QCOMPARE(run.process.exitCode(), 0);
    }

    void exitQuestionKeepsItRunningOnNo() {
        guitest::Run run;
        guitest::start(run, {"-log-", "-cnf"});
        QStringList main;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(main = guitest::windowsNamed(run.process, "^NEPHO for Windows$")).isEmpty(), 60000);
        run.process.terminate();
        // The close request asks first; the program waits for the answer.
        const auto questions = [&] {
            QStringList found = guitest::windowsNamed(run.process, "確認メッセージ");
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
        QVERIFY(!guitest::windowsNamed(run.process, "^NEPHO for Windows$").isEmpty());
        run.process.kill();
        run.process.waitForFinished(10000);
    }
};

QTEST_GUILESS_MAIN(StartupGuiTest)
#include "startup_guitest.moc"
