// Fixtures for the file-layer tests: whole-file bytes, generated contents and originals compressed by
// mscompress.
#pragma once

#include "support/OutsideTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace nephow::testing {

using Bytes = std::vector<std::uint8_t>;

inline void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compresses `original` with Debian's mscompress and returns the SZDD file's path ("<name>_").
// mscompress mangles inputs shorter than 16 bytes, so callers keep to 16 bytes and more.
// A failing or missing mscompress fails the test and gives an empty path.
inline std::string msCompress(const TempFolder& dir, const std::string& name, const Bytes& original) {
    const std::string plain = dir.file(name);
    writeBytes(plain, original);
    const ToolRun run = runTool("/usr/bin/mscompress", {plain});
    if (run.status != 0) {
        ADD_FAILURE() << "mscompress " << plain << " ended with status " << run.status << ": " << run.errors;
        return {};
    }
    return plain + "_";
}

// Satellite-like bytes: a smooth field with some noise and flat (saturated) patches.
inline Bytes smoothField(std::size_t size, unsigned seed) {
    Bytes b(size);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-2, 2);
    int v = 128;
    for (std::size_t i = 0; i < size; ++i) {
        if (i % 512 == 0) v = 100 + static_cast<int>((i / 512) % 64);
        v += noise(rng);
        if (v < 0) v = 0;
        if (v > 255) v = 255;
        b[i] = ((i / 4096) % 7 == 3) ? 255 : static_cast<std::uint8_t>(v);
    }
    return b;
}

inline Bytes randomBytes(std::size_t size, unsigned seed) {
    Bytes b(size);
    std::mt19937 rng(seed);
    for (auto& x : b)
        x = static_cast<std::uint8_t>(rng());
    return b;
}

} // namespace nephow::testing
