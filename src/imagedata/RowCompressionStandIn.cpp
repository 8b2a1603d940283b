// Stand-in for the row codecs until they land: nothing is compressed and no stream expands. Delete this
// file when RowCompression.cpp arrives (the duplicate definitions will not link).
#include "imagedata/RowCompression.h"

namespace nephow::imagedata {

std::optional<std::vector<std::uint8_t>> compressRows(const std::uint8_t*, std::size_t, int, RowCompression) {
    return std::nullopt;
}

bool expandRows(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t) {
    return false;
}

} // namespace nephow::imagedata
