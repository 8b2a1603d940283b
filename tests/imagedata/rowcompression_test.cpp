#include "imagedata/RowCompression.h"
#include "shell/codec/Lzss.h"
#include "shell/codec/RunLength.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace nephow::imagedata {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint8_t kGuard = 0xA5;

Bytes encode(const Bytes& values, int bytesPerValue) {
    Bytes out(values.size() * 2 + 16);
    const auto n =
        shell::codec::runLengthEncode(values.data(), values.size(), bytesPerValue, out.data(), out.size());
    EXPECT_TRUE(n.has_value());
    out.resize(n.value_or(0));
    return out;
}

// Expands into a buffer with guard bytes behind it; none may change, whatever the stream says.
std::optional<Bytes> expand(const Bytes& stream, std::size_t size) {
    Bytes out(size + 64, kGuard);
    const bool ok = expandRows(stream.data(), stream.size(), out.data(), size);
    for (std::size_t k = size; k < out.size(); ++k)
        EXPECT_EQ(out[k], kGuard) << "written past the end at " << k;
    if (!ok) return std::nullopt;
    out.resize(size);
    return out;
}

Bytes withHead(const std::string& head, const Bytes& body) {
    Bytes b(head.begin(), head.end());
    b.push_back(0);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Values alternating between two counts, so that no neighbours are equal.
Bytes singles(std::size_t n, std::uint8_t a, std::uint8_t b) {
    Bytes v(n);
    for (std::size_t k = 0; k < n; ++k)
        v[k] = k % 2 ? b : a;
    return v;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

// Image rows: a smooth field with noise, flat sea beyond a coastline, a blank band (1 or 2 bytes).
Bytes imageRows(std::size_t width, std::size_t height, int bytesPerPixel, unsigned seed) {
    Bytes b;
    std::mt19937 rng(seed);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            int v = 500 + static_cast<int>(
                              300 * std::sin(static_cast<double>(x) / 41.0 + static_cast<double>(y) / 97.0));
            if (x > width / 2 + y % 17) v = 310;
            if (y < height / 5)
                v = 0;
            else if (rng() % 4 == 0)
                v += static_cast<int>(rng() % 5);
            if (bytesPerPixel == 1) {
                b.push_back(static_cast<std::uint8_t>(v / 4));
            } else {
                b.push_back(static_cast<std::uint8_t>(v & 0xFF));
                b.push_back(static_cast<std::uint8_t>(v >> 8));
            }
        }
    return b;
}

// Streams worked out by hand from the pair-and-count rule.
TEST(RunLength, HandWorkedStreams) {
    const struct {
        const char* what;
        Bytes values;
        int bytesPerValue;
        Bytes stream;
    } cases[] = {
        {"runs of 1", {5, 6, 5}, 1, {5, 6, 5}},
        {"run of 2", {5, 5, 6}, 1, {5, 5, 0, 6}},
        {"run of 3", {7, 7, 7}, 1, {7, 7, 1}},
        {"run of 257", Bytes(257, 9), 1, {9, 9, 255}},
        {"run of 258", cat({Bytes(258, 9), {1}}), 1, {9, 9, 255, 9, 1}},
        {"run of 259", Bytes(259, 9), 1, {9, 9, 255, 9, 9, 0}},
        {"run of 600", Bytes(600, 0), 1, {0, 0, 255, 0, 0, 255, 0, 0, 84}},
        {"runs of 2 and 3 in turn", {1, 1, 2, 2, 2, 1, 1}, 1, {1, 1, 0, 2, 2, 1, 1, 1, 0}},
        {"2-byte singles", {0x34, 0x12, 0x35, 0x12}, 2, {0x34, 0x12, 0x35, 0x12}},
        // Equal low bytes but different values are no run.
        {"2-byte values differing in the high byte", {0x34, 0x12, 0x34, 0x13}, 2, {0x34, 0x12, 0x34, 0x13}},
        {"2-byte run of 3", {0x34, 0x12, 0x34, 0x12, 0x34, 0x12}, 2, {0x34, 0x12, 0x34, 0x12, 1}},
        {"2-byte run of 258",
         [] {
             Bytes b;
             for (int k = 0; k < 258; ++k)
                 b.insert(b.end(), {0xFF, 0xFF});
             return b;
         }(),
         2,
         {0xFF, 0xFF, 0xFF, 0xFF, 255, 0xFF, 0xFF}},
        {"empty", {}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(encode(c.values, c.bytesPerValue), c.stream);
        Bytes out(c.values.size() + 8, kGuard);
        EXPECT_TRUE(shell::codec::runLengthDecode(c.stream.data(), c.stream.size(), c.bytesPerValue,
                                                  out.data(), c.values.size()));
        out.resize(c.values.size());
        EXPECT_EQ(out, c.values);
    }
}

TEST(RowCompression, RoundTripsBothMethodsAndWidths) {
    std::mt19937 rng(11);
    for (int bpp : {1, 2}) {
        const std::vector<std::pair<std::string, Bytes>> inputs = {
            {"image rows", imageRows(401, 300, bpp, 1)},
            {"constant", Bytes(20000, 0x80)},
            {"blank", Bytes(30000, 0)},
            // Runs of every length near the word size and the pair limit.
            {"mixed runs",
             [&] {
                 Bytes b;
                 while (b.size() < 50000) {
                     const std::size_t run = rng() % 4 == 0 ? 1 + rng() % 600 : 1 + rng() % 12;
                     const auto v = static_cast<std::uint8_t>(rng() % 3);
                     for (std::size_t k = 0; k < run * static_cast<std::size_t>(bpp); ++k)
                         b.push_back(v);
                 }
                 return b;
             }()},
        };
        for (const auto& [what, rows] : inputs)
            for (RowCompression method : {RowCompression::Lzss, RowCompression::RunLength}) {
                SCOPED_TRACE(what + " bpp " + std::to_string(bpp) +
                             (method == RowCompression::Lzss ? " lzss" : " rle"));
                const auto stream = compressRows(rows.data(), rows.size(), bpp, method);
                ASSERT_TRUE(stream.has_value());
                EXPECT_LE(stream->size(), rows.size() * 8 / 10);
                EXPECT_EQ(expand(*stream, rows.size()), rows);
            }
    }
}

// The head names the method; a 2-byte run-length stream holds little-endian values.
TEST(RowCompression, ExpandsByHead) {
    const Bytes rows = cat({Bytes(100, 0x20), singles(10, 1, 2), Bytes(100, 0x20)});
    const auto rle1 = compressRows(rows.data(), rows.size(), 1, RowCompression::RunLength);
    ASSERT_TRUE(rle1);
    EXPECT_EQ(*rle1, withHead("RLE", cat({{0x20, 0x20, 98}, singles(10, 1, 2), {0x20, 0x20, 98}})));
    const auto rle2 = compressRows(rows.data(), rows.size(), 2, RowCompression::RunLength);
    ASSERT_TRUE(rle2);
    // As 2-byte values the alternating bytes are one value 0x0201 five times: a pair and 3 more.
    EXPECT_EQ(
        *rle2,
        withHead("RLE2", cat({{0x20, 0x20, 0x20, 0x20, 48}, {1, 2, 1, 2, 3}, {0x20, 0x20, 0x20, 0x20, 48}})));
    EXPECT_EQ(expand(*rle1, rows.size()), rows);
    EXPECT_EQ(expand(*rle2, rows.size()), rows);

    // Values 0x0201 repeated: as 2-byte values a run, as bytes singles.
    Bytes words;
    for (int k = 0; k < 6; ++k)
        words.insert(words.end(), {0x01, 0x02});
    EXPECT_EQ(expand(withHead("RLE2", {0x01, 0x02, 0x01, 0x02, 4}), 12), words);
    EXPECT_EQ(expand(withHead("RLE", {0x01, 0x02, 0x01, 0x02}), 4), Bytes({1, 2, 1, 2}));

    // No head: LZSS. Three literals then a 5-byte match of the blank ring.
    EXPECT_EQ(expand({0x07, 'R', 'L', 'E', 0x00, 0xF2}, 8), Bytes({'R', 'L', 'E', ' ', ' ', ' ', ' ', ' '}));
    EXPECT_EQ(expand({}, 0), Bytes{});
}

// Kept at exactly four fifths of the rows, refused one byte beyond. Run-length: a run of L zeros then S
// singles gives 4 + 3 + S bytes for L + S values.
TEST(RowCompression, KeepsOnlyUpToFourFifths) {
    const Bytes exact = cat({Bytes(27, 0), singles(73, 1, 2)}); // 80 of 100
    const Bytes over = cat({Bytes(26, 0), singles(74, 1, 2)});  // 81 of 100
    const auto kept = compressRows(exact.data(), exact.size(), 1, RowCompression::RunLength);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 80u);
    EXPECT_FALSE(compressRows(over.data(), over.size(), 1, RowCompression::RunLength));
    // Odd sizes round the limit down: 99 values allow 79 bytes.
    const Bytes odd = cat({Bytes(27, 0), singles(72, 1, 2)}); // 79 of 99
    EXPECT_TRUE(compressRows(odd.data(), odd.size(), 1, RowCompression::RunLength));
    const Bytes oddOver = cat({Bytes(26, 0), singles(73, 1, 2)}); // 80 of 99
    EXPECT_FALSE(compressRows(oddOver.data(), oddOver.size(), 1, RowCompression::RunLength));

    // LZSS: random bytes then zeros; find inputs whose stream is exactly at the limit and one past it.
    bool sawExact = false;
    bool sawOver = false;
    for (std::size_t r = 20; r < 400 && !(sawExact && sawOver); r += 3) {
        std::mt19937 rng(static_cast<unsigned>(r));
        for (std::size_t z = 1; z < 200; ++z) {
            Bytes rows(r + z, 0);
            for (std::size_t k = 0; k < r; ++k)
                rows[k] = static_cast<std::uint8_t>(rng());
            Bytes stream(rows.size() * 2);
            const auto n = shell::codec::lzssCompress(rows.data(), rows.size(), stream.data(), stream.size());
            ASSERT_TRUE(n);
            const std::size_t limit = rows.size() * 8 / 10;
            if (*n == limit || *n == limit + 1) {
                const auto got = compressRows(rows.data(), rows.size(), 1, RowCompression::Lzss);
                EXPECT_EQ(got.has_value(), *n == limit) << "r " << r << " z " << z;
                (*n == limit ? sawExact : sawOver) = true;
            }
        }
    }
    EXPECT_TRUE(sawExact && sawOver);

    const Bytes noise = [] {
        Bytes b(5000);
        std::mt19937 rng(2);
        for (auto& x : b)
            x = static_cast<std::uint8_t>(rng());
        return b;
    }();
    EXPECT_FALSE(compressRows(noise.data(), noise.size(), 1, RowCompression::Lzss));
    EXPECT_FALSE(compressRows(noise.data(), noise.size(), 2, RowCompression::RunLength));
    EXPECT_FALSE(compressRows(noise.data(), noise.size(), 3, RowCompression::Lzss));
    EXPECT_FALSE(compressRows(noise.data(), 4, 1, RowCompression::RunLength)) << "the head alone is too long";
}

// Damaged streams fail without touching anything past the rows: every truncation, lying counts, a pair
// without its count, half a value, bytes left over, and random garbage behind each head.
TEST(RowCompression, DamagedStreamsFailCleanly) {
    const Bytes rows1 = imageRows(120, 40, 1, 3);
    const Bytes rows2 = imageRows(120, 40, 2, 3);
    for (const auto& [rows, bpp] : {std::pair{rows1, 1}, std::pair{rows2, 2}})
        for (RowCompression method : {RowCompression::Lzss, RowCompression::RunLength}) {
            const auto stream = compressRows(rows.data(), rows.size(), bpp, method);
            ASSERT_TRUE(stream);
            for (std::size_t cut = 0; cut < stream->size(); ++cut) {
                const Bytes part(stream->begin(), stream->begin() + static_cast<std::ptrdiff_t>(cut));
                ASSERT_FALSE(expand(part, rows.size())) << "cut at " << cut;
            }
            // Run-length streams are refused when they run past the rows; LZSS stops where the rows are
            // full, as the file layer's expansion does.
            const auto shorter = expand(*stream, rows.size() - 1);
            if (method == RowCompression::RunLength) {
                EXPECT_FALSE(shorter) << "one byte short of room";
            } else {
                EXPECT_EQ(shorter, Bytes(rows.begin(), rows.end() - 1));
            }
            EXPECT_FALSE(expand(*stream, rows.size() + 1)) << "does not fill the rows";
        }

    const struct {
        const char* what;
        Bytes stream;
        std::size_t size;
    } cases[] = {
        {"count past the end", withHead("RLE", {7, 7, 255}), 100},
        {"pair without count", withHead("RLE", {1, 7, 7}), 3},
        {"single past the end", withHead("RLE", {1, 2, 3}), 2},
        {"2-byte count past the end", withHead("RLE2", {7, 0, 7, 0, 200}), 100},
        {"2-byte pair without count", withHead("RLE2", {7, 0, 7, 0}), 4},
        {"half a value", withHead("RLE2", {7, 0, 8}), 3},
        {"short of the rows", withHead("RLE", {1, 1, 5}), 8},
        {"head only", withHead("RLE", {}), 1},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(expand(c.stream, c.size)) << c.what;

    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        Bytes body(1 + rng() % 400);
        for (auto& x : body)
            x = static_cast<std::uint8_t>(rng() % 4 == 0 ? 255 : rng() % 3);
        const Bytes stream = round % 3 == 2 ? body : withHead(round % 3 == 0 ? "RLE" : "RLE2", body);
        const std::size_t size = rng() % 2000;
        const auto got = expand(stream, size);
        if (got) {
            EXPECT_EQ(got->size(), size);
        }
    }
}

} // namespace
} // namespace nephow::imagedata
