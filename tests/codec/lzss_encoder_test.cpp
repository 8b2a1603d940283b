#include "shell/codec/Lzss.h"

#include "support/FileFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace nephow::shell::codec {
namespace {

using testing::Bytes;

constexpr std::uint8_t kGuard = 0xA5;

// Worst case of any input: every byte a literal, one flag byte per eight.
std::size_t literalBound(std::size_t n) {
    return n + (n + 7) / 8;
}

// Compresses with room for the worst case and checks that nothing lands past the limit.
Bytes compress(const Bytes& in, std::size_t limit, LzssEffort effort = LzssEffort::Thorough) {
    Bytes out(limit + 32, kGuard);
    const auto n = lzssCompress(in.data(), in.size(), out.data(), limit, effort);
    for (std::size_t k = limit; k < out.size(); ++k)
        EXPECT_EQ(out[k], kGuard) << "written past the limit at " << k;
    if (!n) return {};
    EXPECT_LE(*n, limit);
    out.resize(*n);
    return out;
}

Bytes compress(const Bytes& in, LzssEffort effort = LzssEffort::Thorough) {
    return compress(in, literalBound(in.size()), effort);
}

constexpr LzssEffort kEfforts[] = {LzssEffort::Thorough, LzssEffort::Quick};

Bytes expand(const Bytes& stream, std::size_t size) {
    Bytes out(size);
    out.resize(lzssExpand(stream.data(), stream.size(), out.data(), size));
    return out;
}

Bytes imageLike(std::size_t width, std::size_t height, unsigned seed) {
    Bytes b(width * height);
    std::mt19937 rng(seed);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            double v =
                110 + 60 * std::sin(static_cast<double>(x) / 37.0) * std::cos(static_cast<double>(y) / 23.0);
            if (x + y / 2 > width) v = 40; // flat sea
            b[y * width + x] = static_cast<std::uint8_t>(static_cast<int>(v) + static_cast<int>(rng() % 3));
        }
    return b;
}

Bytes blankHeavy(std::size_t size, unsigned seed) {
    Bytes b(size, ' ');
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < size; i += 1 + rng() % 200) {
        const std::size_t len = std::min<std::size_t>(1 + rng() % 30, size - i);
        for (std::size_t k = 0; k < len; ++k)
            b[i + k] = static_cast<std::uint8_t>('A' + rng() % 26);
    }
    return b;
}

struct Input {
    std::string what;
    Bytes bytes;
};

std::vector<Input> inputs() {
    std::vector<Input> v;
    v.push_back({"empty", {}});
    v.push_back({"one byte", {'x'}});
    v.push_back({"two bytes", {'x', 'x'}});
    v.push_back({"three equal bytes", {'x', 'x', 'x'}});
    v.push_back({"one blank", {' '}});
    v.push_back({"random 10000", testing::randomBytes(10000, 1)});
    v.push_back({"random 70001", testing::randomBytes(70001, 2)});
    v.push_back({"constant 100000", Bytes(100000, 0x37)});
    v.push_back({"blanks 9000", Bytes(9000, ' ')});
    v.push_back({"blank-heavy 50000", blankHeavy(50000, 3)});
    v.push_back({"image-like 300x200", imageLike(300, 200, 4)});
    v.push_back({"smooth field 200000", testing::smoothField(200000, 5)});
    // A block repeated just inside and just beyond the farthest reach of a match.
    Bytes rep = testing::randomBytes(4078, 6);
    Bytes twice = rep;
    twice.insert(twice.end(), rep.begin(), rep.end());
    v.push_back({"block repeated at 4078", twice});
    Bytes far = testing::randomBytes(4096, 7);
    Bytes farTwice = far;
    farTwice.insert(farTwice.end(), far.begin(), far.end());
    v.push_back({"block repeated at 4096", farTwice});
    return v;
}

TEST(LzssCompress, RoundTripsThroughTheExpander) {
    for (const LzssEffort effort : kEfforts)
        for (const Input& in : inputs()) {
            SCOPED_TRACE(in.what);
            const Bytes stream = compress(in.bytes, effort);
            EXPECT_EQ(expand(stream, in.bytes.size()), in.bytes);
            EXPECT_LE(stream.size(), literalBound(in.bytes.size()));
        }
}

// The match finder earns its keep: repetitive inputs shrink to about what 18-byte matches allow, image
// rows clearly, and data with nothing to find costs no more than literals.
TEST(LzssCompress, FindsTheMatchesThereAre) {
    const struct {
        Bytes bytes;
        double most; // largest acceptable stream size as a fraction of the input
    } cases[] = {
        {Bytes(100000, 0x37), 2.0 / 18 * 9 / 8 + 0.001},
        {Bytes(9000, ' '), 2.0 / 18 * 9 / 8 + 0.001},
        {blankHeavy(50000, 3), 0.35},
        {imageLike(300, 200, 4), 0.8},
        {[] {
             Bytes b = testing::randomBytes(3000, 8);
             for (int k = 0; k < 5; ++k)
                 b.insert(b.end(), b.begin(), b.begin() + 3000);
             return b;
         }(),
         0.35},
    };
    for (const LzssEffort effort : kEfforts)
        for (const auto& c : cases) {
            const Bytes stream = compress(c.bytes, effort);
            EXPECT_LE(static_cast<double>(stream.size()), c.most * static_cast<double>(c.bytes.size()))
                << "size " << c.bytes.size() << (effort == LzssEffort::Quick ? " quick" : "");
        }
}

// Blanks before the data are the ring's initial contents: 40 blanks and "abc" take two 18-byte matches,
// one of 4 and three literals (one flag byte), the first match reaching before the start.
TEST(LzssCompress, MatchesReachIntoTheInitialBlanks) {
    Bytes in(40, ' ');
    in.insert(in.end(), {'a', 'b', 'c'});
    const Bytes stream = compress(in);
    EXPECT_EQ(stream.size(), 10u);
    ASSERT_FALSE(stream.empty());
    EXPECT_EQ(stream[0] & 1, 0) << "the first item is a match";
    EXPECT_EQ(expand(stream, in.size()), in);
}

// The limit is exact: the stream fits a limit of its own size, and one byte less is refused, for
// inputs whose stream ends on a literal, on a match and on a full group.
TEST(LzssCompress, StopsAtTheOutputLimit) {
    for (const LzssEffort effort : kEfforts)
        for (const Input& in : inputs()) {
            if (in.bytes.empty()) continue;
            SCOPED_TRACE(in.what);
            const Bytes full = compress(in.bytes, effort);
            ASSERT_FALSE(full.empty());
            EXPECT_EQ(compress(in.bytes, full.size(), effort), full);
            Bytes out(full.size() + 32, kGuard);
            EXPECT_FALSE(lzssCompress(in.bytes.data(), in.bytes.size(), out.data(), full.size() - 1, effort));
            for (std::size_t k = full.size() - 1; k < out.size(); ++k)
                ASSERT_EQ(out[k], kGuard) << "written past the limit at " << k;
            EXPECT_FALSE(lzssCompress(in.bytes.data(), in.bytes.size(), out.data(), 0, effort));
        }
    Bytes none;
    EXPECT_EQ(lzssCompress(none.data(), 0, none.data(), 0), std::optional<std::size_t>{0});
}

// Resume points: the stream stays an ordinary one (the plain expander and msexpand read it whole), and
// from every point the rest of the input expands alone, byte for byte. Points lie at least an interval
// apart, the first one interval in, and the last within an interval and a group of the end.
TEST(LzssCompress, ResumePointsExpandAlone) {
    constexpr std::size_t kEvery = 5000;
    for (const LzssEffort effort : kEfforts)
        for (const Input& in : inputs()) {
            SCOPED_TRACE(in.what + (effort == LzssEffort::Quick ? " quick" : ""));
            Bytes stream(literalBound(in.bytes.size()));
            std::vector<LzssResumePoint> points{{1, 1}}; // replaced, not appended to
            const auto n = lzssCompress(in.bytes.data(), in.bytes.size(), stream.data(), stream.size(),
                                        effort, kEvery, &points);
            ASSERT_TRUE(n.has_value());
            stream.resize(*n);
            EXPECT_EQ(expand(stream, in.bytes.size()), in.bytes);
            if (in.bytes.size() <= kEvery) {
                EXPECT_TRUE(points.empty());
                continue;
            }
            ASSERT_FALSE(points.empty());
            EXPECT_GE(points.front().out, kEvery);
            EXPECT_LT(points.front().out, kEvery + 8 * kLzssMaxMatch);
            EXPECT_GT(points.back().out + kEvery + 8 * kLzssMaxMatch, in.bytes.size());
            for (std::size_t k = 0; k < points.size(); ++k) {
                const LzssResumePoint p = points[k];
                if (k > 0) {
                    EXPECT_GE(p.out, points[k - 1].out + kEvery);
                }
                ASSERT_LT(p.in, stream.size());
                const std::size_t rest = in.bytes.size() - p.out;
                Bytes out(rest);
                ASSERT_EQ(lzssExpandFrom(stream.data(), stream.size(), p, out.data(), rest), rest) << p.out;
                EXPECT_TRUE(std::equal(out.begin(), out.end(), in.bytes.begin() + static_cast<long>(p.out)))
                    << p.out;
            }
        }
}

// Expanding from a place that is not a resume point gives a correct prefix and stops at the first match
// reaching back before it, here the first match into the ring's initial blanks; a point past the stream
// gives nothing.
TEST(LzssCompress, ExpandingFromElsewhereStopsInsteadOfGuessing) {
    Bytes in = {'a', 'b', 'c', 'd'};
    in.insert(in.end(), 40, ' ');
    const Bytes stream = compress(in);
    ASSERT_EQ(expand(stream, in.size()), in);
    Bytes out(in.size(), 0);
    const std::size_t got = lzssExpandFrom(stream.data(), stream.size(), {0, 0}, out.data(), out.size());
    EXPECT_LT(got, in.size());
    EXPECT_GE(got, 4u);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<long>(got), in.begin()));
    EXPECT_EQ(lzssExpandFrom(stream.data(), stream.size(), {stream.size() + 1, 0}, out.data(), out.size()),
              0u);
}

// An outside decoder reads our stream behind an SZDD header and gives the original back byte for byte.
TEST(LzssCompress, OutsideExpanderAgrees) {
    for (const Input& in : inputs()) {
        SCOPED_TRACE(in.what);
        const Bytes stream = compress(in.bytes);
        Bytes file = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0};
        const auto n = static_cast<std::uint32_t>(in.bytes.size());
        for (int k = 0; k < 4; ++k)
            file.push_back(static_cast<std::uint8_t>(n >> (8 * k)));
        file.insert(file.end(), stream.begin(), stream.end());
        // On its standard input msexpand writes the expansion to its output.
        const testing::ToolRun run =
            testing::runTool("/usr/bin/msexpand", {}, std::string(file.begin(), file.end()));
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(testing::Bytes(run.output.begin(), run.output.end()), in.bytes);
    }
}

} // namespace
} // namespace nephow::shell::codec
