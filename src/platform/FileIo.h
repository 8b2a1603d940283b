// Whole-file reads and complete writes on POSIX descriptors, shared by the writers of settings, backups and
// snapshots. Data readers go through the shell's FileTable instead.
#pragma once

#include <string>
#include <string_view>

namespace nephow::platform {

enum class ReadStatus { Ok, Missing, Failed };

// Reads the whole file into `bytes`. Missing: the file does not exist (`bytes` is then empty).
ReadStatus readFileBytes(const std::string& path, std::string& bytes);

// Writes every byte (retrying short writes and EINTR); false on an error.
bool writeAll(int fd, std::string_view bytes);

} // namespace nephow::platform
