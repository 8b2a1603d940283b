// Printing without a printer: the margins' read rule, the printable area, the three layouts and the values
// of the page setup dialog.
#include "display/output/PrintLayout.h"
#include "platform/ErrorCodes.h"
#include "shell/ProfileFile.h"
#include "workbench/Workbench.h"

#include "support/NumericLocale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nephow::display::output {
namespace {

using Field = PageSetupValues::Field;

// The margins as the workbench reads them from a settings file holding `section`.
shell::PrnSetup readThroughWorkbench(const std::string& section) {
    // Each call uses a fresh Workbench, so any margin the section leaves out keeps the workbench
    // default.
    workbench::Workbench wb;
    shell::ProfileFile profile("[PRN_SETUP]\r\n" + section);
    // With false as the first flag the exchange reads from the profile into the workbench
    // settings; PrintMargins.WrittenBackAsStored uses true to write them out.
    wb.settingsFile.registry().exchangeOwners(profile, false, false);
    return wb.settings.prn;
}

TEST(PrintMargins, ValuesOutsideTheRangeBecomeTwelveMillimetres) {
    const shell::PrnSetup m = readThroughWorkbench("Top=-1\r\nLeft=30000\r\nRight=30001\r\nBottom=0\r\n");
    EXPECT_EQ(m.top, 1200);
    EXPECT_EQ(m.left, 30000);
    EXPECT_EQ(m.right, 1200);
    EXPECT_EQ(m.bottom, 0);

    const shell::PrnSetup kept = readThroughWorkbench("Top=800\r\nLeft=99999999\r\n");
    EXPECT_EQ(kept.top, 800);
    EXPECT_EQ(kept.left, 1200);
    EXPECT_EQ(kept.right, 1200) << "a missing key keeps the default";
}

// Writing with true and reading into a second Workbench returns each field unchanged, even 29999
// near the top of the range; the fields go in the order top, left, right, bottom.
TEST(PrintMargins, WrittenBackAsStored) {
    workbench::Workbench wb;
    wb.settings.prn = shell::PrnSetup{500, 600, 700, 29999};
    shell::ProfileFile profile;
    wb.settingsFile.registry().exchangeOwners(profile, true, false);
    workbench::Workbench back;
    back.settingsFile.registry().exchangeOwners(profile, false, false);
    EXPECT_EQ(back.settings.prn.top, 500);
    EXPECT_EQ(back.settings.prn.left, 600);
    EXPECT_EQ(back.settings.prn.right, 700);
    EXPECT_EQ(back.settings.prn.bottom, 29999);
}

// A4 at 600 dpi with 12 mm margins: 12 mm = 283.46 px, 186 mm = 4393.7 px, 273 mm = 6448.8 px.
const PrinterPage kA4{210.0, 297.0, 600, 600};
// 1200 hundredths of a millimetre is 12 mm on each side.
const shell::PrnSetup kTwelve = shell::PrnSetup{1200, 1200, 1200, 1200};
// A character cell 50 printer pixels wide and 100 high, as the text cases count columns and lines.
const FontCell kCell{100, 50};

TEST(PrintLayout, PrintableAreaIsThePaperLessTheMarginsAtThePrinterResolution) {
    // Values round to the nearest pixel: 12 / 25.4 * 600 = 283.46 gives 283, and 4393.7 gives
    // 4394.
    EXPECT_EQ(printableArea(kA4, kTwelve), (PrintRect{283, 283, 4394, 6449}));
    // Unequal margins and resolutions: left 10 mm at 300 dpi = 118.1, top 25.4 mm at 200 dpi = 200,
    // width 210 - 30 mm = 2125.98 px, height 297 - 50.8 mm = 1938.9 px.
    const PrinterPage odd{210.0, 297.0, 300, 200};
    EXPECT_EQ(printableArea(odd, shell::PrnSetup{2540, 1000, 2000, 2540}), (PrintRect{118, 200, 2126, 1939}));
    // Margins wider than the paper leave nothing.
    EXPECT_LE(printableArea(kA4, shell::PrnSetup{0, 15000, 15000, 0}).width, 0);
}

// At 80 picture pixels per inch on a 600 dpi printer, each picture pixel is 7.5 printer pixels.
// The picture layout is used only if the scaled picture plus 4 columns (200 px) across and 2 lines
// (200 px) down fits. Otherwise it falls back to the fitted layout, which scales to the width or
// height that binds: 4394 * 480 / 640 = 3295.5 gives 3296, 4394 * 100 / 560 = 784.6 gives 785, and
// 6449 * 10 / 834 = 77.3 gives 77.
TEST(PrintLayout, PictureTextAndFittedLayouts) {
    const PrintRect area = printableArea(kA4, kTwelve); // 4394 x 6449 at (283, 283)
    struct Case {
        const char* what;
        PrintPlacement got;
        int code;
        PrintRect rect;
        PrintLayoutKind used;
    };
    // In the fitted cases 6449 * 100 / 1000 = 644.9 gives 645 wide. A 10000 x 9 strip fitted to
    // 4394 wide is 4 px high, less than one 100 px line, and a 1 x 10000 column is under one 50 px
    // column wide, so both fail with kErrPaperSize.
    const std::vector<Case> cases = {
        // 640 x 480 at 80 ppi on 600 dpi: 4800 x 3600 does not fit 4394 wide: fitted to the width.
        {"too wide for 80 ppi",
         pictureLayout(area, 640, 480, kA4, kCell),
         1,
         {283, 283, 4394, 3296},
         PrintLayoutKind::Fitted},
        // 400 x 300: 3000 x 2250, plus 4 x 50 and 2 x 100 still inside.
        {"80 ppi fits",
         pictureLayout(area, 400, 300, kA4, kCell),
         1,
         {283, 283, 3000, 2250},
         PrintLayoutKind::Picture},
        // 559 wide: 4192.5 -> 4193 px, plus 200 = 4393 <= 4394 fits; 560 wide: 4200 + 200 does not.
        {"80 ppi just fits",
         pictureLayout(area, 559, 100, kA4, kCell),
         1,
         {283, 283, 4193, 750},
         PrintLayoutKind::Picture},
        {"80 ppi one pixel too wide",
         pictureLayout(area, 560, 100, kA4, kCell),
         1,
         {283, 283, 4394, 785},
         PrintLayoutKind::Fitted},
        // Height: 6449 - 200 = 6249 px = 833.2 picture lines at 7.5 px.
        {"80 ppi too high",
         pictureLayout(area, 10, 834, kA4, kCell),
         1,
         {283, 283, 77, 6449},
         PrintLayoutKind::Fitted},
        // A tall narrow picture fitted to the height.
        {"fitted to the height",
         fittedLayout(area, 100, 1000, kCell),
         1,
         {283, 283, 645, 6449},
         PrintLayoutKind::Fitted},
        // A very wide strip: 4394 x 4 px is not higher than a line.
        {"fitted strip too low",
         fittedLayout(area, 10000, 9, kCell),
         platform::kErrPaperSize,
         {},
         PrintLayoutKind::Text},
        {"fitted column too narrow",
         fittedLayout(area, 1, 10000, kCell),
         platform::kErrPaperSize,
         {},
         PrintLayoutKind::Text},
        {"picture layout falls back and fails",
         pictureLayout(area, 10000, 9, kA4, kCell),
         platform::kErrPaperSize,
         {},
         PrintLayoutKind::Text},
        {"empty picture",
         pictureLayout(area, 0, 10, kA4, kCell),
         platform::kErrPaperSize,
         {},
         PrintLayoutKind::Text},
        // Text: 87 columns of 50 = 4350 fit 4394, 88 = 4400 do not; 64 lines of 100 fit 6449, 65 do not.
        {"text fits", textLayout(area, 87, 64, kCell), 1, {283, 283, 4350, 6400}, PrintLayoutKind::Text},
        {"text too wide", textLayout(area, 88, 1, kCell), platform::kErrPaperSize, {}, PrintLayoutKind::Text},
        {"text too long", textLayout(area, 1, 65, kCell), platform::kErrPaperSize, {}, PrintLayoutKind::Text},
        {"no area left",
         textLayout(printableArea(kA4, shell::PrnSetup{0, 15000, 15000, 0}), 0, 0, kCell),
         platform::kErrPaperSize,
         {},
         PrintLayoutKind::Text},
    };
    // A code of 1 means success; only then are the rectangle and the layout kind compared, and
    // failures are checked by their code alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got.code, c.code);
        if (c.code != 1) continue;
        EXPECT_EQ(c.got.rect, c.rect);
        EXPECT_EQ(c.got.used, c.used);
    }
}

TEST(PrintLayout, FittedLayoutKeepsTheProportionsAtLargeSizes) {
    // Printer pixels times picture pixels pass 32 bits here.
    const PrintRect area{0, 0, 40000, 60000};
    // The width binds here: 40000 * 20000 / 30000 = 26666.67 rounds to 26667, well under the 60000
    // available.
    const PrintPlacement p = fittedLayout(area, 30000, 20000, kCell);
    ASSERT_EQ(p.code, 1);
    EXPECT_EQ(p.rect, (PrintRect{0, 0, 40000, 26667}));
}

// Millimetres show as whole numbers rounded half up (1250 is 12.5, which shows as 13; 2540 shows
// as 25), and inches show with one decimal (1200 / 2540 = 0.472 shows as 0.5). value returns the
// unrounded figure.
TEST(PageSetupValues, ShowsStoredMarginsInEitherUnit) {
    const shell::PrnSetup m = shell::PrnSetup{1250, 1200, 2540, 0}; // top 12.5 mm, right one inch
    PageSetupValues mm(m, MarginUnit::Millimetre);
    EXPECT_EQ(mm.text(Field::Left), "12");
    EXPECT_EQ(mm.text(Field::Top), "13") << "half a millimetre rounds up";
    EXPECT_EQ(mm.text(Field::Right), "25");
    EXPECT_EQ(mm.text(Field::Bottom), "0");
    PageSetupValues inch(m, MarginUnit::Inch);
    EXPECT_EQ(inch.text(Field::Left), "0.5");
    EXPECT_EQ(inch.text(Field::Right), "1.0");
    EXPECT_DOUBLE_EQ(inch.value(Field::Left), 1200 / 2540.0);
}

TEST(PageSetupValues, UnitSwitchConvertsAndComesBackUnchanged) {
    PageSetupValues v(shell::PrnSetup{1200, 1200, 1200, 1200}, MarginUnit::Millimetre);
    v.setValue(Field::Right, 254);
    v.setUnit(MarginUnit::Inch);
    EXPECT_EQ(v.unit(), MarginUnit::Inch);
    EXPECT_EQ(v.text(Field::Right), "10.0");
    EXPECT_EQ(v.text(Field::Top), "0.5");
    v.setUnit(MarginUnit::Millimetre);
    EXPECT_EQ(v.text(Field::Top), "12") << "the exact value survives the round trip";
    shell::PrnSetup out;
    ASSERT_EQ(v.store(out), 1);
    EXPECT_EQ(out.top, 1200);
    EXPECT_EQ(out.right, 25400);
}

// setInitial puts 12 mm, shown as 0.47244096 inch, into every field, and store rounds that back to
// 1200.
TEST(PageSetupValues, InitialStepsAndLimits) {
    PageSetupValues v(shell::PrnSetup{0, 0, 0, 0}, MarginUnit::Inch);
    v.setInitial();
    EXPECT_DOUBLE_EQ(v.value(Field::Bottom), 0.47244096);
    shell::PrnSetup out;
    ASSERT_EQ(v.store(out), 1);
    EXPECT_EQ(out.left, 1200) << "0.47244096 inch is 1199.9999 hundredths of a millimetre, rounded";
    EXPECT_EQ(out.bottom, 1200);

    // Steps go from the value shown, in the unit's step, and stay within 0 .. limit.
    v.step(Field::Top, 1);
    EXPECT_EQ(v.text(Field::Top), "0.6");
    EXPECT_DOUBLE_EQ(v.value(Field::Top), 0.6);
    v.step(Field::Top, -10);
    EXPECT_EQ(v.value(Field::Top), 0.0);
    v.setValue(Field::Right, 11.7);
    v.step(Field::Right, 1);
    EXPECT_DOUBLE_EQ(v.value(Field::Right), 11.8);
    // 11.8 plus 0.1 passes kInchLimit, so the value is clamped to the limit; the OK cases show
    // this limit is the inch form of 300 mm.
    v.step(Field::Right, 1);
    EXPECT_DOUBLE_EQ(v.value(Field::Right), PageSetupValues::kInchLimit);

    PageSetupValues mm(shell::PrnSetup{1200, 1200, 1200, 1200}, MarginUnit::Millimetre);
    // The millimetre step is 2 mm, so three steps take 12 to 18, and a step from 299 stops at the
    // 300 mm limit.
    mm.step(Field::Left, 3);
    EXPECT_EQ(mm.text(Field::Left), "18");
    mm.setValue(Field::Left, 299.0);
    mm.step(Field::Left, 1);
    EXPECT_EQ(mm.value(Field::Left), 300.0);
    mm.setInitial();
    EXPECT_EQ(mm.text(Field::Right), "12");
}

// store rejects any field outside 0 ..limit with kErrUnsuitable and leaves out untouched. When it
// accepts, it writes all four fields, rounded to hundredths of a millimetre: 12.346 mm gives 1235,
// 0.3 inch gives 762, and 1.23 inch, 3124.2, gives 3124.
TEST(PageSetupValues, OkRefusesValuesOutsideTheLimitAndStoresNothing) {
    struct Case {
        MarginUnit unit;
        double value;
        int code;
        int stored; // hundredths of a millimetre when accepted
    };
    const std::vector<Case> cases = {
        {MarginUnit::Millimetre, 400.0, platform::kErrUnsuitable, 0},
        {MarginUnit::Millimetre, -1.0, platform::kErrUnsuitable, 0},
        {MarginUnit::Millimetre, 300.0, 1, 30000},
        {MarginUnit::Millimetre, 0.0, 1, 0},
        {MarginUnit::Millimetre, 12.346, 1, 1235},
        {MarginUnit::Inch, 11.811024, 1, 30000},
        {MarginUnit::Inch, 11.9, platform::kErrUnsuitable, 0},
        {MarginUnit::Inch, -0.1, platform::kErrUnsuitable, 0},
        {MarginUnit::Inch, 0.3, 1, 762},
        {MarginUnit::Inch, 1.23, 1, 3124},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        PageSetupValues v(shell::PrnSetup{1200, 1200, 1200, 1200}, c.unit);
        v.setValue(Field::Bottom, c.value);
        shell::PrnSetup out = shell::PrnSetup{1, 2, 3, 4};
        EXPECT_EQ(v.store(out), c.code);
        if (c.code == 1) {
            EXPECT_EQ(out.bottom, c.stored);
            EXPECT_EQ(out.top, 1200);
        } else {
            EXPECT_EQ(out.bottom, 4) << "a refused OK stores nothing";
            EXPECT_EQ(out.top, 1);
        }
    }
    EXPECT_STREQ(platform::errorText(platform::kErrUnsuitable), "不適当な指定のため、実行できません");
    EXPECT_STREQ(platform::errorText(platform::kErrPaperSize), "用紙サイズが不適当です");
}

TEST(PageSetupValues, TextsUseAPointInEveryLocale) {
    // The numeric locale is switched to one that uses a decimal comma, so a text built from the C
    // library's locale-dependent formatting would show "0,5".
    nephow::testing::NumericLocale comma(nephow::testing::kDecimalCommaLocale);
    ASSERT_TRUE(comma.ok()) << "the decimal-comma locale is missing (./test.sh installs it)";
    PageSetupValues v(shell::PrnSetup{1200, 1200, 1200, 1200}, MarginUnit::Inch);
    EXPECT_EQ(v.text(Field::Left), "0.5");
}

} // namespace
} // namespace nephow::display::output
