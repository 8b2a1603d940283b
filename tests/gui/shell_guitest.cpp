// The main window and the single-instance hand-over under a real X server, with the real program.
#include "platform/BatchUserInterface.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SingleInstance.h"
#include "workbench/Workbench.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLocalSocket>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace nephow;

// Three cases start the real executable; the window cases build a MainWindow on a fresh Workbench
// in this process.
class ShellGuiTest : public QObject {
    Q_OBJECT

private:
    // Used as TMPDIR and XDG_CONFIG_HOME for this process and for the copies it starts.
    QTemporaryDir home_;

    // Started copies share this test's folders and use the xcb platform, so they run under the
    // real X server.
    QProcessEnvironment childEnv() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", home_.path());
        env.insert("XDG_CONFIG_HOME", home_.path());
        env.insert("QT_QPA_PLATFORM", "xcb");
        return env;
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        // Set here as well, so a server in this process and the child copies derive the same
        // instance name.
        qputenv("TMPDIR", home_.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit());
    }

    void windowShowsWithTitleAndJapaneseFonts() {
        // Questions go to BatchUserInterface, which records them and answers from a script, as
        // closeFollowsCnf reads back.
        workbench::Workbench wb;
        platform::BatchUserInterface ui;
        shell::ui::MainWindow w(wb, ui);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QString("NEPHO for Windows"));
        // QFontInfo reports the family that was actually resolved, so a substituted font fails
        // here.
        QCOMPARE(QFontInfo(w.interfaceFont()).family(), QString("IPAPGothic"));
        const QFontMetrics fm(w.interfaceFont());
        for (const QChar c : QString("終了しますか確認警告ﾊｲ"))
            QVERIFY2(fm.inFont(c), qPrintable(QString(c)));
        // Two different kanji draw different pixels.
        const auto render = [&](const QString& s) {
            QImage img(40, 40, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setFont(w.interfaceFont());
            p.setPen(Qt::black);
            p.drawText(img.rect(), Qt::AlignCenter, s);
            return img;
        };
        // Comparing with blank shows the glyph draws something, and a != b rules out one fallback
        // shape for every character.
        const QImage a = render("終"), b = render("了"), blank = render(" ");
        QVERIFY(a != blank);
        QVERIFY(a != b);
    }

    void closeFollowsCnf() {
        workbench::Workbench wb;
        // With cnf at 0, close succeeds and no question is recorded.
        wb.settings.orb.cnf = 0;
        platform::BatchUserInterface ui;
        shell::ui::MainWindow w(wb, ui);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QVERIFY(ui.questions().empty());

        wb.settings.orb.cnf = 1;
        // With cnf at 1, close asks first; the scripted No keeps the window open and leaves
        // exactly one recorded question.
        ui.scriptAnswers({platform::Answer::No});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(ui.questions().size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(ui.questions()[0]), QString("NEPHO for Windows を終了しますか"));
    }

    // This test is the first copy; the real program started with a file hands it over and ends.
    void secondCopyHandsOverItsFile() {
        // This process holds the server, so the started executable acts as a second copy.
        shell::ui::SingleInstanceServer server;
        QVERIFY(server.listen());
        QSignalSpy raised(&server, &shell::ui::SingleInstanceServer::raiseRequested);
        QSignalSpy files(&server, &shell::ui::SingleInstanceServer::fileHandedOver);

        QProcess second;
        second.setProcessEnvironment(childEnv());
        second.setWorkingDirectory(home_.path());
        // A relative name with a space, run in home_; it is expected back as an absolute path in
        // home_.
        second.start(NEPHOW_EXE, {"CASE 1.ATC"});
        QVERIFY(second.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(files.count(), 1, 20000);
        // Keep serving events while it ends: it still waits for the end of the conversation.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(files.at(0).at(0).toString(), QDir(home_.path()).filePath("CASE 1.ATC"));
        QCOMPARE(raised.count(), 1);

        QProcess third;
        third.setProcessEnvironment(childEnv());
        // With no file, the copy only raises: raised reaches 2 while files stays at 1.
        third.start(NEPHOW_EXE, {});
        QVERIFY(third.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(third.state(), QProcess::NotRunning, 20000);
        QCOMPARE(third.exitCode(), 0);
        QCOMPARE(files.count(), 1);
    }

    // Two real copies: A runs, B hands its file to A and ends, A keeps running.
    void twoRealCopies() {
        // A and B get their own TMPDIR, so they meet each other rather than a server of this
        // process.
        QTemporaryDir own;
        QProcessEnvironment env = childEnv();
        env.insert("TMPDIR", own.path());
        // The stderr line checked below is expected from A with this variable set.
        env.insert("NEPHOW_TRACE_HANDOVER", "1");
        QProcess a;
        a.setProcessEnvironment(env);
        a.start(NEPHOW_EXE, {"-LOG-", "-CNF-"});
        QVERIFY(a.waitForStarted());
        // A is up once its server answers.
        qputenv("TMPDIR", own.path().toLocal8Bit());
        QTRY_VERIFY_WITH_TIMEOUT(
            [] {
                QLocalSocket s;
                s.connectToServer(shell::ui::singleInstanceName());
                // The connection succeeds only once A is listening; QTRY retries for up to 20 s.
                return s.waitForConnected(1000);
            }(),
            20000);
        qputenv("TMPDIR", home_.path().toLocal8Bit());

        QProcess b;
        b.setProcessEnvironment(env);
        b.start(NEPHOW_EXE, {"/data/CASE.ATC"});
        QVERIFY(b.waitForStarted());
        QVERIFY(b.waitForFinished(20000));
        QCOMPARE(b.exitCode(), 0);
        QByteArray err;
        // Stderr is accumulated across retries, because each readAllStandardError call drains what
        // it returns.
        QTRY_VERIFY_WITH_TIMEOUT((err += a.readAllStandardError()).contains("handed over /data/CASE.ATC"),
                                 20000);
        // A must still be running after the hand-over; it is then terminated and awaited.
        QCOMPARE(a.state(), QProcess::Running);
        a.terminate();
        QVERIFY(a.waitForFinished(20000));
    }
};

QTEST_MAIN(ShellGuiTest)
#include "shell_guitest.moc"
