// What the geography layer takes from an image header: the frame navigation and position labels work
// on, the start time the viewing-geometry pop-up uses, and the satellite position a version "1.1"
// header carries.
#pragma once

#include "geo/ImageFrame.h"
#include "geo/ViewingGeometry.h"
#include "imagedata/ImageHeader.h"

#include <cstdint>

namespace nephow::imagedata {

// The size (imageWidth x imageHeight) and, for a transformed image, the corners of cutOut as UL, UR,
// LL, LR latitude/longitude pairs.
geo::ImageFrame frameOf(const ImageHeader& header);

// The image's start time: the header's seven start fields with the word at offset 52 as milliseconds.
geo::UtcTime startTimeOf(const ImageHeader& header);

// For a displayed image whose ImageFile flags have the version "1.1" bit (kFlagVersion11) the satellite
// position comes from its header: sub-satellite latitude and longitude, and the height from the distance
// to the earth's centre (metres). Returns whether `p` was changed; the settings file then saves this
// position.
bool applyHeaderSatellite(geo::SatellitePosition& p, const ImageHeader& header, std::int32_t flags);

} // namespace nephow::imagedata
