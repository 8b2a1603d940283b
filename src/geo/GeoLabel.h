// The text forms of positions: "35.000N", "160.000W", the status-bar position of an image pixel, and
// reading a hemisphere-lettered value back.
#pragma once

#include "geo/ImageFrame.h"

#include <string>
#include <string_view>

namespace nephow::geo {

enum class GeoKind { Latitude, Longitude };

// value with `decimals` (0..5) places and its hemisphere letter; an out-of-range magnitude gives the
// placeholder ("xx.xxxN", "xxx.xxxE" for 3 places); decimals outside 0..5 give an empty text.
std::string geoLabel(double value, int decimals, GeoKind kind);

// "lat lon" with three places for a transformed image; "  7L  12P   " (line first) otherwise.
std::string positionLabel(const ImageFrame& frame, int pixel, int line);

// Degrees from a text such as "35.5S" (the last character is the hemisphere letter); 999 when unreadable.
inline constexpr double kUnreadableGeo = 999.0;
double parseGeoLabel(std::string_view text);

} // namespace nephow::geo
