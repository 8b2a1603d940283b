// The value readout of the "情報" pop-up: the counts around a clicked pixel of the shown image, read from
// fixture files whose counts are written byte by byte, clicked at the middle and at the corners of a view
// so that cells fall outside the image.
#include "support/ImageFileBytes.h"

#include "display/ValueReadout.h"
#include "display/ViewOperations.h"
#include "imagedata/ImageFile.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "workbench/Workbench.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace nephow::display {
namespace {

using geo::PopupColour;
using testing::TempFolder;

TEST(ValueReadout, CountText) {
    struct Case {
        const char* name;
        std::uint32_t count;
        int bpp;
        std::int32_t level1, level2, flags;
        const char* text;
    };
    constexpr std::int32_t v11 = imagedata::kFlagVersion11, rev = imagedata::kFlagReversed;
    const Case cases[] = {
        {"within the levels", 0xAB, 1, 0, 254, 0, "  AB"},
        {"below level1 takes level1", 3, 1, 10, 200, 0, "   A"},
        {"above level2 takes level2", 250, 1, 10, 200, 0, "  C8"},
        {"reversed: level1 + level2 - count", 20, 1, 10, 200, rev, "  BE"},
        {"reversed after the limit", 250, 1, 10, 200, rev, "   A"},
        {"8-bit 255 of a version 1.1 image is missing", 255, 1, 0, 200, v11 | rev, "****"},
        {"8-bit 255 of a version 1.0 image is a count", 255, 1, 0, 200, 0, "  C8"},
        {"16-bit four digits", 0xABC, 2, 16, 4095, 0, " ABC"},
        {"16-bit 65535 is missing in any version", 65535, 2, 0, 65534, 0, "****"},
        {"16-bit limited", 0x2000, 2, 16, 4095, v11, " FFF"},
        {"16-bit reversed", 0x100, 2, 16, 4095, rev, " F0F"},
        {"wider than four digits", 0xFFFE, 2, 0, 65534, 0, "FFFE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countText(c.count, c.bpp, c.level1, c.level2, c.flags), c.text);
    }
}

// 5 x 4 images over 60N..0N, 100E..180E: pixel i lies at 100 + 20 i degrees east, line j at 60 - 20 j
// degrees north. Counts of the file's lines, first (northern) line first.
constexpr std::array<std::array<std::uint32_t, 5>, 4> kCounts8{{
    {3, 10, 11, 255, 250},
    {20, 0xAB, 200, 201, 50},
    {60, 61, 62, 63, 64},
    {70, 71, 72, 73, 0x7F},
}};
constexpr std::array<std::array<std::uint32_t, 5>, 4> kCounts16{{
    {5, 0xFFFF, 0x2000, 0xABC, 0x100},
    {0x1234, 0x345, 0xFFF, 0x1000, 16},
    {0x800, 0x801, 0x802, 0x803, 0x804},
    {0x900, 0x901, 0x902, 0x903, 0xFFFF},
}};

struct Shown {
    TempFolder dir;
    workbench::Workbench wb;
    platform::BatchUserInterface ui;

    explicit Shown(const testing::ImageSpec& spec) {
        testing::writeBytes(dir.file("A.DAT"), testing::buildImageFile(spec));
        imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
        imagedata::RegistrationResult result;
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, {dir.file("A.DAT")}, result);
        EXPECT_EQ(result.registered.size(), 1u);
        if (wb.images.store.count() == 1) {
            wb.display.index = 0;
            wb.display.type = wb.images.store.at(0).imageType();
        }
    }
};

// Expected cell: its position text and its count text.
struct Cell {
    const char* position;
    const char* value;
};

void expectBlock(const geo::CellPopup& block, const std::array<Cell, 9>& cells) {
    EXPECT_EQ(block.across, 3);
    EXPECT_EQ(block.down, 3);
    EXPECT_EQ(block.cellColumns, 16);
    EXPECT_EQ(block.cellRows, 3);
    EXPECT_EQ(block.columns(), 48);
    EXPECT_EQ(block.rows(), 9);
    ASSERT_EQ(block.cells.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE("cell " + std::to_string(k % 3) + "," + std::to_string(k / 3));
        const geo::PopupCell& c = block.at(k % 3, k / 3);
        ASSERT_EQ(c.lines.size(), 2u);
        EXPECT_EQ(c.lines[0], (geo::PopupRunLine{{cells[k].position, PopupColour::Blue}}));
        EXPECT_EQ(c.lines[1], (geo::PopupRunLine{{"Level:", PopupColour::Magenta},
                                                 {cells[k].value, PopupColour::Black}}));
    }
}

TEST(ValueReadout, EightBitReversedWithMissingCounts) {
    testing::ImageSpec spec;
    spec.level1 = 10;
    spec.level2 = 200;
    spec.descending = true; // the reader reverses the table and inverts the counts in memory
    spec.pixel = [](int x, int y) { return kCounts8[y][x]; };
    Shown s(spec);
    ASSERT_EQ(s.wb.images.store.count(), 1);
    ASSERT_NE(s.wb.images.store.at(0).flags() & imagedata::kFlagReversed, 0);
    ASSERT_NE(s.wb.images.store.at(0).flags() & imagedata::kFlagVersion11, 0);
    const DisplayStores stores = s.wb.displayStores();

    // A view of 81 x 61: a display pixel per degree. (40, 20) is 40N 140E, pixel 2 of line 1.
    const auto middle = valueReadoutAt(stores, 81, 61, 40, 20);
    ASSERT_TRUE(middle);
    expectBlock(*middle, {{{"60.000N120.000E", "   A"},
                           {"60.000N140.000E", "   B"},
                           {"60.000N160.000E", "****"},
                           {"40.000N120.000E", "  AB"},
                           {"40.000N140.000E", "  C8"},
                           {"40.000N160.000E", "  C8"},
                           {"20.000N120.000E", "  3D"},
                           {"20.000N140.000E", "  3E"},
                           {"20.000N160.000E", "  3F"}}});

    // The top left corner: the row above and the column west of the image are outside.
    const auto corner = valueReadoutAt(stores, 81, 61, 0, 0);
    ASSERT_TRUE(corner);
    expectBlock(*corner, {{{"80.000N80.000E", "****"},
                           {"80.000N100.000E", "****"},
                           {"80.000N120.000E", "****"},
                           {"60.000N80.000E", "****"},
                           {"60.000N100.000E", "   A"},
                           {"60.000N120.000E", "   A"},
                           {"40.000N80.000E", "****"},
                           {"40.000N100.000E", "  14"},
                           {"40.000N120.000E", "  AB"}}});
}

TEST(ValueReadout, SixteenBitAtTheBottomRightCorner) {
    testing::ImageSpec spec;
    spec.bytesPerPixel = 2;
    spec.level1 = 16;
    spec.level2 = 4095;
    spec.calibrationCount = 4096;
    spec.pixel = [](int x, int y) { return kCounts16[y][x]; };
    Shown s(spec);
    ASSERT_EQ(s.wb.images.store.count(), 1);
    ASSERT_EQ(s.wb.images.store.at(0).flags() & imagedata::kFlagReversed, 0);
    const DisplayStores stores = s.wb.displayStores();

    // The bottom right corner (0N 180E, pixel 4 of line 3): the line below reaches 20S, the column east
    // 160W.
    const auto corner = valueReadoutAt(stores, 81, 61, 80, 60);
    ASSERT_TRUE(corner);
    expectBlock(*corner, {{{"20.000N160.000E", " 803"},
                           {"20.000N180.000E", " 804"},
                           {"20.000N160.000W", "****"},
                           {"0.000N160.000E", " 903"},
                           {"0.000N180.000E", "****"},
                           {"0.000N160.000W", "****"},
                           {"20.000S160.000E", "****"},
                           {"20.000S180.000E", "****"},
                           {"20.000S160.000W", "****"}}});

    // The top row: a missing count, counts above level2 and one of three digits.
    const auto top = valueReadoutAt(stores, 81, 61, 40, 0);
    ASSERT_TRUE(top);
    expectBlock(*top, {{{"80.000N120.000E", "****"},
                        {"80.000N140.000E", "****"},
                        {"80.000N160.000E", "****"},
                        {"60.000N120.000E", "****"},
                        {"60.000N140.000E", " FFF"},
                        {"60.000N160.000E", " ABC"},
                        {"40.000N120.000E", " 345"},
                        {"40.000N140.000E", " FFF"},
                        {"40.000N160.000E", " FFF"}}});
}

TEST(ValueReadout, NoneWithoutATransformedImageOrOutsideTheView) {
    testing::ImageSpec spec;
    spec.pixel = [](int x, int y) { return kCounts8[y][x]; };
    Shown s(spec);
    const DisplayStores stores = s.wb.displayStores();
    EXPECT_FALSE(valueReadoutAt(stores, 81, 61, 81, 10));
    EXPECT_FALSE(valueReadoutAt(stores, 81, 61, 10, -1));
    s.wb.display.index = -1;
    s.wb.display.type = -1;
    EXPECT_FALSE(valueReadoutAt(stores, 81, 61, 40, 20));

    testing::ImageSpec raw = spec;
    raw.transformed = false;
    Shown r(raw);
    ASSERT_EQ(r.wb.images.store.count(), 1);
    EXPECT_FALSE(valueReadoutAt(r.wb.displayStores(), 81, 61, 40, 20));
}

} // namespace
} // namespace nephow::display
