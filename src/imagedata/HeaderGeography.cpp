/*
 * Converts header fields into the geography types: the frame from the size and cutOut corners, the
 * start time with century and year joined, and a satellite position only when the flags carry the
 * version "1.1" bit.
 */
#include "imagedata/HeaderGeography.h"

#include "imagedata/ImageFile.h"

namespace nephow::imagedata {

geo::ImageFrame frameOf(const ImageHeader& header) {
    const auto& c = header.cutOut;
    return {header.transformed != 0,
            imageWidth(header),
            imageHeight(header),
            {{c[0], c[1]}, {c[2], c[3]}, {c[4], c[5]}, {c[6], c[7]}}};
}

geo::UtcTime startTimeOf(const ImageHeader& header) {
    const HeaderTime& s = header.start;
    return {s.century * 100 + s.year, s.month, s.day, s.hour, s.minute, s.second, header.startMillisecond};
}

bool applyHeaderSatellite(geo::SatellitePosition& p, const ImageHeader& header, std::int32_t flags) {
    if ((flags & kFlagVersion11) == 0) return false;
    p.latitude = header.subSatelliteLatitude;
    p.longitude = header.subSatelliteLongitude;
    // Metres become kilometres, and subtracting the equatorial radius leaves the height above the
    // surface.
    p.altitude = static_cast<double>(header.satelliteDistance) / 1000.0 - geo::kEarthEquatorialRadiusKm;
    return true;
}

} // namespace nephow::imagedata
