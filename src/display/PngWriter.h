// A raster as a PNG picture (8-bit RGB, no interlace), compressed with zlib.
#pragma once

#include "display/ViewPaint.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nephow::display {

// The PNG bytes of `raster`; empty when the raster is empty or compression fails.
std::vector<std::uint8_t> encodePng(const Raster& raster);

// Writes the PNG to `path` (complete or not at all); false on failure.
bool writePng(const Raster& raster, const std::string& path);

} // namespace nephow::display
