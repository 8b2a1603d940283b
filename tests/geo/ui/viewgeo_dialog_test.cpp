// The satellite position dialog and the viewing-geometry pop-up, driven through their widgets.
#include "geo/PopupCells.h"
#include "geo/SatelliteSettingsSection.h"
#include "geo/ViewingGeometryPopup.h"
#include "geo/ui/SatellitePositionDialog.h"
#include "geo/ui/ViewingGeometryWindow.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using nephow::geo::SatellitePosition;
using nephow::geo::ui::SatellitePositionDialog;
using nephow::geo::ui::StepSpinBox;

namespace {

TEST(SatellitePositionDialog, ShowsThePositionWithItsTexts) {
    SatellitePosition p{-0.5, 145.25, 35785.864, true};
    SatellitePositionDialog dialog(p);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("衛星位置設定"));
    EXPECT_DOUBLE_EQ(dialog.latitudeField()->value(), -0.5);
    EXPECT_DOUBLE_EQ(dialog.longitudeField()->value(), 145.25);
    EXPECT_DOUBLE_EQ(dialog.heightField()->value(), 35785.864);
    EXPECT_TRUE(dialog.glintBox()->isChecked());
    EXPECT_EQ(dialog.glintBox()->text(), QString::fromUtf8("サングリント角"));
    EXPECT_EQ(dialog.okButton()->text(), "OK");
    EXPECT_EQ(dialog.cancelButton()->text(), QString::fromUtf8("ｷｬﾝｾﾙ"));
    EXPECT_EQ(dialog.initialButton()->text(), QString::fromUtf8("初期"));
    QStringList labels;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        labels << l->text();
    for (const char* want : {"緯度", "経度", "高度"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(want))) << want;
}

// Steps of 1, of 10 with Shift, each result limited: latitude -90..90, longitude -180..180, height >= 0.
TEST(SatellitePositionDialog, SpinStepsAndLimits) {
    SatellitePosition p;
    SatellitePositionDialog dialog(p);
    dialog.show();
    struct Case {
        StepSpinBox* field;
        double start;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        double want;
    };
    const Case cases[] = {
        {dialog.latitudeField(), 0, Qt::Key_Up, Qt::NoModifier, 1},
        {dialog.latitudeField(), 0, Qt::Key_Down, Qt::ShiftModifier, -10},
        {dialog.latitudeField(), 85.5, Qt::Key_Up, Qt::ShiftModifier, 90},
        {dialog.latitudeField(), -89.5, Qt::Key_Down, Qt::NoModifier, -90},
        {dialog.longitudeField(), 140, Qt::Key_Up, Qt::ShiftModifier, 150},
        {dialog.longitudeField(), 179.5, Qt::Key_Up, Qt::NoModifier, 180},
        {dialog.longitudeField(), -175, Qt::Key_Down, Qt::ShiftModifier, -180},
        {dialog.heightField(), 35793, Qt::Key_Up, Qt::NoModifier, 35794},
        {dialog.heightField(), 35793, Qt::Key_Down, Qt::ShiftModifier, 35783},
        {dialog.heightField(), 5, Qt::Key_Down, Qt::ShiftModifier, 0},
        {dialog.heightField(), 0.5, Qt::Key_Down, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        c.field->setValue(c.start);
        QTest::keyClick(c.field, c.key, c.mods);
        EXPECT_NEAR(c.field->value(), c.want, 1e-9) << c.start;
    }
}

// OK stores the three values and the check box; a typed value beyond the range is limited on OK;
// cancel stores nothing.
TEST(SatellitePositionDialog, OkAndCancel) {
    SatellitePosition p;
    {
        SatellitePositionDialog dialog(p);
        dialog.show();
        dialog.latitudeField()->setValue(12.5);
        dialog.heightField()->setValue(800);
        dialog.glintBox()->setChecked(true);
        QLineEdit* edit = dialog.longitudeField()->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "-250");
        dialog.okButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_DOUBLE_EQ(p.latitude, 12.5);
    EXPECT_GE(p.longitude, -180.0);
    EXPECT_LE(p.longitude, 180.0);
    EXPECT_DOUBLE_EQ(p.altitude, 800);
    EXPECT_TRUE(p.sunGlint);

    const SatellitePosition before = p;
    {
        SatellitePositionDialog dialog(p);
        dialog.show();
        dialog.latitudeField()->setValue(-40);
        dialog.glintBox()->setChecked(false);
        dialog.cancelButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(p.latitude, before.latitude);
    EXPECT_EQ(p.sunGlint, before.sunGlint);
}

// "初期" fills 0, 140, 35793 and clears the check box without storing; OK afterwards stores them.
TEST(SatellitePositionDialog, InitialFillsDefaultsWithoutStoring) {
    SatellitePosition p{-3, 75, 800, true};
    SatellitePositionDialog dialog(p);
    dialog.initialButton()->click();
    EXPECT_DOUBLE_EQ(dialog.latitudeField()->value(), 0);
    EXPECT_DOUBLE_EQ(dialog.longitudeField()->value(), 140);
    EXPECT_DOUBLE_EQ(dialog.heightField()->value(), 35793);
    EXPECT_FALSE(dialog.glintBox()->isChecked());
    EXPECT_EQ(p.latitude, -3);
    EXPECT_EQ(p.longitude, 75);
    EXPECT_EQ(p.altitude, 800);
    EXPECT_TRUE(p.sunGlint);
    dialog.okButton()->click();
    EXPECT_EQ(p.latitude, 0);
    EXPECT_EQ(p.longitude, 140);
    EXPECT_EQ(p.altitude, 35793);
    EXPECT_FALSE(p.sunGlint);
}

// The pop-up shows the core's lines, is as wide as the longest label plus 10 cells and 6 or 7 lines high.
TEST(ViewingGeometryWindow, LinesAndSize) {
    const nephow::geo::UtcTime start{2026, 12, 12, 3, 0, 0, 0};
    for (bool glint : {false, true}) {
        const SatellitePosition sat{0, 140, 35793, glint};
        const nephow::geo::ViewingGeometryPopup popup =
            nephow::geo::viewingGeometryPopup(sat, start, {30, 140});
        nephow::geo::ui::ViewingGeometryWindow w(popup);
        ASSERT_EQ(w.lines().size(), glint ? 5 : 4);
        EXPECT_EQ(w.lines()[1], QString::fromUtf8("衛星方位角(度)：  180.0"));
        if (glint) {
            EXPECT_TRUE(w.lines()[4].startsWith(QString::fromUtf8("SunGlint角(度)： ")));
        }
        const QFontMetrics fm(w.font());
        EXPECT_EQ(w.height(), (glint ? 7 : 6) * fm.lineSpacing());
        EXPECT_EQ(w.width(), 26 * fm.horizontalAdvance(QLatin1Char('0')));
        // Every line fits inside the window with a cell to spare on the left.
        for (const QString& l : w.lines())
            EXPECT_LE(fm.horizontalAdvance(l), w.width() - fm.horizontalAdvance(QLatin1Char('0')))
                << l.toStdString();
        w.popUpAt(QPoint(20, 30));
        EXPECT_TRUE(w.isVisible());
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
}

// The nearest place's two lines: as wide as the longest line plus 4 cells, two lines higher than the text.
TEST(ViewingGeometryWindow, LinesOfItsOwn) {
    const QStringList lines{QString::fromUtf8("位置：35.000N140.000E"), QString::fromUtf8("山岳：富士山")};
    nephow::geo::ui::ViewingGeometryWindow w(lines);
    EXPECT_EQ(w.lines(), lines);
    const QFontMetrics fm(w.font());
    EXPECT_EQ(w.height(), 4 * fm.lineSpacing());
    EXPECT_EQ(w.width(), (21 + 4) * fm.horizontalAdvance(QLatin1Char('0'))); // "位置：" 6 cells + 15
    for (const QString& l : w.lines())
        EXPECT_LE(fm.horizontalAdvance(l), w.width() - fm.horizontalAdvance(QLatin1Char('0')))
            << l.toStdString();
}

// A block of cells: the window is exactly as large as its cells, and each run is painted in its colour
// inside its own cell and line.
TEST(ViewingGeometryWindow, CellsInTheirColours) {
    using nephow::geo::PopupColour;
    nephow::geo::CellPopup block;
    block.across = 3;
    block.down = 2;
    block.cellColumns = 16;
    block.cellRows = 3;
    block.cells.resize(6);
    // Only the middle cell of the bottom row has text: a blue line, then magenta and black runs.
    block.cells[4].lines = {{{"35.000N140.000E", PopupColour::Blue}},
                            {{"Level:", PopupColour::Magenta}, {"  AB", PopupColour::Black}}};
    nephow::geo::ui::ViewingGeometryWindow w(block);
    EXPECT_TRUE(w.lines().isEmpty());
    ASSERT_EQ(w.cells().cells.size(), 6u);
    const QFontMetrics fm(w.font());
    const int cell = fm.horizontalAdvance(QLatin1Char('0'));
    const int line = fm.lineSpacing();
    EXPECT_EQ(w.width(), 48 * cell);
    EXPECT_EQ(w.height(), 6 * line);

    const QImage picture = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), w.size());
    // Pixels of each kind inside a rectangle of text lines and character columns, counted as the text is
    // placed: half a character in and half a line down from the cell's corner.
    enum Kind { Blue, Magenta, Dark, Other };
    const auto kindOf = [](QRgb p) {
        const int r = qRed(p), g = qGreen(p), b = qBlue(p);
        if (b > 150 && r < 100 && g < 100) return Blue;
        if (r > 150 && b > 150 && g < 100) return Magenta;
        if (r < 80 && g < 80 && b < 80) return Dark;
        return Other;
    };
    const auto count = [&](int x0, int x1, int line0, int line1) {
        std::array<int, 4> n{};
        const int top = std::max(line0 * line + line / 2, 1),
                  bottom = std::min(line1 * line + line / 2, picture.height() - 1);
        const int left = std::max(x0 * cell + cell / 2, 1),
                  right = std::min(x1 * cell + cell / 2, picture.width() - 1);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                ++n[kindOf(picture.pixel(x, y))];
        return n;
    };
    // The middle cell of the bottom row spans columns 16..32 and lines 3..6.
    const auto position = count(16, 32, 3, 4), value = count(16, 32, 4, 5);
    EXPECT_GT(position[Blue], 0);
    EXPECT_EQ(position[Magenta], 0);
    EXPECT_GT(value[Magenta], 0);
    EXPECT_GT(value[Dark], 0);
    EXPECT_EQ(value[Blue], 0);
    // "Level:" (6 characters) is magenta, the count after it dark.
    const auto label = count(16, 22, 4, 5), number = count(23, 32, 4, 5);
    EXPECT_GT(label[Magenta], 0);
    EXPECT_EQ(label[Dark], 0);
    EXPECT_GT(number[Dark], 0);
    EXPECT_EQ(number[Magenta], 0);
    // The other cells stay blank inside the frame.
    for (const auto& blank : {count(0, 16, 0, 6), count(32, 48, 0, 6), count(16, 32, 0, 3)})
        EXPECT_EQ(blank[Blue] + blank[Magenta] + blank[Dark], 0);
}

} // namespace
