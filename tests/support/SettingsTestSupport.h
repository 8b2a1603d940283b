// Small helpers of the settings tests: the shared temporary folder, whole-file read/write of text.
#pragma once

#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace nephow::shell::testing {

using nephow::testing::TempFolder;

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

} // namespace nephow::shell::testing
