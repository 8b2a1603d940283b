/*
 * Checks the data file table and the whole-file loaders against plain files, SZDD files made by
 * mscompress, gzip files and damaged SZDD copies. A table hands out sixteen numbered slots (0 to
 * 15): openDataFile takes the lowest free one, readDataFile and seekDataFile work on it, and
 * closeDataFile frees it. SZDD and lower-case ".gz" files read as their expanded bytes, and their
 * length is the expanded one. An SZDD header's length field at bytes 10 to 13 sets that length
 * unless it is impossibly large. loadWholeFile and loadTextFile join a folder and a name, resolve
 * the path, and return either every stated byte or nothing.
 */
#include "shell/files/FileTable.h"
#include "shell/files/WholeFile.h"

#include "support/FileFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

namespace nephow::shell::files {
namespace {

using namespace std::string_literals;
using testing::Bytes;
using testing::TempFolder;

// Reads slot n in pieces of `piece` bytes until a read returns 0 or a negative code, so an error
// ends the loop silently and shows only as missing bytes in the result.
Bytes readAll(FileTable& t, int n, std::size_t piece) {
    Bytes out;
    Bytes buf(piece);
    for (;;) {
        const std::int64_t got = t.readDataFile(n, buf.data(), piece);
        if (got <= 0) break;
        // Only the first `got` bytes of the buffer are valid; a short final piece appends just
        // those.
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    return out;
}

class MsCompressed : public ::testing::Test {
protected:
    // Every test of this fixture needs the mscompress tool to make its SZDD files.
    void SetUp() override { ASSERT_TRUE(testing::requireTool("/usr/bin/mscompress")); }
    TempFolder dir;
    FileTable table;
};

// Originals of every shape the stream meets: exactly one flag group, one item more, groups ending
// inside a flag byte, runs, text, data longer than the ring, incompressible bytes.
TEST_F(MsCompressed, ExpandsByteForByteToTheOriginal) {
    // Lines repeat every 37 numbers, so the 20000 bytes of text hold many back references for the
    // compressor.
    std::string text;
    for (int i = 0; text.size() < 20000; ++i)
        text += "LINE " + std::to_string(i % 37) + " OBSERVATION 1013.2 hPa  \r\n";
    const std::vector<std::pair<std::string, Bytes>> originals = {
        {"EMPTY", {}},
        {"SIXTEEN", testing::randomBytes(16, 1)},
        {"SEVENTEEN", testing::randomBytes(17, 2)},
        {"MIDFLAG", Bytes(23, 'z')},
        {"BLANKS", Bytes(10000, ' ')},
        {"TEXT", Bytes(text.begin(), text.end())},
        {"FIELD", testing::smoothField(200000, 3)},
        {"NOISE", testing::randomBytes(70001, 4)},
    };
    for (const auto& [name, original] : originals) {
        SCOPED_TRACE(name);
        const std::string szdd = testing::msCompress(dir, name, original);
        ASSERT_FALSE(szdd.empty());
        const Bytes written = testing::readBytes(szdd);
        // 14 bytes is the SZDD header: these tests read bytes 10 to 13 as the expanded length and
        // the stream as starting at byte 14.
        ASSERT_GE(written.size(), 14u);
        ASSERT_EQ(std::string(written.begin(), written.begin() + 4), "SZDD")
            << "mscompress wrote no SZDD file";
        // Reports the expanded size, not the size of the SZDD file on disk.
        EXPECT_EQ(table.dataFileLength(szdd), static_cast<std::int64_t>(original.size()));
        auto whole = loadWholeFile(table, szdd, "");
        ASSERT_TRUE(whole.has_value());
        EXPECT_EQ(*whole, original);

        // Piecewise reads deliver the same bytes, fewer at the end and then 0.
        const int n = table.openDataFile(szdd);
        ASSERT_GE(n, 0);
        EXPECT_EQ(readAll(table, n, 1000), original);
        Bytes one(1);
        // At the end of an expanded stream a further read gives 0, whereas a plain file answers a
        // short read with kReadError.
        EXPECT_EQ(table.readDataFile(n, one.data(), 1), 0);
        table.closeDataFile(n);
    }
    // Every slot taken by openDataFile or by loadWholeFile was given back.
    EXPECT_EQ(table.openCount(), 0);
}

// Mode 0 seeks from the start, 1 from the current position and 2 from the end; only results from 0
// to the length (5000 here) inclusive are accepted.
TEST_F(MsCompressed, SeekStaysInsideTheExpandedLength) {
    const Bytes original = testing::smoothField(5000, 9);
    const std::string szdd = testing::msCompress(dir, "SEEK", original);
    const int n = table.openDataFile(szdd);
    ASSERT_GE(n, 0);
    EXPECT_EQ(table.seekDataFile(n, 0, 1000), 1000);
    // From position 1000, end mode plus 1 would be 5001, one past the expanded length.
    EXPECT_EQ(table.seekDataFile(n, 2, 1), FileTable::kBadSeek) << "beyond the expanded length";
    EXPECT_EQ(table.seekDataFile(n, 0, 5001), FileTable::kBadSeek);
    // From 1000, minus 1001 would be -1.
    EXPECT_EQ(table.seekDataFile(n, 1, -1001), FileTable::kBadSeek);
    EXPECT_EQ(table.seekDataFile(n, 3, 0), FileTable::kBadSeek) << "unknown mode";
    // The failed seeks left the position at 1000.
    Bytes buf(10);
    ASSERT_EQ(table.readDataFile(n, buf.data(), 10), 10);
    EXPECT_EQ(buf, Bytes(original.begin() + 1000, original.begin() + 1010));
    // The 10-byte read moved the position to 1010, so minus 10 comes back to 1000.
    EXPECT_EQ(table.seekDataFile(n, 1, -10), 1000);
    EXPECT_EQ(table.seekDataFile(n, 2, -4), 4996);
    // Only 4 bytes remain after 4996, and an SZDD slot returns the short count rather than an
    // error.
    ASSERT_EQ(table.readDataFile(n, buf.data(), 10), 4);
    EXPECT_EQ(table.seekDataFile(n, 2, 0), 5000);
    EXPECT_EQ(table.readDataFile(n, buf.data(), 10), 0);
    table.closeDataFile(n);
}

// Damaged SZDD files: the header's length is a claim, the stream may be cut or garbage.
class DamagedSzdd : public MsCompressed {
protected:
    void SetUp() override {
        MsCompressed::SetUp();
        // Stops here when the base SetUp skipped the test, so mscompress is never run.
        if (IsSkipped()) return;
        original = testing::smoothField(60000, 5);
        good = testing::readBytes(testing::msCompress(dir, "GOOD", original));
        ASSERT_GT(good.size(), 14u);
    }
    std::string writeVariant(const std::string& name, Bytes bytes) {
        const std::string path = dir.file(name);
        testing::writeBytes(path, bytes);
        return path;
    }
    // Writes len little-endian into bytes 10 to 13, e.g. 1234 = 0x04D2 gives 0xD2, 0x04, 0, 0.
    static void setLength(Bytes& b, std::uint32_t len) {
        for (int k = 0; k < 4; ++k)
            b[10 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(len >> (8 * k));
    }
    Bytes original;
    Bytes good;
};

TEST_F(DamagedSzdd, ImpossiblyLargeLengthIsReadPlain) {
    // The second length is one more than nine times the stream size; like the maximum value it
    // must make the file read plain.
    for (std::uint32_t len : {0xFFFFFFFFu, static_cast<std::uint32_t>(9 * (good.size() - 14) + 1)}) {
        Bytes b = good;
        setLength(b, len);
        const std::string path = writeVariant("HUGE", b);
        // The length becomes the file's own size, header included.
        EXPECT_EQ(table.dataFileLength(path), static_cast<std::int64_t>(b.size()));
        auto whole = loadWholeFile(table, path, "");
        ASSERT_TRUE(whole.has_value());
        EXPECT_EQ(*whole, b) << "the file comes back as it is";
    }
}

TEST_F(DamagedSzdd, SmallerLengthStopsThere) {
    Bytes b = good;
    setLength(b, 1234);
    const std::string path = writeVariant("SHORT", b);
    // A smaller claimed length is taken as it stands, and expansion stops after that many bytes.
    EXPECT_EQ(table.dataFileLength(path), 1234);
    auto whole = loadWholeFile(table, path, "");
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(*whole, Bytes(original.begin(), original.begin() + 1234));
}

TEST_F(DamagedSzdd, TruncatedStreamGivesFewerBytesAndNoWholeFile) {
    // Keeps the header and the first half of the stream: a 1014-byte file keeps 14 + 500 bytes.
    Bytes b(good.begin(), good.begin() + 14 + (good.size() - 14) / 2);
    const std::string path = writeVariant("CUT", b);
    // The length still comes from the header, since the stream is not checked when the length is
    // asked for.
    EXPECT_EQ(table.dataFileLength(path), static_cast<std::int64_t>(original.size()));
    // Neither loader accepts fewer bytes than the header states.
    EXPECT_FALSE(loadWholeFile(table, path, "").has_value());
    EXPECT_FALSE(loadTextFile(table, path, "").has_value());

    const int n = table.openDataFile(path);
    ASSERT_GE(n, 0);
    const Bytes got = readAll(table, n, 4096);
    ASSERT_GT(got.size(), 0u);
    ASSERT_LT(got.size(), original.size());
    // What was produced is an exact prefix of the original.
    EXPECT_EQ(got, Bytes(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(got.size())));
    // A seek past what was produced (but inside the stated length) reads nothing, never a negative count.
    ASSERT_EQ(table.seekDataFile(n, 2, -10), static_cast<std::int64_t>(original.size()) - 10);
    Bytes buf(100, 0xAB);
    // Reading at a position between the produced bytes and the stated length gives 0 and writes
    // nothing into the buffer.
    EXPECT_EQ(table.readDataFile(n, buf.data(), buf.size()), 0);
    EXPECT_EQ(buf, Bytes(100, 0xAB));
    table.closeDataFile(n);
}

TEST_F(DamagedSzdd, GarbageStreamsNeverOverrun) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        Bytes b = good;
        // The stream is 1 to 3000 bytes long, e.g. seed 1 gives 1 + 211 = 212 stream bytes.
        b.resize(14 + 1 + seed * 211 % 3000);
        const Bytes noise = testing::randomBytes(b.size() - 14, seed);
        std::copy(noise.begin(), noise.end(), b.begin() + 14);
        // The claimed length stays below eight times the stream size; for seed 1 it is 977 % 1696
        // = 977.
        setLength(b, static_cast<std::uint32_t>(seed * 977 % (8 * (b.size() - 14))));
        const std::string path = writeVariant("GARBAGE", b);
        const std::int64_t length = table.dataFileLength(path);
        const int n = table.openDataFile(path);
        ASSERT_GE(n, 0);
        const Bytes got = readAll(table, n, 777);
        // However the noise decodes, no more than the reported length may come out.
        EXPECT_LE(static_cast<std::int64_t>(got.size()), length);
        table.closeDataFile(n);
        // Whole-file loading either gets every stated byte or nothing.
        auto whole = loadWholeFile(table, path, "");
        if (whole) {
            EXPECT_EQ(static_cast<std::int64_t>(whole->size()), length);
        }
    }
}

TEST(FileTable, TenBytePlainFile) {
    TempFolder dir;
    const Bytes ten = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    testing::writeBytes(dir.file("TEN.DAT"), ten);
    FileTable table;
    EXPECT_EQ(table.dataFileLength(dir.file("TEN.DAT")), 10);
    const int n = table.openDataFile(dir.file("TEN.DAT"));
    ASSERT_GE(n, 0);
    Bytes buf(4);
    ASSERT_EQ(table.readDataFile(n, buf.data(), 4), 4);
    EXPECT_EQ(buf, Bytes(ten.begin(), ten.begin() + 4));
    // A plain file must deliver the whole count.
    Bytes rest(10);
    // After the first read 6 bytes remain, fewer than the 10 asked for.
    EXPECT_EQ(table.readDataFile(n, rest.data(), 10), FileTable::kReadError);
    // An end-relative seek works after the failed read: 10 - 2 = 8.
    EXPECT_EQ(table.seekDataFile(n, 2, -2), 8);
    ASSERT_EQ(table.readDataFile(n, buf.data(), 2), 2);
    EXPECT_EQ(buf[0], '8');
    // A negative absolute position is refused.
    EXPECT_EQ(table.seekDataFile(n, 0, -1), FileTable::kBadSeek);
    table.closeDataFile(n);
}

TEST(FileTable, SlotNumbersAndFreeSlots) {
    TempFolder dir;
    testing::writeBytes(dir.file("A"), Bytes(100, 'a'));
    FileTable table;
    Bytes buf(1);
    // 16 is past the last slot, and 3 is in range but was never opened; both give kBadSlot.
    for (int bad : {-1, 16, 3})
        EXPECT_EQ(table.readDataFile(bad, buf.data(), 1), FileTable::kBadSlot) << bad;
    EXPECT_EQ(table.seekDataFile(16, 0, 0), FileTable::kBadSlot);
    EXPECT_EQ(table.openDataFile(dir.file("MISSING")), -1);
    EXPECT_EQ(table.openDataFile(dir.folder()), -1) << "a folder is no data file";
    EXPECT_EQ(table.dataFileLength(dir.file("MISSING")), -1);
    // Closing a number outside 0 to 15 has no effect.
    table.closeDataFile(99); // ignored
    table.closeDataFile(-5);
    const int n = table.openDataFile(dir.file("A"));
    // With nothing open, the first slot handed out is 0.
    EXPECT_EQ(n, 0);
    table.closeDataFile(n);
    // A closed slot answers like one that was never opened.
    EXPECT_EQ(table.readDataFile(n, buf.data(), 1), FileTable::kBadSlot);
}

TEST(FileTable, SeventeenthOpenFailsWhileSixteenStayOpen) {
    TempFolder dir;
    FileTable table;
    std::vector<int> slots;
    for (int i = 0; i < 17; ++i)
        testing::writeBytes(dir.file("F" + std::to_string(i)), Bytes(8, static_cast<std::uint8_t>('A' + i)));
    for (int i = 0; i < 16; ++i) {
        slots.push_back(table.openDataFile(dir.file("F" + std::to_string(i))));
        EXPECT_EQ(slots.back(), i) << "first free slot";
    }
    // All sixteen slots are in use, so the seventeenth open fails.
    EXPECT_EQ(table.openDataFile(dir.file("F16")), -1);
    EXPECT_EQ(table.dataFileLength(dir.file("F16")), -1) << "needs a slot too";
    for (int i = 0; i < 16; ++i) {
        Bytes b(8);
        ASSERT_EQ(table.readDataFile(slots[static_cast<std::size_t>(i)], b.data(), 8), 8);
        EXPECT_EQ(b, Bytes(8, static_cast<std::uint8_t>('A' + i)));
    }
    table.closeDataFile(5);
    // The lowest free slot is taken, here the one just freed.
    EXPECT_EQ(table.openDataFile(dir.file("F16")), 5) << "the freed slot is reused";
}

TEST(FileTable, PathsGoThroughTheResolver) {
    TempFolder dir;
    testing::writeBytes(dir.file("REAL.DAT"), Bytes(3, 'r'));
    std::vector<std::string> asked;
    // Every path given to the table passes through this resolver first; only the exact DOS-style
    // string is mapped, and any other path is returned unchanged.
    FileTable table([&](const std::string& p) {
        asked.push_back(p);
        return p == "@:\\DATA\\REAL.DAT" ? dir.file("REAL.DAT") : p;
    });
    EXPECT_EQ(table.dataFileLength("@:\\DATA\\REAL.DAT"), 3);
    // Succeeds only if folder and name reach the resolver joined with a backslash, since
    // "REAL.DAT" alone is not mapped.
    auto whole = loadWholeFile(table, "REAL.DAT", "@:\\DATA");
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(*whole, Bytes(3, 'r'));
    // The first path asked for is the one from dataFileLength.
    EXPECT_EQ(asked.front(), "@:\\DATA\\REAL.DAT");
}

// Files read from several threads at once, each through its own slot.
TEST(FileTable, ConcurrentReadersGetTheirOwnBytes) {
    TempFolder dir;
    std::vector<Bytes> contents;
    for (int i = 0; i < 6; ++i) {
        contents.push_back(
            testing::randomBytes(50000 + static_cast<std::size_t>(i), static_cast<unsigned>(i)));
        testing::writeBytes(dir.file("T" + std::to_string(i)), contents.back());
    }
    FileTable table;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // Six threads stay under the sixteen slots; file sizes differ by one byte, so bytes from
    // another thread's file would fail the comparison.
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 20; ++round) {
                auto got = loadWholeFile(table, "T" + std::to_string(i), dir.folder());
                // The counter is atomic because every thread may add to it.
                if (!got || *got != contents[static_cast<std::size_t>(i)]) ++failures;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(table.openCount(), 0);
}

TEST(WholeFile, PlainFilesOfAnyLengthLoadWhole) {
    TempFolder dir;
    FileTable table;
    // Lengths include zero and values just below, at and past multiples of 16384.
    for (std::size_t len : {std::size_t{0}, std::size_t{1}, std::size_t{16383}, std::size_t{16384},
                            std::size_t{16384 * 3 + 77}}) {
        const Bytes b = testing::randomBytes(len, static_cast<unsigned>(len));
        testing::writeBytes(dir.file("P.DAT"), b);
        auto whole = loadWholeFile(table, "P.DAT", dir.folder());
        ASSERT_TRUE(whole.has_value()) << len;
        EXPECT_EQ(*whole, b) << len;
    }
    // A missing file gives no value rather than an empty one.
    EXPECT_FALSE(loadWholeFile(table, "NONE.DAT", dir.folder()).has_value());
}

TEST(WholeFile, TextFileEndsInNul) {
    TempFolder dir;
    FileTable table;
    // The s suffix keeps the embedded NUL and the bytes after it; the kanji ends in a '\' trail
    // byte.
    const std::string text = "KEY=\x95\x5C\r\nB\0C"s;
    testing::writeBytes(dir.file("T.TXT"), Bytes(text.begin(), text.end()));
    auto loaded = loadTextFile(table, "T.TXT", dir.folder());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, text);
    // The loaded string has a NUL after its last byte, besides keeping the inner NUL.
    EXPECT_EQ(loaded->c_str()[loaded->size()], '\0');
}

TEST(WholeFile, JoinedPathIsLimitedTo255Characters) {
    TempFolder dir;
    FileTable table;
    // Folder "<dir>/" plus a name filling the joined path to exactly 255, then one more.
    const std::size_t room = 255 - dir.folder().size();
    ASSERT_LT(room, 255u);
    const std::string fits(room, 'x');
    // The file is named after at most the first 250 characters; only when room is at most 250 is
    // that its full name and the fitting case checked.
    testing::writeBytes(dir.file(fits.substr(0, std::min<std::size_t>(room, 250))), Bytes(1, '!'));
    if (room <= 250) {
        EXPECT_TRUE(loadWholeFile(table, fits, dir.folder()).has_value());
    }
    // A joined path of 256 characters fails whether or not such a file exists.
    EXPECT_FALSE(loadWholeFile(table, fits + "y", dir.folder()).has_value());
}

class GzipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        original = testing::smoothField(100000, 11);
        testing::writeBytes(dir.file("ORIG"), original);
        // gzip -c writes the compressed bytes to standard output, which the tool run captures.
        const testing::ToolRun gzip = testing::runTool("/bin/gzip", {"-c", dir.file("ORIG")});
        ASSERT_EQ(gzip.status, 0) << gzip.errors;
        compressed = Bytes(gzip.output.begin(), gzip.output.end());
        testing::writeBytes(dir.file("IMG.gz"), compressed);
    }
    TempFolder dir;
    FileTable table;
    Bytes original;
    Bytes compressed;
};

TEST_F(GzipFiles, LowerCaseNameIsDecompressed) {
    // The length of a ".gz" file is the decompressed size.
    EXPECT_EQ(table.dataFileLength(dir.file("IMG.gz")), static_cast<std::int64_t>(original.size()));
    auto whole = loadWholeFile(table, "IMG.gz", dir.folder());
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(*whole, original);
}

TEST_F(GzipFiles, OtherSpellingsAreReadPlain) {
    for (const char* name : {"IMG.GZ", "IMG.Gz", ".gz"}) {
        SCOPED_TRACE(name);
        testing::writeBytes(dir.file(name), compressed);
        // ".gz" alone is shorter than four characters: a plain file too.
        const std::string path = std::string(name) == ".gz" ? std::string(name) : dir.file(name);
        const std::string folder = std::string(name) == ".gz" ? dir.folder() : "";
        auto whole = loadWholeFile(table, path, folder);
        ASSERT_TRUE(whole.has_value());
        EXPECT_EQ(*whole, compressed);
    }
    // A plain-read file's length is its size on disk, here the compressed size.
    EXPECT_EQ(table.dataFileLength(dir.file("IMG.GZ")), static_cast<std::int64_t>(compressed.size()));
}

} // namespace
} // namespace nephow::shell::files
