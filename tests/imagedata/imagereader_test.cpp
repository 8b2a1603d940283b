/*
 * Tests readImageFile the way registration calls it. A Bench opens the file, reads the 256-byte
 * header, writes the recognised channel over its first word, reads the image into the store and
 * closes the file. The checks cover the block layout (header, calibration part, then padded rows
 * bottom-up), the orientation of the calibration, no-data counts, truncated and damaged files with
 * the user's answers, headers refused before allocation, duplicates and placeholders, a full
 * store, interrupts, the ellipsoid correction and SZDD copies. They also cover the header-only and
 * calibration-only readers and how PixelCache hands out rows.
 */
#include "support/ImageFileBytes.h"

#include "imagedata/ImageReader.h"
#include "imagedata/RowCompression.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "shell/files/FileTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

namespace nephow::imagedata {
namespace {

using platform::Answer;
using testing::Bytes;
using testing::ImageSpec;

// A registration of single files: the header read and recognised as registration does it, then the
// reader.
struct Bench {
    testing::TempFolder dir;
    shell::files::FileTable files;
    ImageTypes types;
    ImageStore store;
    platform::BatchUserInterface ui;
    // ctx holds references to files, ui, types and store. Members are initialised in declaration
    // order, so it has to be declared after all four.
    ReadContext ctx{files, ui, types, store};

    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = dir.file(name);
        testing::writeBytes(path, bytes);
        return path;
    }

    // Returns -1 when the file cannot be opened. Otherwise it returns readImageFile's result, and
    // it also checks that no file is left open afterwards.
    int read(const std::string& path) {
        const int n = files.openDataFile(path);
        EXPECT_GE(n, 0) << path;
        if (n < 0) return -1;
        std::uint8_t header[256] = {};
        EXPECT_EQ(files.readDataFile(n, header, 256), 256);
        // The channel is recognised from the 8 identification bytes at offset 4. The type then
        // replaces the header-length word at offset 0, which is where the reader expects to find
        // it.
        const int type =
            types.recogniseChannel(std::string_view(reinterpret_cast<const char*>(header + 4), 8));
        storeInt(header, type);
        const int result = readImageFile(ctx, n, header, path);
        files.closeDataFile(n);
        EXPECT_EQ(files.openCount(), 0);
        return result;
    }
    int read(const ImageSpec& spec, const std::string& name = "IR20261212.z0300") {
        return read(write(name, testing::buildImageFile(spec)));
    }

    // The entry at the end of the store, which these tests take to be the one just added.
    const ImageFile& last() const { return store.at(store.count() - 1); }
};

// Count at display row `row` (0 = bottom) and column x of an uncompressed ImageFile.
std::uint32_t countAt(const ImageFile& f, std::int64_t row, std::int64_t x) {
    // Rows are bottom-up at rowsOffset, rowBytes apart. Two-byte counts are stored low byte first,
    // so the bytes 0x34, 0x12 read as 0x1234.
    const std::uint8_t* p = f.data() + f.rowsOffset() + row * f.rowBytes() + x * f.bytesPerPixel();
    return f.bytesPerPixel() == 1 ? p[0] : std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

// The default spec is 5 by 4 pixels of one byte each. Its block is 256 header bytes, 1280
// calibration bytes and 4 rows padded to 8 bytes, 1568 bytes in all, and it is the only memory the
// store accounts for.
TEST(ReadImageFile, BlockLayoutRowsBottomUpPadded) {
    Bench b;
    ImageSpec s; // 5 x 4, 1 byte, ascending
    s.fileFlags = 0;
    ASSERT_EQ(b.read(s), kReadAdded);
    ASSERT_EQ(b.store.count(), 1);
    EXPECT_EQ(b.store.count(kIR), 1);
    const ImageFile& f = b.last();
    const std::int64_t lc = 1280;
    const std::int64_t rowBytes = 8; // 5 pixels padded to 8
    ASSERT_EQ(f.block.size(), static_cast<std::size_t>(256 + lc + 4 * rowBytes));
    EXPECT_EQ(b.store.memoryTotal(), static_cast<std::int64_t>(f.block.size()));
    // In memory the first word holds the image type and offset 172 holds the size of the whole
    // block.
    EXPECT_EQ(testing::getInt(f.data()), kIR);
    EXPECT_EQ(testing::getInt(f.data() + 172), static_cast<std::int32_t>(f.block.size()));
    EXPECT_EQ(f.flags(), kFlagVersion11);
    // Bytes 176 to 191 are zero in the block whatever the file held there.
    for (std::size_t i = 176; i < 192; ++i)
        EXPECT_EQ(f.block[i], 0) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + 216)), "IR20261212.z0300");
    // The calibration part begins with its own length.
    EXPECT_EQ(testing::getInt(f.data() + 256), lc);
    for (int row = 0; row < 4; ++row) {
        const int fileLine = 3 - row;
        for (int x = 0; x < 8; ++x) {
            const std::uint8_t got = f.block[static_cast<std::size_t>(256 + lc + row * rowBytes + x)];
            EXPECT_EQ(got, x < 5 ? 10 * fileLine + x : 0) << row << "," << x;
        }
    }
    EXPECT_FLOAT_EQ(f.calibrationValue(0), 100.0f);
    EXPECT_FLOAT_EQ(f.calibrationValue(255), 227.5f);
}

// A descending table is reversed so that counts ascend in memory, and the kFlagReversed flag
// records this. Version 1.0 leaves kFlagVersion11 unset.
TEST(ReadImageFile, DescendingCalibrationIsReversedAndCountsInverted) {
    Bench b;
    ImageSpec s;
    s.descending = true;
    s.level1 = 10;
    s.level2 = 200;
    s.calibrationCount = 191;
    s.version = "1.0";
    s.pixel = [](int x, int y) -> std::uint32_t {
        const std::uint32_t v[4][5] = {{10, 200, 0, 255, 11}, {100, 105, 10, 10, 10}, {}, {}};
        return v[y][x];
    };
    ASSERT_EQ(b.read(s), kReadAdded);
    const ImageFile& f = b.last();
    EXPECT_EQ(f.flags(), kFlagReversed);
    // Ascending in memory: count k holds the file's value of level1 + level2 - k.
    for (int k = 10; k <= 200; ++k)
        ASSERT_FLOAT_EQ(f.calibrationValue(k), testing::tableValue(s, 210 - k)) << k;
    // Top row (file line 0): level1 -> level2, level2 -> level1, below level1 -> level2, 255 (not no data
    // before version 1.1) clamps to level2 then inverts to level1.
    const std::uint32_t top[5] = {200, 10, 200, 10, 199};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(countAt(f, 3, x), top[x]) << x;
    EXPECT_EQ(countAt(f, 2, 0), 110u);
    EXPECT_EQ(countAt(f, 2, 1), 105u);
    // Rows never read stay zero before normalisation, then clamp to level1 and invert.
    EXPECT_EQ(countAt(f, 0, 0), 200u);
}

// Whether a count is no data depends on the pixel size and the version. 65535 stays as it is in
// two-byte files of any version, while 255 stays only in one-byte files of version 1.1; any other
// count above level2 is clamped to level2.
TEST(ReadImageFile, NoDataCounts) {
    struct Case {
        const char* what;
        int bytes;
        const char* version;
        std::uint32_t value;
        std::uint32_t stored;
        std::int32_t flags;
    };
    const Case cases[] = {
        {"2-byte 65535 any version", 2, "1.0", 65535, 65535, 0},
        {"2-byte 65535 version 1.1", 2, "1.1", 65535, 65535, kFlagVersion11},
        {"2-byte above level2 clamps", 2, "1.1", 65534, 1023, kFlagVersion11},
        {"1-byte 255 of 1.1 is no data", 1, "1.1", 255, 255, kFlagVersion11},
        {"1-byte 255 before 1.1 clamps", 1, "1.0", 255, 200, 0},
    };
    for (const Case& c : cases) {
        Bench b;
        ImageSpec s;
        s.bytesPerPixel = c.bytes;
        s.version = c.version;
        s.level1 = 3;
        s.level2 = c.bytes == 2 ? 1023 : 200;
        s.calibrationCount = s.level2 + 1;
        // The pixel lambda captures nothing, so it reads each case's value through a static.
        static std::uint32_t value;
        value = c.value;
        s.pixel = [](int, int) { return value; };
        ASSERT_EQ(b.read(s), kReadAdded) << c.what;
        EXPECT_EQ(countAt(b.last(), 1, 2), c.stored) << c.what;
        EXPECT_EQ(b.last().flags(), c.flags) << c.what;
    }
}

TEST(ReadImageFile, FileEndingAfterHalfItsLines) {
    Bench b;
    ImageSpec s;
    s.height = 6;
    s.linesWritten = 3;
    s.level1 = 0;
    s.pixel = [](int, int) { return 77u; };
    ASSERT_EQ(b.read(s), kReadAdded);
    EXPECT_TRUE(b.ui.reportedCodes().empty());
    EXPECT_EQ(b.ctx.lastError, 0);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(countAt(b.last(), row, 4), row < 3 ? 0u : 77u) << row;
}

TEST(ReadImageFile, BadRecordWordKeepsTheLinesReadSoFar) {
    for (const int ignore : {0, 1}) {
        Bench b;
        b.types.switches().ignr = ignore;
        ImageSpec s;
        s.badRecordLine = 2;
        s.pixel = [](int, int) { return 50u; };
        ASSERT_EQ(b.read(s), kReadAdded);
        EXPECT_EQ(b.ctx.lastError, platform::kErrImageData);
        // Reported unless errors are ignored (then it only beeps).
        EXPECT_EQ(b.ui.reportedCodes(),
                  ignore ? std::vector<int>{} : std::vector<int>{platform::kErrImageData});
        EXPECT_EQ(b.ui.beeps(), ignore ? 1 : 0);
        EXPECT_EQ(countAt(b.last(), 3, 0), 50u);
        EXPECT_EQ(countAt(b.last(), 2, 0), 50u);
        EXPECT_EQ(countAt(b.last(), 1, 0), 0u);
    }
}

// A damaged calibration word asks the user what to do. Abort stops the reading, Ignore skips the
// file, and Retry asks again. The ignr switch skips the file without asking, and nothing is stored
// in any case.
TEST(ReadImageFile, BadCalibrationAsksAndFollowsTheAnswer) {
    struct Case {
        const char* what;
        int ignore;
        std::vector<Answer> answers;
        int result;
        std::size_t questions;
    };
    const Case cases[] = {
        {"abort stops", 0, {Answer::Abort}, kReadStop, 1},
        {"ignore skips", 0, {Answer::Ignore}, kReadSkipped, 1},
        {"retry asks again", 0, {Answer::Retry, Answer::Ignore}, kReadSkipped, 2},
        {"ignore mode skips silently", 1, {}, kReadSkipped, 0},
    };
    for (const Case& c : cases) {
        Bench b;
        b.types.switches().ignr = c.ignore;
        b.ui.scriptAnswers(c.answers);
        ImageSpec s;
        s.calibrationWordDelta = 256;
        EXPECT_EQ(b.read(s), c.result) << c.what;
        EXPECT_EQ(b.ctx.lastError, platform::kErrCalibration) << c.what;
        EXPECT_EQ(b.store.count(), 0) << c.what;
        EXPECT_EQ(b.ui.questions().size(), c.questions) << c.what;
    }
}

// Cuts at 257 and 1000 fall inside the 1280-byte calibration part and skip the file. A cut at its
// end (1536) or 300 bytes into the lines still reads the file, with no error recorded. ignr keeps
// any question from being asked.
TEST(ReadImageFile, TruncatedFilesNeverReadPastTheirEnd) {
    const Bytes whole = testing::buildImageFile(ImageSpec{});
    // Cut inside the calibration part: -4; at its end or inside the lines: read, rows missing.
    const std::pair<std::size_t, int> cuts[] = {{257, platform::kErrCalibration},
                                                {1000, platform::kErrCalibration},
                                                {256 + 1280, 0},
                                                {256 + 1280 + 300, 0}};
    for (const auto& [size, code] : cuts) {
        Bench b;
        b.types.switches().ignr = 1;
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        const int result = b.read(b.write("cut", cut));
        EXPECT_EQ(b.ctx.lastError, code) << size;
        EXPECT_EQ(result, code == 0 ? kReadAdded : kReadSkipped) << size;
    }
}

// A small file whose header claims a block far beyond it (up to the format's 1 GB) is refused at once by
// every reader, before anything is allocated for the claim: a calibration part longer than the file, or
// rows of more than 4 MB of which the file holds less than a sixteenth. Smaller images read with their
// missing lines blank, however few the file holds.
TEST(ReadImageFile, ClaimsBeyondTheFileAreRefusedBeforeAllocation) {
    struct Case {
        const char* what;
        int width, height, recordsPerLine, calibrationCount;
        int linesWritten;
        int code; // of readImageFile; 0: read
    };
    // In one-byte rows of 4000 pixels, 1280 lines make 5,120,000 bytes, which is over 4 MB. A
    // sixteenth of 1280 is 80 lines, so 80 written lines pass, while 1281 needs 80.06 and is
    // refused. 2^26 calibration entries make a part of about 256 MB.
    const Case cases[] = {
        {"800 MB of rows from one line", 4000, 200000, 16, 256, 1, platform::kErrHeader},
        {"a small image without a line", 5, 4, 1, 256, 0, 0},
        {"5 MB of rows without a line", 4000, 1280, 16, 256, 0, platform::kErrHeader},
        {"a sixteenth of 5 MB of rows", 4000, 1280, 16, 256, 80, 0},
        {"one line short of a sixteenth", 4000, 1281, 16, 256, 80, platform::kErrHeader},
        {"calibration part of 256 MB", 5, 4, 1, 1 << 26, 4, platform::kErrCalibration},
    };
    for (const Case& c : cases) {
        Bench b;
        b.types.switches().ignr = 1;
        ImageSpec s;
        s.width = c.width;
        s.height = c.height;
        s.recordsPerLine = c.recordsPerLine;
        s.linesWritten = c.linesWritten;
        Bytes bytes = testing::buildImageFile(s);
        // The calibration count is patched after building, so the claim grows while the file stays
        // small.
        if (c.calibrationCount != s.calibrationCount) testing::putInt(bytes, 156, c.calibrationCount);
        const std::string path = b.write("claim", bytes);
        ASSERT_LT(bytes.size(), 400000u) << c.what;

        EXPECT_EQ(b.read(path), c.code == 0 ? kReadAdded : kReadSkipped) << c.what;
        EXPECT_EQ(b.ctx.lastError, c.code) << c.what;
        EXPECT_EQ(b.store.count(), c.code == 0 ? 1 : 0) << c.what;

        // ImageLoader must refuse the same claims and must also close its file.
        ImageLoader loader;
        const LoadedImage loaded = loader.load(b.files, path, false, RowCompression::RunLength);
        EXPECT_EQ(loaded.ready, c.code == 0) << c.what;
        EXPECT_EQ(b.files.openCount(), 0) << c.what;

        // The calibration-only reader fails only on the calibration claim, since rows do not
        // concern it. Its part never grows beyond the file.
        CalibrationOnly calibration;
        EXPECT_EQ(readCalibrationOnly(b.files, path, calibration),
                  c.code == platform::kErrCalibration ? platform::kErrCalibration : 0)
            << c.what;
        EXPECT_LE(calibration.part.size(), bytes.size()) << c.what;
    }
}

TEST(ReadImageFile, UnsoundHeadersAreRefusedBeforeAllocation) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    };
    // The offsets are the header fields checked in imageheader_test. level2 is 200, so a level1 of
    // 250 exceeds it, 256 is too large for one-byte counts, and 10 entries cannot cover counts up
    // to 200.
    const Case cases[] = {
        {"bytes per pixel", 120, 4},
        {"width", 108, 0},
        {"height", 112, -1},
        {"huge height", 112, 0x7fffffff},
        {"records per line", 116, 0},
        {"level1 above level2", 160, 250},
        {"level2 above 255", 164, 256},
        {"calibration count", 156, 10},
        {"negative calibration count", 156, -100},
    };
    for (const Case& c : cases) {
        Bench b;
        b.types.switches().ignr = 1;
        ImageSpec s;
        s.level2 = 200;
        Bytes bytes = testing::buildImageFile(s);
        testing::putInt(bytes, c.offset, c.value);
        EXPECT_EQ(b.read(b.write("bad", bytes)), kReadSkipped) << c.what;
        EXPECT_EQ(b.ctx.lastError, platform::kErrHeader) << c.what;
        EXPECT_EQ(b.store.count(), 0) << c.what;
    }
    // An unrecognised channel is refused as well.
    Bench b;
    // An unknown identification asks the user, and Abort then stops the reading with kErrHeader.
    b.ui.scriptAnswers({Answer::Abort});
    ImageSpec s;
    s.identification = "MTS-ZZ";
    EXPECT_EQ(b.read(s), kReadStop);
    EXPECT_EQ(b.ctx.lastError, platform::kErrHeader);
}

// A flags word of 0x40 sets kFlagCorrected, and an empty version leaves kFlagVersion11 unset. The
// full name is kept whole, while offset 216 receives only its first 32 bytes, with no terminator.
TEST(ReadImageFile, FlagsWordAndLongNames) {
    Bench b;
    ImageSpec s;
    s.fileFlags = 0x40;
    s.version = "";
    const std::string longName = "IR20261212_0300_very_long_name_of_a_file.z0300";
    ASSERT_EQ(b.read(s, longName), kReadAdded);
    const ImageFile& f = b.last();
    EXPECT_EQ(f.flags(), kFlagCorrected);
    EXPECT_EQ(f.fullName, longName);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + 216), 32), longName.substr(0, 32));
    EXPECT_EQ(f.block[248], 0); // the version field right after is untouched
}

TEST(ReadImageFile, DuplicatesAndPlaceholders) {
    Bench b;
    ImageSpec s;
    ASSERT_EQ(b.read(s, "a"), kReadAdded);
    // Same type, same nominal time (03:00 and 03:05 both give 03:30), same satellite: skipped.
    ImageSpec later = s;
    later.start[5] = 5;
    EXPECT_EQ(b.read(later, "b"), kReadSkipped);
    // Another satellite, or "Date" off: read.
    ImageSpec other = s;
    other.satellite = "KESTR2";
    EXPECT_EQ(b.read(other, "c"), kReadAdded);
    // With Date off there is no duplicate check, so "d", a repeat of "a", is added. The IR count
    // of 3 is "a", "c" and "d".
    b.types.switches().date = 0;
    EXPECT_EQ(b.read(s, "d"), kReadAdded);
    EXPECT_EQ(b.store.count(kIR), 3);
    // Another type at the same time is no duplicate.
    b.types.switches().date = 1;
    ImageSpec wv = s;
    wv.identification = "MTS-WV";
    EXPECT_EQ(b.read(wv, "e"), kReadAdded);

    // A placeholder of the same type and time gives way to the file.
    Bench p;
    ASSERT_EQ(p.read(s, "dummy"), kReadAdded);
    ImageFile& dummy = p.store.at(0);
    dummy.setFlags(dummy.flags() | kFlagPlaceholder);
    ASSERT_EQ(p.read(s, "real"), kReadAdded);
    EXPECT_EQ(p.store.count(), 1);
    EXPECT_EQ(p.last().fullName, "real");
    // The placeholder's block leaves the memory total when the file takes its place.
    EXPECT_EQ(p.store.memoryTotal(), static_cast<std::int64_t>(p.last().block.size()));
}

// A 1×1 image keeps each entry small. With Date off, the same file can be read kCapacity times.
// One read more stops, and kErrStoreFull is reported once.
TEST(ReadImageFile, FullStoreStopsWithMinus9) {
    Bench b;
    ImageSpec s;
    s.width = 1;
    s.height = 1;
    s.calibrationCount = 256;
    Bytes bytes = testing::buildImageFile(s);
    const std::string path = b.write("one", bytes);
    b.types.switches().date = 0;
    for (int i = 0; i < ImageStore::kCapacity; ++i)
        ASSERT_EQ(b.read(path), kReadAdded);
    EXPECT_EQ(b.read(path), kReadStop);
    EXPECT_EQ(b.ui.reportedCodes(), std::vector<int>{platform::kErrStoreFull});
    EXPECT_EQ(b.store.count(), ImageStore::kCapacity);
}

TEST(ReadImageFile, InterruptAskedAndHonoured) {
    {
        Bench b;
        b.ui.interruptAfterPolls(1);
        b.ui.scriptAnswers({Answer::Yes});
        EXPECT_EQ(b.read(ImageSpec{}), kReadStop);
        EXPECT_EQ(b.store.count(), 0);
        ASSERT_EQ(b.ui.questions().size(), 1u);
        EXPECT_EQ(b.ui.questions()[0], kInterruptQuestion);
    }
    {
        Bench b;
        b.ui.interruptAfterPolls(1);
        b.ui.scriptAnswers({Answer::No});
        EXPECT_EQ(b.read(ImageSpec{}), kReadAdded);
        EXPECT_EQ(countAt(b.last(), 0, 1), 31u); // every line was read
    }
}

// With elp on, only transformed images change, and only the even cut-out entries (the latitudes at
// 124, 132, 140 and 148). Each one becomes atan(tan φ / √0.99323…), computed with 3.14159 for π.
TEST(ReadImageFile, EllipsoidCorrectionOfCutOutLatitudes) {
    for (const bool transformed : {true, false}) {
        Bench b;
        b.ctx.elp = true;
        ImageSpec s;
        s.transformed = transformed;
        ASSERT_EQ(b.read(s), kReadAdded);
        const ImageFile& f = b.last();
        for (int i = 0; i < 8; ++i) {
            const float stored = testing::getReal(f.data() + 124 + 4 * i);
            float expected = s.cutOut[i];
            if (transformed && i % 2 == 0) {
                const double k = 3.14159 / 180.0;
                expected = static_cast<float>(
                    std::atan(std::tan(s.cutOut[i] * k) / std::sqrt(0.99323133447039)) / k);
            }
            EXPECT_FLOAT_EQ(stored, expected) << i;
        }
        // 60 degrees moves north by about 0.084 degrees; the equator stays.
        if (transformed) {
            EXPECT_NEAR(testing::getReal(f.data() + 124), 60.084, 0.001);
            EXPECT_FLOAT_EQ(testing::getReal(f.data() + 140), 0.0f);
        }
    }
}

// An SZDD-compressed copy must give the same block as the plain file. Only the file name at
// 216–248 differs, because the names differ.
TEST(ReadImageFile, SzddCopiesReadAlike) {
    ImageSpec s;
    s.width = 100;
    s.height = 30;
    s.bytesPerPixel = 2;
    s.level2 = 1000;
    s.calibrationCount = 1001;
    s.pixel = [](int x, int y) { return static_cast<std::uint32_t>((x * 7 + y * 3) % 1001); };
    Bench plain, packed;
    ASSERT_EQ(plain.read(s), kReadAdded);
    const std::string szdd = testing::msCompress(packed.dir, "IR.z0300", testing::buildImageFile(s));
    ASSERT_FALSE(szdd.empty());
    ASSERT_EQ(packed.read(szdd), kReadAdded);
    // Identical blocks apart from the kept file name.
    const Block& pb = plain.last().block;
    const Block& cb = packed.last().block;
    Bytes a(pb.begin(), pb.end()), c(cb.begin(), cb.end());
    std::fill(a.begin() + 216, a.begin() + 248, 0);
    std::fill(c.begin() + 216, c.begin() + 248, 0);
    EXPECT_EQ(a, c);

    // A damaged compressed copy: cut in the middle of the stream.
    Bytes bytes = testing::readBytes(szdd);
    // Half of the stream is missing. With ignr on, the result may be added or skipped, but the
    // reading must neither stop nor ask.
    bytes.resize(bytes.size() / 2);
    Bench cut;
    cut.types.switches().ignr = 1;
    const int result = cut.read(cut.write("cut_", bytes));
    EXPECT_TRUE(result == kReadAdded || result == kReadSkipped);
}

// A missing file, a header shorter than 256 bytes and a length word of 257 are each refused. A
// known channel gives its type, which is also written to offset 0 of the bytes.
TEST(HeaderOnly, CodesAndImageType) {
    Bench b;
    HeaderOnly h;
    EXPECT_EQ(readHeaderOnly(b.files, b.types, b.dir.file("missing"), h), platform::kErrFileNotFound);
    EXPECT_EQ(readHeaderOnly(b.files, b.types, b.write("short", Bytes(255, 0)), h), platform::kErrHeader);
    Bytes bytes = testing::buildImageFile(ImageSpec{});
    testing::putInt(bytes, 0, 257);
    EXPECT_EQ(readHeaderOnly(b.files, b.types, b.write("len", bytes), h), platform::kErrHeader);

    ImageSpec s;
    s.identification = "GMS-IR4";
    ASSERT_EQ(readHeaderOnly(b.files, b.types, b.write("ok", testing::buildImageFile(s)), h), 0);
    EXPECT_EQ(h.imageType, kI4);
    EXPECT_EQ(testing::getInt(h.bytes.data()), kI4);
    EXPECT_EQ(h.flags, kFlagVersion11);

    s.identification = "GMS-QQ";
    s.version = "1.0";
    // An unknown channel still reads, as kUnknownType, and offset 0 keeps the file's 256. Version
    // 1.0 gives flags 0.
    ASSERT_EQ(readHeaderOnly(b.files, b.types, b.write("unknown", testing::buildImageFile(s)), h), 0);
    EXPECT_EQ(h.imageType, kUnknownType);
    EXPECT_EQ(testing::getInt(h.bytes.data()), 256);
    EXPECT_EQ(h.flags, 0);

    // A radar identification is flagged as radar and reported as kErrNotSupported.
    s.identification = "NWXRAP01";
    EXPECT_EQ(readHeaderOnly(b.files, b.types, b.write("radar", testing::buildImageFile(s)), h),
              platform::kErrNotSupported);
    EXPECT_TRUE(h.radar);
    EXPECT_EQ(b.files.openCount(), 0);
}

// With levels 5 to 100 reversed, value(k) is file entry 105 - k. A spoiled calibration word and a
// cut at byte 600 give kErrCalibration, while a huge count is refused by the header check first.
TEST(CalibrationOnly, CodesAndOrientation) {
    Bench b;
    CalibrationOnly c;
    EXPECT_EQ(readCalibrationOnly(b.files, b.dir.file("missing"), c), platform::kErrFileNotFound);
    ImageSpec s;
    s.descending = true;
    s.level1 = 5;
    s.level2 = 100;
    ASSERT_EQ(readCalibrationOnly(b.files, b.write("desc", testing::buildImageFile(s)), c), 0);
    EXPECT_EQ(c.flags, kFlagReversed);
    EXPECT_EQ(c.part.size(), 1280u);
    EXPECT_FLOAT_EQ(c.value(5), testing::tableValue(s, 100));
    EXPECT_FLOAT_EQ(c.value(100), testing::tableValue(s, 5));

    s.calibrationWordDelta = -256;
    EXPECT_EQ(readCalibrationOnly(b.files, b.write("word", testing::buildImageFile(s)), c),
              platform::kErrCalibration);
    const Bytes whole = testing::buildImageFile(ImageSpec{});
    EXPECT_EQ(readCalibrationOnly(b.files, b.write("cut", Bytes(whole.begin(), whole.begin() + 600)), c),
              platform::kErrCalibration);
    Bytes bad = whole;
    testing::putInt(bad, 156, 0x7fffffff);
    EXPECT_EQ(readCalibrationOnly(b.files, b.write("huge", bad), c), platform::kErrHeader);
    EXPECT_EQ(b.files.openCount(), 0);
}

// Uncompressed rows are handed out directly from the image's own block under kOwnRows, and no slot
// is taken.
TEST(PixelCache, UncompressedRowsAreTheImageOwn) {
    Bench b;
    ASSERT_EQ(b.read(ImageSpec{}), kReadAdded);
    PixelCache cache;
    int index = -1;
    const std::uint8_t* rows = cache.imagePixels(b.last(), index);
    EXPECT_EQ(index, PixelCache::kOwnRows);
    EXPECT_EQ(rows, b.last().data() + b.last().rowsOffset());
    EXPECT_EQ(cache.slotsInUse(), 0);
    cache.release(index); // harmless
}

// A generated placeholder has no rows and needs fillPlaceholder to be set. Each call then takes a
// fresh slot and fills it. The 17th call fails with all 16 in use, and a released slot is the one
// taken next.
TEST(PixelCache, GeneratedPlaceholdersUseSlotsUntilReleased) {
    Bench b;
    ASSERT_EQ(b.read(ImageSpec{}), kReadAdded);
    ImageFile& f = b.store.at(0);
    f.setFlags(f.flags() | kFlagPlaceholder | kFlagGenerated);
    PixelCache cache;
    int index = 0;
    EXPECT_EQ(cache.imagePixels(f, index), nullptr); // no way to fill it
    EXPECT_EQ(index, -1);
    cache.fillPlaceholder = [](const ImageFile&, std::uint8_t* rows, std::size_t size) {
        std::fill(rows, rows + size, std::uint8_t{42});
    };
    std::vector<int> taken;
    for (int i = 0; i < PixelCache::kSlots; ++i) {
        const std::uint8_t* rows = cache.imagePixels(f, index);
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows[f.rowBytes() * f.height() - 1], 42);
        taken.push_back(index);
    }
    EXPECT_EQ(cache.slotsInUse(), 16);
    EXPECT_EQ(cache.imagePixels(f, index), nullptr); // all 16 slots in use
    cache.release(taken[5]);
    ASSERT_NE(cache.imagePixels(f, index), nullptr);
    EXPECT_EQ(index, taken[5]);
}

} // namespace
} // namespace nephow::imagedata

namespace nephow::imagedata {
namespace {

// Every integer field of the header set to hostile values: the reader refuses or reads, never more.
TEST(ReadImageFile, HostileHeaderValuesNeverOverrun) {
    // Two-byte counts with level2 300 make values such as 256 and 65535 meaningful. Date off keeps
    // repeated reads of the same time from being skipped as duplicates, and ignr keeps any
    // question from being asked.
    ImageSpec s;
    s.bytesPerPixel = 2;
    s.level2 = 300;
    s.calibrationCount = 301;
    const Bytes good = testing::buildImageFile(s);
    const std::int32_t hostile[] = {0, -1, 1, 255, 256, 65535, 65536, 0x7fffffff, INT32_MIN, 0x40000000};
    Bench b;
    b.types.switches().ignr = 1;
    b.types.switches().date = 0;
    int added = 0;
    // The loop covers offsets 88 to 168 (transformed, raw and grid sizes, records, bytes per
    // pixel, calibration count, levels and flags) and skips the float fields. Any image added must
    // have a block exactly the size its header implies.
    for (std::size_t at = 88; at < 172; at += 4) {
        if (at >= 100 && at < 108) continue; // resolutions are not sizes
        if (at >= 124 && at < 156) continue; // nor the cut-out corners
        for (const std::int32_t v : hostile) {
            Bytes bytes = good;
            testing::putInt(bytes, at, v);
            const int result = b.read(b.write("hostile", bytes));
            ASSERT_TRUE(result == kReadAdded || result == kReadSkipped) << at << "=" << v;
            if (result == kReadAdded) {
                ++added;
                const ImageFile& f = b.last();
                EXPECT_EQ(static_cast<std::int64_t>(f.block.size()),
                          f.rowsOffset() + f.height() * f.rowBytes());
            }
        }
    }
    EXPECT_GT(added, 0);
    EXPECT_TRUE(b.ui.questions().empty());
}

} // namespace
} // namespace nephow::imagedata

namespace nephow::imagedata {
namespace {

// The table correction applies only to KESTR-7 IR4 files, matched regardless of letter case, and
// only when the file's flag or the ctbl switch asks for it. "KESTE-7" is never corrected. The
// correction is applied to the value after reversal.
TEST(ReadImageFile, KestrInfraredFourTableCorrectedAfterOrientation) {
    struct Case {
        const char* satellite;
        std::int32_t fileFlags;
        int ctbl;
        bool corrected;
    };
    const Case cases[] = {
        {"kestr-7", 1, 0, true}, {"KESTR-7", 0, 1, true}, {"KESTR-7", 0, 0, false}, {"KESTE-7", 1, 1, false}};
    for (const Case& c : cases) {
        Bench b;
        b.types.switches().ctbl = c.ctbl;
        ImageSpec s;
        s.identification = "MTS-IR4";
        s.satellite = c.satellite;
        s.fileFlags = c.fileFlags;
        s.descending = true;
        s.level1 = 0;
        s.level2 = 200;
        ASSERT_EQ(b.read(s), kReadAdded) << c.satellite;
        const ImageFile& f = b.last();
        EXPECT_EQ(f.flags() & kFlagCorrected, c.fileFlags != 0 ? kFlagCorrected : 0) << c.satellite;
        for (const int k : {0, 77, 200}) {
            // After the reversal with levels 0 to 200, count k is file entry 200 - k.
            const float raw = testing::tableValue(s, 200 - k); // ascending after the reversal
            EXPECT_FLOAT_EQ(f.calibrationValue(k), c.corrected ? kestr37Corrected(raw) : raw)
                << c.satellite << k;
        }
    }
}

} // namespace
} // namespace nephow::imagedata

namespace nephow::imagedata {
namespace {

// Long files are fetched in batches of records: a bad word or the end of the file inside the second
// batch still keeps exactly the lines before it.
TEST(ReadImageFile, LinesAcrossRecordBatches) {
    struct Case {
        int badLine;
        int linesWritten;
        bool cutInsideRecord;
        int rowsKept;
    };
    const Case cases[] = {
        {1200, -1, false, 1200}, {-1, 1100, false, 1100}, {-1, 1100, true, 1099}, {-1, -1, false, 1500}};
    for (const Case& c : cases) {
        Bench b;
        b.types.switches().ignr = 1;
        ImageSpec s;
        s.width = 3;
        s.height = 1500;
        s.version = "1.0";
        s.badRecordLine = c.badLine;
        s.linesWritten = c.linesWritten;
        // Counts run from 1 to 200 and are never 0, so a kept line can always be told from a blank
        // one.
        s.pixel = [](int, int y) { return static_cast<std::uint32_t>(1 + y % 200); };
        Bytes bytes = testing::buildImageFile(s);
        if (c.cutInsideRecord) bytes.resize(bytes.size() - 10);
        ASSERT_EQ(b.read(b.write("long", bytes)), kReadAdded);
        EXPECT_EQ(b.ctx.lastError, c.badLine >= 0 ? platform::kErrImageData : 0);
        const ImageFile& f = b.last();
        int kept = 0;
        for (int y = 0; y < 1500; ++y) {
            // File line y is display row 1499 - y.
            const std::uint32_t got = countAt(f, 1499 - y, 1);
            if (y < c.rowsKept) {
                ASSERT_EQ(got, 1u + static_cast<std::uint32_t>(y % 200)) << y;
                ++kept;
            } else {
                ASSERT_EQ(got, 0u) << y;
            }
        }
        EXPECT_EQ(kept, c.rowsKept);

        // An SZDD copy delivers what it has at its end: the same rows.
        Bench z;
        z.types.switches().ignr = 1;
        const std::string szdd = testing::msCompress(z.dir, "long", bytes);
        ASSERT_FALSE(szdd.empty());
        ASSERT_EQ(z.read(szdd), kReadAdded);
        // Everything from byte 256 on, the calibration part and the rows, must match the plain
        // read.
        EXPECT_TRUE(std::equal(z.last().block.begin() + 256, z.last().block.end(), f.block.begin() + 256,
                               f.block.end()))
            << c.linesWritten << " " << c.badLine;
    }
}

} // namespace
} // namespace nephow::imagedata
