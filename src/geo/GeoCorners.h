// The four corners of a latitude/longitude rectangle (an image or a view of it).
#pragma once

namespace nephow::geo {

struct LatLon {
    float lat = 0; // degrees, north positive
    float lon = 0; // degrees, east positive
    friend bool operator==(const LatLon&, const LatLon&) = default;
};

// Corners in the order UL, UR, LL, LR.
struct GeoCorners {
    LatLon ul;
    LatLon ur;
    LatLon ll;
    LatLon lr;
    friend bool operator==(const GeoCorners&, const GeoCorners&) = default;
};

} // namespace nephow::geo
