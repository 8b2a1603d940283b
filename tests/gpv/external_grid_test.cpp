/*
 * Exercises readExternalGrid on three inputs: BIN files with a CIRRAN-GPV header, comma- or
 * space-separated text with a header line, and headerless bytes described by a caller's
 * ExternalLayout. binFile builds headers through Writer, and read wraps each call with the name
 * "EXT". The tests check grid geometry, scaling of values as v × scale + base, and missing points.
 * They also check that short, oversized or randomly damaged input returns an error code instead of
 * 1.
 */
#include "GpvFixture.h"

#include "gpv/ExternalGrid.h"
#include "platform/ErrorCodes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace nephow::gpv {
namespace {

using testing::Writer;

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Returns 1 on success, otherwise a platform error code. A null layout means the bytes must carry
// their own header.
int read(const std::vector<std::uint8_t>& b, ExternalGrid& g, const ExternalLayout* layout = nullptr) {
    return readExternalGrid(b.data(), b.size(), layout, "EXT", g);
}

// A BIN file: the 56-byte header, then nx x ny values of `type`.
std::vector<std::uint8_t> binFile(bool big, int type, std::int32_t nx, std::int32_t ny,
                                  const std::vector<double>& values, int headerSize = 56) {
    Writer w(big);
    w.text("CIRRAN-GPV", 10);
    w.text("_BIN", 4);
    w.u8(0);
    // The byte after the marker gives the order: 0 for big-endian, 1 for little, matching the
    // Writer.
    w.u8(big ? 0 : 1);
    w.i16(headerSize);
    w.i16(type);
    w.i32(nx);
    w.i32(ny);
    // In order: west, north, lonStep, latStep, missing, base, scale. Header size is
    // 10+4+1+1+2+2+4+4+7×4 = 56 bytes.
    for (float f : {120.0f, 50.0f, 0.5f, 0.25f, -999.0f, 273.15f, 0.01f})
        w.f32(f);
    // Zero padding places the values at headerSize, so a larger declared header must be skipped.
    if (headerSize > 56) w.zeros(static_cast<std::size_t>(headerSize - 56));
    for (double v : values) {
        switch (type) {
        case 0:
            w.f32(static_cast<float>(v));
            break;
        case 1:
            w.f64(v);
            break;
        case 2:
            w.i16(static_cast<int>(v));
            break;
        default:
            // Type 3 and any unknown type are written as int32, so the refused type 7 still has a
            // full body.
            w.i32(static_cast<std::int64_t>(v));
        }
    }
    return w.bytes;
}

TEST(ExternalGrid, BinaryTypesInBothOrders) {
    const std::vector<double> raw{100, 200, -999, 300, 61000, 0};
    for (const bool big : {true, false})
        for (const int type : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::to_string(type) + (big ? " big" : " little"));
            std::vector<double> given = raw;
            // -999 is written as 64537, which is treated as unsigned. It is missing here because
            // it is above 60 000, not because it equals the missing value.
            if (type == 2) given = {100, 200, 64537, 300, 61000, 0}; // unsigned: -999 cannot be written
            ExternalGrid g;
            ASSERT_EQ(read(binFile(big, type, 3, 2, given), g), 1);
            EXPECT_EQ(g.nx, 3);
            EXPECT_EQ(g.ny, 2);
            EXPECT_DOUBLE_EQ(g.west, 120);
            EXPECT_DOUBLE_EQ(g.north, 50);
            EXPECT_DOUBLE_EQ(g.lonStep, 0.5);
            EXPECT_DOUBLE_EQ(g.latStep, 0.25);
            // v x scale + base; the missing value and magnitudes above 60 000 are missing.
            EXPECT_NEAR(g.at(0, 0), 100 * 0.01f + 273.15f, 1e-4);
            // Index 5 holds 0, so only the base 273.15 remains. Indices 2 (-999) and 4 (61000) are
            // at(2,0) and at(1,1).
            EXPECT_NEAR(g.at(2, 1), 273.15f, 1e-4);
            EXPECT_EQ(g.at(2, 0), kExternalMissing);
            EXPECT_EQ(g.at(1, 1), kExternalMissing);
        }
}

TEST(ExternalGrid, TextGridsWithRaggedRows) {
    // Extra columns and rows are passed over; short and missing rows stay missing; blank lines are no rows.
    const std::string csv = "CIRRAN-GPV CSV,3,3,130,45,1,1,-99,10,2\r\n"
                            "1,2,3,4\r\n"
                            "\r\n"
                            "5,-99\r\n";
    ExternalGrid g;
    ASSERT_EQ(read(bytesOf(csv), g), 1);
    EXPECT_EQ(g.nx, 3);
    EXPECT_EQ(g.ny, 3);
    // Header: nx 3, ny 3, west 130, north 45, steps 1 and 1, missing -99, base 10, scale 2. Row 0
    // gives 1×2+10 = 12, 14 and 16, and the fourth value is dropped. The blank line is skipped, so
    // "5,-99" is row 1: 20, then missing twice. Row 2 is absent and stays missing.
    const double expected[] = {12,
                               14,
                               16,
                               20,
                               kExternalMissing,
                               kExternalMissing,
                               kExternalMissing,
                               kExternalMissing,
                               kExternalMissing};
    for (int k = 0; k < 9; ++k)
        EXPECT_DOUBLE_EQ(g.values[static_cast<std::size_t>(k)], expected[k]) << k;

    // Base 0 and scale 1 keep the values raw. Tabs separate values too, and the extra "9 9" and
    // the third row "7 7" are passed over.
    const std::string ssv = "CIRRAN-GPV SSV 2 2 130 45 1 1 -99 0 1\n"
                            "  1.5   2.5   9 9\n"
                            "3.5\tx\n"
                            "7 7\n";
    ASSERT_EQ(read(bytesOf(ssv), g), 1);
    EXPECT_DOUBLE_EQ(g.at(0, 0), 1.5);
    EXPECT_DOUBLE_EQ(g.at(1, 0), 2.5);
    EXPECT_DOUBLE_EQ(g.at(0, 1), 3.5);
    EXPECT_EQ(g.at(1, 1), kExternalMissing); // not a number
}

TEST(ExternalGrid, UserLayoutWithoutHeader) {
    ExternalLayout layout;
    layout.type = ExternalType::Int32;
    layout.bigEndian = false;
    layout.nx = 2;
    layout.ny = 2;
    // For binary data, skip counts bytes before the first value.
    layout.skip = 8;
    layout.base = 1;
    layout.scale = 0.5;
    layout.missing = 7;
    Writer w(false);
    w.zeros(8);
    for (int v : {2, 4, 7, -6})
        w.i32(v);
    ExternalGrid g;
    ASSERT_EQ(read(w.bytes, g, &layout), 1);
    EXPECT_DOUBLE_EQ(g.at(0, 0), 2);
    EXPECT_DOUBLE_EQ(g.at(1, 0), 3);
    EXPECT_EQ(g.at(0, 1), kExternalMissing);
    // Results are 2×0.5+1 = 2 and 3, and -6 gives -2. Raw 7 equals missing, so the missing test
    // comes before scaling.
    EXPECT_DOUBLE_EQ(g.at(1, 1), -2);
    // One value short.
    w.bytes.pop_back();
    EXPECT_EQ(read(w.bytes, g, &layout), platform::kErrFileInvalid);
    // Text, skipping lines.
    layout.type = ExternalType::Text;
    layout.comma = false;
    // For text, skip counts lines, so the header line is passed over. at(1,1) = 8×0.5+1 = 5.
    layout.skip = 1;
    ASSERT_EQ(read(bytesOf("header line\n2 4\n6 8\n"), g, &layout), 1);
    EXPECT_DOUBLE_EQ(g.at(1, 1), 5);
    // Without a layout a headerless file is refused.
    EXPECT_EQ(read(bytesOf("2 4\n6 8\n"), g), platform::kErrHeader);
}

TEST(ExternalGrid, DamagedHeadersAreRefused) {
    ExternalGrid g;
    EXPECT_EQ(read(binFile(true, 0, 3, 2, {1, 2, 3, 4, 5}), g), platform::kErrFileInvalid); // one value short
    // The dimensions claim far more values than the file holds, and this is refused as a header
    // error.
    EXPECT_EQ(read(binFile(true, 0, 0x7FFFFFFF, 0x7FFFFFFF, {}), g), platform::kErrHeader);
    EXPECT_EQ(read(binFile(true, 0, -3, 2, {}), g), platform::kErrHeader);
    EXPECT_EQ(read(binFile(true, 7, 1, 1, {1}), g), platform::kErrHeader);
    EXPECT_EQ(read(binFile(true, 0, 1, 1, {1}, 20), g), platform::kErrHeader); // header size below 56
    EXPECT_EQ(read(bytesOf("CIRRAN-GPV CSV,1e12,1e12,0,0,1,1,0,0,1\n"), g), platform::kErrHeader);
    EXPECT_EQ(read(bytesOf("CIRRAN-GPV CSV,2,2,0,0\n1,2\n"), g), platform::kErrHeader);
    EXPECT_EQ(read(bytesOf("CIRRAN-GPV\nCSV,2"), g), platform::kErrHeader);
    ExternalLayout huge;
    huge.nx = 1 << 20;
    huge.ny = 1 << 20;
    // 2^20 × 2^20 points is refused before any read.
    EXPECT_EQ(read(bytesOf("1"), g, &huge), platform::kErrHeader);

    // Random damage to a BIN header: a code, never a read outside the bytes (AddressSanitizer watches).
    const std::vector<std::uint8_t> good = binFile(false, 1, 4, 3, std::vector<double>(12, 5));
    std::mt19937 rng(7);
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<std::uint8_t> b = good;
        // The offset is 14..55: anywhere after the 14-byte marker text. The fixed seed 7 makes the
        // trials repeatable.
        b[14 + rng() % 42] = static_cast<std::uint8_t>(rng());
        const int rc = read(b, g);
        ASSERT_TRUE(rc == 1 || rc == platform::kErrHeader || rc == platform::kErrFileInvalid ||
                    rc == platform::kErrNoMemory);
        if (rc == 1) {
            ASSERT_EQ(g.values.size(), static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny));
        }
    }
    // Every proper prefix of a valid file, down to zero bytes, must fail.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_NE(readExternalGrid(good.data(), n, nullptr, "EXT", g), 1) << n;
}

} // namespace
} // namespace nephow::gpv
