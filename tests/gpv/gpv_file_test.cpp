/*
 * Tests the reader that turns the bytes of a model-grid run into a GpvFile. Both byte orders and
 * the headerless layout must give one identical memory block. Damaged or truncated input must come
 * back as a negative code, and the damaged cases must also leave the block empty. The decoding and
 * hour-index helpers are checked with worked values. Each test builds a Fixture, writes it with
 * writeVersion10 or writeHeaderless, and passes the bytes through the read helper, which forwards
 * to readGpvBytes with a default run name.
 */
#include "GpvFixture.h"

#include "gpv/GpvFile.h"
#include "gpv/GpvStore.h"
#include "platform/ErrorCodes.h"

#include <gtest/gtest.h>

#include <random>

namespace nephow::gpv {
namespace {

using testing::Fixture;
using testing::Overrides;
using testing::writeHeaderless;
using testing::writeVersion10;

// Builds the default fixture in the chosen byte order. fillRecords is called last so the records
// follow the grid and element fields already set, which is why later tests call it again after
// changing a field.
Fixture smallFixture(bool big) {
    Fixture f;
    f.big = big;
    f.fillRecords();
    return f;
}

// Reads from memory. The default name is the one the first test expects to find copied into the
// block at byte 80.
int read(const std::vector<std::uint8_t>& bytes, GpvFile& out, const std::string& name = "UP2026121200") {
    return readGpvBytes(bytes.data(), bytes.size(), name, out);
}

TEST(GpvFile, BothByteOrdersGiveTheSameMemory) {
    GpvFile big, little;
    ASSERT_EQ(read(writeVersion10(smallFixture(true)), big), kGpvRead);
    ASSERT_EQ(read(writeVersion10(smallFixture(false)), little), kGpvRead);
    // The block is the in-memory form, so the two reads must match byte for byte, while
    // fileBigEndian still records the order of the source.
    EXPECT_EQ(big.block, little.block);
    EXPECT_TRUE(big.fileBigEndian);
    EXPECT_FALSE(little.fileBigEndian);

    // The fields came through: grid, time, elements and the values of a record.
    const GpvHeader& h = big.header;
    EXPECT_EQ(h.nx, 3);
    EXPECT_EQ(h.ny, 2);
    EXPECT_EQ(h.initial.year, 2026);
    EXPECT_EQ(h.initial.month, 12);
    EXPECT_FLOAT_EQ(h.lat0, 35.0f);
    EXPECT_FLOAT_EQ(h.dlon, 0.25f);
    ASSERT_EQ(big.elements.size(), 2u);
    EXPECT_EQ(big.elements[1].level, 500);
    EXPECT_EQ(big.elements[1].kind, 2);
    EXPECT_EQ(big.elements[1].base, 5000);
    EXPECT_EQ(big.recordCount(), 6);
    // The lookup must land on the record stored fourth in the fixture, index 3. A freshly built
    // fixture holds the same values, since the test relies on fillRecords giving the same records
    // each time.
    const std::int64_t r = big.findRecord(6, 2);
    ASSERT_GE(r, 0);
    std::vector<std::int16_t> v;
    big.rawValues(r, v);
    const Fixture f = smallFixture(true);
    EXPECT_EQ(v, f.records[3].values);
    // The memory header says the block's own order, the name sits at 80.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(big.block.data() + 80)), "UP2026121200");
}

// Records of 120 kB read in pieces that do not end on record boundaries: every word of every record is
// turned round once, in either order, whatever piece it falls in.
TEST(GpvFile, LargeRunsInBothByteOrdersGiveTheSameValues) {
    Fixture f;
    // Each record is 4 + 2 x 300 x 200 = 120 004 bytes, by the same length rule used for the small
    // grid below.
    f.nx = 300;
    f.ny = 200;
    f.steps = 4;
    f.fillRecords();
    // Overwrites the generated values with k x 7919 plus serial and forecast terms, taken mod
    // 65536 and shifted down by 32768, which spreads the words over the whole int16 range. For
    // example, k = 1, serial 1 and ft 0 give 7919 + 131 - 32768 = -24718.
    for (testing::FixtureRecord& r : f.records)
        for (std::size_t k = 0; k < r.values.size(); ++k) // both bytes of every word differ, signs mixed
            r.values[k] = static_cast<std::int16_t>(
                (static_cast<int>(k) * 7919 + r.serial * 131 + r.ft) % 65536 - 32768);
    GpvFile files[2];
    for (const bool big : {true, false}) {
        f.big = big;
        // files[0] holds the big-endian read and files[1] the little-endian one, which the
        // comparisons below rely on.
        ASSERT_EQ(read(writeVersion10(f), files[big ? 0 : 1]), kGpvRead);
    }
    EXPECT_TRUE(files[0].block == files[1].block);
    std::vector<std::int16_t> v;
    for (std::size_t r = 0; r < f.records.size(); ++r) {
        files[0].rawValues(static_cast<std::int64_t>(r), v);
        EXPECT_EQ(v, f.records[r].values) << r;
        EXPECT_EQ(files[0].forecastHours(static_cast<std::int64_t>(r)), f.records[r].ft);
        EXPECT_EQ(files[0].serial(static_cast<std::int64_t>(r)), f.records[r].serial);
    }
    // Each reading is a run of its own, even of the same bytes.
    EXPECT_NE(files[0].identity, files[1].identity);
}

TEST(GpvFile, HeaderlessFileIsConvertedToTheSameMemoryAsVersion10) {
    for (const bool big : {true, false}) {
        SCOPED_TRACE(big ? "big" : "little");
        Fixture f;
        f.big = big;
        f.nx = 6;
        f.ny = 5; // the header must fit in the first record
        f.lat0 = 45.5f;
        f.lon0 = 120.25f;
        f.fillRecords();
        const std::vector<std::uint8_t> old = writeHeaderless(f);
        // A big-endian file has byte 22 = 0 (the grid code's high byte).
        EXPECT_EQ(old[22] == 0, big);
        GpvFile fromOld, fromNew;
        ASSERT_EQ(read(old, fromOld), kGpvRead);
        ASSERT_EQ(read(writeVersion10(f), fromNew), kGpvRead);
        EXPECT_TRUE(fromOld.fromHeaderless);
        EXPECT_EQ(fromOld.fileBigEndian, big);
        // The file counts its header record; memory does not.
        EXPECT_EQ(fromOld.recordCount(), static_cast<std::int64_t>(f.records.size()));
        // The conversion builds the header and table itself, so the block equals the version 1.0
        // read of the same fixture.
        EXPECT_EQ(fromOld.block, fromNew.block);
    }
}

// Only the second word of the element entries changes between the two tables. A negative one (-1)
// must read as a surface run, while tables whose second words are positive (4) read as upper air.
TEST(GpvFile, HeaderlessClassFollowsTheSignOfTheSecondWord) {
    Fixture f;
    f.nx = 6;
    f.ny = 5;
    f.elements = {{1, -1, 0, 10}, {23, 3, 0, 10}};
    f.fillRecords();
    GpvFile g;
    ASSERT_EQ(read(writeHeaderless(f), g), kGpvRead);
    EXPECT_EQ(g.header.dataClass, DataClass::Surface);
    EXPECT_EQ(g.elements[0].kind, 1);
    EXPECT_EQ(g.elements[0].position, -1);
    // g is read again, and the class check below shows that a second successful read replaces the
    // earlier header.
    f.elements = {{500, 4, 0, 10}};
    f.fillRecords();
    ASSERT_EQ(read(writeHeaderless(f), g), kGpvRead);
    EXPECT_EQ(g.header.dataClass, DataClass::UpperAir);
}

TEST(GpvFile, HeaderlessRecordLengthIsUnsigned) {
    // 120 x 80 points: a record of 19 204 bytes, above what a signed 16-bit length holds.
    Fixture f;
    f.nx = 120;
    f.ny = 80;
    f.steps = 1;
    f.fillRecords();
    GpvFile g;
    ASSERT_EQ(read(writeHeaderless(f), g), kGpvRead);
    // 19 204 = 4 + 2 x 120 x 80.
    EXPECT_EQ(g.header.recordLength, 19204);
}

// Forty entries give a table that ends well past byte 256 of the file, so the reader must not stop
// at a fixed first block.
TEST(GpvFile, ElementTableBeyondTheFirst256BytesIsRead) {
    Fixture f;
    f.elements.clear();
    for (int i = 0; i < 40; ++i)
        f.elements.push_back({static_cast<std::int16_t>(100 + i), 4, static_cast<std::int16_t>(i), 10});
    f.steps = 1;
    f.fillRecords();
    GpvFile g;
    ASSERT_EQ(read(writeVersion10(f), g), kGpvRead);
    ASSERT_EQ(g.elements.size(), 40u);
    EXPECT_EQ(g.elements[39].level, 139);
    EXPECT_EQ(g.elements[39].base, 39);
    // findElement answers with a 1-based number: level 139, kind 4 is the fortieth entry, so it
    // gives 40.
    EXPECT_EQ(g.findElement(139, 4), 40);
}

TEST(GpvFile, NameFieldHoldsAtMost31BytesAndZeroes) {
    Fixture f = smallFixture(false);
    std::vector<std::uint8_t> bytes = writeVersion10(f);
    // The file's bytes 76..127 are filled with 0xAB, yet the block must show only the given name
    // and zeroes there, so none of these bytes are carried over.
    for (std::size_t i = 76; i < 128; ++i)
        bytes[i] = 0xAB; // reserved bytes the file should not carry
    GpvFile g;
    const std::string name(40, 'N');
    ASSERT_EQ(read(bytes, g, name), kGpvRead);
    // A 40-byte name is cut to 31 bytes at 80..110, leaving 111..127 zero, so the field always
    // ends in a zero byte.
    for (std::size_t i = 80; i < 111; ++i)
        EXPECT_EQ(g.block[i], 'N') << i;
    for (std::size_t i = 111; i < 128; ++i)
        EXPECT_EQ(g.block[i], 0) << i;
    for (std::size_t i = 76; i < 80; ++i)
        EXPECT_EQ(g.block[i], 0) << i;
}

TEST(GpvFile, DecodingDividesByScaleAndAddsBase) {
    // Each value is raw / scale + base: 1234 / 10 + 0 = 123.4, -5 / 1 + 5000 = 4995 and 250 / 2 +
    // 900 = 1025.
    EXPECT_DOUBLE_EQ(decodeValue(1234, GpvElement{500, 4, 0, 0, 10}), 123.4);
    EXPECT_DOUBLE_EQ(decodeValue(-5, GpvElement{500, 2, 0, 5000, 1}), 4995);
    EXPECT_DOUBLE_EQ(decodeValue(250, GpvElement{0, 1, 0, 900, 2}), 1025);
}

// Damaged files: each refused with the message its fault calls for.
TEST(GpvFile, DamagedFilesAreRefused) {
    const Fixture good = smallFixture(false);
    // For the default 3 x 2 grid this is 4 + 12 = 16 bytes.
    const std::int64_t recordLength = 4 + 2 * 3 * 2;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int code;
    };
    std::vector<Case> cases;
    // Copies the good fixture, lets the lambda alter the copy and returns it, so every case starts
    // from the same valid run with one change.
    const auto fixture = [&](auto change) {
        Fixture f = good;
        change(f);
        return f;
    };
    // Cutting 5 bytes keeps the header but breaks the size check, which is a header error. Cutting
    // to 100 bytes leaves less than a 128-byte header, which is an invalid file.
    std::vector<std::uint8_t> truncated = writeVersion10(good);
    truncated.resize(truncated.size() - 5);
    cases.push_back({"truncated", truncated, platform::kErrHeader});
    std::vector<std::uint8_t> tiny = writeVersion10(good);
    tiny.resize(100);
    cases.push_back({"shorter than a header", tiny, platform::kErrFileInvalid});
    cases.push_back(
        {"element count 300", writeVersion10(good, Overrides{.elementCount = 300}), platform::kErrHeader});
    cases.push_back({"serial 0", writeVersion10(fixture([](Fixture& f) { f.records[1].serial = 0; })),
                     platform::kErrHeader});
    cases.push_back({"serial above the count",
                     writeVersion10(fixture([](Fixture& f) { f.records[2].serial = 3; })),
                     platform::kErrHeader});
    // A record length of 10 with a record count that keeps the total size right.
    const std::int64_t body = 6 * recordLength;
    cases.push_back({"record length 10",
                     writeVersion10(good, Overrides{.recordLength = 10, .recordCount = body / 10}),
                     platform::kErrHeader});
    cases.push_back(
        {"header length 127", writeVersion10(good, Overrides{.headerLength = 127}), platform::kErrHeader});
    cases.push_back(
        {"table length 24", writeVersion10(good, Overrides{.tableLength = 24}), platform::kErrHeader});
    cases.push_back(
        {"huge nx", writeVersion10(fixture([](Fixture& f) { f.nx = 0x40000001; })), platform::kErrHeader});
    cases.push_back({"nx 0", writeVersion10(fixture([](Fixture& f) { f.nx = 0; })), platform::kErrHeader});
    cases.push_back(
        {"negative ny", writeVersion10(fixture([](Fixture& f) { f.ny = -2; })), platform::kErrHeader});
    cases.push_back(
        {"month 0", writeVersion10(fixture([](Fixture& f) { f.month = 0; })), platform::kErrHeader});
    cases.push_back(
        {"month 13", writeVersion10(fixture([](Fixture& f) { f.month = 13; })), platform::kErrHeader});
    cases.push_back({"31 November", writeVersion10(fixture([](Fixture& f) {
                         f.month = 11;
                         f.day = 31;
                     })),
                     platform::kErrHeader});
    cases.push_back(
        {"hour 24", writeVersion10(fixture([](Fixture& f) { f.hour = 24; })), platform::kErrHeader});
    // elements[0][3] is the fourth word of the first entry, the divisor that decodeValue applies.
    cases.push_back(
        {"scale 0", writeVersion10(fixture([](Fixture& f) { f.elements[0][3] = 0; })), platform::kErrHeader});
    cases.push_back(
        {"data class 2", writeVersion10(fixture([](Fixture& f) { f.dataClass = 2; })), platform::kErrHeader});
    // Fields whose 32-bit product wraps to the true size: record count 2^31 / ... kept only in 64 bits.
    cases.push_back({"negative record count", writeVersion10(good, Overrides{.recordCount = 0xFFFFFFFFll}),
                     platform::kErrHeader});
    // (6 + 2^32 / 16) x 16 = 96 + 2^32, which is 96 again once cut to 32 bits, so only a 64-bit
    // size check sees the mismatch.
    cases.push_back({"count wrapping 32 bits",
                     writeVersion10(good, Overrides{.recordCount = 6 + (std::int64_t{1} << 32) / 16}),
                     platform::kErrHeader});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GpvFile g;
        EXPECT_EQ(read(c.bytes, g), c.code);
        // A refused read must leave nothing in the block.
        EXPECT_TRUE(g.block.empty());
    }
}

TEST(GpvFile, HeaderlessDamagedFilesAreRefused) {
    Fixture f;
    f.nx = 6;
    f.ny = 5;
    f.fillRecords();
    std::vector<std::uint8_t> cut = writeHeaderless(f);
    cut.resize(cut.size() - 1);
    std::vector<std::uint8_t> swapped = writeHeaderless(f);
    std::swap(swapped[0], swapped[1]); // the record length in the other byte order
    std::vector<std::uint8_t> manyElements = writeHeaderless(f);
    manyElements[32] = 40; // a table that does not fit in the header record
    // A cut file and an element count too large for the header record are both reported as header
    // errors.
    for (const auto* bytes : {&cut, &manyElements}) {
        GpvFile g;
        EXPECT_EQ(read(*bytes, g), platform::kErrHeader);
    }
    GpvFile g;
    EXPECT_EQ(read(swapped, g), platform::kErrHeader);
    // Twenty zero bytes are refused as an invalid file rather than as a header error.
    const std::vector<std::uint8_t> shortest(20, 0);
    EXPECT_EQ(read(shortest, g), platform::kErrFileInvalid);
}

// Every truncation and many random byte changes of both layouts: the reader answers with a code and never
// reads outside what it was given (AddressSanitizer watches).
TEST(GpvFile, CorruptedInputNeverCrashes) {
    Fixture f;
    f.nx = 6;
    f.ny = 5;
    f.elements.push_back({850, 23, 0, 10});
    f.fillRecords();
    std::mt19937 rng(12345);
    for (const std::vector<std::uint8_t>& original : {writeVersion10(f), writeHeaderless(f)}) {
        // Every prefix from 0 bytes up to one byte short of the whole must fail with a negative
        // code.
        for (std::size_t n = 0; n < original.size(); ++n) {
            GpvFile g;
            const int rc = readGpvBytes(original.data(), n, "UP", g);
            EXPECT_LT(rc, 0) << n;
        }
        // Each of the 3000 trials changes 1 to 4 of the first 128 bytes with a fixed seed, so any
        // failure repeats on the next run.
        for (int trial = 0; trial < 3000; ++trial) {
            std::vector<std::uint8_t> bytes = original;
            const int changes = 1 + static_cast<int>(rng() % 4);
            for (int c = 0; c < changes; ++c)
                bytes[rng() % 128] = static_cast<std::uint8_t>(rng());
            GpvFile g;
            const int rc = readGpvBytes(bytes.data(), bytes.size(), "UP", g);
            // A damaged read may succeed or fail, but only with one of these four codes.
            ASSERT_TRUE(rc == kGpvRead || rc == platform::kErrHeader || rc == platform::kErrFileInvalid ||
                        rc == platform::kErrNoMemory)
                << rc;
            if (rc != kGpvRead) continue;
            // What was taken holds together: every record's values lie inside the block.
            ASSERT_EQ(static_cast<std::int64_t>(g.block.size()),
                      128 + g.header.tableLength + g.recordCount() * g.header.recordLength);
            // Every serial must lie in 1..elementCount, and rawValues must run for each record, so
            // an accepted read with a bad layout shows up as an out-of-bounds read.
            for (std::int64_t r = 0; r < g.recordCount(); ++r) {
                ASSERT_GE(g.serial(r), 1);
                ASSERT_LE(g.serial(r), g.header.elementCount);
                std::vector<std::int16_t> v;
                g.rawValues(r, v);
            }
        }
    }
}

TEST(GpvTime, HourIndexRoundTripsAndKnowsTheCalendar) {
    EXPECT_EQ(hourIndex({1970, 1, 1, 0}), 0);
    // Hours count from 1970-01-01 00, so 2 January 03 is 24 + 3 = 27.
    EXPECT_EQ(hourIndex({1970, 1, 2, 3}), 27);
    EXPECT_EQ(hourIndex({2000, 3, 1, 0}) - hourIndex({2000, 2, 28, 0}), 48); // 2000 is a leap year
    // 2100 is not a leap year, so 28 February to 1 March is one day.
    EXPECT_EQ(hourIndex({2100, 3, 1, 0}) - hourIndex({2100, 2, 28, 0}), 24);
    // timeOfHour must invert hourIndex. 1 141 000 hours falls in 2100, the last year accepted,
    // since 2101 is refused below.
    for (std::int64_t h : {0ll, 1ll, 23ll, 24ll, 500000ll, 1141000ll}) {
        const GpvTime t = timeOfHour(h);
        EXPECT_EQ(hourIndex(t), h);
        EXPECT_TRUE(isValidInitialTime(t));
    }
    // 2026 has no 29 February, but 2028 does, up to its last hour 23.
    EXPECT_FALSE(isValidInitialTime({2026, 2, 29, 0}));
    EXPECT_TRUE(isValidInitialTime({2028, 2, 29, 23}));
    EXPECT_FALSE(isValidInitialTime({1969, 12, 31, 0}));
    EXPECT_FALSE(isValidInitialTime({2101, 1, 1, 0}));
}

} // namespace
} // namespace nephow::gpv
