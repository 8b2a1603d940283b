// The reader's in-memory compression path: the rows stored compressed with bit 12 and the block shrunk,
// and imagePixels expanding them into a cache slot.
#include "support/ImageFileBytes.h"

#include "imagedata/ImageReader.h"
#include "imagedata/RowCompression.h"
#include "platform/BatchUserInterface.h"
#include "shell/files/FileTable.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace nephow::imagedata {
namespace {

using testing::Bytes;
using testing::ImageSpec;

// Reads `bytes` with the given "Cmpr"/"LZcm" switches and returns the ImageFile.
std::unique_ptr<ImageFile> readWith(const Bytes& bytes, int cmpr, int lzcm, testing::TempFolder& dir) {
    shell::files::FileTable files;
    ImageTypes types;
    types.switches().cmpr = cmpr;
    types.switches().lzcm = lzcm;
    ImageStore store;
    platform::BatchUserInterface ui;
    ReadContext ctx{files, ui, types, store};
    ctx.keepInStore = false;
    const std::string path = dir.file("img");
    testing::writeBytes(path, bytes);
    const int n = files.openDataFile(path);
    std::uint8_t header[256];
    files.readDataFile(n, header, 256);
    storeInt(header, types.recogniseChannel(std::string_view(reinterpret_cast<const char*>(header + 4), 8)));
    const int result = readImageFile(ctx, n, header, path);
    files.closeDataFile(n);
    EXPECT_EQ(result, kReadAdded);
    return std::move(ctx.lastImage);
}

TEST(ImageCompression, CompressedRowsExpandToTheUncompressedOnes) {
    struct Case {
        const char* what;
        int bytesPerPixel;
        int lzcm;
        const char* head; // expected stream head, "" for LZSS
    };
    const Case cases[] = {
        {"LZSS 1 byte", 1, 1, ""},
        {"LZSS 2 bytes", 2, 1, ""},
        {"run-length 1 byte", 1, 0, "RLE"},
        {"run-length 2 bytes", 2, 0, "RLE2"},
    };
    for (const Case& c : cases) {
        testing::TempFolder dir;
        ImageSpec s;
        s.width = 301; // rows padded to 304 pixels
        s.height = 40;
        s.bytesPerPixel = c.bytesPerPixel;
        s.recordsPerLine = 3;
        s.level2 = 200;
        s.pixel = [](int x, int y) { return static_cast<std::uint32_t>(x / 50 + y / 10); }; // long runs
        const Bytes bytes = testing::buildImageFile(s);
        const auto plain = readWith(bytes, 0, c.lzcm, dir);
        const auto packed = readWith(bytes, 1, c.lzcm, dir);
        ASSERT_TRUE(plain && packed) << c.what;
        EXPECT_EQ(plain->flags() & kFlagCompressed, 0) << c.what;
        ASSERT_EQ(packed->flags(), plain->flags() | kFlagCompressed) << c.what;
        const std::size_t rows = static_cast<std::size_t>(plain->height() * plain->rowBytes());
        ASSERT_LE(packed->block.size() - static_cast<std::size_t>(packed->rowsOffset()), rows * 8 / 10)
            << c.what;
        EXPECT_EQ(loadInt(packed->data() + 172), static_cast<std::int32_t>(packed->block.size())) << c.what;
        EXPECT_EQ(std::memcmp(packed->data() + 256, plain->data() + 256, 1280), 0) << c.what;
        const std::string head(reinterpret_cast<const char*>(packed->data() + packed->rowsOffset()));
        if (*c.head) {
            EXPECT_EQ(head, c.head) << c.what;
        } else {
            EXPECT_NE(head.substr(0, 3), "RLE") << c.what;
        }

        PixelCache cache;
        int index = -1;
        const std::uint8_t* expanded = cache.imagePixels(*packed, index);
        ASSERT_NE(expanded, nullptr) << c.what;
        EXPECT_GE(index, 0);
        EXPECT_LT(index, PixelCache::kSlots);
        EXPECT_EQ(std::memcmp(expanded, plain->data() + plain->rowsOffset(), rows), 0) << c.what;
        EXPECT_EQ(cache.slotsInUse(), 1);
        cache.release(index);
        EXPECT_EQ(cache.slotsInUse(), 0);
    }
}

TEST(ImageCompression, IncompressibleRowsStayAsTheyAre) {
    testing::TempFolder dir;
    ImageSpec s;
    s.width = 256;
    s.height = 64;
    s.recordsPerLine = 2;
    s.pixel = [](int x, int y) {
        std::uint32_t v = static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u);
        v ^= v >> 13;
        v *= 0x5bd1e995u;
        return (v ^ (v >> 15)) & 0xffu;
    };
    s.version = "1.0";
    const Bytes bytes = testing::buildImageFile(s);
    for (const int lzcm : {0, 1}) {
        const auto plain = readWith(bytes, 0, lzcm, dir);
        const auto kept = readWith(bytes, 1, lzcm, dir);
        ASSERT_TRUE(plain && kept);
        EXPECT_EQ(kept->flags() & kFlagCompressed, 0) << lzcm;
        EXPECT_EQ(kept->block, plain->block) << lzcm;
    }
}

TEST(ImageCompression, DamagedStreamYieldsNoRows) {
    testing::TempFolder dir;
    ImageSpec s;
    s.width = 200;
    s.height = 20;
    s.pixel = [](int, int) { return 7u; };
    auto packed = readWith(testing::buildImageFile(s), 1, 0, dir);
    ASSERT_TRUE(packed);
    ASSERT_NE(packed->flags() & kFlagCompressed, 0);
    packed->block.resize(static_cast<std::size_t>(packed->rowsOffset()) + 6); // head and one pair
    PixelCache cache;
    int index = 3;
    EXPECT_EQ(cache.imagePixels(*packed, index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(cache.slotsInUse(), 0);
}

// Four different images kept compressed with LZSS and the rows each must expand to.
struct PrefetchFixture {
    testing::TempFolder dir;
    std::vector<std::unique_ptr<ImageFile>> packed;
    std::vector<std::vector<std::uint8_t>> rows;

    PrefetchFixture() {
        using Pixel = std::uint32_t (*)(int, int);
        const Pixel pixels[] = {
            [](int x, int y) { return static_cast<std::uint32_t>(x / 40 + y / 8); },
            [](int x, int y) { return static_cast<std::uint32_t>(100 + x / 25 - y / 12); },
            [](int x, int y) { return static_cast<std::uint32_t>((x / 16) % 5 * 30 + y / 20); },
            // The first one's counts plus one: the same matches, so a stream of the same length.
            [](int x, int y) { return static_cast<std::uint32_t>(x / 40 + y / 8 + 1); },
        };
        for (const Pixel pixel : pixels) {
            ImageSpec s;
            s.width = 400;
            s.height = 60;
            s.recordsPerLine = 3;
            s.level2 = 250;
            s.pixel = pixel;
            const Bytes bytes = testing::buildImageFile(s);
            const auto plain = readWith(bytes, 0, 1, dir);
            auto image = readWith(bytes, 1, 1, dir);
            EXPECT_TRUE(plain && image);
            if (!plain || !image) return;
            EXPECT_NE(image->flags() & kFlagCompressed, 0);
            const std::uint8_t* own = plain->data() + plain->rowsOffset();
            rows.emplace_back(own, own + plain->height() * plain->rowBytes());
            packed.push_back(std::move(image));
        }
    }
    // The rows imagePixels gives for image k, compared with what they must be; the slot is released.
    bool expandsRight(PixelCache& cache, const ImageFile& image, std::size_t k) {
        int index = -1;
        const std::uint8_t* got = cache.imagePixels(image, index);
        const bool same = got != nullptr && std::memcmp(got, rows[k].data(), rows[k].size()) == 0;
        cache.release(index);
        return same;
    }
};

TEST(PixelCachePrefetch, APrefetchedImageIsTakenWithTheSameRows) {
    PrefetchFixture f;
    ASSERT_EQ(f.packed.size(), 4u);
    PixelCache cache;
    cache.prefetch(*f.packed[1]);
    EXPECT_EQ(cache.prefetchesPending(), 1);
    // Another image does not take it.
    EXPECT_TRUE(f.expandsRight(cache, *f.packed[0], 0));
    EXPECT_EQ(cache.prefetchHits(), 0);
    EXPECT_EQ(cache.prefetchesPending(), 1);
    EXPECT_TRUE(f.expandsRight(cache, *f.packed[1], 1));
    EXPECT_EQ(cache.prefetchHits(), 1);
    EXPECT_EQ(cache.prefetchesPending(), 0);
    EXPECT_EQ(cache.slotsInUse(), 0);
    // One prefetch serves one paint: the image shown again is expanded then.
    EXPECT_TRUE(f.expandsRight(cache, *f.packed[1], 1));
    EXPECT_EQ(cache.prefetchHits(), 1);

    // A frame prefetched twice serves two paints.
    cache.prefetch(*f.packed[2]);
    cache.prefetch(*f.packed[2]);
    EXPECT_TRUE(f.expandsRight(cache, *f.packed[2], 2));
    EXPECT_TRUE(f.expandsRight(cache, *f.packed[2], 2));
    EXPECT_EQ(cache.prefetchHits(), 3);

    // Rows held whole need none.
    ImageFile whole = *f.packed[0];
    whole.block.resize(static_cast<std::size_t>(whole.rowsOffset()));
    whole.block.insert(whole.block.end(), f.rows[0].begin(), f.rows[0].end());
    whole.setFlags(whole.flags() & ~kFlagCompressed);
    cache.prefetch(whole);
    EXPECT_EQ(cache.prefetchesPending(), 0);
    EXPECT_TRUE(f.expandsRight(cache, whole, 0));
}

TEST(PixelCachePrefetch, OnlyTheNewestAreKeptAndAChangedStreamIsNotTaken) {
    PrefetchFixture f;
    ASSERT_EQ(f.packed.size(), 4u);
    PixelCache cache;
    for (std::size_t k = 0; k < 3; ++k)
        cache.prefetch(*f.packed[k]);
    EXPECT_EQ(cache.prefetchesPending(), PixelCache::kPrefetches);
    EXPECT_TRUE(f.expandsRight(cache, *f.packed[0], 0)); // the oldest went
    EXPECT_EQ(cache.prefetchHits(), 0);
    EXPECT_TRUE(f.expandsRight(cache, *f.packed[2], 2));
    EXPECT_TRUE(f.expandsRight(cache, *f.packed[1], 1));
    EXPECT_EQ(cache.prefetchHits(), 2);

    // The image at the prefetched address now holds another image's stream of the same length (as when
    // the store was changed meanwhile): its own rows, not the prefetched ones.
    ASSERT_EQ(f.packed[3]->block.size(), f.packed[0]->block.size());
    ImageFile changing = *f.packed[0];
    cache.prefetch(changing);
    changing.block = f.packed[3]->block;
    EXPECT_TRUE(f.expandsRight(cache, changing, 3));
    EXPECT_EQ(cache.prefetchHits(), 2);
    EXPECT_EQ(cache.prefetchesPending(), 0);

    // Pending work is waited for when dropped or when the cache goes.
    cache.prefetch(*f.packed[0]);
    cache.dropPrefetches();
    EXPECT_EQ(cache.prefetchesPending(), 0);
    EXPECT_TRUE(f.expandsRight(cache, *f.packed[0], 0));
    EXPECT_EQ(cache.prefetchHits(), 2);
    PixelCache leaving;
    leaving.prefetch(*f.packed[1]);
    PixelCache moved(std::move(leaving));
    EXPECT_TRUE(f.expandsRight(moved, *f.packed[1], 1));
    EXPECT_EQ(moved.prefetchHits(), 1);
    moved.prefetch(*f.packed[2]);
}

// Threads of this process scheduled as batch work (policy read per thread id from /proc/self/task).
int batchThreads() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        if (sched_getscheduler(std::stoi(e.path().filename().string())) == SCHED_BATCH) ++n;
    return n;
}

// The expansion ahead overlaps the paint of the frame before; woken, the worker must not push the painting
// thread off its processor, so it runs as background work while the caller keeps its own policy.
TEST(PixelCachePrefetch, TheWorkerRunsAsBackgroundWork) {
    PrefetchFixture f;
    ASSERT_EQ(f.packed.size(), 4u);
    ASSERT_EQ(batchThreads(), 0);
    PixelCache cache;
    cache.prefetch(*f.packed[1]);
    // The worker marks itself when it starts, which a busy machine may delay.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (batchThreads() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(batchThreads(), 1);
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
    EXPECT_TRUE(f.expandsRight(cache, *f.packed[1], 1));
}

} // namespace
} // namespace nephow::imagedata
