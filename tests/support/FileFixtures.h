// Fixtures for the file-layer tests: a scratch folder and originals compressed by outside tools.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace nephow::testing {

using Bytes = std::vector<std::uint8_t>;

class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "nephow-fl-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string folder() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

inline void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool haveTool(const char* path) {
    return ::access(path, X_OK) == 0;
}

// Compresses `original` with Debian's mscompress and returns the SZDD file's path ("<name>_").
// mscompress mangles inputs shorter than 16 bytes, so callers keep to 16 bytes and more.
inline std::string msCompress(const ScratchDir& dir, const std::string& name, const Bytes& original) {
    const std::string plain = dir.file(name);
    writeBytes(plain, original);
    const std::string cmd = "/usr/bin/mscompress '" + plain + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return {};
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
