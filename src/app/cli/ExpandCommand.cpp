// nephow-cli expand IN OUT: writes the expanded contents of an SZDD file (a plain file is copied) read
// through the same open-file table as every data reader.
#include "Commands.h"

#include "platform/ErrorCodes.h"
#include "shell/files/AtomicWrite.h"
#include "shell/files/FileTable.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int fail(const std::string& path, int code) {
    std::fprintf(stderr, "nephow-cli expand: %s: %s (%d)\n", path.c_str(), nephow::platform::errorText(code),
                 code);
    return 1;
}

} // namespace

int runExpand(int argc, char** argv) {
    using namespace nephow::shell::files;
    using namespace nephow::platform;
    if (argc != 3) {
        std::fprintf(stderr, "usage: nephow-cli expand IN OUT\n");
        return 2;
    }
    const std::string in = argv[1];
    const std::string out = argv[2];

    FileTable files;
    const int n = files.openDataFile(in);
    if (n < 0) return fail(in, kErrFileNotFound);
    const std::int64_t length = files.seekDataFile(n, 2, 0);
    files.seekDataFile(n, 0, 0);
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(length < 0 ? 0 : length));
    } catch (...) {
        files.closeDataFile(n);
        return fail(in, kErrNoMemory);
    }
    const std::int64_t got = length <= 0 ? 0 : files.readDataFile(n, bytes.data(), bytes.size());
    files.closeDataFile(n);
    if (got == FileTable::kNoMemory) return fail(in, kErrNoMemory);
    // A negative code or fewer bytes than stated: a damaged file, nothing is written.
    if (length < 0 || got != length) return fail(in, kErrFileInvalid);

    const std::string_view contents(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!writeFileAtomically(out, contents)) return fail(out, kErrCannotSave);
    return 0;
}
