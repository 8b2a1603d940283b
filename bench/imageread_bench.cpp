// Reading and normalising a 2000 x 2000 2-byte image file against a plain read() of the same file from
// the page cache. Counter "x_read": the reader's time over the plain read (target: at most 2).
#include "imagedata/ImageReader.h"
#include "platform/BatchUserInterface.h"
#include "shell/files/FileTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace nephow;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 2000;
constexpr int kHeight = 2000;
// Each line record is 16 * 256 = 4096 bytes: a 4-byte length word, then 2000 counts of 2 bytes
// (4000 bytes), and 92 bytes left as zeros.
constexpr int kRecords = 16; // 4096-byte line records
constexpr int kLevel2 = 1023;

// Writes the lowest byte first, so the file is little-endian whatever the host's byte order.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::string makeFile() {
    // Size of the calibration block: (1024 * 4 + 263) & ~255 = 4352. That holds the 4-byte length
    // word and the 1024 floats (4100 bytes), padded to a multiple of 256.
    const std::size_t lc = ((kLevel2 + 1) * 4 + 263) & ~std::size_t{255};
    const std::size_t record = kRecords * 256;
    // 256 header bytes + 4352 + 4096 * 2000 = 8,196,608 bytes, all zero until the fields below are
    // written.
    std::vector<std::uint8_t> b(256 + lc + record * kHeight, 0);
    put32(b, 0, 256);
    std::memcpy(&b[4], "MTS-IR4", 7);
    std::memcpy(&b[12], "KESTE1", 6);
    put32(b, 88, 1);
    put32(b, 108, kWidth);
    put32(b, 112, kHeight);
    put32(b, 116, kRecords);
    put32(b, 120, 2);
    put32(b, 156, kLevel2 + 1);
    put32(b, 164, kLevel2);
    std::memcpy(&b[248], "1.1", 3);
    // The block's first word is its own byte length; the floats follow it.
    put32(b, 256, static_cast<std::uint32_t>(lc));
    for (int k = 0; k <= kLevel2; ++k) {
        const float v = 330.0f - 0.15f * static_cast<float>(k); // descending: inverted on reading
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        // Entry k sits at 260 + 4k, just after the length word. The last entry (k = 1023) ends at
        // byte 4352, inside the block that ends at 4608.
        put32(b, 256 + 4 * static_cast<std::size_t>(k + 1), u);
    }
    for (int y = 0; y < kHeight; ++y) {
        // Row y starts at 256 + 4352 + 4096y; for example, row 1 starts at 8704.
        const std::size_t at = 256 + lc + record * static_cast<std::size_t>(y);
        put32(b, at, static_cast<std::uint32_t>(record));
        for (int x = 0; x < kWidth; ++x) {
            // The sum stays within 500 ± 300 ± 200, so between 0 and 1000. The clamp therefore
            // never cuts a value, and every count indexes the 1024-entry table.
            const double v =
                500 + 300 * std::sin(x / 211.0 + y / 157.0) + 200 * std::cos(x / 83.0 - y / 301.0);
            const auto c = static_cast<std::uint16_t>(std::clamp(static_cast<int>(v), 0, 1100));
            // Low byte first, matching the little-endian header words.
            b[at + 4 + 2 * static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(c);
            b[at + 5 + 2 * static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(c >> 8);
        }
    }
    // A fixed name in the temporary folder, so each run overwrites the previous file.
    const std::string path = (std::filesystem::temp_directory_path() / "nephow-imageread-bench.dat").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
}

const std::string& filePath() {
    // A function-local static, so the file is built once per process and shared by both
    // benchmarks.
    static const std::string path = makeFile();
    return path;
}

// Reads until read() returns 0 or less. Because the buffer is the file's size, one pass fills it.
// The time covers open and close as well.
double plainRead(std::vector<std::uint8_t>& buffer) {
    const auto t0 = Clock::now();
    const int fd = ::open(filePath().c_str(), O_RDONLY);
    std::size_t done = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_PlainRead(benchmark::State& state) {
    // Allocated outside the timed loop, so the allocation is not measured.
    std::vector<std::uint8_t> buffer(std::filesystem::file_size(filePath()));
    for (auto _ : state)
        plainRead(buffer);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_ReadImageFile(benchmark::State& state) {
    std::vector<std::uint8_t> buffer(std::filesystem::file_size(filePath()));
    shell::files::FileTable files;
    imagedata::ImageTypes types;
    platform::BatchUserInterface ui;
    // Each iteration also times one plain read, so that both sides see the same state of the machine.
    double total = 0, plain = 0;
    for (auto _ : state) {
        plain += plainRead(buffer);
        const auto t0 = Clock::now();
        imagedata::ImageStore store;
        imagedata::ReadContext ctx(files, ui, types, store);
        ctx.keepInStore = false;
        const int n = files.openDataFile(filePath());
        std::uint8_t header[256];
        // readImageFile receives the first 256 bytes already read, so they are fetched here first.
        files.readDataFile(n, header, 256);
        // The 8 bytes from offset 4 (the 7-character tag and a zero) are recognised, and the
        // result is stored into the header before reading.
        imagedata::storeInt(header,
                            types.recogniseChannel(std::string_view(reinterpret_cast<char*>(header + 4), 8)));
        if (imagedata::readImageFile(ctx, n, header, filePath()) != imagedata::kReadAdded)
            state.SkipWithError("read failed");
        files.closeDataFile(n);
        benchmark::DoNotOptimize(ctx.lastImage->block.data());
        const double ours = std::chrono::duration<double>(Clock::now() - t0).count();
        // With UseManualTime, only this span is reported; the plain read before it is excluded.
        state.SetIterationTime(ours);
        total += ours;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
    // For example, 12 ms total against 6 ms of plain reads gives 2, which is the target limit.
    state.counters["x_read"] = total / plain;
}
BENCHMARK(BM_ReadImageFile)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
