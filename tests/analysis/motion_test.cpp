// The movement measurement against PROJ's geod and GeographicLib's GeodSolve on the sphere of the
// system's radius, times across month and year ends against date(1), the command lines it hands on, the
// drawing store receiving them, and frame numbers that no longer exist.
#include "support/OutsideTool.h"

#include "analysis/Motion.h"
#include "drawing/DrawingStore.h"
#include "imagedata/ImageFile.h"
#include "platform/ErrorCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace nephow::analysis {
namespace {

// Formats four doubles through the printf pattern `f` into a 160-byte buffer; snprintf cuts longer
// output short rather than overrunning.
std::string fmt(const char* f, double a, double b, double c, double d) {
    char buf[160];
    std::snprintf(buf, sizeof buf, f, a, b, c, d);
    return buf;
}

// Sphere radius in metres, linear in the sum of the two latitudes: 6356.751 km plus 21.385 km per
// 180 degrees of that sum. For example, 35 and 35.9 sum to 70.9, giving 6356.751 + 8.423 =
// 6365.174 km, or 6365174 m.
double radiusMetres(double lat1, double lat2) {
    return (6356.751 + 21.385 * (lat1 + lat2) / 180) * 1000;
}

// Seconds since 1970 of a UTC time, as date(1) counts them.
std::int64_t dateSeconds(const std::string& when) {
    // On a nonzero status the failure is recorded and 0 is returned, so the time difference that
    // follows fails its ASSERT instead of stoll throwing on empty output.
    const testing::ToolRun run = testing::runTool("date", {"-u", "-d", when, "+%s"});
    EXPECT_EQ(run.status, 0) << run.errors;
    return run.status == 0 ? std::stoll(run.output) : 0;
}

imagedata::HeaderTime headerTime(int y, int mo, int d, int h, int mi) {
    // Splits the year into its hundreds and last two digits (2027 gives 20 and 27); seconds are
    // always 0.
    return {y / 100, y % 100, mo, d, h, mi, 0};
}

// Smallest angle between two bearings, from 0 to 180. For 359 and 1, the fmod gives 358, which is
// above 180, so the result is 2.
double angleDifference(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// Rounds half up unless the value lies within `eps` of a half, where either neighbour is accepted.
bool roundsTo(double v, int got, double eps = 1e-3) {
    // floor keeps the fraction in [0, 1) for negatives too: -2.5 gives f = 0.5. Away from a half,
    // -2.4 gives floor(-1.9) = -2.
    const double f = v - std::floor(v);
    if (std::fabs(f - 0.5) < eps)
        return got == static_cast<int>(std::floor(v)) || got == static_cast<int>(std::ceil(v));
    return got == static_cast<int>(std::floor(v + 0.5));
}

// One measurement: two positions, and the two times written twice, as date(1) text and as header
// times that must describe the same instants.
struct Pair {
    double lat1, lon1, lat2, lon2;
    const char* t0;
    const char* t1;
    imagedata::HeaderTime h0, h1;
};

// The rows cover a year end, the end of a leap February (26 hours), crossing 180 in both
// directions, a later frame given first (minus one hour), a five-minute gap and a twelve-hour gap.
const std::vector<Pair> kPairs = {
    {35, 135, 35.9, 135.6, "2026-12-31 23:30", "2027-01-01 00:30", headerTime(2026, 12, 31, 23, 30),
     headerTime(2027, 1, 1, 0, 30)},
    {34, 139, 35.5, 137.2, "2024-02-28 23:00", "2024-03-01 01:00", headerTime(2024, 2, 28, 23, 0),
     headerTime(2024, 3, 1, 1, 0)},
    {10, 179.5, 11.2, -179.3, "2026-04-30 22:45", "2026-05-01 00:15", headerTime(2026, 4, 30, 22, 45),
     headerTime(2026, 5, 1, 0, 15)},
    {-20, 150, -22.5, 147, "2026-01-31 12:00", "2026-01-31 11:00", headerTime(2026, 1, 31, 12, 0),
     headerTime(2026, 1, 31, 11, 0)},
    {50, 10, 48, 14, "2026-06-30 23:55", "2026-07-01 00:00", headerTime(2026, 6, 30, 23, 55),
     headerTime(2026, 7, 1, 0, 0)},
    {0.5, -170, 1.5, 178.8, "2025-12-31 18:00", "2026-01-01 06:00", headerTime(2025, 12, 31, 18, 0),
     headerTime(2026, 1, 1, 6, 0)},
};

TEST(Motion, DistanceAzimuthSpeedAgreeWithGeodAndGeodSolve) {
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(fmt("%.3f %.3f -> %.3f %.3f", p.lat1, p.lon1, p.lat2, p.lon2));
        // Both reference tools get this radius rounded to the millimetre by the %.3f below.
        const double a = radiusMetres(p.lat1, p.lat2);
        const std::string line = fmt("%.6f %.6f %.6f %.6f", p.lat1, p.lon1, p.lat2, p.lon2);
        char radius[32];
        std::snprintf(radius, sizeof radius, "%.3f", a);
        // geod -I with equal +a and +b works on a sphere, and GeodSolve -i with flattening 0 does
        // too. Each answers a row of forward azimuth, back azimuth and distance in metres, which
        // the size checks below require.
        const auto proj = testing::toolNumberRows(
            "geod", {"-I", std::string("+a=") + radius, std::string("+b=") + radius, "-f", "%.10f"}, {line});
        const auto glib = testing::toolNumberRows("GeodSolve", {"-i", "-e", radius, "0", "-p", "9"}, {line});
        ASSERT_EQ(proj.size(), 1u);
        ASSERT_EQ(glib.size(), 1u);
        ASSERT_EQ(proj[0].size(), 3u);
        ASSERT_EQ(glib[0].size(), 3u);

        // Times: the header times against date(1).
        const std::int64_t s0 = imagedata::headerTimeToSeconds(p.h0),
                           s1 = imagedata::headerTimeToSeconds(p.h1);
        const std::int64_t dt = dateSeconds(p.t1) - dateSeconds(p.t0);
        // The second row spans 2024-02-29: 23:00 on the 28th to 01:00 on 1 March is 26 h, so both
        // sides must give 93600 s.
        ASSERT_EQ(s1 - s0, dt);

        const Motion m = measureMotion({p.lat1, p.lon1}, s0, {p.lat2, p.lon2}, s1);
        for (const auto& ref : {proj[0], glib[0]}) {
            const double km = ref[2] / 1000;
            double az = ref[0];
            // The tools give azimuths in -180..180, and the measurement's bearings are compared in
            // 0..360.
            if (az < 0) az += 360;
            // Relative tolerance of one part in ten thousand of the reference distance.
            EXPECT_NEAR(m.distanceKm, km, km * 1e-4);
            EXPECT_LE(angleDifference(m.azimuthDeg, az), 0.01);
            EXPECT_TRUE(roundsTo(km, m.km)) << km << " " << m.km;
            // Nautical miles use 1.852 km each; the integer fields must be the reference value
            // rounded.
            EXPECT_TRUE(roundsTo(km / 1.852, m.nm)) << km / 1.852 << " " << m.nm;
            EXPECT_TRUE(roundsTo(az, m.azimuth)) << az << " " << m.azimuth;
            const double hours = static_cast<double>(dt) / 3600;
            EXPECT_DOUBLE_EQ(m.dtHours, hours);
            // Speed exists only for gaps over 0.1 h. The five-minute row (0.083 h) has none, while
            // the minus-one-hour row has one.
            EXPECT_EQ(m.hasSpeed, std::fabs(hours) > 0.1);
            if (!m.hasSpeed) continue;
            // Negative when the later frame was given first, so knots carry the sign of the time
            // difference.
            const double knots = km / (hours * 1.852);
            EXPECT_TRUE(roundsTo(knots, m.knots)) << knots << " " << m.knots;
            // Handed on: where the wind comes from, and a positive speed whichever frame came first.
            EXPECT_TRUE(roundsTo(std::fabs(knots), m.windSpeed)) << m.windSpeed;
            // The wind blows from the opposite bearing of forward motion. Backwards in time, the
            // cloud moved from end to start, so the azimuth itself is where it comes from. Values
            // up to 360.5 are kept, because an azimuth of 180.2 may round to 360.
            double from = hours > 0 ? az + 180 : az;
            if (from > 360.5) from -= 360;
            EXPECT_LE(angleDifference(m.windDirection, from), 0.51) << m.windDirection << " " << from;
            EXPECT_GE(m.windDirection, 0);
            EXPECT_LE(m.windDirection, 360);
        }
    }
}

TEST(Motion, ExactFiguresOfAHundredKilometresInAnHour) {
    // 100 km towards the north-east in one hour; 100 / 1.852 = 53.99 knots.
    const geo::LatLon from{35, 135};
    // A point 100 km away along azimuth 45 on the sphere of the mean radius, from the spherical formulas.
    const double r = 6356.751 + 21.385 * 70.636 / 180;
    // Spherical direct problem: d is the angular distance in radians. The 70.636 in r is 35 plus
    // the end latitude of about 35.636 that these lines produce (100 km times cos 45 is about
    // 0.636 degrees of latitude).
    const double d = 100 / r, az = 45 * M_PI / 180, phi = 35 * M_PI / 180;
    const double phi2 = std::asin(std::sin(phi) * std::cos(d) + std::cos(phi) * std::sin(d) * std::cos(az));
    const double lam2 =
        std::atan2(std::sin(az) * std::sin(d) * std::cos(phi), std::cos(d) - std::sin(phi) * std::sin(phi2));
    const geo::LatLon to{phi2 * 180 / M_PI, 135 + lam2 * 180 / M_PI};
    // One hour, so knots equal nautical miles: 100 / 1.852 = 53.996 rounds to 54. The wind comes
    // from 45 + 180 = 225.
    const Motion m = measureMotion(from, 0, to, 3600);
    EXPECT_EQ(m.km, 100);
    EXPECT_EQ(m.nm, 54);
    EXPECT_EQ(m.knots, 54);
    EXPECT_EQ(m.compass, "NE"); // two letters: no leading blank
    EXPECT_EQ(m.windDirection, 225);
}

// The command point written from its rules: latitude in 7 columns (8 when negative), longitude in
// -180..180 in 8 (9 when negative), 3 decimals.
std::string point(double lat, double lon) {
    char a[32], b[32];
    // The width includes a leading blank for non-negative values, so numbers concatenate with a
    // separator: 35 becomes " 35.000" and -10 becomes " -10.000".
    std::snprintf(a, sizeof a, lat < 0 ? "%8.3f" : "%7.3f", lat);
    std::snprintf(b, sizeof b, lon < 0 ? "%9.3f" : "%8.3f", lon);
    return std::string(a) + b;
}

TEST(Motion, CommandLinesByteForByte) {
    const Motion forward = measureMotion({35, 135}, 0, {35.9, 135.6}, 3600);
    // The end longitude 180.7 must appear in the command as -179.3.
    const Motion across = measureMotion({-10, 179.5}, 0, {-11.2, 180.7}, 7200);
    const Motion backward = measureMotion({35, 135}, 3600, {35.9, 135.6}, 0);
    // 240 s is 0.067 h, under the 0.1 h threshold, so no speed.
    const Motion still = measureMotion({35, 135}, 0, {35.9, 135.6}, 240);
    ASSERT_TRUE(forward.hasSpeed && across.hasSpeed && backward.hasSpeed);
    ASSERT_FALSE(still.hasSpeed);
    // Expected wind line: options, then direction and speed as integers, then the end point,
    // ending in CRLF.
    const auto wind = [](const char* opts, const Motion& m, double lat, double lon) {
        char nums[32];
        std::snprintf(nums, sizeof nums, " %d %d", m.windDirection, m.windSpeed);
        return std::string("//WIND") + opts + nums + point(lat, lon) + "\r\n";
    };
    // Across the cases, the first style letter shows up as -B on the arrow and the third as -S on
    // the wind line. The number selects the colour word: 10 gives RED-, 3 gives MAGENTA, 0 gives
    // BLACK. An empty style adds no options.
    struct Case {
        const char* what;
        const Motion* m;
        CommandStyle style;
        MotionSwitches sw;
        std::string clipboard;
        bool storeArrow, storeWind;
        MotionCommands::Paint paint;
    };
    const Case cases[] = {
        {"trace and arrow",
         &forward,
         {'S', 10, 'M'},
         {true, false, false, false},
         "//ARROW -BS -CRED-" + point(35, 135) + point(35.9, 135.6) + "\r\n" +
             wind(" -SM -CRED-", forward, 35.9, 135.6),
         true,
         false,
         MotionCommands::Paint::None},
        {"trace as a barb",
         &forward,
         {'B', 3, 'H'},
         {true, true, false, false},
         wind(" -SH -CMAGENTA", forward, 35.9, 135.6),
         false,
         true,
         MotionCommands::Paint::None},
        {"no trace, no choices",
         &forward,
         {},
         {false, false, false, false},
         wind("", forward, 35.9, 135.6),
         false,
         false,
         MotionCommands::Paint::None},
        {"outside the panel",
         &forward,
         {},
         {false, false, false, true},
         wind("", forward, 35.9, 135.6),
         false,
         true,
         MotionCommands::Paint::None},
        {"raster mode paints an arrow",
         &forward,
         {},
         {true, false, true, false},
         wind("", forward, 35.9, 135.6),
         false,
         false,
         MotionCommands::Paint::Arrow},
        {"raster mode paints a barb",
         &forward,
         {},
         {true, true, true, false},
         wind("", forward, 35.9, 135.6),
         false,
         false,
         MotionCommands::Paint::Barb},
        {"across 180 in the south",
         &across,
         {'T', 0, 'L'},
         {true, false, false, false},
         "//ARROW -BT -CBLACK" + point(-10, 179.5) + point(-11.2, -179.3) + "\r\n" +
             wind(" -SL -CBLACK", across, -11.2, -179.3),
         true,
         false,
         MotionCommands::Paint::None},
        // Backwards in time: the cloud went from the end point to the start point.
        {"backwards",
         &backward,
         {},
         {true, false, false, false},
         "//ARROW" + point(35.9, 135.6) + point(35, 135) + "\r\n" + wind("", backward, 35, 135),
         true,
         false,
         MotionCommands::Paint::None},
    };
    // Each case checks all four outputs: the clipboard text byte for byte, both store flags and
    // the raster paint choice.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MotionCommands mc = motionCommands(*c.m, c.style, c.sw);
        EXPECT_EQ(mc.clipboard, c.clipboard);
        EXPECT_EQ(mc.storeArrow, c.storeArrow);
        EXPECT_EQ(mc.storeWind, c.storeWind);
        EXPECT_EQ(mc.paint, c.paint);
    }
    // The backward wind: positive speed, direction of the start point's azimuth (not 180 degrees off).
    EXPECT_EQ(backward.windSpeed, forward.windSpeed);
    // Swapping the times negates knots but keeps the wind speed positive and turns the direction
    // by exactly 180.
    EXPECT_EQ(backward.knots, -forward.knots);
    EXPECT_EQ((backward.windDirection + 180) % 360, forward.windDirection % 360);
    // Without speed, nothing is produced even with the trace, barb and outside switches set.
    const MotionCommands none = motionCommands(still, {'S', 1, 'M'}, {true, true, false, true});
    EXPECT_TRUE(none.clipboard.empty());
    EXPECT_FALSE(none.storeArrow || none.storeWind);
}

TEST(Motion, HandedOnIntoTheDrawingStore) {
    const Motion m = measureMotion({35, 135}, 0, {35.9, 135.6}, 3600);
    struct Case {
        const char* what;
        MotionSwitches sw;
        std::size_t objects;
        const char* keyword;
    };
    const Case cases[] = {
        {"WndDrw with an arrow", {true, false, false, false}, 1, "//ARROW"},
        {"WndDrw with a barb", {true, true, false, false}, 1, "//WIND"},
        {"WndDrw off", {false, true, false, false}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool raster = false;
        // A non-raster store; its clipboard hook captures the text so it can be compared with what
        // motionCommands built.
        drawing::DrawingStore store(raster);
        std::string clip;
        store.putOnClipboard = [&](const std::string& t) { clip = t; };
        const MotionCommands mc = motionCommands(m, {}, c.sw);
        // handOnMotion reports 1 in every case, including when nothing is stored.
        EXPECT_EQ(handOnMotion(mc, store, nullptr), 1);
        ASSERT_EQ(store.objects().size(), c.objects);
        if (c.objects) {
            // The stored object starts with the command keyword: an arrow when only the first
            // switch is set, a wind line when the barb switch is set too.
            EXPECT_EQ(store.objects()[0].substr(0, std::string(c.keyword).size()), c.keyword);
        }
        EXPECT_EQ(clip, mc.clipboard);
        EXPECT_TRUE(clip.ends_with("\r\n"));
    }
}

TEST(MeasurementPoints, FramesAreCheckedAtEveryUse) {
    display::FrameList list;
    // Frame ordinal 2 resolves to store index 7 and ordinal 3 to 9, as the expectations below
    // show.
    list.frames = {1, 2, 3};
    list.storeIndex = {4, 7, 9};
    MeasurementPoints pts;
    EXPECT_EQ(pointImage(pts, 0, list), platform::kErrUnsuitable); // not set
    // Each click fills the current point with its frame, then moves on. After two clicks current
    // is 1, and a third click brings it back to 0.
    pts.click({1350000, 350000}, 2);
    pts.click({1360000, 359000}, 3);
    EXPECT_EQ(pts.current, 1);
    EXPECT_EQ(pointImage(pts, 0, list), 7);
    EXPECT_EQ(pointImage(pts, 1, list), 9);
    // The list shrank (a type switch or an erase): the frame of point 1 is gone.
    list.frames = {1, 2};
    list.storeIndex = {4, 7};
    EXPECT_EQ(pointImage(pts, 0, list), 7);
    // The index is looked up at every call, so a point whose frame has left the list is refused
    // rather than answered from an earlier lookup.
    EXPECT_EQ(pointImage(pts, 1, list), platform::kErrUnsuitable);
    // A list rebuilt with ordinals past the index table.
    list.frames = {1, 5};
    EXPECT_EQ(pointImage(pts, 1, list), platform::kErrUnsuitable);
    // There are only points 0 and 1, so asking for point 2 is refused.
    EXPECT_EQ(pointImage(pts, 2, list), platform::kErrUnsuitable);
    pts.click({1370000, 360000}, 1);
    EXPECT_EQ(pts.current, 0);
    // clickFirst overwrites point 0 and leaves current where it was.
    pts.clickFirst({1380000, 360000}, 2);
    EXPECT_EQ(pts.current, 0);
    EXPECT_EQ(pts.point[0].x, 1380000);
}

TEST(CircleReadout, MeanOfMeridianAndParallelAgainstGeod) {
    struct Case {
        double lat, lon, r, northLat, eastLon;
    };
    const Case cases[] = {
        {35, 135, 1, 36, 136}, {89.5, 20, 1, 88.5, 21}, {-40, 359.5, 2, -38, 1.5}, {0, -60, 0.5, 0.5, -59.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lat);
        const auto dist = [](double a1, double o1, double a2, double o2) {
            char radius[32];
            std::snprintf(radius, sizeof radius, "%.3f", radiusMetres(a1, a2));
            const auto rows = testing::toolNumberRows("GeodSolve", {"-i", "-e", radius, "0", "-p", "9"},
                                                      {fmt("%.6f %.6f %.6f %.6f", a1, o1, a2, o2)});
            // A missing or malformed tool row gives -1, which then fails the comparison instead of
            // indexing past the row.
            return rows.size() == 1 && rows[0].size() == 3 ? rows[0][2] / 1000 : -1.0;
        };
        const double expected =
            (dist(c.lat, c.lon, c.northLat, c.lon) + dist(c.lat, c.lon, c.lat, c.eastLon)) / 2;
        const CircleReadout r = circleReadout({c.lat, c.lon}, c.r);
        // The system's central angle runs about 8 m short (its quarter turn is 1.570795), which shows on the
        // short radii here.
        EXPECT_NEAR(r.distanceKm, expected, expected * 1e-4 + 0.009);
        EXPECT_TRUE(roundsTo(expected, r.km));
        char text[64];
        // For example, r = 1 prints as "1.00deg.(" followed by the integer km and nm and ")".
        std::snprintf(text, sizeof text, "%.2fdeg.(%dkm,%dnm)", c.r, r.km, r.nm);
        EXPECT_EQ(r.radiusText, text);
        EXPECT_TRUE(roundsTo(expected / 1.852, r.nm));
    }
}

} // namespace
} // namespace nephow::analysis
