/*
 * Tests the fine adjustment of images read through the real reader. applyFineAdjustment moves the
 * cut-out corners by absolute north, south, west and east shifts and recomputes the resolutions.
 * resampleFromCopy instead moves the pixel counts under a fixed frame, and restoreFromCopy puts
 * the taken copy back. Each test writes a fixture with buildImageFile and reads it through
 * readFixture, then checks corners, resolutions, fineShiftsOf, counts or the raw block; a refused
 * shift must return kErrUnsuitable and leave the block byte for byte unchanged.
 */
#include "support/ImageFileBytes.h"

#include "imagedata/FineAdjustment.h"
#include "imagedata/ImageReader.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "shell/files/FileTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace nephow::imagedata {
namespace {

using testing::ImageSpec;

// One fixture file read by the real reader into an ImageFile.
std::unique_ptr<ImageFile> readFixture(const ImageSpec& spec, bool compress = false, bool runLength = false) {
    testing::TempFolder dir;
    const std::string path = dir.file("IR20261212.z0300");
    testing::writeBytes(path, testing::buildImageFile(spec));
    shell::files::FileTable files;
    ImageTypes types;
    // With cmpr on, lzcm decides the stored form: the compression test below expects an "RLE"
    // stream head and no resume points when runLength is true, and LZSS resume points when it is
    // false.
    types.switches().cmpr = compress;
    types.switches().lzcm = !runLength;
    ImageStore store;
    platform::BatchUserInterface ui;
    ReadContext ctx{files, ui, types, store};
    // Off, the reader hands the image back in ctx.lastImage instead of keeping it in the store, so
    // the caller owns it.
    ctx.keepInStore = false;
    const int n = files.openDataFile(path);
    EXPECT_GE(n, 0);
    std::uint8_t header[256] = {};
    EXPECT_EQ(files.readDataFile(n, header, 256), 256);
    // The first header word is overwritten with the channel recognised from bytes 4 to 11, and
    // readImageFile is given this patched header.
    storeInt(header, types.recogniseChannel(std::string_view(reinterpret_cast<const char*>(header + 4), 8)));
    EXPECT_EQ(readImageFile(ctx, n, header, path), kReadAdded);
    files.closeDataFile(n);
    return std::move(ctx.lastImage);
}

// A 9 x 7 image, 1 degree per pixel and line: latitudes 10 (top) to 4, longitudes 100 to 108.
ImageSpec smallGrid() {
    ImageSpec s;
    s.width = 9;
    s.height = 7;
    const float corners[8] = {10, 100, 10, 108, 4, 100, 4, 108};
    std::copy(std::begin(corners), std::end(corners), s.cutOut);
    s.level1 = 0;
    s.level2 = 254;
    s.pixel = [](int x, int y) { return static_cast<std::uint32_t>(10 * y + x + 1); };
    return s;
}

std::uint32_t countAt(const ImageFile& f, const std::uint8_t* rows, int line, int x) {
    const std::uint8_t* p = rows + (f.height() - 1 - line) * f.rowBytes() + x * f.bytesPerPixel();
    return f.bytesPerPixel() == 1 ? p[0] : std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

TEST(FineAdjustment, NorthAndSouthTogetherMoveTheWholeFrameAndRepeatingChangesNothing) {
    ImageSpec s;
    s.width = 81;
    s.height = 61; // 60 .. 0 N, 100 .. 180 E: 1 degree per step
    auto image = readFixture(s);
    ASSERT_TRUE(image);
    const ImageHeader before = image->header();
    // Equal north and south shifts of 0.1 lift every corner latitude by 0.1 and leave the
    // longitudes, so both resolutions stay at 1 degree.
    ASSERT_EQ(applyFineAdjustment(*image, 0.1, 0.1, 0, 0), 1);
    const ImageHeader after = image->header();
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_NEAR(after.cutOut[2 * corner], before.cutOut[2 * corner] + 0.1, 1e-5) << corner;
        EXPECT_EQ(after.cutOut[2 * corner + 1], before.cutOut[2 * corner + 1]) << corner;
    }
    EXPECT_NEAR(after.pixelResolution, 1.0, 1e-6);
    EXPECT_NEAR(after.lineResolution, 1.0, 1e-6);
    EXPECT_EQ(fineShiftsOf(*image), (FineShifts{0.1f, 0.1f, 0, 0}));

    const Block once = image->block;
    ASSERT_EQ(applyFineAdjustment(*image, 0.1, 0.1, 0, 0), 1);
    // Applying the same shifts again must leave the block identical, because shifts replace the
    // previous ones rather than adding to them.
    EXPECT_EQ(image->block, once);

    // The shifts are absolute: going to +0.2 and back to 0 gives the original frame.
    ASSERT_EQ(applyFineAdjustment(*image, 0.2, 0.2, 0.3, -0.3), 1);
    EXPECT_NEAR(image->header().cutOut[0], 60.2, 1e-5);
    EXPECT_NEAR(image->header().cutOut[1], 100.3, 1e-5);
    // A west shift of 0.3 moves the west edge to 100.3, and an east shift of -0.3 moves the east
    // edge to 179.7; the span of 79.4 degrees over 80 steps gives this resolution.
    EXPECT_NEAR(image->header().pixelResolution, 79.4 / 80, 1e-6);
    ASSERT_EQ(applyFineAdjustment(*image, 0, 0, 0, 0), 1);
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(image->header().cutOut[k], before.cutOut[k], 1e-4) << k;
    EXPECT_EQ(fineShiftsOf(*image), FineShifts{});
}

TEST(FineAdjustment, EasternEdgePastTheDateLineWrapsAndKeepsTheEastwardSpan) {
    ImageSpec s;
    s.width = 81;
    s.height = 61; // east edge exactly at 180
    auto image = readFixture(s);
    ASSERT_EQ(applyFineAdjustment(*image, 0, 0, 0, 0.5), 1);
    const ImageHeader h = image->header();
    // The east edge moves from 180 to 180.5 and is written as -179.5, while the resolution still
    // uses the eastward span of 80.5 degrees.
    EXPECT_NEAR(h.cutOut[3], -179.5, 1e-5); // UR longitude
    EXPECT_NEAR(h.cutOut[7], -179.5, 1e-5); // LR longitude
    EXPECT_NEAR(h.cutOut[1], 100, 1e-5);
    EXPECT_NEAR(h.pixelResolution, 80.5 / 80, 1e-6);
    EXPECT_NEAR(h.lineResolution, 1.0, 1e-6);
}

TEST(FineAdjustment, ShiftsThatCollapseOrInvertTheFrameAreRefused) {
    struct Case {
        const char* what;
        double n, s, w, e;
    };
    // The fixture spans 60 .. 0 N and 100 .. 180 E.
    const Case cases[] = {
        {"north down to the south edge", -60, 0, 0, 0},
        {"south up past the north edge", 0, 61, 0, 0},
        {"north beyond the pole", 30.5, 0, 0, 0},
        {"south beyond the south pole", 0, -90.5, 0, 0},
        {"west onto the east edge", 0, 0, 80, 0},
        {"west past the east edge", 0, 0, 81, 0},
        {"east back onto the west edge", 0, 0, 0, -80},
        {"the span widened to the whole circle", 0, 0, -140, 140},
    };
    ImageSpec s;
    s.width = 81;
    s.height = 61;
    auto image = readFixture(s);
    const Block before = image->block;
    for (const Case& c : cases) {
        // Each case leaves an empty, inverted or too large frame: north -60 puts the north edge at
        // 0, on the south edge; north 30.5 reaches 90.5; west -140 with east 140 spans 360
        // degrees.
        EXPECT_EQ(applyFineAdjustment(*image, c.n, c.s, c.w, c.e), platform::kErrUnsuitable) << c.what;
        EXPECT_EQ(image->block, before) << c.what;
    }

    ImageSpec raw = s;
    raw.transformed = false;
    auto scan = readFixture(raw);
    // An untransformed scan refuses any shift, even one a grid accepts.
    EXPECT_EQ(applyFineAdjustment(*scan, 0.1, 0.1, 0, 0), platform::kErrUnsuitable);
}

// The pixel the resampled image must hold at (line, x) when the copy is moved by whole degrees: the
// copy's pixel dn lines below / dw pixels right, or the fill.
struct ResampleCase {
    const char* what;
    // Shifts in degrees as for applyFineAdjustment; at 1 degree per pixel and line, whole degrees
    // move whole pixels.
    double n, s, w, e;
    int lineStep, pixelStep; // source = (line + lineStep, x + pixelStep)
};

TEST(FineAdjustment, ResamplingTakesThePixelOfTheShiftedCopyOrTheFill) {
    const ResampleCase cases[] = {
        {"2 degrees north", 2, 2, 0, 0, 2, 0},
        {"1 degree south", -1, -1, 0, 0, -1, 0},
        {"1 degree west", 0, 0, -1, -1, 0, 1},
        {"3 degrees east and 1 north", 1, 1, 3, 3, 1, -3},
    };
    struct Kind {
        const char* version;
        int bytes;
        std::uint32_t fill;
    };
    // Version and pixel size decide the fill: 255 for a one-byte 1.1 image, 127 for a one-byte 1.0
    // image, and 0xFFFF for two bytes.
    const Kind kinds[] = {{"1.1", 1, 255}, {"1.0", 1, 127}, {"1.0", 2, 0xFFFF}};
    for (const Kind& kind : kinds) {
        for (const ResampleCase& c : cases) {
            ImageSpec s = smallGrid();
            s.version = kind.version;
            s.bytesPerPixel = kind.bytes;
            auto image = readFixture(s);
            ASSERT_TRUE(image);
            EXPECT_EQ(resampleFill(*image), kind.fill);
            AdjustmentCopy copy;
            // The copy is taken from the rows in memory before resampling; restoreFromCopy later
            // needs it, and its rows are compared at the end.
            ASSERT_EQ(takeAdjustmentCopy(*image, image->data() + image->rowsOffset(), copy), 1);
            const ImageHeader frame = image->header();
            ASSERT_EQ(resampleFromCopy(*image, copy, c.n, c.s, c.w, c.e), 1) << c.what;
            EXPECT_EQ(image->header().cutOut, frame.cutOut) << "the frame stays";
            EXPECT_EQ(fineShiftsOf(*image), FineShifts{});
            const std::uint8_t* rows = image->data() + image->rowsOffset();
            for (int line = 0; line < s.height; ++line) {
                for (int x = 0; x < s.width; ++x) {
                    const int sl = line + c.lineStep, sx = x + c.pixelStep;
                    const bool inside = sl >= 0 && sl < s.height && sx >= 0 && sx < s.width;
                    const std::uint32_t want = inside ? s.pixel(sx, sl) : kind.fill;
                    ASSERT_EQ(countAt(*image, rows, line, x), want)
                        << c.what << " " << kind.version << "/" << kind.bytes << " at " << line << "," << x;
                }
            }
            // Restoring must bring back exactly the rows copied, whatever the resampling did.
            ASSERT_EQ(restoreFromCopy(*image, copy), 1);
            EXPECT_TRUE(std::equal(copy.rows.begin(), copy.rows.end(), image->data() + image->rowsOffset()));
        }
    }
}

TEST(FineAdjustment, ResamplingRefusesWhatTheFrameShiftRefuses) {
    auto image = readFixture(smallGrid());
    AdjustmentCopy copy;
    ASSERT_EQ(takeAdjustmentCopy(*image, image->data() + image->rowsOffset(), copy), 1);
    const Block before = image->block;
    // North -6 brings the north edge from 10 to 4, onto the south edge; west 8 brings the west
    // edge from 100 onto the east edge at 108.
    EXPECT_EQ(resampleFromCopy(*image, copy, -6, 0, 0, 0), platform::kErrUnsuitable);
    EXPECT_EQ(resampleFromCopy(*image, copy, 0, 0, 8, 0), platform::kErrUnsuitable);
    EXPECT_EQ(image->block, before);
}

TEST(FineAdjustment, ACompressedImageIsCompressedAgainWithItsOwnMethod) {
    for (const bool runLength : {false, true}) {
        ImageSpec s = smallGrid();
        s.width = 200;
        // The 20 x 10 pixel blocks below make the rows compress well, and 40 000 bytes is large
        // enough for the LZSS stream to carry resume points.
        s.height = 200; // 40 000 bytes of rows: LZSS leaves resume points
        const float corners[8] = {60, -100, 60, -1, 1, -100, 1, -1};
        std::copy(std::begin(corners), std::end(corners), s.cutOut);
        s.pixel = [](int x, int y) { return static_cast<std::uint32_t>(x / 20 + 5 * (y / 10)); };
        auto plain = readFixture(s);
        auto packed = readFixture(s, true, runLength);
        ASSERT_NE(packed->flags() & kFlagCompressed, 0);
        PixelCache cache;
        int slot = -1;
        AdjustmentCopy copyPlain, copyPacked;
        ASSERT_EQ(takeAdjustmentCopy(*plain, plain->data() + plain->rowsOffset(), copyPlain), 1);
        // A compressed image's pixels are read through the cache, which expands them into a slot;
        // the slot is released before resampling changes the block.
        const std::uint8_t* rows = cache.imagePixels(*packed, slot);
        ASSERT_TRUE(rows);
        ASSERT_EQ(takeAdjustmentCopy(*packed, rows, copyPacked), 1);
        cache.release(slot);

        ASSERT_EQ(resampleFromCopy(*plain, copyPlain, 3, 3, -7, -7), 1);
        // The plain image gets the same shifts and serves as the reference the expanded packed
        // image must equal.
        ASSERT_EQ(resampleFromCopy(*packed, copyPacked, 3, 3, -7, -7), 1);
        ASSERT_NE(packed->flags() & kFlagCompressed, 0);
        const std::uint8_t* head = packed->data() + packed->rowsOffset();
        EXPECT_EQ(std::memcmp(head, "RLE", 3) == 0, runLength);
        // The block-size word in the header must follow the newly compressed block.
        EXPECT_EQ(loadInt(packed->data() + kOffBlockSize), static_cast<std::int32_t>(packed->block.size()));
        rows = cache.imagePixels(*packed, slot);
        ASSERT_TRUE(rows);
        EXPECT_TRUE(std::equal(rows, rows + copyPlain.rows.size(), plain->data() + plain->rowsOffset()));
        // The expanded result must also differ from the copy, which proves that the shift really
        // moved the counts.
        EXPECT_FALSE(std::equal(rows, rows + copyPlain.rows.size(), copyPlain.rows.begin()));
        cache.release(slot);
        // The resume points describe the new stream: from each, the rest of the shifted rows.
        EXPECT_EQ(packed->rowResume.empty(), runLength);
        const std::uint8_t* want = plain->data() + plain->rowsOffset();
        // The compressed stream runs from the rows offset to the end of the block.
        const std::size_t streamSize = packed->block.size() - static_cast<std::size_t>(packed->rowsOffset());
        for (const shell::codec::LzssResumePoint& p : packed->rowResume) {
            std::vector<std::uint8_t> rest(copyPlain.rows.size() - p.out);
            // Each resume point's out is an offset into the expanded rows; expanding from it must
            // yield exactly the remaining bytes, equal to the plain image from that offset.
            ASSERT_EQ(shell::codec::lzssExpandFrom(head, streamSize, p, rest.data(), rest.size()),
                      rest.size());
            EXPECT_TRUE(std::equal(rest.begin(), rest.end(), want + p.out)) << p.out;
        }
    }
}

} // namespace
} // namespace nephow::imagedata
