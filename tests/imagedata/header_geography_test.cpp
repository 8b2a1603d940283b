// What geography takes from an image header: the navigation frame, the start time and the satellite
// position of a version "1.1" header.
#include "support/ImageFileBytes.h"

#include "geo/GeoLabel.h"
#include "geo/Navigation.h"
#include "geo/SatelliteSettingsSection.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageFile.h"
#include "shell/SettingsRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace nephow::imagedata {
namespace {

using testing::Bytes;

// A header as a file holds it: size fields and the eight corner values at their offsets.
ImageHeader headerFromBytes(std::int32_t transformed, std::int32_t pixelsRaw, std::int32_t linesRaw,
                            std::int32_t pixelsGrid, std::int32_t linesGrid, const float (&cutOut)[8]) {
    Bytes b(kHeaderSize, 0);
    testing::putInt(b, 0, 256);
    testing::putInt(b, 88, transformed);
    testing::putInt(b, 92, pixelsRaw);
    testing::putInt(b, 96, linesRaw);
    testing::putInt(b, 108, pixelsGrid);
    testing::putInt(b, 112, linesGrid);
    for (std::size_t k = 0; k < 8; ++k)
        testing::putReal(b, kOffCutOut + 4 * k, cutOut[k]);
    return parseHeader(b.data());
}

TEST(HeaderGeography, FrameTakesTheSizeOfTheImageKindAndTheCornersInOrder) {
    const float cut[8] = {60.5f, 100.25f, 59.75f, -160.5f, 20.125f, 101.5f, 19.25f, -159.75f};
    struct Case {
        std::int32_t transformed, pixelsRaw, linesRaw, pixelsGrid, linesGrid;
        std::int64_t width, height;
    };
    const Case cases[] = {
        {1, 2200, 2100, 101, 81, 101, 81},     // a grid: the grid size, not the scan's
        {0, 2200, -2100, 101, 81, 2200, 2100}, // a raw scan read bottom up: the same size
        {0, -640, 480, 7, 9, 640, 480},
    };
    for (const Case& c : cases) {
        const geo::ImageFrame f =
            frameOf(headerFromBytes(c.transformed, c.pixelsRaw, c.linesRaw, c.pixelsGrid, c.linesGrid, cut));
        EXPECT_EQ(f.transformed, c.transformed != 0);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        const geo::GeoCorners want{
            {60.5f, 100.25f}, {59.75f, -160.5f}, {20.125f, 101.5f}, {19.25f, -159.75f}};
        EXPECT_EQ(f.corners, want);
    }
}

TEST(HeaderGeography, NavigationThroughTheFramePlacesTheHeadersCorners) {
    // 100°E to 160°W across 180°, 60°N to 20°N, 101 x 81: the last pixel lies at 200°, printed west.
    const float cut[8] = {60, 100, 60, -160, 20, 100, 20, -160};
    const geo::ImageFrame f = frameOf(headerFromBytes(1, 0, 0, 101, 81, cut));
    EXPECT_DOUBLE_EQ(geo::imageToGeo(f, 100, 80).x, 200);
    EXPECT_DOUBLE_EQ(geo::imageToGeo(f, 100, 80).y, 20);
    EXPECT_EQ(geo::geoToImageRounded(f, {.latitude = 58.5, .longitude = -179}), (geo::IntXY{81, 3}));
    EXPECT_EQ(geo::positionLabel(f, 100, 80), "20.000N 160.000W");
    // A raw scan keeps line and pixel whatever its corner fields hold.
    const geo::ImageFrame raw = frameOf(headerFromBytes(0, 2000, -1500, 0, 0, cut));
    EXPECT_EQ(geo::positionLabel(raw, 1999, 1234), "1234L 1999P   ");
}

// A header whose start time is 2026-12-12 hh:00:00 with the given millisecond word, from the 256 bytes
// as a file holds them.
ImageHeader headerAt(std::int32_t hour, std::int32_t millisecond) {
    Bytes raw(kHeaderSize, 0);
    const std::int32_t start[] = {20, 26, 12, 12, hour, 0, 0, millisecond}; // offsets 24 .. 52
    for (std::size_t i = 0; i < 8; ++i)
        testing::putInt(raw, 24 + 4 * i, start[i]);
    return parseHeader(raw.data());
}

TEST(HeaderGeography, StartTimeWithTheMillisecondWord) {
    const geo::UtcTime t = startTimeOf(headerAt(3, 500));
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.day, 12);
    EXPECT_EQ(t.hour, 3);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(t.millisecond, 500);
}

// The header of a version "1.1" image sets the position; others leave it; the override is what is saved.
TEST(HeaderGeography, HeaderOverridesTheSatellitePosition) {
    ImageHeader h;
    h.subSatelliteLatitude = 0.25f;
    h.subSatelliteLongitude = 140.75f;
    h.satelliteDistance = 42164000.0f; // metres from the earth's centre

    geo::SatellitePosition p{1, 2, 3, true};
    EXPECT_FALSE(applyHeaderSatellite(p, h, kFlagCompressed | kFlagReversed));
    EXPECT_EQ(p.latitude, 1);
    EXPECT_EQ(p.longitude, 2);
    EXPECT_EQ(p.altitude, 3);

    EXPECT_TRUE(applyHeaderSatellite(p, h, kFlagVersion11 | kFlagCompressed));
    EXPECT_DOUBLE_EQ(p.latitude, 0.25);
    EXPECT_DOUBLE_EQ(p.longitude, 140.75);
    EXPECT_NEAR(p.altitude, 35785.864, 1e-9);
    EXPECT_TRUE(p.sunGlint); // not the header's business

    shell::SettingsRegistry registry;
    geo::registerSatelliteSettings(p, registry);
    shell::ProfileFile written;
    registry.exchangeOwners(written, true, false);
    EXPECT_EQ(written.value("MSR_SETUP", "SatAlt").value_or(""), "35785.86");
    EXPECT_EQ(written.value("MSR_SETUP", "SatLon").value_or(""), "140.75");
}

} // namespace
} // namespace nephow::imagedata
