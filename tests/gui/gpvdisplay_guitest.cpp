// The GPV display in the windowed program: the demo day with its global-model runs, the control panel's
// "GPV" switch opening the GPV display window, the 500 hPa heights and winds switched on in the slot's
// grid and drawn over the frame at 18 UTC (the screenshot "gpvdisplay_500hPa.png" of the build folder
// shows them over the typhoon), the run label following "最新初期", the derived switch "V&ort=>Div"
// changing the column's caption and unit, the Ctrl-only menu items, the data output through its file
// name, a click on the selected slot button deselecting it, and the external slot's panel: a headerless
// grid read in the layout typed into it and drawn in its line colour (the screenshot
// "gpvdisplay_external.png") and written by "データ出力", its band set by "ハッチパターン設定", and a layout
// the file does not fit saying so in the panel.
#include "Program.h"

#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayController.h"
#include "display/ui/DisplayWindows.h"
#include "gpvdisplay/ui/GpvDisplayWindow.h"
#include "gpvdisplay/ui/GpvLayer.h"
#include "imagedata/ImageFile.h"
#include "imagedata/ui/Registrar.h"
#include "shell/ui/MainWindow.h"
#include "support/InProcessProgram.h"
#include "workbench/Workbench.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace nephow;

namespace {

// Reads each row as 32-bit QRgb words, so the image must be in a 32-bit-per-pixel format. The mask
// drops the alpha byte before comparing: a pixel 0x80FFFF00 still counts for qRgb(255, 255, 0),
// whose masked value is 0xFFFF00.
int countColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += (row[x] & 0xFFFFFFu) == (colour & 0xFFFFFFu);
    }
    return n;
}

// Searches only the menu's own actions, first match by object name. Returns null when no action
// has that name, which the Ctrl-only checks rely on to show that an item is absent.
QAction* actionNamed(QMenu* menu, const QString& name) {
    for (QAction* a : menu->actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

} // namespace

// QtTest runs the private slots in declaration order against one program, and each test builds on
// the state left by the one before. The deselect test, for example, expects "slotGl" to still be
// selected from the first test, and the external test expects the first page of rows.
class GpvDisplayGuiTest : public QObject {
    Q_OBJECT

private:
    // Declared before program_ so it is destroyed after it. The settings home and every file
    // written by dataOutput live here.
    QTemporaryDir home_;
    // Built in initTestCase and released in cleanupTestCase, while the QApplication still exists.
    std::unique_ptr<app::Program> program_;
    // Non-owning pointer into the program's workbench. It is valid from initTestCase until
    // program_ is reset.
    workbench::Workbench* wb_ = nullptr;

    display::ui::ControlPanel& panel() { return program_->displayWindows()->controlPanel(); }
    display::ui::DisplayController& view() { return program_->displayWindows()->controller(); }
    gpvdisplay::ui::GpvDisplayWindow& window() { return *program_->gpvWindow(); }
    // Looks up widgets of the GPV window by object name. Callers dereference the result directly,
    // so the warning is the only trace of a misspelt name.
    template <typename T> T* child(const char* name) {
        T* w = window().findChild<T*>(QString::fromLatin1(name));
        if (w == nullptr) qWarning("no child %s", name);
        return w;
    }
    // Shows the run and forecast time of the selected slot; the deselect test expects "----" when
    // no slot is chosen.
    QString runLabel() { return child<QLabel>("runLabel")->text(); }
    // "データ出力" into the file `name` of the home folder; its bytes (empty when nothing was written).
    QByteArray dataOutput(const QString& name) {
        // The output goes into the temporary home, so nothing is left behind after the run.
        const QString path = home_.path() + "/" + name;
        // Replacing the name prompt with a lambda means no file dialog opens. The path is captured
        // by value, so the lambda outlives this call.
        window().askOutputName = [path] { return path.toStdString(); };
        // The system menu is rebuilt without the Ctrl-only items before the action is looked up by
        // name.
        window().prepareMenu(false);
        actionNamed(window().systemMenu(), "optOutput")->trigger();
        QFile f(path);
        // Returns an empty array when the file was not created, so the callers' content checks
        // then fail.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase() {
        const QString day = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo/day12");
        // Every later step depends on the demo day, including its "jp12" image folder.
        QVERIFY2(QDir(day + "/jp12").exists(), "the demo day is written by the test set-up");
        QVERIFY(home_.isValid());
        // The home is switched before the program starts, so the program reads and writes its
        // settings inside the temporary folder.
        nephow::testsupport::enterTemporaryHome(home_.path());
        QVERIFY(nephow::testsupport::startInProcess(program_));
        wb_ = &program_->workbench();
        program_->mainWindow()->move(0, 0);
        // The whole day folder is registered as a one-entry file list. This brings in both the
        // images and the model runs.
        const imagedata::RegistrationResult r = program_->registrar().registerList(
            imagedata::RegistrationMode::FileList, {day.toLocal8Bit().toStdString()});
        QVERIFY(!r.stopped);
        // Slot 2 is the one "slotGl" selects (checked in the first test); it needs at least one
        // run registered.
        QVERIFY(!wb_->gpv.runs[2].empty());
        QVERIFY(program_->gpvWindow() != nullptr);

        // The infrared frame of 18 UTC: both runs of the day hold it.
        panel().pressType(imagedata::kIR, false);
        // QTRY waits for the type switch to reach the animation state, since pressType may take
        // effect after this call returns.
        QTRY_COMPARE(wb_->animation.shownType(), imagedata::kIR);
        const display::FrameList& frames = wb_->animation.frames(imagedata::kIR);
        int wanted = -1;
        // Frame numbers start at 1. The loop stops at the first frame whose nominal time is
        // exactly 18:00.
        for (int f = 1; f <= frames.frameCount() && wanted < 0; ++f) {
            const imagedata::ImageFile& image =
                wb_->images.store.at(wb_->animation.storeIndexOf(imagedata::kIR, f));
            const imagedata::HeaderTime t = imagedata::nominalTime(
                image.header().start, wb_->settings.orb.amin, wb_->images.types.switches().e30m);
            if (t.hour == 18 && t.minute == 0) wanted = f;
        }
        // Fails when the day holds no 18 UTC infrared frame, because every run label below assumes
        // that valid time.
        QVERIFY(wanted > 0);
        wb_->animation.selectFrame(wanted);
        // Refreshes the panel so it shows the frame selected directly in the animation state.
        panel().refresh();
    }

    void switchOpensTheWindowAndDrawsHeightsAndWinds() {
        auto* gpvBox = panel().findChild<QCheckBox*>("gpvBox");
        QVERIFY(gpvBox != nullptr);
        // The GPV display starts hidden, so the click below is what opens it.
        QVERIFY(!wb_->gpvDisplay.shown);
        QTest::mouseClick(gpvBox, Qt::LeftButton);
        QTRY_VERIFY(window().isVisible());
        QVERIFY(wb_->gpvDisplay.shown);
        QVERIFY(gpvBox->isChecked());

        QTest::mouseClick(child<QRadioButton>("slotGl"), Qt::LeftButton);
        // Index 2 is the same slot whose runs initTestCase checked.
        QCOMPARE(wb_->gpvDisplay.selected, 2);
        QCOMPARE(child<QLabel>("slotHeader")->text(), QStringLiteral("［RGM上層］"));
        // 500 hPa is row 6, on the first page.
        QVERIFY(child<QCheckBox>("row6")->isVisible());
        QCOMPARE(child<QCheckBox>("row6")->text(), QStringLiteral("500hPa"));
        // Ticking the row enables its cells, which the next check confirms before cells 0 and 1
        // are switched on.
        child<QCheckBox>("row6")->click();
        QVERIFY(child<QCheckBox>("cell6_0")->isEnabled());
        child<QCheckBox>("cell6_0")->click();
        child<QCheckBox>("cell6_1")->click();
        QVERIFY(wb_->gpvDisplay.models[2].shown(6, 0));
        QVERIFY(wb_->gpvDisplay.models[2].shown(6, 1));

        // The latest run is the 12 UTC one, and 12 + 6 = 18 UTC matches the frame selected in
        // initTestCase.
        QTRY_COMPARE(runLabel(), QStringLiteral("2026/12/12 12UTC FT=6"));
        // QTRY waits for the overlay to be drawn; more than 2000 yellow pixels are required.
        QTRY_VERIFY(countColour(view().frame(), qRgb(255, 255, 0)) > 2000);
        // One copy of the frame serves both the cyan count and the screenshot, so they see the
        // same image.
        const QImage frame = view().frame();
        QVERIFY(countColour(frame, qRgb(0, 255, 255)) > 2000);
        QVERIFY(frame.save(QStringLiteral(NEPHOW_BINARY_DIR "/gpvdisplay_500hPa.png")));

        // The second page holds 700 hPa down to the isentropic row.
        QTest::mouseClick(child<QPushButton>("pageDown"), Qt::LeftButton);
        // Paging replaces the visible rows instead of scrolling them, so row 6 disappears when row
        // 8 appears.
        QVERIFY(!child<QCheckBox>("row6")->isVisible());
        QVERIFY(child<QCheckBox>("row8")->isVisible());
        QTest::mouseClick(child<QPushButton>("pageUp"), Qt::LeftButton);
        QVERIFY(child<QCheckBox>("row6")->isVisible());
    }

    void latestRunSwitchAndDerivedColumns() {
        window().prepareMenu(false);
        QMenu* menu = window().systemMenu();
        QAction* latest = actionNamed(menu, "optLatest");
        QVERIFY(latest != nullptr);
        // "最新初期" starts checked.
        QVERIFY(latest->isChecked());
        latest->trigger();
        // Without "最新初期" the older run is used: 00 UTC + 18 h gives the same 18 UTC valid time.
        QTRY_COMPARE(runLabel(), QStringLiteral("2026/12/12 00UTC FT=18"));
        window().prepareMenu(false);
        actionNamed(window().systemMenu(), "optLatest")->trigger();
        QTRY_COMPARE(runLabel(), QStringLiteral("2026/12/12 12UTC FT=6"));

        // The Ctrl-only items appear only when Ctrl is held as the menu opens.
        window().prepareMenu(false);
        // Without Ctrl the derived switches are not even created, so the lookup returns null.
        QVERIFY(actionNamed(window().systemMenu(), "Div=>Avor") == nullptr);
        window().prepareMenu(true);
        QVERIFY(actionNamed(window().systemMenu(), "Div=>Avor") != nullptr);
        QAction* div = actionNamed(window().systemMenu(), "Vort=>Div");
        QVERIFY(div != nullptr);
        QCOMPARE(child<QLabel>("caption6")->text(), QStringLiteral("Vort"));
        div->trigger();
        // The switch relabels column 6 and sets its unit; toggling it a second time restores
        // "Vort".
        QCOMPARE(child<QLabel>("caption6")->text(), QStringLiteral("Div"));
        QCOMPARE(child<QLabel>("unit6")->text(), QStringLiteral("E-6/s"));
        window().prepareMenu(false);
        // A freshly prepared menu shows the switch as checked, so its state is kept outside the
        // menu.
        QVERIFY(actionNamed(window().systemMenu(), "Vort=>Div")->isChecked());
        actionNamed(window().systemMenu(), "Vort=>Div")->trigger();
        QCOMPARE(child<QLabel>("caption6")->text(), QStringLiteral("Vort"));
    }

    void dataOutputWritesTheFileNamed() {
        const QByteArray text = dataOutput("gpv.csv");
        // Lines end in CRLF. The header names the forecast time, then each shown level and element
        // follows: here row 6, columns 0 and 1.
        QVERIFY(text.startsWith(",FT=6\r\n500,Height\r\n"));
        QVERIFY(text.contains("500, U (m/s)\r\n"));
        QVERIFY(text.contains("500, V (m/s)\r\n"));
    }

    void specialElementAndBarbDots() {
        // "GPV特殊要素設定": temperature 850 minus 500 hPa shown by the VWS column, on the 850 hPa row only.
        window().prepareMenu(false);
        actionNamed(window().systemMenu(), "specialSettings")->trigger();
        auto* d = window().findChild<QDialog*>("specialDialog");
        QVERIFY(d != nullptr);
        auto* element = d->findChild<QComboBox*>("specialElement");
        element->setCurrentIndex(element->findText("Temp"));
        d->findChild<QComboBox*>("specialLevel1")->setCurrentText("850");
        d->findChild<QComboBox*>("specialLevel2")->setCurrentText("500");
        d->findChild<QCheckBox*>("specialShown")->setChecked(true);
        QTest::mouseClick(d->findChild<QPushButton*>("ok"), Qt::LeftButton);
        // The special element sets its own bit in the derived-switch mask.
        QVERIFY((wb_->gpvDisplay.derived & gpvdisplay::kSwDiff) != 0);
        QCOMPARE(wb_->gpvDisplay.specialKind, 4);
        QCOMPARE(child<QLabel>("caption8")->text(), QStringLiteral("Diff"));
        // The difference column is enabled only on the first level chosen in the dialog, so row 6
        // (500 hPa) stays disabled.
        QVERIFY(!child<QCheckBox>("cell6_8")->isEnabled());
        QTest::mouseClick(child<QPushButton>("pageDown"), Qt::LeftButton);
        // Row 9 on the second page is the 850 hPa row that carries the difference.
        QVERIFY(child<QCheckBox>("cell9_8")->isEnabled());
        child<QCheckBox>("row9")->click();
        child<QCheckBox>("cell9_8")->click();
        const QByteArray text = dataOutput("diff.csv");
        QVERIFY(text.contains("\r\n850,Diff\r\n"));
        // No "500,Diff" line appears: the second level of the difference does not get a row of its
        // own.
        QVERIFY(!text.contains("500,Diff"));

        // "矢羽表示間隔設定": the dot option marks the barbs' grid points.
        window().prepareMenu(false);
        actionNamed(window().systemMenu(), "barbSettings")->trigger();
        auto* barb = window().findChild<QDialog*>("barbDialog");
        QVERIFY(barb != nullptr);
        barb->findChild<QCheckBox*>("barbDot")->setChecked(true);
        QTest::mouseClick(barb->findChild<QPushButton*>("ok"), Qt::LeftButton);
        QVERIFY(wb_->gpvDisplay.barbDot);
        bool dots = false;
        // Walks the layer's most recently drawn frames; a single cell with dots is enough to pass.
        for (const gpvdisplay::OverlayFrame* frame : program_->gpvLayer()->lastFrames())
            for (const gpvdisplay::CellDrawing& cell : frame->cells)
                dots = dots || !cell.dots.empty();
        QVERIFY(dots);
        // Returns to the first page, which the later tests expect.
        QTest::mouseClick(child<QPushButton>("pageUp"), Qt::LeftButton);
    }

    void clickingTheSelectedSlotDeselectsIt() {
        QTest::mouseClick(child<QRadioButton>("slotGl"), Qt::LeftButton);
        // Clicking the already checked radio button clears the selection to -1 instead of leaving
        // it selected.
        QCOMPARE(wb_->gpvDisplay.selected, -1);
        QVERIFY(!child<QRadioButton>("slotGl")->isChecked());
        QTRY_COMPARE(runLabel(), QStringLiteral("----"));
        // QTRY waits for the redraw that removes all the yellow lines.
        QTRY_COMPARE(countColour(view().frame(), qRgb(255, 255, 0)), 0);
    }

    void externalPanelDrawsAHeaderlessGrid() {
        // The demo's external grids written afresh by their generator, away from the demo volume.
        QTemporaryDir ext;
        QVERIFY(ext.isValid());
        QProcess writer;
        writer.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(NEPHOW_SOURCE_DIR "/tools/make_ext_demo.py"), ext.path()});
        // The generator gets up to 120 s; a timeout or a non-zero exit stops the test before the
        // panel is touched.
        QVERIFY(writer.waitForFinished(120000));
        QCOMPARE(writer.exitCode(), 0);
        // The file name is built from 2026-12-12 18 UTC, the time of the selected frame.
        QVERIFY(QFile::exists(ext.path() + "/EX2026121218.bin"));

        QTest::mouseClick(child<QRadioButton>("slotExt"), Qt::LeftButton);
        QCOMPARE(wb_->gpvDisplay.selected, gpv::kExternalSlot);
        QCOMPARE(child<QLabel>("slotHeader")->text(), QStringLiteral("［External］"));
        QWidget* panel = child<QWidget>("externalPanel");
        QVERIFY(panel->isVisible());
        // While the external panel is shown, the level-by-element grid is hidden.
        QVERIFY(!child<QCheckBox>("cell6_0")->isVisible());

        // The headerless layout: 2-byte little-endian sixteenths of a hPa after 64 bytes.
        child<QComboBox>("extType")->setCurrentIndex(2);
        QCOMPARE(child<QLabel>("extSkipUnit")->text(), QStringLiteral("(バイト)"));
        // Choice 1 is little-endian: the layout's bigEndian flag ends up false.
        child<QComboBox>("extOrder")->setCurrentIndex(1);
        const auto setReal = [this](const char* name, double v) { child<QDoubleSpinBox>(name)->setValue(v); };
        const auto setWhole = [this](const char* name, int v) { child<QSpinBox>(name)->setValue(v); };
        // 121 rows at 0.5° from 60N reach 0°, and 161 columns at 0.5° from 100E reach 180°.
        setReal("extNorth", 60);
        setReal("extWest", 100);
        setReal("extLatStep", 0.5);
        setReal("extLonStep", 0.5);
        setWhole("extNx", 161);
        setWhole("extNy", 121);
        setReal("extMissing", 65535);
        setReal("extBase", 0);
        // 0.0625 is one sixteenth, so a raw value of 16208 reads as 1013 hPa.
        setReal("extScale", 0.0625);
        setWhole("extSkip", 64);
        setReal("extInterval", 4);
        setReal("extFirst", 900);
        setReal("extLast", 1100);
        auto* pattern = child<QLineEdit>("extPattern");
        pattern->clear();
        // The pattern is typed key by key so the line edit's own editing path stores it. Its four
        // numbers take year, month, day and hour.
        QTest::keyClicks(pattern, ext.path() + "/EX%4d%02d%02d%02d.bin");
        // Each field is written into the workbench as it changes, before "execute" is pressed.
        QCOMPARE(wb_->gpvDisplay.extPattern, (ext.path() + "/EX%4d%02d%02d%02d.bin").toStdString());
        QCOMPARE(wb_->gpvDisplay.extLayout.type, gpv::ExternalType::UInt16);
        QVERIFY(!wb_->gpvDisplay.extLayout.bigEndian);
        QCOMPARE(wb_->gpvDisplay.extLayout.nx, 161);
        QCOMPARE(wb_->gpvDisplay.extLayout.skip, std::int64_t{64});

        const QRgb orange = qRgb(255, 128, 0);
        // Nothing is drawn in the external line colour until "execute" is pressed.
        QCOMPARE(countColour(view().frame(), orange), 0);
        QTest::mouseClick(child<QPushButton>("execute"), Qt::LeftButton);
        QTRY_VERIFY(countColour(view().frame(), orange) > 1500);
        // The status names the file that was read and the grid size taken from the layout.
        QTRY_COMPARE(child<QLabel>("extStatus")->text(), QStringLiteral("EX2026121218.bin: 161 x 121"));
        QVERIFY(view().frame().save(QStringLiteral(NEPHOW_BINARY_DIR "/gpvdisplay_external.png")));
        QVERIFY(window().grab().save(QStringLiteral(NEPHOW_BINARY_DIR "/gpvdisplay_external_panel.png")));

        // "データ出力" writes the grid of the time on screen over the area shown: sea-level pressures.
        const QList<QByteArray> lines = dataOutput("ext.csv").split('\n');
        QVERIFY(lines.size() > 4);
        QCOMPARE(lines[0], QByteArray(",EXT=EX2026121218.bin\r"));
        QCOMPARE(lines[1], QByteArray("Srf,EXT\r"));
        // The first data line sets the column count that every later row must match.
        const qsizetype columns = lines[2].split(',').size();
        QVERIFY(columns > 2);
        for (qsizetype i = 2; i + 1 < lines.size(); ++i) {
            const QList<QByteArray> cells = lines[i].trimmed().split(',');
            QCOMPARE(cells.size(), columns);
            for (const QByteArray& cell : cells) {
                const double hPa = cell.toDouble();
                // Any value outside 900–1100 would mean a wrong scale, offset or byte order, or a
                // missing value that got through. The cell text is printed on failure.
                QVERIFY2(hPa > 900 && hPa < 1100, cell.constData());
            }
        }

        // "初期" gives the lines their default style and keeps the file's layout and name.
        setReal("extInterval", 8);
        // "初期" restores the line style only; the checks below show that the layout and file
        // pattern survive it.
        QTest::mouseClick(child<QPushButton>("defaults"), Qt::LeftButton);
        QCOMPARE(child<QDoubleSpinBox>("extInterval")->value(), gpvdisplay::externalLimits().interval);
        QCOMPARE(wb_->gpvDisplay.gexStyle.interval, gpvdisplay::externalLimits().interval);
        QCOMPARE(wb_->gpvDisplay.extLayout.nx, 161);
        QCOMPARE(wb_->gpvDisplay.extPattern, (ext.path() + "/EX%4d%02d%02d%02d.bin").toStdString());
        // The settings used later are put back after the defaults.
        setReal("extInterval", 4);
        setReal("extFirst", 900);
        setReal("extLast", 1100);

        // "ハッチパターン設定" sets the external band too, and the panel follows.
        window().prepareMenu(false);
        actionNamed(window().systemMenu(), "hatchSettings")->trigger();
        auto* hatch = window().findChild<QDialog*>("hatchDialog");
        QVERIFY(hatch != nullptr);
        auto* element = hatch->findChild<QComboBox*>("hatchElement");
        element->setCurrentIndex(element->findText("EXT"));
        // "EXT" is the last entry of the element list.
        QCOMPARE(element->currentIndex(), element->count() - 1);
        hatch->findChild<QSpinBox*>("hatchPattern")->setValue(3);
        hatch->findChild<QDoubleSpinBox*>("hatchLower")->setValue(1000);
        hatch->findChild<QDoubleSpinBox*>("hatchUpper")->setValue(1008);
        QTest::mouseClick(hatch->findChild<QPushButton*>("ok"), Qt::LeftButton);
        QCOMPARE(wb_->gpvDisplay.gexShading.pattern, 3);
        QCOMPARE(wb_->gpvDisplay.gexShading.min, 1000.0);
        QCOMPARE(wb_->gpvDisplay.gexShading.max, 1008.0);
        // The panel follows the dialog, and a change made in the panel goes back into the same
        // workbench value.
        QCOMPARE(child<QSpinBox>("extHatch")->value(), 3);
        QCOMPARE(child<QDoubleSpinBox>("extHatchLower")->value(), 1000.0);
        child<QSpinBox>("extHatch")->setValue(0);
        QCOMPARE(wb_->gpvDisplay.gexShading.pattern, 0);

        // A layout the file does not fit: nothing drawn, the reason in the panel, no message box.
        setWhole("extNx", 400);
        QTest::mouseClick(child<QPushButton>("execute"), Qt::LeftButton);
        QTRY_COMPARE(countColour(view().frame(), orange), 0);
        QTRY_VERIFY(child<QLabel>("extStatus")->text().contains(QStringLiteral("短")));
        // Any visible message box fails the test, and its title is printed to show where it came
        // from.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!(w->isVisible() && qobject_cast<QMessageBox*>(w)), qPrintable(w->windowTitle()));
        // The working width is restored.
        setWhole("extNx", 161);

        // "E&XT" again deselects the slot.
        QTest::mouseClick(child<QRadioButton>("slotExt"), Qt::LeftButton);
        QCOMPARE(wb_->gpvDisplay.selected, -1);
        QVERIFY(!panel->isVisible());
    }

    // The program is destroyed here, while the application and the temporary home still exist.
    void cleanupTestCase() { program_.reset(); }
};

// QTEST_MAIN creates the application object and runs the slots. The moc include below supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(GpvDisplayGuiTest)
#include "gpvdisplay_guitest.moc"
