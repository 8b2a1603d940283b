// The four corners of a latitude/longitude rectangle (an image or a view of it).
#pragma once

namespace nephow::geo {

struct GeoPoint {
    float latitude = 0;  // degrees, north positive
    float longitude = 0; // degrees, east positive
    friend bool operator==(const GeoPoint&, const GeoPoint&) = default;
};

// Corners in the order UL, UR, LL, LR.
struct GeoCorners {
    GeoPoint ul;
    GeoPoint ur;
    GeoPoint ll;
    GeoPoint lr;
    friend bool operator==(const GeoCorners&, const GeoCorners&) = default;
};

} // namespace nephow::geo
