// Positions and the four corners of a latitude/longitude rectangle (an image or a view of it).
#pragma once

namespace nephow::geo {

// A position in degrees. Every geo function that takes a position takes it latitude first, as this pair:
// the two doubles cannot be swapped without the compiler seeing a different type.
struct LatLon {
    double latitude = 0;  // north positive
    double longitude = 0; // east positive
};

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
