#include "shell/codec/Lzss.h"
#include "shell/codec/Szdd.h"

#include "support/FileFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace nephow::shell::codec {
namespace {

using testing::Bytes;

// The format read the plain way: an explicit 4096-byte ring, one byte at a time.
Bytes ringExpand(const Bytes& in, std::size_t outSize) {
    std::array<std::uint8_t, 4096> ring;
    ring.fill(0x20);
    std::size_t w = 4096 - 16;
    Bytes out;
    std::size_t i = 0;
    while (i < in.size() && out.size() < outSize) {
        unsigned flags = in[i++];
        for (int bit = 0; bit < 8 && i < in.size() && out.size() < outSize; ++bit, flags >>= 1) {
            if (flags & 1) {
                out.push_back(in[i]);
                ring[w] = in[i++];
                w = (w + 1) & 4095;
                continue;
            }
            if (i + 1 >= in.size()) return out;
            std::size_t pos = in[i] | ((in[i + 1] & 0xF0u) << 4);
            const std::size_t len = (in[i + 1] & 0x0Fu) + 3;
            i += 2;
            for (std::size_t k = 0; k < len && out.size() < outSize; ++k) {
                const std::uint8_t c = ring[pos];
                pos = (pos + 1) & 4095;
                out.push_back(c);
                ring[w] = c;
                w = (w + 1) & 4095;
            }
        }
    }
    return out;
}

Bytes expand(const Bytes& in, std::size_t outSize) {
    Bytes out(outSize + 64, 0xEE);
    const std::size_t n = lzssExpand(in.data(), in.size(), out.data(), outSize);
    // Nothing may be written past outSize.
    for (std::size_t k = outSize; k < out.size(); ++k)
        EXPECT_EQ(out[k], 0xEE) << "byte written past the end at " << k;
    out.resize(n);
    return out;
}

Bytes str(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Streams written by hand; the expected outputs follow from the ring starting as blanks with the first
// write at 4080.
TEST(LzssExpand, HandWrittenStreams) {
    struct Case {
        const char* what;
        Bytes stream;
        std::size_t outSize;
        std::string expected;
    };
    const Case cases[] = {
        {"empty stream", {}, 100, ""},
        {"literals only", {0xFF, 'a', 'b', 'c'}, 100, "abc"},
        // 'A' 'B' then a match at 4078 (two bytes before the first write) of 5: two initial blanks, then
        // "AB", then the blank the match itself wrote.
        {"match reaching into the initial blanks", {0x03, 'A', 'B', 0xEE, 0xF2}, 100, "AB  AB "},
        // A match at the write position itself names the byte 4096 back: an initial blank.
        {"match at the write position", {0x00, 0xF0, 0xF0}, 100, "   "},
        // 'x' at 4080 then a match at 4080 of 6: a run of the one byte just written.
        {"overlapping run", {0x01, 'x', 0xF0, 0xF3}, 100, "xxxxxxx"},
        {"ends after the flag byte", {0x00}, 100, ""},
        {"ends inside a match", {0x01, 'q', 0xF0}, 100, "q"},
        {"output full inside a match", {0x01, 'x', 0xF0, 0xFF}, 5, "xxxxx"},
        {"output full inside a literal run", {0xFF, 'a', 'b', 'c', 'd'}, 2, "ab"},
        {"second flag byte", {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0x01, '9'}, 100, "123456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(expand(c.stream, c.outSize), str(c.expected));
        EXPECT_EQ(ringExpand(c.stream, c.outSize), str(c.expected)) << "reference disagrees";
    }
}

// After 4096 literals the write position is back at 4080; a match there copies the first output bytes.
TEST(LzssExpand, MatchAfterTheRingWrapsRefersToOutput4096Back) {
    Bytes stream;
    Bytes expected;
    for (int g = 0; g < 512; ++g) {
        stream.push_back(0xFF);
        for (int k = 0; k < 8; ++k) {
            const auto b = static_cast<std::uint8_t>((g * 8 + k) * 7 + 1);
            stream.push_back(b);
            expected.push_back(b);
        }
    }
    // Match at 4080, length 5: the write position itself, 4096 back, the first five bytes.
    // Then a match at 1, length 5: the write position is now 4085, so 4084 back (output byte 17 on).
    stream.insert(stream.end(), {0x00, 0xF0, 0xF2, 0x01, 0x02});
    for (int k = 0; k < 5; ++k)
        expected.push_back(expected[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 5; ++k)
        expected.push_back(expected[17 + static_cast<std::size_t>(k)]);
    EXPECT_EQ(expand(stream, expected.size() + 100), expected);
}

// Random streams exercise every path of the fast decoder; the ring reader must agree byte for byte,
// also when the output buffer cuts the stream anywhere.
TEST(LzssExpand, AgreesWithRingReaderOnArbitraryStreams) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const Bytes stream = testing::randomBytes(1 + seed * 97 % 9000, seed);
        for (std::size_t outSize : {std::size_t{0}, std::size_t{1}, std::size_t{17}, std::size_t{4099},
                                    static_cast<std::size_t>(seed * 331), std::size_t{200000}}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " outSize " + std::to_string(outSize));
            ASSERT_EQ(expand(stream, outSize), ringExpand(stream, outSize));
        }
    }
}

// Mostly matches with small distances (long runs), which random bytes rarely give.
TEST(LzssExpand, AgreesWithRingReaderOnMatchHeavyStreams) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        Bytes stream;
        for (int g = 0; g < 800; ++g) {
            const auto flags = static_cast<std::uint8_t>(rng() & rng() & 0xFF);
            stream.push_back(flags);
            for (int bit = 0; bit < 8; ++bit) {
                if (flags >> bit & 1) {
                    stream.push_back(static_cast<std::uint8_t>(rng()));
                } else {
                    const std::size_t dist = 1 + rng() % (round < 10 ? 20 : 4096);
                    const std::size_t pos = (4080 + 5000 - dist) & 4095; // position relative to a guess
                    stream.push_back(static_cast<std::uint8_t>(pos & 0xFF));
                    stream.push_back(static_cast<std::uint8_t>((pos >> 4 & 0xF0) | (rng() & 0x0F)));
                }
            }
        }
        ASSERT_EQ(expand(stream, 1 << 20), ringExpand(stream, 1 << 20)) << "round " << round;
    }
}

TEST(LzssBound, DensestStreamReachesTheBoundExactly) {
    for (std::size_t n = 0; n <= 120; ++n) {
        // Groups of a zero flag byte and eight 18-byte matches; in the last group an odd byte left
        // over becomes a literal.
        Bytes stream;
        while (stream.size() < n) {
            const std::size_t items = std::min<std::size_t>(16, n - stream.size() - 1);
            stream.push_back(items % 2 ? static_cast<std::uint8_t>(1u << (items / 2)) : 0x00);
            stream.insert(stream.end(), items, 0xFF);
        }
        ASSERT_EQ(stream.size(), n);
        EXPECT_EQ(expand(stream, 1 << 16).size(), lzssMaxExpandedSize(n)) << "n = " << n;
    }
}

// The bound worked out by exhaustive search over stream shapes: complete groups of eight items, then a
// last group of at most eight items, then perhaps one byte of a match that never completes.
TEST(LzssBound, EqualsTheBestStreamShapeOfEachSize) {
    constexpr int kMax = 300;
    std::vector<long> full(kMax + 1, -1); // best output from complete groups using exactly n bytes
    full[0] = 0;
    for (int n = 1; n <= kMax; ++n)
        for (int m = 0; m <= 8; ++m) {
            const int cost = 1 + 2 * m + (8 - m);
            if (cost <= n && full[n - cost] >= 0)
                full[n] = std::max(full[n], full[n - cost] + 18 * m + (8 - m));
        }
    for (int n = 0; n <= kMax; ++n) {
        long best = 0;
        for (int a = 0; a <= n; ++a) {
            if (full[a] < 0) continue;
            const int left = n - a;
            long last = 0;
            for (int m = 0; m <= 8; ++m)
                for (int l = 0; m + l <= 8; ++l)
                    for (int junk = 0; junk <= 1; ++junk)
                        if (left >= 1 && 1 + 2 * m + l + junk == left)
                            last = std::max<long>(last, 18 * m + l);
            best = std::max(best, full[a] + last);
        }
        EXPECT_EQ(lzssMaxExpandedSize(static_cast<std::uint64_t>(n)), static_cast<std::uint64_t>(best)) << n;
        EXPECT_LE(lzssMaxExpandedSize(static_cast<std::uint64_t>(n)), 9u * static_cast<std::uint64_t>(n));
    }
}

TEST(LzssBound, NoStreamExceedsTheBound) {
    std::mt19937 rng(3);
    for (int round = 0; round < 400; ++round) {
        Bytes stream = testing::randomBytes(1 + rng() % 300, static_cast<unsigned>(round));
        for (auto& b : stream) // bias towards matches and long lengths
            if (rng() % 2) b = 0x0F | (b & 0xF0);
        for (std::size_t k = 0; k < stream.size(); k += 1 + rng() % 17)
            stream[k] &= static_cast<std::uint8_t>(rng());
        EXPECT_LE(expand(stream, 1 << 16).size(), lzssMaxExpandedSize(stream.size()));
    }
}

Bytes header(std::uint32_t length) {
    return {'S',
            'Z',
            'D',
            'D',
            0x88,
            0xF0,
            0x27,
            0x33,
            'A',
            'X',
            static_cast<std::uint8_t>(length),
            static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 24)};
}

TEST(SzddHeader, AcceptsOnlyTheExactMagicAndAPossibleLength) {
    const Bytes good = header(0x01020304);
    const std::uint64_t bigFile = 14 + 0x01020304ull / 8; // stream large enough for the length
    auto h = parseSzddHeader(good.data(), good.size(), bigFile);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->expandedLength, 0x01020304u);
    EXPECT_EQ(h->lastChar, 'X');

    for (std::size_t k = 0; k < 9; ++k) {
        Bytes bad = good;
        bad[k] ^= 0x01;
        EXPECT_FALSE(parseSzddHeader(bad.data(), bad.size(), bigFile)) << "byte " << k;
    }
    EXPECT_FALSE(parseSzddHeader(good.data(), 13, bigFile));
    EXPECT_FALSE(parseSzddHeader(good.data(), good.size(), 13));

    // A stream of s bytes expands to at most lzssMaxExpandedSize(s): one byte more means "not SZDD".
    for (std::uint64_t s : {0ull, 1ull, 3ull, 17ull, 1000ull}) {
        const auto limit = static_cast<std::uint32_t>(lzssMaxExpandedSize(s));
        const Bytes atLimit = header(limit);
        const Bytes over = header(limit + 1);
        EXPECT_TRUE(parseSzddHeader(atLimit.data(), 14, 14 + s)) << s;
        EXPECT_FALSE(parseSzddHeader(over.data(), 14, 14 + s)) << s;
    }
}

} // namespace
} // namespace nephow::shell::codec
