// The open-file table every data reader goes through: 16 slots that read plain files and SZDD files
// (expanded on the first read) alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace nephow::shell::files {

class FileTable {
public:
    static constexpr int kSlotCount = 16;
    // Read codes besides the error table's.
    static constexpr int kBadSlot = -1;
    static constexpr int kReadError = -3;
    static constexpr int kNoMemory = -5;
    static constexpr int kNoExpansionBuffer = -6;
    static constexpr int kBadSeek = -7;

    // Maps a path as the data names it to the path opened; the identity by default.
    using PathResolver = std::function<std::string(const std::string&)>;

    explicit FileTable(PathResolver resolver = {});
    ~FileTable();
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    // Opens `path` in the first free slot; returns the slot number 0..15, or -1 when the file cannot be
    // opened or all slots are in use. An SZDD file is marked for expansion; anything else reads plain.
    int openDataFile(const std::string& path);
    // Copies up to `count` bytes from the current position into `dest` and advances the position.
    // A plain file must deliver exactly `count` (else -3); an SZDD file delivers fewer at its end and 0
    // after it. Codes: -1 bad or free slot, -3 read error, -5 no memory, -6 missing expansion buffer.
    std::int64_t readDataFile(int n, void* dest, std::size_t count);
    // Mode 0 from the start, 1 from the current position, 2 from the end. Returns the new position, or
    // -7 for another mode or a position outside 0..expanded length of an SZDD file (or before the start
    // of a plain one); the position is then unchanged. -1 for a bad or free slot.
    std::int64_t seekDataFile(int n, int mode, std::int64_t distance);
    // Frees the slot; numbers outside 0..15 and free slots are ignored.
    void closeDataFile(int n);
    // The expanded length of an SZDD file, the size of a plain one, the decompressed length of a ".gz"
    // name; -1 when the file cannot be opened.
    std::int64_t dataFileLength(const std::string& path);

    // The path that is opened for `path`.
    std::string resolvePath(const std::string& path) const;
    // Number of slots in use.
    int openCount() const;

private:
    struct Slot {
        std::mutex lock; // guards the fields below during a read, seek or close
        int fd = -1;
        std::int64_t position = 0;
        bool szdd = false;
        std::int64_t expandedLength = 0; // stated length of an SZDD file, 0 for a plain one
        std::unique_ptr<std::uint8_t[]> expansion;
        bool expansionDone = false;
        std::int64_t produced = 0; // bytes the stream actually expanded to

        // A slot holding `descriptor` (or none), read from its start as a plain file.
        void reset(int descriptor) {
            fd = descriptor;
            position = 0;
            szdd = false;
            expandedLength = 0;
            expansion.reset();
            expansionDone = false;
            produced = 0;
        }
    };

    std::int64_t expand(Slot& s);

    PathResolver resolver_;
    mutable std::mutex tableLock_; // guards `taken_`: which slots are allocated
    std::array<bool, kSlotCount> taken_{};
    std::array<Slot, kSlotCount> slots_;
};

// True for a path whose contents are read through zlib: its file name ends in ".gz" (exact lower case)
// and has at least four characters.
bool isGzipName(const std::string& path);

} // namespace nephow::shell::files
