// "測定" in the real program over the demo day: the panel with its six modes appears, the hint asks for a
// mode and then for the points, a click shows the value readout in the result window (the value nephow-cli
// value gives for that point) with a cross in the measurement colour on the view, a movement between two
// frames puts its "//WIND" line on the clipboard (and with "痕跡" into the drawing), a time series draws its
// curve, and "&Kelvin" (Ctrl+K) switches the unit.
#include "Program.h"
#include "analysis/ContourSettings.h"
#include "analysis/PointSampler.h"
#include "analysis/ui/MeasureTool.h"
#include "analysis/ui/ResultWindow.h"
#include "display/ViewOperations.h"
#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayController.h"
#include "display/ui/DisplayWindows.h"
#include "geo/Navigation.h"
#include "gpvdisplay/GpvDisplaySettings.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/Registration.h"
#include "imagedata/ui/Registrar.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MessagePanel.h"
#include "support/InProcessProgram.h"
#include "workbench/Workbench.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cctype>
#include <map>
#include <memory>
#include <vector>

using namespace nephow;

class MeasureGuiTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<app::Program> program_;
    workbench::Workbench* wb_ = nullptr;
    display::ui::DisplayWindows* display_ = nullptr;

    display::ui::ControlPanel& panel() { return display_->controlPanel(); }
    analysis::ui::MeasureTool& tool() { return *program_->measureTool(); }
    analysis::ui::ResultWindow& result() { return *tool().resultWindow(); }
    QWidget* view() { return program_->mainWindow()->imageView(); }
    int hint() { return program_->mainWindow()->messages()->hint(); }

    static void clickButton(QAbstractButton* b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, {6, b->height() / 2});
    }

    // The text of the result window's row that starts with `label` (its cells joined in column order).
    QString rowStartingWith(const QString& label) {
        std::map<int, std::map<int, QString>> rows;
        for (const analysis::TextCell& c : result().document().cells)
            rows[c.row][c.column] += QString::fromStdString(c.text);
        for (const auto& [row, cells] : rows) {
            QString t;
            for (const auto& [column, text] : cells)
                t += text;
            if (t.startsWith(label)) return t;
        }
        return {};
    }
    // Latitude and longitude of a view point on the image shown.
    geo::LatLon latLonAt(QPoint at) {
        const imagedata::ImageFile& image = wb_->images.store.at(wb_->animation.currentImage());
        const geo::GeoE4XY g =
            geo::displayToGeo(imagedata::frameOf(image.header()),
                              wb_->geometry.viewFor(view()->width(), view()->height()), at.x(), at.y());
        return {g.y / 10000.0, g.x / 10000.0};
    }
    int pixelsOfColour(const QImage& f, QRgb c, QRect area) {
        int n = 0;
        for (int y = std::max(0, area.top()); y <= std::min(f.height() - 1, area.bottom()); ++y)
            for (int x = std::max(0, area.left()); x <= std::min(f.width() - 1, area.right()); ++x)
                n += f.pixel(x, y) == c;
        return n;
    }

private slots:
    void initTestCase() {
        const QString demo = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo/jp12");
        QVERIFY2(QDir(demo).exists(), "the demo volume is written by the test set-up");
        QVERIFY(home_.isValid());
        nephow::testsupport::enterTemporaryHome(home_.path());
        QVERIFY(nephow::testsupport::startInProcess(program_));
        wb_ = &program_->workbench();
        display_ = program_->displayWindows();
        QVERIFY(program_->measureTool() != nullptr);
        std::vector<std::string> files;
        for (const QString& name : QDir(demo).entryList({"IR20261212.z0*"}, QDir::Files, QDir::Name))
            files.push_back((demo + "/" + name).toLocal8Bit().toStdString());
        QVERIFY(files.size() >= 6);
        program_->registrar().registerList(imagedata::RegistrationMode::FileList, files);
        QVERIFY(panel().forwardKey(Qt::Key_F5, Qt::NoModifier));
        QCOMPARE(wb_->animation.shownType(), static_cast<int>(imagedata::kIR));
        QVERIFY(panel().forwardKey(Qt::Key_Home, Qt::NoModifier));
    }

    void theValueOfAClickedPoint() {
        clickButton(panel().findChild<QRadioButton*>("measureOp"));
        QTRY_COMPARE(panel().operation(), static_cast<int>(display::kOpMeasure));
        QTRY_VERIFY(tool().panel()->isVisible());
        QTRY_COMPARE(hint(), 7); // "測定項目を選択"
        QVERIFY(!result().isVisible());

        clickButton(tool().modeButton(analysis::MeasureMode::Value));
        QTRY_COMPARE(hint(), 8); // "測定点をクリックで指定"
        const QPoint at(view()->width() / 2, view()->height() / 2);
        QTest::mouseClick(view(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(result().isVisible());
        QCOMPARE(result().windowTitle(), QString::fromUtf8("輝度表示"));
        const QString value = rowStartingWith(QString::fromUtf8("輝度："));
        QVERIFY2(!value.isEmpty(), "a value line");

        // The value nephow-cli gives for the same latitude and longitude on the same file.
        const geo::LatLon ll = latLonAt(at);
        QProcess cli;
        cli.start(QStringLiteral(NEPHOW_BINARY_DIR "/nephow-cli"),
                  {"value",
                   QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo/jp12/") +
                       QString::fromStdString(wb_->images.store.at(wb_->animation.currentImage()).fullName),
                   "--points",
                   QStringLiteral("%1,%2").arg(ll.latitude, 0, 'f', 4).arg(ll.longitude, 0, 'f', 4)});
        QVERIFY(cli.waitForFinished(60000));
        const QString line = QString::fromUtf8(cli.readAllStandardOutput()).trimmed();
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        // "輝度：" and the value text as the command prints them after the pixel.
        QVERIFY2(line.contains(value), qPrintable(line + " / " + value));

        // The cross in the measurement colour at the point.
        const shell::Rgb c = wb_->settings.col.rngCol;
        QTRY_VERIFY(pixelsOfColour(display_->controller().frame(), qRgb(c.r, c.g, c.b),
                                   QRect(at.x() - 8, at.y() - 8, 17, 17)) >= 8);

        // Ctrl+K: kelvin, one decimal and " K".
        const bool kelvin = wb_->images.display.infKlv;
        result().activateWindow();
        QAction* k = result().menu()->findChild<QAction*>("kelvinItem");
        QVERIFY(k);
        k->trigger();
        QCOMPARE(wb_->images.display.infKlv, !kelvin);
        QTRY_VERIFY(
            rowStartingWith(QString::fromUtf8("輝度：")).contains(kelvin ? QString::fromUtf8("℃") : " K"));
        k->trigger();
    }

    void aMovementHandsItsWindOn() {
        wb_->measurement.settings.wndDrw = true;
        wb_->measurement.settings.msrWnd = true;
        const std::size_t objects = wb_->drawing.objects().size();
        clickButton(tool().modeButton(analysis::MeasureMode::Movement));
        QTRY_COMPARE(result().windowTitle(), QString::fromUtf8("移動表示"));
        // Whatever the last click left, two clicks make a start and an end.
        const QPoint start(view()->width() / 2 - 40, view()->height() / 2);
        QTest::mouseClick(view(), Qt::LeftButton, {}, start);
        if (hint() != 10) QTest::mouseClick(view(), Qt::LeftButton, {}, start);
        QTRY_COMPARE(hint(), 10); // "移動の終点をクリックで指定"
        // Two hours later, the cloud 40 pixels east.
        for (int i = 0; i < 4; ++i)
            QVERIFY(panel().forwardKey(Qt::Key_Right, Qt::NoModifier));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(start.x() + 40, start.y()));
        QTRY_COMPARE(hint(), 9); // the next click starts again
        QTRY_VERIFY(!rowStartingWith(QString::fromUtf8("速度：")).isEmpty());
        const QString text = QGuiApplication::clipboard()->text();
        QVERIFY2(text.startsWith("//WIND ") && text.endsWith("\r\n"), qPrintable(text));
        // The wind comes from the west: the motion runs east.
        const QStringList words = text.split(' ', Qt::SkipEmptyParts);
        QVERIFY(words.size() >= 5);
        QVERIFY2(std::abs(words[1].toInt() - 270) <= 5, qPrintable(text));
        QCOMPARE(wb_->drawing.objects().size(), objects + 1);
        QVERIFY(QString::fromStdString(std::string(wb_->drawing.objects().back())).startsWith("//WIND"));
    }

    void aContourOverTheTyphoon() {
        clickButton(tool().modeButton(analysis::MeasureMode::Contour));
        QTRY_COMPARE(result().windowTitle(), QString::fromUtf8("等値線表示"));
        // The tropical cyclone of the demo day: the coldest cloud tops south of Japan.
        const imagedata::ImageFile& image = wb_->images.store.at(wb_->animation.currentImage());
        analysis::PointSampler sampler(wb_->images);
        geo::LatLon coldest{};
        double lowest = 1e9;
        for (double lat = 6; lat <= 26; lat += 0.25)
            for (double lon = 122; lon <= 142; lon += 0.25) {
                const double v = sampler.valueAt(image, {lat, lon});
                if (v != analysis::kNoValue && v < lowest) lowest = v, coldest = {lat, lon};
            }
        QVERIFY2(lowest < -60, "a cold cloud shield");
        const geo::ImageFrame frame = imagedata::frameOf(image.header());
        const geo::DisplayView v = wb_->geometry.viewFor(view()->width(), view()->height());
        const geo::IntXY a = geo::geoToDisplay(frame, v, {coldest.latitude + 3, coldest.longitude - 3});
        const geo::IntXY b = geo::geoToDisplay(frame, v, {coldest.latitude - 3, coldest.longitude + 3});
        QVERIFY(view()->rect().contains(QPoint(a.x, a.y)) && view()->rect().contains(QPoint(b.x, b.y)));
        // Two clicks set both corners, whichever the last mode set last.
        QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(a.x, a.y));
        QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(b.x, b.y));
        QTRY_VERIFY(result().document().linesOf(analysis::LineRole::Isoline).size() >= 3);
        const analysis::ResultDocument& doc = result().document();
        QCOMPARE(doc.result, 1);
        int closed = 0;
        for (const analysis::GraphLine* l : doc.linesOf(analysis::LineRole::Isoline))
            closed += l->points.size() > 5 && l->points.front() == l->points.back();
        QVERIFY2(closed >= 2, "the cloud shield and the eye are ringed");
        // Around the eye: closed rings that enclose the area's centre (the coldest cloud tops ring the
        // cyclone's centre), the innermost of them with a level label inside its box.
        const auto frames = doc.linesOf(analysis::LineRole::Frame);
        QCOMPARE(frames.size(), std::size_t{1});
        const analysis::GraphPoint mid{(frames[0]->points[0].x + frames[0]->points[2].x) / 2,
                                       (frames[0]->points[0].y + frames[0]->points[2].y) / 2};
        const auto encloses = [](const analysis::GraphLine& l, analysis::GraphPoint p) {
            bool in = false; // even-odd crossings of a ray to the right
            for (std::size_t i = 0, j = l.points.size() - 1; i < l.points.size(); j = i++) {
                const analysis::GraphPoint a = l.points[i], b = l.points[j];
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                    in = !in;
            }
            return in;
        };
        std::vector<const analysis::GraphLine*> rings;
        for (const analysis::GraphLine* l : doc.linesOf(analysis::LineRole::Isoline))
            if (l->points.size() > 5 && l->points.front() == l->points.back() && encloses(*l, mid))
                rings.push_back(l);
        QVERIFY2(rings.size() >= 2,
                 qPrintable(QStringLiteral("%1 rings around the centre").arg(rings.size())));
        // The innermost: the smallest box.
        double innerArea = 1e18;
        QRectF inner;
        for (const analysis::GraphLine* l : rings) {
            QRectF box;
            for (const analysis::GraphPoint& p : l->points)
                box = box.united(QRectF(p.x, p.y, 0.01, 0.01));
            if (box.width() * box.height() < innerArea) innerArea = box.width() * box.height(), inner = box;
        }
        const QFontMetrics fm(result().font());
        bool labelled = false;
        for (const analysis::GraphLabel& l : doc.labels) {
            const QPointF centre(l.at.x + fm.horizontalAdvance(QString::fromStdString(l.text)) / 2.0,
                                 l.at.y + fm.height() / 2.0);
            labelled =
                labelled || (!l.text.empty() && inner.adjusted(-2, -2, 2, 2).contains(centre) &&
                             (l.text[0] == '-' || std::isdigit(static_cast<unsigned char>(l.text[0]))));
        }
        QVERIFY2(labelled, "a level label inside the innermost ring around the eye");
        int levelLabels = 0;
        for (const analysis::GraphLabel& l : doc.labels)
            levelLabels += !l.text.empty() && (l.text[0] == '-' || (l.text[0] >= '0' && l.text[0] <= '9'));
        QVERIFY(levelLabels >= 2);
        // The rectangle is marked on the view in the measurement colour.
        const shell::Rgb c = wb_->settings.col.rngCol;
        QTRY_VERIFY(pixelsOfColour(display_->controller().frame(), qRgb(c.r, c.g, c.b),
                                   QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                                         QPoint(std::max(a.x, b.x), std::max(a.y, b.y)))) >=
                    std::abs(a.x - b.x));
        // The window paints the isolines in the contour colour.
        const QImage picture = result().grab().toImage().convertToFormat(QImage::Format_RGB32);
        const shell::Rgb cc = wb_->contour.colour;
        QVERIFY(pixelsOfColour(picture, qRgb(cc.r, cc.g, cc.b), picture.rect()) > 200);
        QVERIFY(picture.save(QStringLiteral(NEPHOW_BINARY_DIR "/measure-contour.png")));

        // "等値設定" (Ctrl+E): an interval of 10 instead of 5 halves the levels drawn.
        const std::size_t before = doc.linesOf(analysis::LineRole::Isoline).size();
        QAction* settings = result().menu()->findChild<QAction*>("settingsItem");
        QVERIFY(settings && settings->isVisible());
        QCOMPARE(settings->text(), QString::fromUtf8("等値設定"));
        settings->trigger();
        QTRY_VERIFY(tool().settingsDialog() && tool().settingsDialog()->isVisible());
        QWidget* dialog = tool().settingsDialog();
        QVERIFY(dialog->windowTitle().startsWith(QString::fromUtf8("等値線設定")));
        auto* interval = dialog->findChild<QDoubleSpinBox*>("intervalSpin");
        QVERIFY(interval);
        interval->setValue(10);
        dialog->findChild<QPushButton*>("okButton")->click();
        QTRY_VERIFY(!tool().settingsDialog());
        QCOMPARE(wb_->contour.levels[imagedata::kIR].interval, 10.0f);
        QTRY_VERIFY(result().document().linesOf(analysis::LineRole::Isoline).size() < before);
        wb_->contour.levels[imagedata::kIR] = analysis::defaultContourLevels(imagedata::kIR);

        // The area dragged instead: its corners are the press and the release.
        const QPoint from(a.x + 10, a.y + 10), to(b.x - 10, b.y - 10);
        QTest::mousePress(view(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view(), to);
        QTest::mouseRelease(view(), Qt::LeftButton, {}, to);
        const auto corners = [&] {
            const auto box = tool().operation().marks(v).box;
            if (!box) return false;
            const auto near = [](platform::Point p, QPoint q) {
                return std::abs(p.x - q.x()) <= 1 && std::abs(p.y - q.y()) <= 1;
            };
            return (near((*box)[0], from) && near((*box)[1], to)) ||
                   (near((*box)[0], to) && near((*box)[1], from));
        };
        QTRY_VERIFY(corners());
        QTRY_VERIFY(!result().document().linesOf(analysis::LineRole::Isoline).empty());

        // Over the coasts of western Japan the view's map lies under the isolines, in the map colour.
        const geo::IntXY nw = geo::geoToDisplay(frame, v, {36.0, 131.0});
        const geo::IntXY se = geo::geoToDisplay(frame, v, {32.0, 136.0});
        QVERIFY(view()->rect().contains(QPoint(nw.x, nw.y)) && view()->rect().contains(QPoint(se.x, se.y)));
        QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(nw.x, nw.y));
        QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(se.x, se.y));
        const shell::Rgb mc = wb_->settings.col.mapCol;
        QTRY_VERIFY(!result().document().layers.empty());
        const QImage coast = result().grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(coast.save(QStringLiteral(NEPHOW_BINARY_DIR "/measure-contour-map.png")));
        QVERIFY2(pixelsOfColour(coast, qRgb(mc.r, mc.g, mc.b), coast.rect()) > 200, "the coastlines");
        wb_->settings.orb.map = false;
        tool().refresh();
        QTRY_VERIFY(result().document().layers.empty());
        QTRY_COMPARE(pixelsOfColour(result().grab().toImage().convertToFormat(QImage::Format_RGB32),
                                    qRgb(mc.r, mc.g, mc.b), coast.rect()),
                     0);
        wb_->settings.orb.map = true;

        // "サイズ調整": the window is sized by hand and the area grows with it, back to its size when off.
        QAction* fit = result().menu()->findChild<QAction*>("sizeAdjustItem");
        QVERIFY(fit && fit->isVisible() && !fit->isChecked());
        const auto frameWidth = [&] {
            const auto f = result().document().linesOf(analysis::LineRole::Frame);
            return f.size() == 1 ? f[0]->points[2].x - f[0]->points[0].x : 0.0;
        };
        QTRY_VERIFY(frameWidth() > 0);
        const double usual = frameWidth();
        const QSize usualSize = result().size();
        fit->trigger();
        QTRY_VERIFY(result().maximumWidth() > result().minimumWidth());
        QVERIFY(fit->isChecked());
        result().resize(usualSize * 2);
        QTRY_COMPARE(result().document().widthPixels, result().width());
        QCOMPARE(result().size(), usualSize * 2);
        QVERIFY2(frameWidth() > 1.6 * usual, qPrintable(QString::number(frameWidth())));
        QVERIFY(result().grab().save(QStringLiteral(NEPHOW_BINARY_DIR "/measure-contour-fit.png")));
        fit->trigger();
        QTRY_COMPARE(result().minimumSize(), result().maximumSize());
        QTRY_COMPARE(result().size(), usualSize);
        QCOMPARE(frameWidth(), usual);
    }

    void aFrequencyPolygonClosedByADoubleClick() {
        clickButton(tool().modeButton(analysis::MeasureMode::Frequency));
        QTRY_COMPARE(result().windowTitle(), QString::fromUtf8("度数表示"));
        const QPoint c(view()->width() / 2, view()->height() / 2);
        for (const QPoint& p : {c + QPoint(-30, -30), c + QPoint(30, -30), c + QPoint(30, 30)})
            QTest::mouseClick(view(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(view(), Qt::LeftButton, {}, c + QPoint(-30, 30));
        QTRY_VERIFY(tool().operation().frequencyArea().closed);
        QTRY_VERIFY(!rowStartingWith(QString::fromUtf8("総数：")).isEmpty());
        // About 60 x 60 view pixels of members, whatever the view's scale.
        QCOMPARE(result().document().result, 1);
        QVERIFY(!result().document().linesOf(analysis::LineRole::Curve).empty());
        // The outline on the view in the measurement colour.
        const shell::Rgb rc = wb_->settings.col.rngCol;
        QTRY_VERIFY(pixelsOfColour(display_->controller().frame(), qRgb(rc.r, rc.g, rc.b),
                                   QRect(c.x() - 32, c.y() - 32, 65, 65)) >= 200);
        // Every level marked in the infrared enhancement: all the members count as marked.
        const QString total = rowStartingWith(QString::fromUtf8("総数："));
        QVERIFY(!total.contains('('));
        display::markCounts(wb_->enhancement.slot(imagedata::kIR), 0, 16383, true);
        tool().refresh();
        QTRY_VERIFY(rowStartingWith(QString::fromUtf8("総数：")).endsWith(QStringLiteral(" : 100%)")));
        QCOMPARE(rowStartingWith(QString::fromUtf8("総数：")),
                 total + QStringLiteral(" (") + total.mid(3) + QStringLiteral(" : 100%)"));
        display::clearMarks(wb_->enhancement.slot(imagedata::kIR));
        tool().refresh();
        QTRY_COMPARE(rowStartingWith(QString::fromUtf8("総数：")), total);
        // "モード&2": the level table.
        QAction* kind2 = result().menu()->findChild<QAction*>("kind2Item");
        QVERIFY(kind2 && kind2->isVisible());
        kind2->trigger();
        QTRY_VERIFY(result().document().exportText.rfind("Level\t", 0) == 0);

        // "モード&4" against the water vapour of the same times: the fit of the two over the polygon.
        const QString demo = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo/jp12");
        std::vector<std::string> files;
        for (const QString& name : QDir(demo).entryList({"WV20261212.z0*"}, QDir::Files, QDir::Name))
            files.push_back((demo + "/" + name).toLocal8Bit().toStdString());
        QVERIFY(files.size() >= 6);
        program_->registrar().registerList(imagedata::RegistrationMode::FileList, files);
        if (wb_->animation.shownType() != imagedata::kIR)
            QVERIFY(panel().forwardKey(Qt::Key_F5, Qt::NoModifier));
        QTRY_COMPARE(wb_->animation.shownType(), static_cast<int>(imagedata::kIR));
        QAction* kind4 = result().menu()->findChild<QAction*>("kind4Item");
        QVERIFY(kind4 && kind4->isEnabled());
        kind4->trigger();
        QTRY_VERIFY(
            rowStartingWith(QString::fromUtf8("回帰：")).startsWith(QString::fromUtf8("回帰：WV = ")));
        QVERIFY(!rowStartingWith(QString::fromUtf8("相関：")).isEmpty());
        QVERIFY(result().document().exportText.rfind("IR (", 0) == 0);
        QAction* auxiliary = result().menu()->findChild<QAction*>("auxiliaryItem");
        QVERIFY(auxiliary && auxiliary->isVisible());
        QVERIFY(!result().document().linesOf(analysis::LineRole::Gap).empty()); // y = x in green
        auxiliary->trigger();
        QTRY_VERIFY(result().document().linesOf(analysis::LineRole::Gap).empty());
        auxiliary->trigger();
        result().grab().save(QStringLiteral(NEPHOW_BINARY_DIR "/measure-regression.png"));
    }

    // "モード&5" over the demo day's model runs: the GPV display's slot and 850 hPa winds chosen, a large
    // polygon holds some of the 2.5 degree grid points, and the window shows their wind speeds in knots.
    void aWindSpeedFrequencyOverTheModelRuns() {
        const QString gpvDir = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo/gpv/jp12");
        std::vector<std::string> runs;
        for (const QString& name : QDir(gpvDir).entryList({"GL*"}, QDir::Files, QDir::Name))
            runs.push_back((gpvDir + "/" + name).toLocal8Bit().toStdString());
        QVERIFY(!runs.empty());
        program_->registrar().registerList(imagedata::RegistrationMode::FileList, runs);
        QTRY_VERIFY(wb_->gpv.holdsData());
        constexpr int kGlobalSlot = 2;
        wb_->gpvDisplay.selected = kGlobalSlot;
        gpvdisplay::SlotSettings& slot = wb_->gpvDisplay.models[kGlobalSlot];
        for (int row = 0; row < gpvdisplay::kLevelRows; ++row)
            if (gpvdisplay::rowLevel(kGlobalSlot, row) == 850) {
                slot.rowOn[static_cast<std::size_t>(row)] = true;
                slot.on[static_cast<std::size_t>(row)][gpvdisplay::kColWind] = true;
            }
        if (wb_->animation.shownType() != imagedata::kIR)
            QVERIFY(panel().forwardKey(Qt::Key_F5, Qt::NoModifier));
        clickButton(tool().modeButton(analysis::MeasureMode::Frequency));
        const QPoint c(view()->width() / 2, view()->height() / 2);
        const int r = std::min(view()->width(), view()->height()) / 3;
        for (const QPoint& p : {c + QPoint(-r, -r), c + QPoint(r, -r), c + QPoint(r, r)})
            QTest::mouseClick(view(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(view(), Qt::LeftButton, {}, c + QPoint(-r, r));
        QTRY_VERIFY(tool().operation().frequencyArea().closed);
        // The fifth kind is not among the items of the other kinds until Ctrl opens the menu.
        QAction* kind5 = result().menu()->findChild<QAction*>("kind5Item");
        QVERIFY(kind5 != nullptr);
        QVERIFY(!kind5->isVisible());
        kind5->trigger();
        QTRY_VERIFY(rowStartingWith(QString::fromUtf8("最大：")).contains(QStringLiteral(" kt (")));
        QCOMPARE(result().document().result, 1);
        QVERIFY(rowStartingWith(QString::fromUtf8("総数：")).mid(3).toInt() >= 4);
        QVERIFY(kind5->isChecked());
        QVERIFY(result().document().exportText.rfind("Value (kt)\tCount\tRatio\r\n", 0) == 0);
        result().grab().save(QStringLiteral(NEPHOW_BINARY_DIR "/measure-wind-speeds.png"));
        // Without a selected slot: the -11 text.
        wb_->gpvDisplay.selected = -1;
        tool().refresh();
        QTRY_COMPARE(result().document().result, -11);
        result().menu()->findChild<QAction*>("kind1Item")->trigger();
    }

    void aFrequencyCircleAroundAClickedCentre() {
        // Still in "度数" from the polygon: "円領域" turns the area into a circle of "半径設定" degrees
        // around the next click, and the hint asks for a point instead of a polygon.
        QTRY_COMPARE(result().windowTitle(), QString::fromUtf8("度数表示"));
        result().menu()->findChild<QAction*>("kind1Item")->trigger();
        QCOMPARE(hint(), 12); // "領域を多角形とＷクリックで指定"
        QAction* circle = result().menu()->findChild<QAction*>("circleItem");
        QVERIFY(circle && circle->isVisible() && !circle->isChecked());
        QAction* radius = result().menu()->findChild<QAction*>("radiusItem");
        QVERIFY(radius && !radius->isVisible());
        circle->trigger();
        QTRY_COMPARE(hint(), 8); // "測定点をクリックで指定"
        QVERIFY(circle->isChecked() && radius->isVisible());
        QVERIFY(tool().operation().frequencyArea().circle);

        const QPoint c(view()->width() / 2, view()->height() / 3);
        QTest::mouseClick(view(), Qt::LeftButton, {}, c);
        QTRY_VERIFY(tool().operation().frequencyArea().closed);
        QTRY_VERIFY(!rowStartingWith(QString::fromUtf8("総数：")).isEmpty());
        QCOMPARE(result().document().result, 1);
        // The members fill the ellipse the radius spans in image pixels of this latitude/longitude image.
        const imagedata::ImageFile& image = wb_->images.store.at(wb_->animation.currentImage());
        const geo::GeoCorners k = imagedata::frameOf(image.header()).corners;
        const double perLon = (image.width() - 1) / double(k.lr.longitude - k.ul.longitude);
        const double perLat = (image.height() - 1) / double(k.ul.latitude - k.lr.latitude);
        const double r = tool().operation().frequencyArea().radius;
        const double rx = r * perLon, ry = r * perLat;
        const double disc = std::acos(-1.0) * rx * ry;
        const double n = rowStartingWith(QString::fromUtf8("総数：")).mid(3).section(' ', 0, 0).toDouble();
        QVERIFY2(std::abs(n - disc) < 0.05 * disc + 2 * std::acos(-1.0) * std::max(rx, ry),
                 qPrintable(QStringLiteral("%1 members for a disc of %2").arg(n).arg(disc)));
        // Its outline on the view in the measurement colour, around the click.
        const shell::Rgb rc = wb_->settings.col.rngCol;
        const geo::LatLon centre = latLonAt(c);
        const geo::IntXY east = geo::geoToDisplay(imagedata::frameOf(image.header()),
                                                  wb_->geometry.viewFor(view()->width(), view()->height()),
                                                  {centre.latitude, centre.longitude + r});
        const int px = std::max(2, std::abs(east.x - c.x()));
        QTRY_VERIFY(pixelsOfColour(display_->controller().frame(), qRgb(rc.r, rc.g, rc.b),
                                   QRect(c.x() - px - 2, c.y() - px - 2, 2 * px + 5, 2 * px + 5)) >= 4 * px);
        QCOMPARE(pixelsOfColour(display_->controller().frame(), qRgb(rc.r, rc.g, rc.b),
                                QRect(c.x() - px / 2, c.y() - px / 2, px, px)),
                 0);

        // Back to the polygon: the circle is gone and the next clicks start a new outline.
        circle->trigger();
        QTRY_COMPARE(hint(), 12);
        QVERIFY(!tool().operation().frequencyArea().circle);
        QVERIFY(!tool().operation().frequencyArea().closed);
        QTRY_VERIFY(rowStartingWith(QString::fromUtf8("総数：")).isEmpty());
    }

    void aTimeSeriesDrawsItsCurve() {
        clickButton(tool().modeButton(analysis::MeasureMode::TimeSeries));
        QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(view()->width() / 3, view()->height() / 3));
        QTRY_COMPARE(result().windowTitle(), QString::fromUtf8("時系列表示"));
        QTRY_VERIFY(!result().document().linesOf(analysis::LineRole::Curve).empty());
        QVERIFY(!result().document().exportText.empty());
        result().grab().save(QStringLiteral(NEPHOW_BINARY_DIR "/measure-time-series.png"));

        // Leaving "測定" hides the window.
        clickButton(panel().findChild<QRadioButton*>("measureOp"));
        QTRY_VERIFY(!result().isVisible());
    }
};

QTEST_MAIN(MeasureGuiTest)
#include "measure_guitest.moc"
