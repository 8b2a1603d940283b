// Loading a whole data file into memory through the open-file table (plain or SZDD), or through zlib
// for a ".gz" name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::shell::files {

class FileTable;

// Longest joined path the loaders accept.
inline constexpr std::size_t kMaxDataPath = 255;

// The whole contents of folder + name (joined with one separator; either may be empty), or none when
// the file cannot be opened, the joined path is too long, memory runs out or fewer bytes arrive than its
// length (an SZDD stream that ends early).
std::optional<std::vector<std::uint8_t>> loadWholeFile(FileTable& files, std::string_view name,
                                                       std::string_view folder);

// The whole contents of the data file `path` (plain or SZDD) into `bytes`: 1 done, else the error code
// (platform::kErrFileNotFound when it cannot be opened, kErrNoMemory, kErrFileInvalid when fewer bytes
// arrive than its length).
int readDataFileBytes(FileTable& files, const std::string& path, std::vector<std::uint8_t>& bytes);

// loadWholeFile as text: the contents unchanged (CP932 bytes); c_str() gives the terminating NUL.
std::optional<std::string> loadTextFile(FileTable& files, std::string_view name, std::string_view folder);

} // namespace nephow::shell::files
