// The map elements' widths as the two dialogs that set them leave them, and wide styled lines as they land
// in the raster of the real painter canvas.
#include "geo/MapOverlay.h"
#include "geo/ui/MapLineStyleDialog.h"
#include "platform/qt/QPainterCanvas.h"
#include "shell/ui/LineSettingsDialogs.h"
#include "workbench/Workbench.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace geo = nephow::geo;
namespace platform = nephow::platform;
namespace workbench = nephow::workbench;
using geo::LineStyle;
using geo::StyledElement;

namespace {

constexpr StyledElement kOthers[] = {StyledElement::Lake, StyledElement::River, StyledElement::Border,
                                     StyledElement::Division};

// Every element's style and width as the drawing takes them.
struct Pens {
    geo::LineStyles styles;
    std::array<int, geo::kStyledElements> widths;
    friend bool operator==(const Pens&, const Pens&) = default;
};
Pens pensOf(const workbench::Workbench& wb) {
    const geo::MapStyle m = geo::mapStyleOf(wb.settings, wb.maps);
    Pens p{m.lineStyles, {}};
    for (int i = 0; i < geo::kStyledElements; ++i)
        p.widths[static_cast<std::size_t>(i)] = geo::lineWidthOf(m, static_cast<StyledElement>(i));
    return p;
}

// Opens the style dialog of a row, sets style and width, answers OK.
void editRow(geo::ui::MapLineStyleDialog& d, StyledElement e, LineStyle s, int width) {
    d.elementButton(e)->click();
    geo::ui::LineStyleDialog* sd = d.openStyleDialog();
    ASSERT_NE(sd, nullptr);
    sd->styleButton(s)->click();
    sd->widthField()->setValue(width);
    sd->okButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Rivers, lake shores, borders and division lines keep their own styles and widths when the coastline's
// width is set in "地図線スタイル", and the dialog shows them so when opened again.
TEST(MapLineWidths, CoastRowLeavesTheOtherElements) {
    workbench::Workbench wb;
    {
        geo::ui::MapLineStyleDialog d(wb.settings, wb.maps);
        d.show();
        editRow(d, StyledElement::River, LineStyle::Dash, 2);
        editRow(d, StyledElement::Border, LineStyle::DashDot, 3);
        d.okButton()->click();
    }
    const Pens before = pensOf(wb);
    {
        geo::ui::MapLineStyleDialog d(wb.settings, wb.maps);
        d.show();
        editRow(d, StyledElement::Coast, LineStyle::Solid, 6);
        d.okButton()->click();
    }
    const Pens after = pensOf(wb);
    EXPECT_EQ(wb.settings.col.mapWid, 6);
    EXPECT_EQ(after.widths[0], 6);
    for (const StyledElement e : kOthers) {
        const auto i = static_cast<std::size_t>(e);
        EXPECT_EQ(after.styles[i], before.styles[i]) << i;
        EXPECT_EQ(after.widths[i], before.widths[i]) << i;
    }
    EXPECT_EQ(after.widths[static_cast<std::size_t>(StyledElement::River)], 2);
    EXPECT_EQ(after.styles[static_cast<std::size_t>(StyledElement::Border)], LineStyle::DashDot);
    EXPECT_EQ(after.widths[static_cast<std::size_t>(StyledElement::Border)], 3);
    EXPECT_EQ(after.styles[static_cast<std::size_t>(StyledElement::Division)], LineStyle::Dot);
    EXPECT_EQ(after.widths[static_cast<std::size_t>(StyledElement::Division)], 1);

    geo::ui::MapLineStyleDialog again(wb.settings, wb.maps);
    EXPECT_EQ(again.preview(StyledElement::Coast)->lineWidth(), 6);
    EXPECT_EQ(again.preview(StyledElement::River)->lineWidth(), 2);
    EXPECT_EQ(again.preview(StyledElement::River)->style(), LineStyle::Dash);
    EXPECT_EQ(again.preview(StyledElement::Lake)->lineWidth(), 1);
}

// "線色設定" sets the coastline's width ("海岸線") and the grid's ("緯経線"); the other map elements keep
// their styles and widths.
TEST(MapLineWidths, LineColourDialogSetsTheCoastlineOnly) {
    workbench::Workbench wb;
    wb.maps.lineWidths[static_cast<std::size_t>(StyledElement::Lake)] = 2;
    wb.maps.lineStyles[static_cast<std::size_t>(StyledElement::River)] = LineStyle::DashDotDot;
    const Pens before = pensOf(wb);
    nephow::shell::ui::LineColourDialog d(wb.settings);
    d.show();
    QComboBox* coast = d.widthList(1);
    ASSERT_EQ(d.colourButton(1)->text(), QString::fromUtf8("海岸線"));
    coast->setCurrentIndex(coast->findData(5));
    d.accept();
    const Pens after = pensOf(wb);
    EXPECT_EQ(wb.settings.col.mapWid, 5);
    EXPECT_EQ(after.widths[static_cast<std::size_t>(StyledElement::Coast)], 5);
    Pens expected = before;
    expected.widths[static_cast<std::size_t>(StyledElement::Coast)] = 5;
    EXPECT_EQ(after, expected);
}

// A dashed or dotted line stays broken at every width the dialogs offer, on the screen's canvas: both
// the map (through its mask) and the grid (a pen of the canvas) are drawn on a QImage through the real
// painter canvas, and the pixels along the line must hold ink and gaps.
class WideStyledLines : public ::testing::TestWithParam<std::tuple<LineStyle, int>> {};

// Runs of ink and gap along row y from x0 to x1 of the image (ink: not the white background).
std::vector<int> runs(const QImage& img, int y, int x0, int x1, int& inked) {
    std::vector<int> out;
    bool on = false;
    int len = 0;
    inked = 0;
    for (int x = x0; x <= x1; ++x) {
        const bool ink = img.pixel(x, y) != qRgb(255, 255, 255);
        inked += ink;
        if (x == x0 || ink != on) {
            if (x != x0) out.push_back(len);
            on = ink, len = 0;
        }
        ++len;
    }
    out.push_back(len);
    return out;
}

TEST_P(WideStyledLines, ShowGapsInTheRaster) {
    const auto [style, width] = GetParam();
    // A coastline along 35N from 130E to 140E in a 401 x 401 view of 130..140E, 40..30N: row 200. The
    // lines are long enough for a whole period of the widest dash (240 pixels at width 10).
    auto map = std::make_shared<geo::MapData>();
    map->elementCoded = true;
    geo::MapRecord r;
    r.kind = 1;
    r.first = 0;
    r.minLon = 130, r.maxLon = 140, r.minLat = 35, r.maxLat = 35;
    // A point every half degree: steps of a quarter of the view would break the line.
    for (int i = 0; i <= 20; ++i)
        map->points.push_back({geo::toGeoE4(130.0 + i * 0.5), geo::toGeoE4(35.0)});
    r.count = static_cast<std::uint32_t>(map->points.size());
    map->records.push_back(r);
    geo::MapFiles files;
    files.levels = {map, map, map};

    geo::MapView view;
    view.corners.ul = {40.0f, 130.0f};
    view.corners.ur = {40.0f, 140.0f};
    view.corners.ll = {30.0f, 130.0f};
    view.corners.lr = {30.0f, 140.0f};
    view.psCorners = view.corners;
    geo::MapStyle ms;
    ms.mapDat = 0;
    ms.mapWid = width;
    ms.lineStyles[static_cast<std::size_t>(StyledElement::Coast)] = style;

    QImage img(401, 401, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        view.grid = false;
        platform::QPainterCanvas canvas(img);
        geo::MapMaskCache cache;
        ASSERT_EQ(geo::drawMapAndGrid(canvas, {0, 0, 401, 401}, view, ms, cache, files), 1);
    }
    int inked = 0;
    // Away from the ends; the row through the middle of the line.
    const std::vector<int> mapRuns = runs(img, 200, 40, 360, inked);
    EXPECT_GT(mapRuns.size(), 2u) << "no gaps in the map line, width " << width;
    EXPECT_GT(inked, 321 / 5) << "hardly any ink, width " << width;

    // The grid: a meridian at 135E (spacing 5 degrees), drawn with the grid pen, column 200, away from its
    // labels at the top and bottom.
    QImage grid(401, 401, QImage::Format_RGB32);
    grid.fill(Qt::white);
    {
        view.map = false;
        view.grid = true;
        view.gridSpacing = 5;
        ms.grdWid = width;
        ms.lineStyles[static_cast<std::size_t>(StyledElement::Grid)] = style;
        platform::QPainterCanvas canvas(grid);
        geo::MapMaskCache cache;
        geo::drawMapAndGrid(canvas, {0, 0, 401, 401}, view, ms, cache, files);
    }
    const QImage column = grid.copy(200, 0, 1, 401).transformed(QTransform().rotate(90));
    const std::vector<int> gridRuns = runs(column, 0, 30, 370, inked);
    EXPECT_GT(gridRuns.size(), 2u) << "no gaps in the grid line, width " << width;
    EXPECT_GT(inked, 341 / 5) << "hardly any ink in the grid line, width " << width;
}

INSTANTIATE_TEST_SUITE_P(StylesAndWidths, WideStyledLines,
                         ::testing::Combine(::testing::Values(LineStyle::Dash, LineStyle::Dot,
                                                              LineStyle::DashDot, LineStyle::DashDotDot),
                                            ::testing::Values(1, 2, 3, 5, 10)));

} // namespace
