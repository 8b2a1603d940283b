// The image view of the real program: after the demo day is registered the view shows an image, a drag of
// the mouse over it changes the picture (the grey-scale enhancement; the trackbars of "階調" are driven in
// panel_guitest), and a point set in "階調編集" for "Ext&0" is written to NEPHOW.INI on exit and read again
// at the next start.
#include "shell/ProfileFile.h"
#include "support/GuiProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

class RenderGuiTest : public QObject {
    Q_OBJECT

private:
    static void stop(guitest::Run& run) {
        run.process.terminate();
        QVERIFY(run.process.waitForFinished(20000));
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 0);
    }

    static std::string readIni(const guitest::Run& run) {
        QFile f(run.ini());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll().toStdString();
    }

    // The part of the window `id` where the view lies (below the menu bar), as the X server shows it.
    static QImage grabView(const guitest::Run& run, const QString& id) {
        const QString file = run.home.path() + "/grab.png";
        QFile::remove(file);
        QProcess::execute("import", {"-window", id, file});
        const QImage whole(file);
        if (whole.isNull()) return {};
        return whole.copy(20, 60, 300, 250).convertToFormat(QImage::Format_RGB32);
    }

    static int distinctColours(const QImage& image) {
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        return static_cast<int>(seen.size());
    }

    static void xdo(const QStringList& args) { QProcess::execute("xdotool", args); }

private slots:
    void dragAndToneTableSurviveARestart() {
        const QString demo = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo");
        QVERIFY2(QDir(demo).exists(), "the demo volume is written by the test set-up");
        guitest::Run run;
        QVERIFY(run.home.isValid());
        QVERIFY(QDir().mkpath(run.folder()));
        {
            QFile f(run.ini());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[ORB_SETUP]\r\nSave=ON\r\nLogo=OFF\r\n");
        }
        guitest::start(run, {"-log-", "-cnf-", demo});
        // The registration window may come and go between two looks: wait for the image it leaves in the
        // view (many greys, not the black of an empty view) with the window gone.
        QStringList main;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(main = guitest::windowsNamed(run.process, "^NEPHO for Windows$")).isEmpty(), 60000);
        const QString window = main.first();
        QImage before;
        QTRY_VERIFY_WITH_TIMEOUT(distinctColours(before = grabView(run, window)) > 20 &&
                                     guitest::windowsNamed(run.process, "ＯＲＢデータ登録").isEmpty(),
                                 120000);
        // The registration shows the type of the last image read (water vapour, last by name); F5 shows
        // the infrared whose table is edited below.
        const auto showInfrared = [&] {
            xdo({"windowfocus", "--sync", window});
            xdo({"key", "F5"});
            QTest::qWait(200);
            return grabView(run, window) != before;
        };
        QTRY_VERIFY_WITH_TIMEOUT(showInfrared(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(distinctColours(before = grabView(run, window)) > 20, 30000);

        // A drag over the view sets brightness and density from the pointer: the picture changes.
        xdo({"mousemove", "--window", window, "60", "80"});
        xdo({"mousedown", "1"});
        xdo({"mousemove", "--window", window, "300", "330"});
        xdo({"mouseup", "1"});
        QTRY_VERIFY_WITH_TIMEOUT(grabView(run, window) != before, 30000);

        // The view's menu opens "階調編集"; a red point for "Ext&0" is set with "&S" and kept with OK.
        const auto openEditor = [&] {
            if (!guitest::windowsNamed(run.process, "階調編集").isEmpty()) return true;
            xdo({"mousemove", "--window", window, "150", "200"});
            xdo({"click", "3"});
            QTest::qWait(200); // a click that lands before the menu maps is lost
            xdo({"key", "t"});
            return !guitest::windowsNamed(run.process, "階調編集").isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(openEditor(), 30000);
        const QString editor = guitest::windowsNamed(run.process, "階調編集").first();
        // The curves are drawn red, green, blue: the red one shows only once it leaves the others. Keys
        // that arrive before the dialog has the focus are dropped, so the point is typed again until then.
        const auto redCurveShows = [&] {
            const QString file = run.home.path() + "/editor.png";
            QFile::remove(file);
            QProcess::execute("import", {"-window", editor, file});
            const QImage grab = QImage(file).convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < grab.height(); ++y)
                for (int x = 0; x < grab.width(); ++x)
                    if (grab.pixel(x, y) == qRgb(255, 0, 0)) return true;
            return false;
        };
        QVERIFY(!redCurveShows());
        const auto setPoint = [&] {
            // Keys through the server's input (not sent to a window), which keeps their order.
            xdo({"windowfocus", "--sync", editor});
            xdo({"key", "ctrl+a"});
            xdo({"type", "--delay", "30", "10,200"});
            xdo({"key", "alt+s"});
            return redCurveShows();
        };
        QTRY_VERIFY_WITH_TIMEOUT(setPoint(), 30000);
        const auto pressOk = [&] {
            xdo({"windowfocus", "--sync", editor});
            xdo({"key", "--window", editor, "Return"});
            return guitest::windowsNamed(run.process, "階調編集").isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(pressOk(), 20000);
        stop(run);
        {
            const nephow::shell::ProfileFile ini(readIni(run));
            QCOMPARE(QString::fromStdString(ini.value("EMP_SETUP", "IRext0r").value_or("")),
                     QStringLiteral("(10.0, 200)"));
        }

        // The next start reads the table and its save at exit writes it again.
        QVERIFY(QFile::remove(run.folder() + "/NEPHOW.IN$"));
        guitest::start(run, {"-log-", "-cnf-"});
        QTRY_VERIFY_WITH_TIMEOUT(!guitest::windowsNamed(run.process, "^NEPHO for Windows$").isEmpty(), 30000);
        stop(run);
        QVERIFY(QFile::exists(run.folder() + "/NEPHOW.IN$")); // the settings were written again
        const nephow::shell::ProfileFile ini(readIni(run));
        QCOMPARE(QString::fromStdString(ini.value("EMP_SETUP", "IRext0r").value_or("")),
                 QStringLiteral("(10.0, 200)"));
    }
};

QTEST_GUILESS_MAIN(RenderGuiTest)
#include "render_guitest.moc"
