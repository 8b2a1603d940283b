// The value and movement readouts over registered fixture images, the measurement switches in
// "MSR_SETUP" beside the satellite position, and a cross-section over 180 degrees.
#include "MeasureFixture.h"

#include "analysis/Readouts.h"
#include "geo/SatelliteSettingsSection.h"
#include "imagedata/ImageFile.h"
#include "platform/ErrorCodes.h"
#include "shell/SettingsRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace nephow::analysis {
namespace {

using testing::ImageSpec;

// Fixture pixel counts are (x + 3y) mod 250, so every count lies in 0–249; at x=20, y=100 it is
// (20+300)%250 = 70.
std::uint32_t count(int x, int y) {
    return static_cast<std::uint32_t>((x + 3 * y) % 250);
}
// The expected temperature of a count is 180 K plus 0.5 K per count, given in Celsius; count 70
// gives 180+35−273.15 = −58.15.
double celsiusOf(std::uint32_t k) {
    return 180.0 + 0.5 * static_cast<double>(k) - 273.15;
}

// The readout's rows as text (cells of one row joined).
std::map<int, std::string> rowsOf(const ResultDocument& doc) {
    // Cells are keyed by row, so rows come out in order and a missing row shows up in count();
    // cells that share a row are joined in document order.
    std::map<int, std::string> rows;
    for (const TextCell& c : doc.cells)
        rows[c.row] += c.text;
    return rows;
}

// The readouts put this text in place of a result when they refuse, and it is compared literally.
constexpr const char* kUnsuitable = "不適当な指定のため、実行できません";

TEST(Readouts, ValueModeLines) {
    testing::MeasureFixture fx;
    ImageSpec s = testing::gridSpec();
    s.version = "1.1";
    s.pixel = [](int x, int y) { return x == 20 && y == 100 ? 255u : count(x, y); };
    fx.add({testing::buildImageFile(s)}, true);
    const imagedata::ImageFile& image = fx.images.store.at(0);
    // The sampler reads through the fixture's image set, so the readouts see the registered image
    // and its types.
    PointSampler sampler(fx.images);
    struct Case {
        double lat, lon;
        bool kelvin;
    };
    // 35N is line 100 of 201, observed 100/200 of the way through the 10 minutes from 03:00.
    for (const Case& c : {Case{35, 130, false}, Case{35, 130, true}, Case{31.25, 144.5, false}}) {
        // The expected grid cell for the requested point is used for both the time and the value
        // checks.
        const testing::Cell cell = testing::nearestCell(c.lat, c.lon);
        const ResultDocument doc = valueReadout(sampler, image, fx.images.types,
                                                {geo::toGeoE4(c.lon), geo::toGeoE4(c.lat)}, {c.kelvin, {}});
        ASSERT_EQ(doc.result, 1);
        const auto rows = rowsOf(doc);
        const long seconds = static_cast<long>(std::floor(static_cast<double>(cell.y) / 200 * 600 + 0.5));
        char time[64];
        std::snprintf(time, sizeof time, "2026-12-12 03:%02ld UTC", seconds / 60);
        EXPECT_EQ(rows.at(0), time);
        char lat[16], lon[16];
        std::snprintf(lat, sizeof lat, "%.3fN", c.lat);
        std::snprintf(lon, sizeof lon, "%.3fE", c.lon);
        EXPECT_NE(rows.at(1).find(lat), std::string::npos) << rows.at(1);
        EXPECT_NE(rows.at(1).find(lon), std::string::npos) << rows.at(1);
        // rfind from position 0 can only match at the start, so this is a prefix test.
        EXPECT_EQ(rows.at(1).rfind("位置：", 0), 0u);
        const double v = celsiusOf(count(static_cast<int>(cell.x), static_cast<int>(cell.y)));
        char value[64];
        // Kelvin mode adds 273.15 back to the Celsius expectation and swaps the unit suffix; %6.1f
        // pads the number to six characters.
        std::snprintf(value, sizeof value, "輝度：%6.1f%s", c.kelvin ? v + 273.15 : v, c.kelvin ? " K" : "℃");
        EXPECT_EQ(rows.at(2), value);
    }
    // A missing count and a point off the image: the -11 text instead of the value.
    for (const auto& [lat, lon] : {std::pair{35.0, 126.0}, std::pair{41.0, 130.0}}) {
        const ResultDocument doc =
            valueReadout(sampler, image, fx.images.types, {geo::toGeoE4(lon), geo::toGeoE4(lat)}, {});
        // Both refusals report kErrUnsuitable as the result, not only as text.
        EXPECT_EQ(doc.result, platform::kErrUnsuitable);
        EXPECT_EQ(rowsOf(doc).at(2), kUnsuitable);
    }
    // A placeholder: times and position, no value line.
    fx.images.store.at(0).setFlags(image.flags() | imagedata::kFlagPlaceholder);
    const ResultDocument ph = valueReadout(sampler, image, fx.images.types, {1300000, 350000}, {});
    EXPECT_EQ(ph.result, 1);
    // Row 2 is absent altogether, not present and empty.
    EXPECT_EQ(rowsOf(ph).count(2), 0u);
}

TEST(Readouts, MovementModeLines) {
    testing::MeasureFixture fx;
    ImageSpec a = testing::gridSpec(), b = testing::gridSpec();
    // Both frames have identical pixels, so only their times differ.
    a.pixel = b.pixel = count;
    b.start[4] = b.end[4] = 4; // an hour later
    fx.add({testing::buildImageFile(a), testing::buildImageFile(b)});
    const imagedata::ImageFile& first = fx.images.store.at(0);
    const imagedata::ImageFile& second = fx.images.store.at(1);
    const geo::GeoE4XY from{geo::toGeoE4(135.0), geo::toGeoE4(35.0)},
        to{geo::toGeoE4(135.6), geo::toGeoE4(35.9)};
    Motion m;
    // The motion figures come back through m, and the rows are checked against them, so the test
    // pins down layout and rounding rather than the numbers themselves.
    const ResultDocument doc = movementReadout(&first, from, &second, to, {}, &m);
    const auto rows = rowsOf(doc);
    // There are seven rows: the start row at 1, the end row at 3, and distance, direction and
    // speed at 4 to 6.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows.at(1).rfind("始点：", 0), 0u);
    EXPECT_EQ(rows.at(3).rfind("終点：", 0), 0u);
    char want[64];
    std::snprintf(want, sizeof want, "距離：%4dkm (%4dNM)", m.km, m.nm);
    EXPECT_EQ(rows.at(4), want);
    std::snprintf(want, sizeof want, "方位：%4d°(%s)", m.azimuth, m.compass.c_str());
    EXPECT_EQ(rows.at(5), want);
    std::snprintf(want, sizeof want, "速度：%4dKT", m.knots);
    EXPECT_EQ(rows.at(6), want);
    // Line times: 35N is line 100 (03:05), 35.9N line 82 (04:04:06), so 0.985 hours.
    EXPECT_NEAR(m.dtHours, (3600.0 + 246 - 300) / 3600, 1e-9);
    // Only the start point, or a start whose frame is gone.
    EXPECT_EQ(rowsOf(movementReadout(&first, from, nullptr, to, {}, nullptr)).size(), 2u);
    // A null first frame refuses the whole readout, with the refusal text in row 0.
    const ResultDocument gone = movementReadout(nullptr, from, &second, to, {}, nullptr);
    EXPECT_EQ(gone.result, platform::kErrUnsuitable);
    EXPECT_EQ(rowsOf(gone).at(0), kUnsuitable);
    // The same place on both: no direction line, and 4 minutes apart no speed either.
    const ResultDocument still = movementReadout(&first, from, &first, from, {}, nullptr);
    // Two of the seven rows are dropped: no direction and no speed.
    EXPECT_EQ(rowsOf(still).size(), 5u);
}

TEST(MeasureSettings, BesideTheSatellitePosition) {
    // Keys and ON/OFF values come in mixed case and sit in the same section as the satellite
    // latitude.
    shell::ProfileFile profile(
        "[MSR_SETUP]\r\nSatLat=1.5\r\nMsrWnd=ON\r\nwnddrw=on\r\nSynch=ON\r\nScale=OFF\r\n");
    geo::SatellitePosition sat;
    MeasureSettings ms;
    shell::SettingsRegistry registry;
    geo::registerSatelliteSettings(sat, registry);
    registerMeasureSettings(ms, registry);
    // With the first flag false the registry fills its owners from the profile; the later call
    // with true writes them out.
    registry.exchangeOwners(profile, false, false);
    EXPECT_DOUBLE_EQ(sat.latitude, 1.5);
    // 'wnddrw=on' set wndDrw, so keys and values match regardless of case.
    EXPECT_TRUE(ms.msrWnd && ms.wndDrw && ms.synch);
    EXPECT_FALSE(ms.scale);
    ms.wndDrw = false;
    ms.scale = true;
    shell::ProfileFile written;
    registry.exchangeOwners(written, true, false);
    // Written keys take the registry's spelling ('WndDrw'), and the latitude is written with two
    // decimals.
    EXPECT_EQ(written.value("MSR_SETUP", "SatLat").value_or(""), "1.50");
    EXPECT_EQ(written.value("MSR_SETUP", "MsrWnd").value_or(""), "ON");
    EXPECT_EQ(written.value("MSR_SETUP", "WndDrw").value_or(""), "OFF");
    EXPECT_EQ(written.value("MSR_SETUP", "Synch").value_or(""), "ON");
    EXPECT_EQ(written.value("MSR_SETUP", "Scale").value_or(""), "ON");
    // The defaults of a fresh state.
    const MeasureSettings d;
    // In fresh settings every switch is off except scale.
    EXPECT_FALSE(d.msrWnd || d.wndDrw || d.synch);
    EXPECT_TRUE(d.scale);
}

TEST(CrossSection, OverOneHundredEightyDegrees) {
    testing::MeasureFixture fx;
    ImageSpec s = testing::gridSpec();
    // 170E to 170W (stored negative), 0.05 degrees.
    const float c[8] = {40, 170, 40, -170, 30, 170, 30, -170};
    // The corners are latitude/longitude pairs; the eastern edge is stored as -170, less than the
    // western 170, so the image spans 180°.
    for (int i = 0; i < 8; ++i)
        s.cutOut[i] = c[i];
    s.pixel = count;
    fx.add({testing::buildImageFile(s)});
    const imagedata::ImageFile& image = fx.images.store.at(0);
    PointSampler sampler(fx.images);
    // From 176E to 176W the short way is 8° east across 180, and the long way is 352° west.
    const CrossSection cs = sampleCrossSection(sampler, image, {geo::toGeoE4(176.0), geo::toGeoE4(35.0)},
                                               {geo::toGeoE4(-176.0), geo::toGeoE4(35.0)});
    ASSERT_EQ(cs.result, 1);
    EXPECT_TRUE(cs.alongPixels);
    ASSERT_EQ(cs.samples.size(), 161u); // 8 degrees eastward, not 352 westward
    // Sample pixels count from the 170E edge at 0.05° each: 176E is (176−170)/0.05 = 120 and 176W,
    // which is 184E, is 280; 280−120+1 = 161 samples.
    EXPECT_EQ(cs.samples.front().pixel, 120);
    EXPECT_EQ(cs.samples.back().pixel, 280);
    GraphRanges ranges;
    // The samples become a graph document, and only its longitude tick labels are checked.
    const ResultDocument doc = crossSectionDocument(cs, image, fx.images, ranges, {});
    ASSERT_EQ(doc.result, 1);
    std::vector<std::string> ticks;
    // Only labels ending in E or W, the longitude ticks, are kept; 180 is labelled 180E, not 180W.
    for (const GraphLabel& l : doc.labels)
        if (l.text.ends_with("E") || l.text.ends_with("W")) ticks.push_back(l.text);
    // 8 degrees: 2 degree ticks from 176E over 180 to 176W.
    EXPECT_EQ(ticks, (std::vector<std::string>{"176E", "178E", "180E", "178W", "176W"}));
}

} // namespace
} // namespace nephow::analysis
