// The text forms of positions: fixed width, hemisphere letters, placeholders, and reading them back.
#include "geo/GeoLabel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

using namespace nephow;
using namespace nephow::geo;

TEST(GeoLabel, Table) {
    struct Case {
        double v;
        int d;
        GeoKind kind;
        const char* text;
    };
    const GeoKind lat = GeoKind::Latitude, lon = GeoKind::Longitude;
    const Case cases[] = {
        {35.0, 0, lat, "35N"},                                 // the field's leading blank goes
        {35.0, 3, lat, "35.000N"},    {5.25, 2, lat, "5.25N"}, // blanks before a one-digit value go too
        {-0.5, 1, lat, "0.5S"},       {0.0, 2, lat, "0.00N"},      {-33.86785, 5, lat, "33.86785S"},
        {90.0, 3, lat, "90.000N"},    {95.0, 3, lat, "xx.xxxN"},   // beyond the pole: placeholder
        {-95.0, 0, lat, "xx.S"},      {200.0, 3, lon, "160.000W"}, // the right edge of an image across 180°
        {-200.0, 3, lon, "160.000E"}, {360.0, 1, lon, "0.0E"},     {-360.0, 1, lon, "0.0E"},
        {180.0, 2, lon, "180.00E"},   {-180.0, 2, lon, "180.00W"}, {7.5, 0, lon, "8E"},
        {139.75, 3, lon, "139.750E"}, {400.0, 3, lon, "xxx.xxxE"}, // outside the one-turn correction
        {-361.0, 2, lon, "xxx.xxW"},  {35.0, 6, lat, ""},          // more than five places
        {35.0, -1, lon, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.v) + " d=" + std::to_string(c.d));
        EXPECT_EQ(geoLabel(c.v, c.d, c.kind), c.text);
    }
}

TEST(GeoLabel, ReadsBackWhatItWrites) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> latitude(-90, 90), longitude(-180, 180);
    for (int k = 0; k < 500; ++k) {
        const double a = latitude(rng), b = longitude(rng);
        EXPECT_NEAR(parseGeoLabel(geoLabel(a, 4, GeoKind::Latitude)), a, 0.5e-4 + 1e-12);
        EXPECT_NEAR(parseGeoLabel(geoLabel(b, 4, GeoKind::Longitude)), b, 0.5e-4 + 1e-12);
    }
}

TEST(ParseGeoLabel, Table) {
    struct Case {
        std::string text;
        double value;
    };
    const Case cases[] = {
        {"35.5S", -35.5},
        {"35.5s", -35.5},
        {"35.5N", 35.5},
        {"160.000W", -160.0},
        {"139.750E  ", 139.75},                // trailing blanks
        {"12.25E\r\n\t", 12.25},               // trailing control characters
        {"  42.0N", 42.0},                     // leading blanks, as "%lf" skips them
        {"-10.5S", 10.5},                      // the sign and the letter both negate
        {"10.5X", 10.5},                       // any other letter leaves it positive
        {"12.5abcN", 12.5},                    // the number is the longest readable prefix
        {"1234567890123.5W", 1234567890123.0}, // only 15 characters: the '5' is the letter
        {"", 999},
        {"     ", 999},
        {"N", 999}, // nothing before the letter
        {"abcN", 999},
        {"+-3N", 999},
        {std::string("35.5\x82\x72", 6), 35.5}, // a double-byte last character is not 'S'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.text + "]");
        EXPECT_DOUBLE_EQ(parseGeoLabel(c.text), c.value);
    }
}

ImageFrame transformedFrame(float left, float right, float top, float bottom, int np, int nl) {
    return {true, np, nl, {{top, left}, {top, right}, {bottom, left}, {bottom, right}}};
}

TEST(PositionLabel, RawScanImageShowsLineThenPixel) {
    const ImageFrame h{false, 2000, 1500, {}};
    EXPECT_EQ(positionLabel(h, 12, 7), "  7L  12P   ");
    EXPECT_EQ(positionLabel(h, 1999, 1234), "1234L 1999P   ");
    EXPECT_EQ(positionLabel(h, 0, 0), "  0L   0P   ");
}

TEST(PositionLabel, TransformedImageShowsLatitudeAndLongitude) {
    // From 100°E to 160°W across the 180° meridian, 60°N to 20°N, 101 x 81 pixels: 1° per pixel west-east,
    // 0.5° per line.
    const auto h = transformedFrame(100.f, -160.f, 60.f, 20.f, 101, 81);
    EXPECT_EQ(positionLabel(h, 0, 0), "60.000N 100.000E");
    EXPECT_EQ(positionLabel(h, 100, 80), "20.000N 160.000W"); // the last pixel is 200, printed west
    EXPECT_EQ(positionLabel(h, 80, 1), "59.500N 180.000E");
    EXPECT_EQ(positionLabel(h, 81, 3), "58.500N 179.000W");
    // A southern, western image.
    const auto s = transformedFrame(-80.f, -40.f, -10.f, -50.f, 41, 41);
    EXPECT_EQ(positionLabel(s, 10, 20), "30.000S 70.000W");
}

} // namespace
