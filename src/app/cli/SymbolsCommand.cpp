// nephow-cli symbols: the test sheet of the plot symbols, drawn through the canvas the view paints with and
// written as a picture file, for looking at and as the reviewed golden picture.
#include "Json.h"

#include "display/output/Picture.h"
#include "drawing/ChartSymbols.h"
#include "drawing/PlotSymbols.h"
#include "drawing/WeatherSymbols.h"
#include "platform/ErrorCodes.h"
#include "platform/qt/QPainterCanvas.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

int runSymbols(int argc, char** argv);

namespace {

using namespace nephow;
using platform::Canvas;
using platform::Colour;
using platform::Point;

constexpr int kSheetWidth = 1900;
constexpr int kSheetHeight = 3000; // cut to what the panels use
constexpr int kMargin = 10;
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kSouthBlue{0, 0, 160};
constexpr Colour kGrey{160, 160, 160};

int usage() {
    std::fprintf(stderr, "usage: nephow-cli symbols --out SHEET.png\n");
    return 2;
}

void label(Canvas& canvas, Point at, const std::string& text, platform::HAlign h = platform::HAlign::Left) {
    canvas.drawText(at, text, {h, platform::VAlign::Top});
}

void setPen(Canvas& canvas, Colour c) {
    canvas.setPen({c, 1, platform::PenStyle::Solid});
}

// Barbs of 0 to 200 kt in 5 kt steps, pointing north, for sizes 0 to 3, each in the northern and the
// southern (mirrored) form. Returns the height used.
int drawBarbPanel(Canvas& canvas, int top) {
    constexpr int kColumn = 44, kRow = 50, kLeft = 60;
    for (int c = 0; c <= 40; ++c)
        label(canvas, {kLeft + c * kColumn + kColumn / 2, top}, std::to_string(c * 5),
              platform::HAlign::Centre);
    int y = top + 18;
    for (int size = 0; size <= 3; ++size) {
        for (int south = 0; south <= 1; ++south) {
            label(canvas, {kMargin, y + 16}, "S" + std::to_string(size) + (south ? " S" : " N"));
            setPen(canvas, south ? kSouthBlue : kBlack);
            for (int c = 0; c <= 40; ++c) {
                const double kt = c * 5.0;
                drawing::drawWindSymbol(canvas, {kLeft + c * kColumn + kColumn / 2, y + kRow - 8},
                                        size * 1000 + 10, 360, south ? -kt : kt);
            }
            setPen(canvas, kBlack);
            y += kRow;
        }
    }
    return y - top;
}

// A 50 kt barb from each of the sixteen compass points and from 0 (calm), northern and southern form,
// each with the compass name of its direction underneath.
int drawDirectionPanel(Canvas& canvas, int top) {
    constexpr int kColumn = 64, kLeft = 70;
    int y = top;
    for (int south = 0; south <= 1; ++south) {
        label(canvas, {kMargin, y + 30}, south ? "dir S" : "dir N");
        for (int k = 0; k <= 16; ++k) {
            const double dir = k == 0 ? 0.0 : (k - 1) * 22.5 + (k == 1 ? 360.0 : 0.0);
            const Point at{kLeft + k * kColumn + kColumn / 2, y + 34};
            setPen(canvas, south ? kSouthBlue : kBlack);
            drawing::drawWindSymbol(canvas, at, 10, dir, south ? -50.0 : 50.0);
            setPen(canvas, kBlack);
            label(canvas, {at.x, y + 58}, std::string(drawing::compassName(dir)), platform::HAlign::Centre);
        }
        y += 80;
    }
    return y - top;
}

// Cross marks of several sizes, the station circles of every cloud amount, the tendency symbols 0 to 8.
int drawMarkPanel(Canvas& canvas, int top) {
    int x = 70;
    const int markY = top + 30;
    label(canvas, {kMargin, markY - 6}, "marks");
    for (int size : {-5, -2, 0, 1, 2, 3, 6}) {
        label(canvas, {x, top}, std::to_string(size), platform::HAlign::Centre);
        drawing::drawCrossMark(canvas, size, {x, markY});
        x += 36;
    }
    x += 20;
    for (char n : std::string("0123456789/")) {
        label(canvas, {x, top}, std::string(1, n), platform::HAlign::Centre);
        drawing::drawStationCircle(canvas, {x, markY}, n);
        x += 30;
    }
    x += 20;
    for (int a = 0; a <= 8; ++a) {
        label(canvas, {x, top}, std::to_string(a), platform::HAlign::Centre);
        drawing::drawTendencySymbol(canvas, a, {x, markY});
        x += 30;
    }
    return 60;
}

} // namespace

// The two weather-symbol sheets (present and past weather, clouds; automatic stations) side by side at twice
// their size, each symbol on a grey square (so that yellow and black glyphs show) with its number above;
// cloud symbols take the text colour. Symbol n of a sheet sits in row n / 10, column n % 10 of its grid
// (n - 200 on sheet two). Returns the height used.
int drawWeatherSheetPanel(Canvas& canvas, int top) {
    constexpr int kScale = 2, kCell = drawing::kWeatherCell * kScale;
    constexpr int kColumn = 44, kRow = 52, kLabel = 16;
    constexpr int kSheetLeft[] = {60, 60 + 10 * kColumn + 40};
    constexpr Colour kCellGrey{128, 128, 128};
    label(canvas, {kMargin, top + kLabel}, "wx");
    std::array<std::uint8_t, kCell * kCell> mask{};
    int bottom = top;
    for (int n = 0; n <= 309; ++n) {
        const auto cell = drawing::weatherSymbolCell(n);
        const auto colour = drawing::weatherSymbolColour(n, canvas.state().textColour);
        if (!cell || !colour) continue;
        const drawing::WeatherSheet& sheet = drawing::weatherSheet(cell->sheet);
        const int k = cell->sheet == 2 ? n - 200 : n;
        const int x = kSheetLeft[cell->sheet - 1] + k % 10 * kColumn, y = top + k / 10 * kRow;
        label(canvas, {x, y}, std::to_string(n));
        canvas.fillRect({x, y + kLabel, x + kCell, y + kLabel + kCell},
                        {kCellGrey, platform::BrushStyle::Solid});
        for (int my = 0; my < kCell; ++my)
            for (int mx = 0; mx < kCell; ++mx)
                mask[static_cast<std::size_t>(my * kCell + mx)] =
                    sheet.at(cell->rect.left + mx / kScale, cell->rect.top + my / kScale);
        canvas.fillMask({x, y + kLabel}, kCell, kCell, mask.data(), kCell, *colour);
        bottom = std::max(bottom, y + kRow);
    }
    return bottom - top + 10;
}

// Every front, line and arrow of the drawing objects at pen widths 1 to 3 and both signs. Returns the
// height used.
int drawCurvePanel(Canvas& canvas, int top) {
    drawing::drawCurveSamplePanel(canvas, kMargin, top);
    return drawing::curveSamplePanelSize().height + kMargin;
}

int runSymbols(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else
            return usage();
    }
    if (out.empty()) return usage();

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char qtName[] = "nephow-cli";
    char* qtArgv[] = {qtName, nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    QImage image(kSheetWidth, kSheetHeight, QImage::Format_RGB32);
    if (image.isNull()) return cli::reportFailure("symbols", false, platform::kErrNoMemory, out);
    image.fill(0xFFFFFFFFu);
    int used = kSheetHeight;
    {
        platform::QPainterCanvas canvas(image);
        canvas.setBackgroundMode(platform::BackgroundMode::Transparent);
        canvas.setTextColour(kBlack);
        canvas.setFont({"Arial Narrow", 13, 400, false, 0});
        int y = kMargin;
        y += drawBarbPanel(canvas, y) + 10;
        canvas.fillRect({0, y, kSheetWidth, y + 1}, {kGrey, platform::BrushStyle::Solid});
        y += 10;
        y += drawDirectionPanel(canvas, y) + 10;
        canvas.fillRect({0, y, kSheetWidth, y + 1}, {kGrey, platform::BrushStyle::Solid});
        y += 10;
        y += drawMarkPanel(canvas, y) + 10;
        y += drawWeatherSheetPanel(canvas, y);
        y += drawCurvePanel(canvas, y);
        used = std::min(y + kMargin, kSheetHeight);
    }
    image = image.copy(0, 0, kSheetWidth, used);

    display::output::Picture picture;
    if (!picture.rgb.resize(image.width(), image.height()))
        return cli::reportFailure("symbols", false, platform::kErrNoMemory, out);
    for (int row = 0; row < image.height(); ++row) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(row));
        for (int col = 0; col < image.width(); ++col)
            picture.rgb.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width()) +
                               static_cast<std::size_t>(col)] = line[col] | 0xFF000000u;
    }
    const int code = display::output::writePictureFile(out, picture);
    if (code != 1) return cli::reportFailure("symbols", false, code, out);
    std::printf("%s %dx%d\n", out.c_str(), image.width(), image.height());
    return 0;
}
