// Resume points in compressed rows: any byte read in any order, from a fresh index or one left by earlier
// reads, equals the rows that were compressed; walks after the first stay short; damaged streams are
// refused without reading outside them (the test runs under AddressSanitizer).
#include "analysis/RowIndex.h"
#include "imagedata/RowCompression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace nephow::analysis {
namespace {

std::vector<std::uint8_t> rowsOf(int kind, std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(size);
    for (std::size_t i = 0; i < size; ++i) {
        switch (kind) {
        case 0:
            v[i] = static_cast<std::uint8_t>((i / 700) * 3 + (rng() % 3));
            break; // smooth with noise
        case 1:
            v[i] = static_cast<std::uint8_t>(i / 37 % 5 == 0 ? rng() : 200);
            break; // flat patches
        default:
            v[i] = static_cast<std::uint8_t>((i % 512 < 256) ? 7 : i / 300);
            break; // long runs
        }
    }
    return v;
}

RowIndex::Kind kindOf(const std::vector<std::uint8_t>& stream) {
    if (stream.size() >= 5 && stream[0] == 'R' && stream[3] == '2') return RowIndex::Kind::RunLength2;
    if (stream.size() >= 4 && stream[0] == 'R' && stream[3] == 0) return RowIndex::Kind::RunLength1;
    return RowIndex::Kind::Lzss;
}

TEST(RowIndex, EveryByteInAnyOrderMatchesTheRows) {
    struct Case {
        const char* what;
        imagedata::RowCompression method;
        int bytesPerPixel;
        int data;
    };
    const Case cases[] = {
        {"LZSS smooth", imagedata::RowCompression::Lzss, 1, 0},
        {"LZSS patches", imagedata::RowCompression::Lzss, 1, 1},
        {"LZSS runs, 2 bytes", imagedata::RowCompression::Lzss, 2, 2},
        {"run-length 1 byte", imagedata::RowCompression::RunLength, 1, 2},
        {"run-length 2 bytes", imagedata::RowCompression::RunLength, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> rows = rowsOf(c.data, 300 * 1024, 7);
        const auto packed = imagedata::compressRows(rows.data(), rows.size(), c.bytesPerPixel, c.method);
        ASSERT_TRUE(packed.has_value());
        RowIndex index(kindOf(*packed));
        const std::size_t head = index.headBytes();
        std::vector<std::uint8_t> scratch;
        std::mt19937 rng(11);
        const auto bpp = static_cast<std::size_t>(c.bytesPerPixel);
        // Offsets in a random order, then the last byte, then the first.
        std::vector<std::size_t> offsets;
        for (int k = 0; k < 300; ++k)
            offsets.push_back(rng() % (rows.size() / bpp) * bpp);
        offsets.push_back(rows.size() - bpp);
        offsets.push_back(0);
        for (std::size_t o : offsets) {
            std::uint8_t got[2] = {0, 0};
            ASSERT_TRUE(
                index.read(packed->data() + head, packed->size() - head, o, c.bytesPerPixel, got, scratch))
                << o;
            EXPECT_EQ(got[0], rows[o]) << o;
            if (bpp == 2) {
                EXPECT_EQ(got[1], rows[o + 1]) << o;
            }
        }
        // Resume points cover the rows, so a read deep in them walks less than an interval.
        EXPECT_GE(index.resumePoints(), rows.size() / RowIndex::kResumeInterval);
        const std::uint64_t before = index.bytesWalked();
        std::uint8_t got[2];
        ASSERT_TRUE(index.read(packed->data() + head, packed->size() - head, rows.size() - 2 * bpp,
                               c.bytesPerPixel, got, scratch));
        EXPECT_LE(index.bytesWalked() - before, RowIndex::kResumeInterval + 512);
        // Past the end of the rows.
        EXPECT_FALSE(index.read(packed->data() + head, packed->size() - head, rows.size(), c.bytesPerPixel,
                                got, scratch));
    }
}

// Rows compressed with the encoder's resume points: every read, the first one too, expands from the
// nearest point before it, so no read walks much more than an interval, and the index keeps no copies
// of rows. Reads deep in the rows, then near the start, in any order, all equal the rows.
TEST(RowIndex, EncoderPointsBoundEveryWalk) {
    for (const int data : {0, 1, 2}) {
        SCOPED_TRACE(data);
        const std::vector<std::uint8_t> rows = rowsOf(data, 400 * 1024, 5);
        imagedata::RowResumePoints points;
        const auto packed =
            imagedata::compressRows(rows.data(), rows.size(), 1, imagedata::RowCompression::Lzss, &points);
        ASSERT_TRUE(packed.has_value());
        ASSERT_GE(points.size(), rows.size() / imagedata::kRowResumeInterval - 1);
        RowIndex index(RowIndex::Kind::Lzss, points);
        std::vector<std::uint8_t> scratch;
        std::mt19937 rng(3);
        std::vector<std::size_t> offsets = {rows.size() - 1, rows.size() / 2, 0};
        for (int k = 0; k < 200; ++k)
            offsets.push_back(rng() % rows.size());
        for (std::size_t o : offsets) {
            const std::uint64_t before = index.bytesWalked();
            std::uint8_t got = 0;
            ASSERT_TRUE(index.read(packed->data(), packed->size(), o, 1, &got, scratch)) << o;
            EXPECT_EQ(got, rows[o]) << o;
            EXPECT_LE(index.bytesWalked() - before, imagedata::kRowResumeInterval + 8 * 18 + 1) << o;
        }
        EXPECT_LT(index.memoryBytes(), 4096u);
    }
}

TEST(RowIndex, DamagedStreamsAreRefused) {
    const std::vector<std::uint8_t> rows = rowsOf(2, 100 * 1024, 3); // runs: both methods keep it
    for (const auto method : {imagedata::RowCompression::Lzss, imagedata::RowCompression::RunLength}) {
        const auto packed = imagedata::compressRows(rows.data(), rows.size(), 1, method);
        ASSERT_TRUE(packed.has_value());
        const RowIndex::Kind kind = kindOf(*packed);
        std::vector<std::uint8_t> scratch;
        std::uint8_t got[2];
        // Cut to a third: the first rows are there, the last are not.
        {
            RowIndex index(kind);
            const std::size_t head = index.headBytes();
            const std::vector<std::uint8_t> cut(packed->begin(),
                                                packed->begin() + static_cast<long>(packed->size() / 3));
            EXPECT_TRUE(index.read(cut.data() + head, cut.size() - head, 10, 1, got, scratch));
            EXPECT_EQ(got[0], rows[10]);
            EXPECT_FALSE(index.read(cut.data() + head, cut.size() - head, rows.size() - 1, 1, got, scratch));
        }
        // Overwritten after the head: whatever it reads, it stays inside the buffers.
        {
            RowIndex index(kind);
            const std::size_t head = index.headBytes();
            std::vector<std::uint8_t> junk(*packed);
            for (std::size_t i = head; i < junk.size(); ++i)
                junk[i] = static_cast<std::uint8_t>(i * 131u);
            for (std::size_t o : {std::size_t{0}, rows.size() / 2, rows.size() - 1})
                (void)index.read(junk.data() + head, junk.size() - head, o, 1, got, scratch);
        }
        // Empty.
        {
            RowIndex index(kind);
            EXPECT_FALSE(index.read(packed->data(), 0, 0, 1, got, scratch));
        }
    }
}

} // namespace
} // namespace nephow::analysis
