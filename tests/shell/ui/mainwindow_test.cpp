// The main window's skeleton, the exit question, drops and the start-up and hand-over paths of the
// application, with scripted answers.
#include "platform/BatchUserInterface.h"
#include "shell/ui/Application.h"
#include "shell/ui/LogoWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SingleInstance.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using nephow::platform::Answer;
using nephow::platform::BatchUserInterface;
using namespace nephow::shell;
using namespace nephow::shell::ui;

// The view's size hint follows the orb width and height settings. The character cell is measured
// from the interface font, so it changes with the font and not with the window.
TEST(MainWindow, SkeletonAndCharacterCell) {
    ShellState wb;
    wb.settings.orb.width = 320;
    wb.settings.orb.height = 240;
    BatchUserInterface ui;
    MainWindow w(wb, ui);
    EXPECT_EQ(w.objectName(), "NEPHOW");
    EXPECT_EQ(w.windowTitle(), "NEPHO for Windows");
    EXPECT_NE(w.findChild<QWidget*>("controlPanel"), nullptr);
    EXPECT_NE(w.findChild<QWidget*>("messagePanel"), nullptr);
    EXPECT_EQ(w.imageView()->sizeHint(), QSize(320, 240));
    EXPECT_TRUE(w.acceptDrops());
    const QFontMetrics fm(w.interfaceFont());
    // The cell width is the advance of four zeros averaged by integer division. For example, an
    // advance of 30 gives a cell 7 wide, because the remainder is dropped.
    EXPECT_EQ(w.charWidth(), fm.horizontalAdvance("0000") / 4);
    // The cell height counts the font's leading between lines as well as its height.
    EXPECT_EQ(w.charHeight(), fm.height() + fm.leading());
    EXPECT_GT(w.charWidth(), 0);
    EXPECT_EQ(w.interfaceFont().pointSize(), 9);
}

TEST(MainWindow, WheelNotchesAddUpTouchpadDeltas) {
    ShellState wb;
    BatchUserInterface ui;
    MainWindow w(wb, ui);
    QSignalSpy notches(w.imageView(), &ImageView::wheelNotch);
    // Each roll sends one vertical wheel event straight to the view, with equal pixel and angle
    // deltas. The spy counts the notch signals it produces.
    auto roll = [&](int dy) {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(0, dy), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w.imageView(), &e);
    };
    // A touchpad's small steps make a notch only once they add up to one; a zero rotation is nothing.
    for (int i = 0; i < 3; ++i)
        roll(40);
    // Three steps of 40 add up to 120, one whole notch of angle delta, leaving nothing over. A
    // positive delta is reported as -1.
    ASSERT_EQ(notches.count(), 1);
    EXPECT_EQ(notches.at(0).at(0).toInt(), -1) << "away from the user: a line up";
    roll(0);
    // The zero roll adds nothing. Starting from the empty remainder, -100 stays short of a whole
    // notch.
    roll(-100);
    EXPECT_EQ(notches.count(), 1) << "-100 is not yet a notch";
    // The -100 still held plus -260 is -360. That is three whole notches toward the user, so three
    // signals of +1 follow and the count goes from 1 to 4.
    roll(-260);
    ASSERT_EQ(notches.count(), 4);
    EXPECT_EQ(notches.at(1).at(0).toInt(), 1);
    EXPECT_EQ(notches.at(3).at(0).toInt(), 1);
}

TEST(MainWindow, ExitQuestion) {
    // Each case gives the cnf setting, whether a callback forces the question, whether the close
    // is for a restart, the scripted answers, whether close() succeeds and how many questions are
    // asked.
    struct Case {
        int cnf;
        bool forced, restart;
        std::vector<Answer> script;
        bool closes;
        std::size_t questions;
    } cases[] = {
        {0, false, false, {}, true, 0},
        {1, false, false, {Answer::No}, false, 1},
        {1, false, false, {Answer::Yes}, true, 1},
        {1, false, true, {}, true, 0},
        {0, true, false, {Answer::No}, false, 1},
        {0, true, true, {Answer::Yes}, true, 1},
    };
    // Read from the table: with cnf 0 nothing is asked unless the callback forces it. With cnf 1 a
    // restart closes without asking. A forced question is asked even on a restart. A No keeps the
    // window open.
    for (const auto& c : cases) {
        ShellState wb;
        wb.settings.orb.cnf = c.cnf;
        BatchUserInterface ui;
        // The scripted answers are handed out in order to the questions the window asks. Cases
        // that ask nothing get an empty script.
        ui.scriptAnswers(c.script);
        MainWindow w(wb, ui);
        if (c.forced) w.setForceExitQuestion([] { return true; });
        w.setClosingForRestart(c.restart);
        w.show();
        EXPECT_EQ(w.close(), c.closes) << c.cnf << c.forced << c.restart;
        // This is an ASSERT because the text check below indexes the first recorded question.
        ASSERT_EQ(ui.questions().size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(ui.questions()[0], "NEPHO for Windows を終了しますか");
        }
    }
}

TEST(LogoWindow, ShrinksAndFinishes) {
    const QImage picture = LogoWindow::drawnLogo("NEPHOW");
    ASSERT_FALSE(picture.isNull());
    // The starting geometry is checked only against the first rectangle's width of 800 and the
    // picture's size.
    auto* logo = new LogoWindow(picture, QRect(0, 0, 800, 600), QRect(0, 0, 1600, 1200), QSize(40, 20));
    const LogoRect first = logo->geometryNow();
    // The window starts two pixels wider than the picture.
    EXPECT_EQ(first.width, picture.width() + 2);
    // It is centred in the 800-wide rectangle. For example, a picture 300 wide gives a width of
    // 302 and a left edge of (800 - 302) / 2 = 249.
    EXPECT_EQ(first.left, (800 - first.width) / 2);
    QSignalSpy finished(logo, &LogoWindow::finished);
    // QPointer clears itself when the object is deleted. The test can therefore see the window
    // remove itself without touching a dangling pointer.
    QPointer<LogoWindow> alive(logo);
    logo->start(0, 1);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.count(), 1);
    // The deletion may come after the finished signal, so it is waited for rather than checked at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
    EXPECT_TRUE(alive.isNull()); // closed and deleted
}

namespace {

// Points TMPDIR at a fresh temporary folder for as long as the object lives, then puts the old
// value back.
struct TempEnv {
    nephow::testing::TempFolder temp;
    QDir dir{QString::fromStdString(temp.path())};
    QByteArray oldTmp = qgetenv("TMPDIR");
    TempEnv() { qputenv("TMPDIR", dir.path().toLocal8Bit()); }
    ~TempEnv() {
        // An empty old value and an unset one are not told apart: either way the variable is
        // removed afterwards.
        if (oldTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
    }
};

// Runs a second copy's hand-over on its own thread while this thread keeps serving events.
bool handOverFromSecondCopy(const QString& file) {
    // tryHandOver blocks its caller, so it runs on its own thread. Meanwhile qWaitFor keeps this
    // thread's event loop turning, which lets a server living here answer it.
    std::atomic<bool> done{false};
    // answered is read only after join(), so a plain bool is enough. done is polled while the
    // other thread writes it, so it is atomic.
    bool answered = false;
    std::thread second([&] {
        answered = nephow::shell::ui::tryHandOver(file);
        done = true;
    });
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 15000);
    // join() runs even after a timeout, because the thread refers to locals of this function. It
    // waits for tryHandOver to return.
    second.join();
    // Success needs both an answer within 15 seconds and a true result from the hand-over.
    return finished && answered;
}

} // namespace

TEST(SingleInstance, HandOverReachesTheServer) {
    TempEnv env;
    // With no server listening yet, a hand-over with a 2000 timeout must fail.
    EXPECT_FALSE(nephow::shell::ui::tryHandOver("/x/A.ATC", 2000)); // nobody listens yet
    nephow::shell::ui::SingleInstanceServer server;
    ASSERT_TRUE(server.listen());
    bool dataWindow = false;
    // The context lambda captures dataWindow by reference, so setting it further down changes what
    // later pokes see.
    server.setPokeContext([&] {
        nephow::shell::handover::PokeContext c;
        c.dataWindowOpen = dataWindow;
        return c;
    });
    QSignalSpy raised(&server, &nephow::shell::ui::SingleInstanceServer::raiseRequested);
    QSignalSpy files(&server, &nephow::shell::ui::SingleInstanceServer::fileHandedOver);

    EXPECT_TRUE(handOverFromSecondCopy("/data/CASE 1.ATC"));
    ASSERT_EQ(files.count(), 1);
    // One hand-over with a file gives exactly one raise and one file signal.
    EXPECT_EQ(raised.count(), 1);
    EXPECT_TRUE(raised.at(0).at(0).toBool());
    EXPECT_EQ(files.at(0).at(0).toString(), "/data/CASE 1.ATC");

    // Without a file only the raise arrives; with the data window open the poke is refused as busy.
    EXPECT_TRUE(handOverFromSecondCopy(QString()));
    // An empty file name yields only the raise, and the file count stays at 1.
    EXPECT_EQ(raised.count(), 2);
    dataWindow = true;
    EXPECT_TRUE(handOverFromSecondCopy("/data/B.ATC"));
    EXPECT_EQ(raised.count(), 3);
    // With the data window open the hand-over still reports success and still raises, but no file
    // signal arrives.
    EXPECT_EQ(files.count(), 1);
}

TEST(Application, HandedOverAndDroppedFilesRunInsideALoadBracket) {
    TempEnv env;
    ShellState wb;
    wb.settings.orb.logo = 0;
    wb.settings.orb.arun = 0;
    std::vector<std::string> calls;
    ApplicationHooks hooks;
    // beginLoad marks the load as under way and sets the count to 7. endLoad must receive that
    // same 7, which shows the value set at the start reaches the end of the bracket.
    hooks.beginLoad = [&](ShellState& w, bool snapshot, int& n) {
        calls.push_back(snapshot ? "begin+snapshot" : "begin");
        w.loadUnderWay = true;
        n = 7;
        return true;
    };
    hooks.endLoad = [&](ShellState& w, int n) {
        calls.push_back("end " + std::to_string(n));
        w.loadUnderWay = false;
    };
    hooks.openGivenFile = [&](ShellState&, const std::string& p) {
        calls.push_back("open " + p);
        // Only names ending in .ATC count as opened, so the dropped .DAT file below reports false.
        return p.ends_with(".ATC");
    };
    Application app(wb, hooks);
    QSignalSpy started(&app, &Application::startupCommandDone);
    app.start();
    ASSERT_TRUE(started.wait(5000));
    // Start-up alone runs one bracket with a snapshot and no open call between its begin and end.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin+snapshot", "end 7"}));
    calls.clear();

    QSignalSpy handled(&app, &Application::fileHandled);
    // Emitting the window's drop signal directly drives the application's drop handling without a
    // real drag.
    emit app.mainWindow()->fileDropped("/d/IMG.DAT");
    ASSERT_EQ(handled.count(), 1);
    // The second argument of fileHandled is the hook's result, false for the .DAT name.
    EXPECT_FALSE(handled.at(0).at(1).toBool());
    EXPECT_EQ(wb.givenFile, "/d/IMG.DAT"); // kept for the registration
    EXPECT_EQ(calls, (std::vector<std::string>{"begin+snapshot", "open /d/IMG.DAT", "end 7"}));

    wb.givenFile.clear();
    // The handed-over file comes in through the server, and fileHandled follows asynchronously,
    // hence the wait for the second signal.
    EXPECT_TRUE(handOverFromSecondCopy("/d/CASE.ATC"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled.count() == 2; }, 10000));
    EXPECT_TRUE(handled.at(1).at(1).toBool());
    // After the .ATC hand-over givenFile stays empty, unlike after the drop above.
    EXPECT_EQ(wb.givenFile, "");
    app.finish();
}

TEST(Application, StartupCommandOpensTheGivenFileOrTheStartupCase) {
    TempEnv env;
    nephow::testing::TempFolder cwdFolder;
    const QDir cwd(QString::fromStdString(cwdFolder.path()));
    const QString old = QDir::currentPath();
    // The relative given file and the start-up case file are both resolved against the current
    // directory, which is moved to a fresh folder here.
    QDir::setCurrent(cwd.path());
    // An empty AUTOORB.ATC is enough, because the hook records the path without reading the file.
    QFile(QDir(cwd.path()).filePath("AUTOORB.ATC")).open(QIODevice::WriteOnly);
    for (const std::string given : {"rel/CASE.ATC", ""}) {
        ShellState wb;
        wb.settings.orb.logo = 0;
        wb.givenFile = given;
        std::vector<std::string> opened;
        ApplicationHooks hooks;
        hooks.openGivenFile = [&](ShellState& w, const std::string& p) {
            // The hook checks that it is called inside the load bracket.
            EXPECT_TRUE(w.loadUnderWay);
            opened.push_back(p);
            return true;
        };
        Application app(wb, hooks);
        QSignalSpy started(&app, &Application::startupCommandDone);
        app.start();
        ASSERT_TRUE(started.wait(5000));
        // encodeName gives the local 8-bit form of the absolute folder, which is the form the hook
        // receives.
        const std::string dir = QFile::encodeName(QDir(cwd.path()).absolutePath()).toStdString();
        // "rel/CASE.ATC" comes back absolute under the current folder, and an empty given file
        // falls back to AUTOORB.ATC there.
        EXPECT_EQ(opened, std::vector<std::string>{dir + (given.empty() ? "/AUTOORB.ATC" : "/rel/CASE.ATC")});
        // The bracket is closed again once start-up is done.
        EXPECT_FALSE(wb.loadUnderWay);
        app.finish();
    }
    // The old directory is restored only if no ASSERT above has ended the test early.
    QDir::setCurrent(old);
}
