// A scratch folder of one test, removed with everything in it when the test ends. A folder that cannot be
// made fails the test at once: the object is never built, so no test writes next to "/" instead.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace nephow::testing {

class TempFolder {
public:
    TempFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "nephow-test-XXXXXX").string();
        if (!::mkdtemp(name.data())) {
            const std::string why =
                "cannot make a temporary folder from " + name + ": " + std::strerror(errno);
            ADD_FAILURE() << why;
            throw std::runtime_error(why);
        }
        path_ = name;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder itself, without and with a trailing "/".
    const std::string& path() const { return path_; }
    std::string folder() const { return path_ + "/"; }
    // A file (or folder) inside it.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace nephow::testing
