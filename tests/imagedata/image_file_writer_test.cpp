/*
 * Tests saving images. buildImageFileBytes lays out the 256-byte header, the calibration table and
 * per-line records framed by length words; saveImageFile writes these bytes plain or SZDD-packed;
 * buildSzddBytes does the packing; defaultSaveName chooses a file name. Fixtures and saved files
 * are read back through the same reader path as a loaded image, so each round trip compares a
 * saved and reread image with the one held in memory, including counts, calibration, frame and the
 * clamping of out-of-range counts.
 */
#include "support/ImageFileBytes.h"

#include "imagedata/FineAdjustment.h"
#include "imagedata/ImageFileWriter.h"
#include "imagedata/ImageReader.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "shell/files/FileTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace nephow::imagedata {
namespace {

using testing::Bytes;
using testing::ImageSpec;

// Reads `path` with the registration's reader; the image is handed back instead of stored.
std::unique_ptr<ImageFile> readBack(const std::string& path) {
    shell::files::FileTable files;
    ImageTypes types;
    ImageStore store;
    platform::BatchUserInterface ui;
    ReadContext ctx{files, ui, types, store};
    ctx.keepInStore = false;
    const int n = files.openDataFile(path);
    EXPECT_GE(n, 0) << path;
    // An unopenable file returns nullptr after the failed expectation, and callers assert on that.
    if (n < 0) return nullptr;
    std::uint8_t header[256] = {};
    EXPECT_EQ(files.readDataFile(n, header, 256), 256);
    // As when loading, the first header word is replaced by the channel recognised from bytes 4 to
    // 11 before the reader sees the header.
    storeInt(header, types.recogniseChannel(std::string_view(reinterpret_cast<const char*>(header + 4), 8)));
    EXPECT_EQ(readImageFile(ctx, n, header, path), kReadAdded) << path;
    files.closeDataFile(n);
    EXPECT_EQ(ctx.lastError, 0) << path;
    return std::move(ctx.lastImage);
}

struct Files {
    // The temporary folder holds every fixture and saved file; roundTrip reuses fixed names, so
    // each call overwrites the previous saved file.
    testing::TempFolder dir;
    std::unique_ptr<ImageFile> fixture(const ImageSpec& spec, const std::string& name = "IR20261212.z0300") {
        const std::string path = dir.file(name);
        testing::writeBytes(path, testing::buildImageFile(spec));
        return readBack(path);
    }
    // Writes `image` plain (or SZDD) and reads it back.
    std::unique_ptr<ImageFile> roundTrip(const ImageFile& image, bool szdd = false) {
        const std::string path = dir.file(szdd ? "saved.z" : "saved.dat");
        EXPECT_EQ(saveImageFile(image, image.data() + image.rowsOffset(), path, szdd, nullptr), 1);
        return readBack(path);
    }
};

const std::uint8_t* rowsOf(const ImageFile& f) {
    return f.data() + f.rowsOffset();
}

std::uint32_t countAt(const ImageFile& f, int line, int x) {
    const std::uint8_t* p = rowsOf(f) + (f.height() - 1 - line) * f.rowBytes() + x * f.bytesPerPixel();
    return f.bytesPerPixel() == 1 ? p[0] : std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

void putCount(ImageFile& f, int line, int x, std::uint32_t v) {
    std::uint8_t* p =
        f.data() + f.rowsOffset() + (f.height() - 1 - line) * f.rowBytes() + x * f.bytesPerPixel();
    p[0] = static_cast<std::uint8_t>(v);
    // The high byte is written only for two-byte images, so a one-byte count keeps just its low 8
    // bits.
    if (f.bytesPerPixel() == 2) p[1] = static_cast<std::uint8_t>(v >> 8);
}

TEST(ImageFileWriter, FileLayoutHeaderRecordsAndLengthWords) {
    Files f;
    ImageSpec s;
    s.width = 300;
    s.height = 5;
    s.bytesPerPixel = 2;
    s.recordsPerLine = 3;
    s.level2 = 4000;
    s.calibrationCount = 4001;
    auto image = f.fixture(s);
    ASSERT_TRUE(image);
    ASSERT_EQ(applyFineAdjustment(*image, 0.25, 0.25, -0.5, 0), 1);
    std::vector<std::uint8_t> out;
    ASSERT_EQ(buildImageFileBytes(*image, rowsOf(*image), out), 1);

    const std::int64_t lc = testing::calibrationBytesOf(s.calibrationCount);
    // Each record is 256 bytes, and the 8 bytes of the two length words share the line's records
    // with the pixels.
    const std::int32_t records = (300 * 2 + 8 + 255) / 256; // 3: 600 pixel bytes + 8 fit 768
    ASSERT_EQ(writtenRecordsPerLine(300, 2), records);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(256 + lc + 5 * records * 256));
    EXPECT_EQ(testing::getInt(out.data()), 256);
    EXPECT_EQ(testing::getInt(out.data() + 116), records);
    // The memory work field, the word at 168 and the kept file name are written as zeros, and the
    // version text "1.1" follows at 248.
    for (std::size_t i = 172; i < 192; ++i)
        EXPECT_EQ(out[i], 0) << "memory work field byte " << i;
    for (std::size_t i = 216; i < 248; ++i)
        EXPECT_EQ(out[i], 0) << "kept file name byte " << i;
    EXPECT_EQ(testing::getInt(out.data() + 168), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()) + 248), "1.1");
    // North and south shifts of 0.25 give 60.25, and a west shift of -0.5 gives 99.5: the shifted
    // frame is what gets written, not the fixture's.
    EXPECT_NEAR(testing::getReal(out.data() + 124), 60.25, 1e-5); // the adjusted frame is written
    EXPECT_NEAR(testing::getReal(out.data() + 128), 99.5, 1e-5);
    // The calibration block starts with its own length in bytes.
    EXPECT_EQ(testing::getInt(out.data() + 256), lc);
    for (int line = 0; line < 5; ++line) {
        const std::uint8_t* rec = out.data() + 256 + lc + line * records * 256;
        EXPECT_EQ(testing::getInt(rec), records * 256) << line;
        // Every line record starts and ends with the record length, 768, and its 2-byte pixels
        // begin 4 bytes in.
        EXPECT_EQ(testing::getInt(rec + records * 256 - 4), records * 256) << line;
        for (int x = 0; x < 300; x += 37)
            EXPECT_EQ(rec[4 + 2 * x] | rec[5 + 2 * x] << 8, static_cast<int>(s.pixel(x, line)))
                << line << "," << x;
    }
}

TEST(ImageFileWriter, ASavedImageReadsBackWithItsFrameCalibrationAndCounts) {
    Files f;
    for (const bool szdd : {false, true}) {
        for (const int bytes : {1, 2}) {
            ImageSpec s;
            s.width = 37;
            s.height = 11;
            s.bytesPerPixel = bytes;
            s.descending = true; // the memory table is ascending; it must be written as held
            s.level2 = bytes == 1 ? 254 : 999;
            s.calibrationCount = s.level2 + 1;
            s.pixel = [](int x, int y) { return static_cast<std::uint32_t>((7 * x + 13 * y) % 200); };
            auto image = f.fixture(s);
            ASSERT_TRUE(image);
            // The frame is shifted before saving, so a round trip that dropped the shifts would
            // fail the frame checks.
            ASSERT_EQ(applyFineAdjustment(*image, 0.1, 0.1, 0.05, -0.05), 1);
            auto back = f.roundTrip(*image, szdd);
            ASSERT_TRUE(back) << szdd << bytes;
            const ImageHeader a = image->header(), b = back->header();
            EXPECT_EQ(b.cutOut, a.cutOut);
            EXPECT_EQ(b.pixelResolution, a.pixelResolution);
            EXPECT_EQ(b.lineResolution, a.lineResolution);
            EXPECT_EQ(fineShiftsOf(*back), FineShifts{}) << "a read image starts without shifts";
            EXPECT_EQ(back->flags() & kFlagReversed, 0) << "written ascending";
            // Every calibration value from level1 to level2 must survive, whether the fixture
            // table was held ascending or descending.
            for (std::int64_t k = a.level1; k <= a.level2; ++k)
                ASSERT_EQ(back->calibrationValue(k), image->calibrationValue(k)) << k;
            for (int line = 0; line < s.height; ++line)
                for (int x = 0; x < s.width; ++x)
                    ASSERT_EQ(countAt(*back, line, x), countAt(*image, line, x)) << line << "," << x;
        }
    }
}

TEST(ImageFileWriter, ValidCountsAreClampedAndNoDataCountsKept) {
    struct Case {
        const char* version;
        int bytes;
        std::uint32_t written, expected;
    };
    const Case cases[] = {
        {"1.1", 1, 255, 255},     // no data
        {"1.1", 1, 230, 200},     // above level2
        {"1.1", 1, 3, 10},        // below level1
        {"1.0", 1, 255, 200},     // a count like any other before version 1.1
        {"1.0", 2, 65535, 65535}, // no data in every 2-byte image
        {"1.1", 2, 65535, 65535}, {"1.0", 2, 5000, 200}, {"1.0", 2, 65534, 200},
    };
    Files f;
    for (const Case& c : cases) {
        ImageSpec s;
        s.width = 6;
        s.height = 3;
        s.version = c.version;
        s.bytesPerPixel = c.bytes;
        s.level1 = 10;
        s.level2 = 200;
        // 191 values cover levels 10 to 200 inclusive.
        s.calibrationCount = 191;
        s.pixel = [](int x, int y) { return static_cast<std::uint32_t>(20 + x + y); };
        auto image = f.fixture(s);
        ASSERT_TRUE(image);
        putCount(*image, 1, 2, c.written);
        std::vector<std::uint8_t> out;
        ASSERT_EQ(buildImageFileBytes(*image, rowsOf(*image), out), 1);
        const std::int64_t lc = testing::calibrationBytesOf(191);
        const std::uint8_t* p = out.data() + 256 + lc + 256 + 4 + 2 * c.bytes; // line 1, pixel 2
        const std::uint32_t got = c.bytes == 1 ? p[0] : std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
        EXPECT_EQ(got, c.expected) << c.version << " " << c.bytes << " " << c.written;
        EXPECT_EQ(p[c.bytes] | (c.bytes == 2 ? p[3] << 8 : 0), 24)
            << "the neighbour (20 + 3 + 1) is untouched";
    }
}

TEST(ImageFileWriter, RecordsWithRoomForOnlyOneLengthWordStillKeepEveryPixel) {
    // The fixture's records hold exactly the leading length word and the pixels: 4 + 252 = 256.
    Files f;
    ImageSpec s;
    s.width = 252;
    s.height = 4;
    s.recordsPerLine = 1;
    s.version = "1.0";
    s.pixel = [](int x, int y) { return static_cast<std::uint32_t>((x * 3 + y * 11) % 256); };
    auto image = f.fixture(s);
    ASSERT_TRUE(image);
    std::vector<std::uint8_t> out;
    ASSERT_EQ(buildImageFileBytes(*image, rowsOf(*image), out), 1);
    // The writer needs 252 + 8 = 260 bytes per line, more than one record, so it writes 2 records
    // per line where the fixture had 1.
    EXPECT_EQ(testing::getInt(out.data() + 116), 2);
    auto back = f.roundTrip(*image);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->header().recordsPerLine, 2);
    for (int line = 0; line < s.height; ++line)
        for (int x = 0; x < s.width; ++x)
            ASSERT_EQ(countAt(*back, line, x), s.pixel(x, line)) << line << "," << x;
}

TEST(ImageFileWriter, DefaultNameIsTheKeptNameElseTheVolumeName) {
    Files f;
    ImageSpec s;
    auto image = f.fixture(s, "IR20261212.z0300");
    ASSERT_TRUE(image);
    // The name comes first from fullName, then from the 32 name bytes in the header, and only when
    // both are empty is it built from the prefix and the start time.
    EXPECT_EQ(defaultSaveName(*image, "IR", 50, true), "IR20261212.z0300");
    image->fullName.clear();
    EXPECT_EQ(defaultSaveName(*image, "IR", 50, true), "IR20261212.z0300") << "the 32 bytes in the header";
    std::fill(image->data() + kOffFileName, image->data() + kOffFileName + 32, std::uint8_t{0});
    // Start 03:00 plus "Amin" 50 is cut to the half hour 03:30.
    EXPECT_EQ(defaultSaveName(*image, "WV", 50, true), "WV20261212.z0330");
    EXPECT_EQ(defaultSaveName(*image, "WV", 50, false), "WV20261212.z0300");
}

TEST(ImageFileWriter, AFileThatCannotBeWrittenAsksAgainAndEndsWithCannotSave) {
    Files f;
    auto image = f.fixture(ImageSpec{});
    ASSERT_TRUE(image);
    platform::BatchUserInterface ui;
    ui.scriptAnswers({platform::Answer::Yes, platform::Answer::No});
    const std::string path = f.dir.file("no-such-folder/saved.dat");
    // The folder does not exist, so every write fails: the first retry question is answered Yes,
    // the second No, which ends with kErrCannotSave after exactly two questions.
    EXPECT_EQ(saveImageFile(*image, rowsOf(*image), path, false, &ui), platform::kErrCannotSave);
    ASSERT_EQ(ui.questions().size(), 2u);
    EXPECT_EQ(ui.questions()[0], platform::kRetrySaveQuestion);
}

TEST(ImageFileWriter, SzddBytesExpandToThePlainFile) {
    Files f;
    ImageSpec s;
    s.width = 120;
    s.height = 40;
    auto image = f.fixture(s);
    std::vector<std::uint8_t> plain, packed;
    ASSERT_EQ(buildImageFileBytes(*image, rowsOf(*image), plain), 1);
    ASSERT_EQ(buildSzddBytes(plain, packed), 1);
    ASSERT_GT(packed.size(), 14u);
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 4), "SZDD");
    EXPECT_EQ(packed[8], 'A');
    EXPECT_EQ(packed[9], 0);
    // The SZDD header carries the magic, the byte 'A', a zero byte, and at offset 10 the unpacked
    // size, 14 bytes in all before the packed data.
    EXPECT_EQ(testing::getInt(packed.data() + 10), static_cast<std::int32_t>(plain.size()));
    EXPECT_LT(packed.size(), plain.size());
    // msexpand writes the expansion of its standard input to its output.
    const testing::ToolRun run =
        testing::runTool("/usr/bin/msexpand", {}, std::string(packed.begin(), packed.end()));
    ASSERT_EQ(run.status, 0) << run.errors;
    // msexpand must rebuild exactly the plain file bytes from the packed stream.
    EXPECT_EQ(run.output, std::string(plain.begin(), plain.end()));
}

} // namespace
} // namespace nephow::imagedata
