// The external single grid: BIN/CSV/SSV files with their own header, and headerless files in a layout
// taken from the input's first bytes (type, byte order, separator, grid size, offset). A grid that is
// read holds exactly nx x ny values, each a finite number within range or the missing marker.
#include "FuzzSupport.h"

#include "gpv/ExternalGrid.h"

#include <cmath>

using namespace nephow;

namespace {

void check(const gpv::ExternalGrid& g) {
    if (g.nx <= 0 || g.ny <= 0) fuzz::fail("grid without points read");
    if (g.values.size() != static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny))
        fuzz::fail("grid values of another count than nx x ny");
    for (double v : g.values)
        if (!std::isfinite(v)) fuzz::fail("grid value not finite");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gpv::ExternalGrid own;
    if (gpv::readExternalGrid(data, size, nullptr, "EXT.BIN", own) == 1) check(own);

    fuzz::Cursor c(data, size);
    gpv::ExternalLayout layout;
    const std::uint8_t mode = c.byte();
    layout.type = static_cast<gpv::ExternalType>(mode % 5);
    layout.bigEndian = mode & 8;
    layout.comma = mode & 16;
    layout.nx = static_cast<std::int8_t>(c.byte());
    layout.ny = static_cast<std::int8_t>(c.byte());
    layout.skip = static_cast<std::int8_t>(c.byte());
    layout.scale = mode & 32 ? 0.0 : 2.5;
    layout.base = mode & 64 ? 1e308 : -3.0;
    layout.missing = static_cast<std::int8_t>(c.byte());
    gpv::ExternalGrid given;
    if (gpv::readExternalGrid(c.rest(), c.restSize(), &layout, "EXT.DAT", given) == 1) check(given);
    return 0;
}
