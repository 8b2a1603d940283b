// Runs one fuzz target's entry point over every file of the folders (or files) given: the seed corpus and
// the kept crash inputs. Linked with the ordinary test build (AddressSanitizer and UBSan), so a crash that
// was fixed stays fixed without a fuzzing compiler.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool runFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty input is passed as a null pointer and size 0 as the fuzzer may do; a copy in its own
    // allocation otherwise, so that a read past the end shows.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int ran = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file() && e.path().filename() != ".gitkeep") files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files) {
                ok = runFile(f) && ok;
                ++ran;
            }
        } else if (std::filesystem::is_regular_file(p, ec)) {
            ok = runFile(p) && ok;
            ++ran;
        } else if (i == 1) {
            // The seed corpus must be there; a crash folder may be absent while nothing was found.
            std::fprintf(stderr, "no corpus at %s\n", argv[i]);
            ok = false;
        }
    }
    std::printf("%d inputs run\n", ran);
    return ok && ran > 0 ? 0 : 1;
}
