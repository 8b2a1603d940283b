// The map over the demo day in the real program: with "Elem" 0x7D the view shows the map lines in "MapCol",
// the grid in "GrdCol" at its 10-degree places and the place names in "StrCol", and the coastlines lie on
// the land/water boundary of the demo day's own land mask (the grid found in the screenshot gives the
// view's geography). The screenshot is kept in the build folder.
#include "support/GuiProgram.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QRgb kMapCol = qRgb(0, 192, 0);
const QRgb kGrdCol = qRgb(0, 0, 192);
const QRgb kStrCol = qRgb(0, 192, 192);

// The demo region: nodes at 1/16 degree from 100E and 60N, 1276 x 960.
constexpr int kMaskWidth = 1276, kMaskHeight = 960;
constexpr double kWest = 100.0, kNorth = 60.0, kStep = 0.0625;
constexpr double kEast = kWest + kStep * (kMaskWidth - 1), kSouth = kNorth - kStep * (kMaskHeight - 1);

// A straight grid line: where it is and where it begins and ends.
struct Line {
    int at = 0, from = 0, to = 0;
};

// Rows (horizontal) or columns (vertical) holding at least `minCount` pixels of the grid colour, with
// their first and last such pixel (place names written over a line break it, never lengthen it);
// neighbouring rows of one wide line count once.
std::vector<Line> gridLines(const QImage& g, bool horizontal, int minCount) {
    std::vector<Line> lines;
    const int outer = horizontal ? g.height() : g.width();
    const int inner = horizontal ? g.width() : g.height();
    for (int a = 0; a < outer; ++a) {
        Line l{a, -1, -1};
        int count = 0;
        for (int b = 0; b < inner; ++b) {
            if ((horizontal ? g.pixel(b, a) : g.pixel(a, b)) != kGrdCol) continue;
            if (l.from < 0) l.from = b;
            l.to = b;
            ++count;
        }
        if (count < minCount) continue;
        if (!lines.empty() && lines.back().at == a - 1) continue;
        lines.push_back(l);
    }
    return lines;
}

QByteArray landMask() {
    QProcess gz;
    gz.start("gzip", {"-dc", NEPHOW_SOURCE_DIR "/data/demo-sources/landmask.u8.gz"});
    if (!gz.waitForFinished(30000)) return {};
    return gz.readAllStandardOutput();
}

int countColour(const QImage& g, QRgb c) {
    int n = 0;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            n += g.pixel(x, y) == c;
    return n;
}

} // namespace

class MapGuiTest : public QObject {
    Q_OBJECT

private slots:
    void demoDayShowsTheMapOnTheLand() {
        const QString demo = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo");
        QVERIFY2(QDir(demo).exists(), "the demo volume is written by the test set-up");
        const QByteArray land = landMask();
        QCOMPARE(land.size(), kMaskWidth * kMaskHeight);

        guitest::Run run;
        QVERIFY(QDir().mkpath(run.folder()));
        {
            QFile f(run.ini());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 0x7D: coast, lakes, rivers, borders, division lines and place names.
            f.write("[ORB_SETUP]\r\nLogo=OFF\r\nMap=ON\r\nGrid=ON\r\nElem=125\r\nIntv=3\r\n");
        }
        guitest::start(run, {"-log-", "-cnf-", demo});
        QStringList main;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(main = guitest::windowsNamed(run.process, "^NEPHO for Windows$")).isEmpty(), 60000);
        const QString window = main.first();
        const QString file = QStringLiteral(NEPHOW_BINARY_DIR "/map_guitest.png");
        QImage grab;
        const auto shown = [&] {
            if (!guitest::windowsNamed(run.process, "ＯＲＢデータ登録").isEmpty()) return false;
            QFile::remove(file);
            QProcess::execute("import", {"-window", window, file});
            grab = QImage(file).convertToFormat(QImage::Format_RGB32);
            return !grab.isNull() && countColour(grab, kMapCol) > 2000;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 120000);

        // The grid: latitude lines run across the whole view, meridians down it; their ends are its edges.
        const std::vector<Line> rows = gridLines(grab, true, 200);
        const std::vector<Line> cols = gridLines(grab, false, 150);
        QVERIFY2(rows.size() >= 4 && cols.size() >= 6,
                 qPrintable(QString("%1 latitude lines, %2 meridians").arg(rows.size()).arg(cols.size())));
        int left = grab.width(), right = -1, top = grab.height(), bottom = -1;
        for (const Line& l : rows)
            left = std::min(left, l.from), right = std::max(right, l.to);
        for (const Line& l : cols)
            top = std::min(top, l.from), bottom = std::max(bottom, l.to);
        QVERIFY(right - left > 300 && bottom - top > 200);
        const double xPerDegree = (right - left) / (kEast - kWest);
        const double yPerDegree = (bottom - top) / (kNorth - kSouth);
        const auto xOf = [&](double lon) { return left + (lon - kWest) * xPerDegree; };
        const auto yOf = [&](double lat) { return top + (kNorth - lat) * yPerDegree; };

        // Every 10 degrees ("Intv" 3), within a pixel of where the view's geography puts it.
        const auto near = [](const std::vector<Line>& lines, double at) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const Line& l) { return std::fabs(l.at - at) <= 1.5; });
        };
        for (int lon = 110; lon <= 170; lon += 10)
            QVERIFY2(near(cols, xOf(lon)), qPrintable(QString("no meridian at %1E").arg(lon)));
        for (int lat = 10; lat <= 50; lat += 10)
            QVERIFY2(near(rows, yOf(lat)), qPrintable(QString("no latitude line at %1N").arg(lat)));

        // Place names in their colour inside the view; the text is smoothed into the picture, so a pixel
        // counts when it leans towards "StrCol" (cyan) away from the greys, the map's green and the grid's
        // blue.
        int names = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const QRgb p = grab.pixel(x, y);
                names += qGreen(p) - qRed(p) > 60 && std::abs(qGreen(p) - qBlue(p)) < 25;
            }
        QVERIFY2(names > 300, qPrintable(QString("%1 pixels of place names").arg(names)));

        // The coast of Japan: land nodes of the mask next to water have a map pixel within two pixels (the
        // view's medium-level shoreline leaves out small islands). The same nodes a degree east or south of
        // where they belong meet far fewer (rivers and prefecture lines are in the same colour).
        const auto mapNear = [&](double x, double y) {
            const int cx = static_cast<int>(std::floor(x + 0.5)), cy = static_cast<int>(std::floor(y + 0.5));
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int u = cx + dx, v = cy + dy;
                    if (u >= 0 && v >= 0 && u < grab.width() && v < grab.height() &&
                        grab.pixel(u, v) == kMapCol)
                        return true;
                }
            return false;
        };
        const auto isLand = [&](int i, int j) { return land[j * kMaskWidth + i] != 0; };
        int coast = 0, matched = 0, matchedEast = 0, matchedSouth = 0;
        for (int j = 1; j + 1 < kMaskHeight; ++j)
            for (int i = 1; i + 1 < kMaskWidth; ++i) {
                const double lon = kWest + i * kStep, lat = kNorth - j * kStep;
                if (lon < 129 || lon > 146 || lat < 31 || lat > 45.5 || !isLand(i, j)) continue;
                if (isLand(i - 1, j) && isLand(i + 1, j) && isLand(i, j - 1) && isLand(i, j + 1)) continue;
                ++coast;
                matched += mapNear(xOf(lon), yOf(lat));
                matchedEast += mapNear(xOf(lon + 1), yOf(lat));
                matchedSouth += mapNear(xOf(lon), yOf(lat - 1));
            }
        const QString counts = QString("%1 coast nodes: %2 on a map line, %3 shifted east, %4 shifted south")
                                   .arg(coast)
                                   .arg(matched)
                                   .arg(matchedEast)
                                   .arg(matchedSouth);
        qInfo("%s", qPrintable(counts));
        QVERIFY2(coast > 1000, qPrintable(counts));
        QVERIFY2(matched >= coast * 3 / 4, qPrintable(counts));
        QVERIFY2(matchedEast * 3 / 2 < matched && matchedSouth * 3 / 2 < matched, qPrintable(counts));

        run.process.terminate();
        QVERIFY(run.process.waitForFinished(20000));
        QCOMPARE(run.process.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(MapGuiTest)
#include "map_guitest.moc"
