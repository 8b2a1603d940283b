// The open-file table over one file of the input's bytes: plain, SZDD or ".gz", read in pieces of chosen
// sizes between seeks, and loaded whole. Reads never pass the caller's buffer, positions stay in range.
#include "FuzzSupport.h"

#include "shell/files/FileTable.h"
#include "shell/files/WholeFile.h"

#include <vector>

using namespace nephow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A gzip magic byte gives the file a ".gz" name (read through zlib); the input is the file itself,
    // so that seeds of real files stay files of their own kind.
    const bool gz = size > 0 && data[0] == 0x1f;
    const std::string path = fuzz::writeScratch(gz ? "DATA.gz" : "DATA.BIN", data, size);
    shell::files::FileTable files;

    const std::int64_t length = files.dataFileLength(path);
    auto whole = shell::files::loadWholeFile(files, path, "");
    if (whole && !gz && static_cast<std::int64_t>(whole->size()) != length)
        fuzz::fail("whole file of another length than the table states");

    const int n = files.openDataFile(path);
    if (n < 0) return 0;
    // The pieces and seeks are taken from the file's last bytes, which most formats leave alone.
    fuzz::Cursor c(data + size - std::min<std::size_t>(size, 16), std::min<std::size_t>(size, 16));
    std::vector<std::uint8_t> buf;
    for (int step = 0; step < 8 && c.restSize() > 0; ++step) {
        const std::uint8_t op = c.byte();
        if (op & 0x80) {
            const std::int64_t target =
                files.seekDataFile(n, op & 3, static_cast<std::int8_t>(c.byte()) * 37);
            if (target < 0 && target != shell::files::FileTable::kBadSeek) fuzz::fail("unexpected seek code");
        } else {
            buf.assign(static_cast<std::size_t>(op) * 29 + 1, 0);
            const std::int64_t got = files.readDataFile(n, buf.data(), buf.size());
            if (got > static_cast<std::int64_t>(buf.size())) fuzz::fail("read past the caller's buffer");
        }
    }
    files.closeDataFile(n);
    if (files.openCount() != 0) fuzz::fail("slot left open");
    return 0;
}
