#include "GpvFixture.h"
#include "support/ImageFileBytes.h"
#include "support/TempFolder.h"

#include "gpv/GpvStore.h"
#include "gpv/GpvText.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "shell/files/FileTable.h"
#include "workbench/Workbench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace nephow::gpv {
namespace {

using testing::Fixture;
using testing::FixtureRecord;
using testing::writeFile;
using testing::writeHeaderless;
using testing::writeVersion10;

GpvFile runAt(int day, int hour, int steps, int interval, const std::vector<std::int16_t>& seed = {}) {
    Fixture f;
    f.day = day;
    f.hour = hour;
    f.steps = steps;
    f.interval = interval;
    f.fillRecords();
    if (!seed.empty())
        for (FixtureRecord& r : f.records)
            for (std::size_t i = 0; i < r.values.size(); ++i)
                r.values[i] = static_cast<std::int16_t>(seed[i] + r.ft);
    const std::vector<std::uint8_t> bytes = writeVersion10(f);
    GpvFile g;
    EXPECT_EQ(readGpvBytes(bytes.data(), bytes.size(), "UP", g), kGpvRead);
    return g;
}

std::int64_t at(int day, int hour) {
    return hourIndex({2026, 12, day, hour});
}

TEST(GpvSelect, LatestOrSecondLatestAndBracketing) {
    // Run A from 12 Dec 00 UTC, valid every 6 h to 24 h; run B from 12 UTC to 36 h.
    const std::vector<GpvFile> runs{runAt(12, 0, 5, 6), runAt(12, 12, 5, 6)};
    const SelectOptions latest{true, false}, previous{false, false};
    const SelectOptions latestBracket{true, true}, previousBracket{false, true};
    struct Case {
        std::int64_t hour;
        SelectOptions options;
        int expected;
    };
    const Case cases[] = {
        {at(12, 18), latest, 1},         {at(12, 18), previous, 0}, // both valid
        {at(13, 6), latest, 1},          {at(13, 6), previous, 1},  // only B
        {at(12, 6), previous, 0},        {at(12, 3), latest, -1},   // no bracketing
        {at(12, 3), latestBracket, 0},   {at(12, 15), latest, -1},  //
        {at(12, 15), latestBracket, 1},  {at(12, 15), previousBracket, 0},
        {at(14, 3), latestBracket, -1}, // 3 h after B's last time: nothing after it
        {at(11, 23), latestBracket, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        EXPECT_EQ(selectFile(runs, c.hour, c.options), c.expected);
    }
    // A second time that must be valid too: 12 Dec 06 and 18 only in A.
    EXPECT_EQ(selectFile(runs, at(12, 18), latest, at(12, 6)), 0);
    EXPECT_EQ(selectFile(runs, at(12, 18), latest, at(12, 9)), -1);
}

TEST(GpvInterpolation, WeightsAndIntegerMean) {
    struct W {
        int n0, n1, m, w0, w1;
    };
    for (const W& c :
         {W{6, 6, 0, 300, 300}, W{0, 6, 0, 0, 300}, W{2, 4, 25, 125, 175}, W{1, 1, 50, 100, 0}}) {
        const InterpolationWeights w = interpolationWeights(c.n0, c.n1, c.m);
        EXPECT_EQ(w.w0, c.w0);
        EXPECT_EQ(w.w1, c.w1);
    }
    struct V {
        std::int16_t before, after;
        int w0, w1;
        std::int16_t expected;
    };
    for (const V& c : {V{100, 200, 300, 300, 150}, V{100, 200, 100, 300, 125}, V{11, 12, 300, 300, 12},
                       V{-101, -100, 300, 300, -100}, V{-4, -6, 300, 300, -5}, V{0, 600, 450, 150, 450},
                       V{32000, 32767, 100, 0, 32767}}) {
        EXPECT_EQ(interpolateRaw(c.before, c.after, {c.w0, c.w1}), c.expected)
            << c.before << " " << c.after << " " << c.w0 << "/" << c.w1;
    }
}

TEST(GpvInterpolation, ThreeOClockFromTheRunValidAtZeroAndSix) {
    // Values chosen so that the rounded means are known by hand; halves round up, below zero too.
    Fixture f;
    f.steps = 3; // 00, 06, 12 UTC
    f.fillRecords();
    f.records[0].values = {10, 11, -4, 0, 100, -101}; // FT 0, element 1
    f.records[2].values = {20, 12, -6, 1, 201, -100}; // FT 6, element 1
    const std::vector<std::uint8_t> bytes = writeVersion10(f);
    std::vector<GpvFile> runs(1);
    ASSERT_EQ(readGpvBytes(bytes.data(), bytes.size(), "UP", runs[0]), kGpvRead);

    const std::int64_t three = at(12, 3);
    EXPECT_EQ(selectFile(runs, three, {true, false}), -1);
    const int chosen = selectFile(runs, three, {true, true});
    ASSERT_EQ(chosen, 0);
    const FieldSource source = [&](std::int64_t hour, std::vector<std::int16_t>& out) {
        return fieldAtHour(runs[0], 1, hour, out);
    };
    std::vector<std::int16_t> v;
    ASSERT_TRUE(interpolatedField(source, three * 60, 0, v));
    EXPECT_EQ(v, (std::vector<std::int16_t>{15, 12, -5, 1, 151, -100}));

    // An offset of 1.5 h: the whole hour moves the time to 04:00, the half weighs the fields 450/150.
    f.records[0].values = {0, 0, 0, 0, 0, 0};
    f.records[2].values = {600, 600, 600, 600, 600, 600};
    const std::vector<std::uint8_t> ramp = writeVersion10(f);
    ASSERT_EQ(readGpvBytes(ramp.data(), ramp.size(), "UP", runs[0]), kGpvRead);
    ASSERT_TRUE(interpolatedField(source, three * 60, 150, v));
    EXPECT_EQ(v[0], 450);
    // A negative offset is taken as whole hours down and a non-negative remainder: -0.5 h is 02:00 + 0.5.
    ASSERT_TRUE(interpolatedField(source, three * 60, -50, v));
    EXPECT_EQ(v[0], 250);
    // Half past an hour inside the run.
    ASSERT_TRUE(interpolatedField(source, three * 60 + 30, 0, v));
    EXPECT_EQ(v[0], 350);

    // At the run's last time only the field before exists: used as it is on the hour, nothing after it.
    ASSERT_TRUE(interpolatedField(source, at(12, 12) * 60, 0, v));
    std::vector<std::int16_t> last;
    ASSERT_TRUE(fieldAtHour(runs[0], 1, at(12, 12), last));
    EXPECT_EQ(v, last);
    EXPECT_FALSE(interpolatedField(source, at(12, 12) * 60 + 30, 0, v));
    EXPECT_FALSE(interpolatedField(source, at(12, 12) * 60, 25, v));
    // Before the run: no field behind the time.
    EXPECT_FALSE(interpolatedField(source, at(11, 23) * 60, 0, v));
}

TEST(GpvInterpolation, AnotherRunOfTheSlotFillsTheTimeAfter) {
    // Run A valid 00 and 06; run B from 06 valid 06 and 12. At 09:00 A has the field before (06) but not
    // the one after; B gives 12:00.
    Fixture a;
    a.steps = 2;
    a.fillRecords();
    for (FixtureRecord& r : a.records)
        r.values.assign(6, static_cast<std::int16_t>(r.ft * 10)); // 0 at 00, 60 at 06
    Fixture b = a;
    b.hour = 6;
    b.fillRecords();
    for (FixtureRecord& r : b.records)
        r.values.assign(6, static_cast<std::int16_t>(1000 + r.ft * 10)); // 1000 at 06, 1060 at 12
    std::vector<GpvFile> runs(2);
    const std::vector<std::uint8_t> ba = writeVersion10(a), bb = writeVersion10(b);
    ASSERT_EQ(readGpvBytes(ba.data(), ba.size(), "UPa", runs[0]), kGpvRead);
    ASSERT_EQ(readGpvBytes(bb.data(), bb.size(), "UPb", runs[1]), kGpvRead);
    std::vector<std::int16_t> v;
    // The earlier run chosen ("最新初期" off): its own 06 field before, B's 12 field after.
    ASSERT_TRUE(interpolatedField(slotFieldSource(runs, 0, 500, 4, {false, true}), at(12, 9) * 60, 0, v));
    EXPECT_EQ(v[0], 560); // (60 + 1060) / 2
    // The file alone has nothing after 06.
    const FieldSource alone = [&](std::int64_t hour, std::vector<std::int16_t>& out) {
        return fieldAtHour(runs[0], 1, hour, out);
    };
    EXPECT_FALSE(interpolatedField(alone, at(12, 9) * 60, 0, v));
}

TEST(GpvSubGrid, BoxesNearTheEdgesAndAcross180) {
    GpvHeader g;
    g.nx = 61;
    g.ny = 41;
    g.lon0 = 100;
    g.lat0 = 60;
    g.dlon = 1;
    g.dlat = 1;
    struct Case {
        double n, s, w, e;
        bool empty;
        int c0, c1, r0, r1;
    };
    const Case cases[] = {
        {50, 30, 120, 140, false, 19, 41, 9, 31}, // inside: one spacing of margin
        {50, 30, 90, 105, false, 0, 6, 9, 31},    // starts west of the grid
        {65, 10, 150, 170, false, 49, 60, 0, 40}, // over the north, south and east edges
        {10, 0, 120, 140, true, 0, 0, 0, 0},      // south of the grid
        {50, 30, 170, 175, true, 0, 0, 0, 0},     // east of it
        {50.5, 49.5, 120.5, 120.7, false, 19, 21, 8, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const SubGrid s = subGridFor(g, c.n, c.s, c.w, c.e);
        EXPECT_EQ(s.empty, c.empty);
        if (c.empty) continue;
        EXPECT_EQ(s.col0, c.c0);
        EXPECT_EQ(s.col1, c.c1);
        EXPECT_EQ(s.row0, c.r0);
        EXPECT_EQ(s.row1, c.r1);
        EXPECT_EQ(s.westE4, (100 + c.c0) * 10000);
        EXPECT_EQ(s.northE4, (60 - c.r0) * 10000);
    }
    // A grid running past 180 degrees east: a box given in western longitudes is moved round.
    g.nx = 121; // 100E .. 220E (140W)
    const SubGrid across = subGridFor(g, 50, 30, -170, -150);
    ASSERT_FALSE(across.empty);
    EXPECT_EQ(across.col0, 89);
    EXPECT_EQ(across.col1, 111);
    EXPECT_EQ(across.eastE4, 2110000);
    // Snapped corners are rounded to 1/10 000 degree.
    g.lon0 = 100.00004f;
    g.dlon = 0.0625f;
    const SubGrid fine = subGridFor(g, 50, 30, 100.5, 101);
    EXPECT_EQ(fine.col0, 6);
    EXPECT_EQ(fine.westE4, 1003750); // 100.00004 + 6 x 0.0625
}

TEST(GpvPoint, NearestGridPoint) {
    GpvHeader g;
    g.nx = 4;
    g.ny = 3;
    g.lon0 = 179;
    g.lat0 = 10;
    g.dlon = 1;
    g.dlat = 2;
    EXPECT_EQ(nearestPoint(g, 10, 179), 0);
    EXPECT_EQ(nearestPoint(g, 8.9, 180.4), 5);
    EXPECT_EQ(nearestPoint(g, 6, -178), 11); // 182 E given as 178 W
    EXPECT_FALSE(nearestPoint(g, 3, 180).has_value());
    EXPECT_FALSE(nearestPoint(g, 10, 170).has_value());
}

TEST(GpvStore, SlotsByNameClassAndTheRestrictRule) {
    EXPECT_EQ(slotForName("UP2026121200"), 0);
    EXPECT_EQ(slotForName("sf2026"), 1);
    EXPECT_EQ(slotForName("Gl"), 2);
    EXPECT_EQ(slotForName("MD1"), 3);
    EXPECT_EQ(slotForName("IR2026"), -1);
    EXPECT_EQ(slotForName("U"), -1);

    GpvStore store;
    GpvFile upper = runAt(12, 0, 3, 6);
    Fixture sf;
    sf.dataClass = 1;
    sf.elements = {{1, 0, 1000, 10}};
    sf.fillRecords();
    const std::vector<std::uint8_t> sfBytes = writeVersion10(sf);
    GpvFile surface;
    ASSERT_EQ(readGpvBytes(sfBytes.data(), sfBytes.size(), "SF", surface), kGpvRead);
    EXPECT_EQ(surface.findElement(123, 1), 1); // a surface file finds by kind

    GpvFile copy = surface;
    EXPECT_EQ(store.addFile(0, std::move(copy), true, false), platform::kErrHeader); // surface into "UP"
    copy = upper;
    EXPECT_EQ(store.addFile(1, std::move(copy), true, false), platform::kErrHeader); // upper air into "SF"
    copy = surface;
    EXPECT_EQ(store.addFile(1, std::move(copy), true, false), kGpvAdded);
    copy = upper;
    EXPECT_EQ(store.addFile(2, std::move(copy), true, false), kGpvAdded);
    copy = upper;
    EXPECT_EQ(store.addFile(2, std::move(copy), true, false), kGpvSameRun);
    copy = upper;
    EXPECT_EQ(store.addFile(2, std::move(copy), false, true), kGpvSameName);
    copy = upper;
    EXPECT_EQ(store.addFile(2, std::move(copy), false, false), kGpvAdded);
    EXPECT_EQ(store.runs[2].size(), 2u);
    EXPECT_TRUE(store.offers(2, 500, 4));
    EXPECT_FALSE(store.offers(2, 850, 4));
    EXPECT_FALSE(store.offers(0, 500, 4));
    EXPECT_TRUE(store.offers(1, 0, 1)); // the surface slot finds by kind
    EXPECT_FALSE(store.removeRun(2, 2));
    EXPECT_TRUE(store.removeRun(2, 0));
    EXPECT_EQ(store.runs[2].size(), 1u);
    EXPECT_TRUE(store.removeRun(2, 0));
    EXPECT_FALSE(store.offers(2, 500, 4));

    // A full slot takes no more.
    GpvStore full;
    for (int i = 0; i < kMostFilesPerSlot; ++i) {
        copy = upper;
        ASSERT_EQ(full.addFile(3, std::move(copy), false, false), kGpvAdded);
    }
    copy = upper;
    EXPECT_EQ(full.addFile(3, std::move(copy), false, false), platform::kErrStoreFull);
    EXPECT_EQ(full.eraseAll(), kMostFilesPerSlot);
    EXPECT_EQ(full.memoryBytes(), 0);
}

TEST(GpvText, HeaderElementsAndRecordsMatchTheExpectedText) {
    Fixture f;
    f.big = true;
    f.fillRecords();
    const std::vector<std::uint8_t> bytes = writeVersion10(f);
    GpvFile g;
    ASSERT_EQ(readGpvBytes(bytes.data(), bytes.size(), "UP", g), kGpvRead);
    std::ifstream in(std::string(NEPHOW_SOURCE_DIR) + "/tests/gpv/data/header_big.txt", std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    ASSERT_FALSE(expected.str().empty());
    EXPECT_EQ(headerText(g) + elementText(g, true) + recordText(g, true), expected.str());

    // Local time: the zone's name and the shifted hour, across the date line of the calendar.
    f.big = false;
    f.hour = 18;
    const std::vector<std::uint8_t> little = writeVersion10(f);
    ASSERT_EQ(readGpvBytes(little.data(), little.size(), "UP", g), kGpvRead);
    const std::string local = headerText(g, {true, 540, "JST"});
    EXPECT_NE(local.find("エンディアン：Little"), std::string::npos);
    EXPECT_NE(local.find("初期日時：2026-12-13 03 JST\r\n"), std::string::npos) << local;
}

TEST(GpvStore, ExternalGridFromAFile) {
    nephow::testing::TempFolder dir;
    const std::string csv = "CIRRAN-GPV CSV,2,1,130,45,1,1,-99,0,1\n3,4\n";
    writeFile(dir.file("ext.csv"), std::vector<std::uint8_t>(csv.begin(), csv.end()));
    writeFile(dir.file("bad.csv"), std::vector<std::uint8_t>(csv.begin(), csv.begin() + 20));
    GpvStore store;
    shell::files::FileTable files;
    EXPECT_EQ(store.loadExternal(files, dir.file("ext.csv"), nullptr), 1);
    ASSERT_TRUE(store.external.has_value());
    EXPECT_EQ(store.external->fullName, "ext.csv");
    EXPECT_DOUBLE_EQ(store.external->at(1, 0), 4);
    // A refused file keeps the grid held.
    EXPECT_EQ(store.loadExternal(files, dir.file("bad.csv"), nullptr), platform::kErrHeader);
    EXPECT_EQ(store.loadExternal(files, dir.file("none.csv"), nullptr), platform::kErrFileNotFound);
    ASSERT_TRUE(store.external.has_value());
    EXPECT_DOUBLE_EQ(store.external->at(0, 0), 3);
    EXPECT_EQ(files.openCount(), 0);
}

TEST(GpvText, RunListRows) {
    Fixture f;
    f.hour = 18;
    f.lat0 = 10.0f;
    f.lon0 = 170.0f;
    f.dlat = 2.5f;
    f.dlon = 5.0f; // 3 x 2 points: to 7.5N, 180.0E
    f.fillRecords();
    const std::vector<std::uint8_t> bytes = writeVersion10(f);
    GpvFile g;
    ASSERT_EQ(readGpvBytes(bytes.data(), bytes.size(), "UP", g), kGpvRead);
    const RunListRow utc = runListRow(g, 4);
    EXPECT_EQ(utc.number, "5");
    EXPECT_EQ(utc.initial, "2026-12-12 18");
    EXPECT_EQ(utc.interval, "6");
    EXPECT_EQ(utc.count, "3");
    EXPECT_EQ(utc.northWest, "10.00N 170.00E");
    EXPECT_EQ(utc.southEast, "7.50N 180.00E");
    EXPECT_EQ(runListRow(g, 0, {true, 540, "JST"}).initial, "2026-12-13 03");
    g.header.lat0 = -5.0f;
    g.header.lon0 = -20.0f;
    EXPECT_EQ(runListRow(g, 0).southEast, "7.50S 10.00W");
}

// Registration hands files with a model-grid name to the store the workbench holds.
TEST(GpvRegistration, ModelGridFilesReachTheirSlots) {
    nephow::testing::TempFolder dir;
    Fixture f;
    f.fillRecords();
    writeFile(dir.file("UP2026121200"), writeVersion10(f));
    f.hour = 12;
    f.big = true;
    writeFile(dir.file("gl2026121212"), writeVersion10(f));
    writeFile(dir.file("GL2026121212b"), writeVersion10(f)); // the same run again
    Fixture surface = f;
    surface.dataClass = 1;
    writeFile(dir.file("UP2026121212s"), writeVersion10(surface)); // a surface run under an upper-air tag
    std::vector<std::uint8_t> cut = writeVersion10(f);
    cut.resize(cut.size() - 3);
    writeFile(dir.file("MD2026121212"), cut);
    const nephow::testing::Bytes image = nephow::testing::buildImageFile(nephow::testing::ImageSpec{});
    writeFile(dir.file("IR202612120000"), image);

    workbench::Workbench wb;
    platform::BatchUserInterface ui;
    ui.scriptAnswers({platform::Answer::Ignore, platform::Answer::Ignore});
    imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
    scope.readModelGrid = wb.modelGridReader();
    imagedata::RegistrationResult r;
    imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList,
                             {dir.file("UP2026121200"), dir.file("gl2026121212"), dir.file("GL2026121212b"),
                              dir.file("UP2026121212s"), dir.file("MD2026121212"),
                              dir.file("IR202612120000")},
                             r);
    EXPECT_EQ(r.modelGrids.size(), 2u);
    EXPECT_EQ(r.registered.size(), 1u); // the image beside them
    EXPECT_EQ(r.skippedFor(imagedata::SkipReason::SameTime), 1);
    ASSERT_EQ(r.failed.size(), 2u);
    EXPECT_EQ(r.failed[0].code, platform::kErrHeader);
    EXPECT_EQ(r.failed[1].code, platform::kErrHeader); // size mismatch: the control part
    EXPECT_EQ(wb.gpv.runs[0].size(), 1u);
    EXPECT_EQ(wb.gpv.runs[2].size(), 1u);
    EXPECT_TRUE(wb.gpv.runs[2][0].fileBigEndian);
    EXPECT_TRUE(wb.gpv.runs[3].empty());
    EXPECT_EQ(ui.reportedCodes().size(), 0u);
    EXPECT_EQ(ui.beeps(), 0);

    // With "無視" the bad files are passed over with the warning sound alone, no question.
    workbench::Workbench quiet;
    quiet.images.types.switches().ignr = true;
    platform::BatchUserInterface silent;
    imagedata::RegistrationScope q{quiet.images, quiet.files, quiet.settings, silent, quiet.satellite,
                                   {},           {}};
    q.readModelGrid = quiet.modelGridReader();
    imagedata::RegistrationResult r3;
    imagedata::registerFiles(q, imagedata::RegistrationMode::FileList,
                             {dir.file("UP2026121212s"), dir.file("MD2026121212"), dir.file("UP2026121200")},
                             r3);
    EXPECT_EQ(r3.failed.size(), 2u);
    EXPECT_EQ(r3.modelGrids.size(), 1u);
    EXPECT_EQ(silent.beeps(), 2);
    EXPECT_TRUE(silent.questions().empty());

    // Without the hook the files are passed over as before.
    workbench::Workbench bare;
    imagedata::RegistrationScope plain{bare.images, bare.files, bare.settings, ui, bare.satellite, {}, {}};
    imagedata::RegistrationResult r2;
    imagedata::registerFiles(plain, imagedata::RegistrationMode::FileList, {dir.file("UP2026121200")}, r2);
    EXPECT_EQ(r2.skippedFor(imagedata::SkipReason::GpvFile), 1);
    EXPECT_TRUE(bare.gpv.runs[0].empty());
}

// "Term": a run goes when even its last valid time is more than the kept hours before the newest data
// (an image or the newest run's initial time); exactly that many hours before still counts as kept.
TEST(GpvStore, TermRemovesRunsWhoseLastValidTimeIsTooOld) {
    struct Case {
        const char* what;
        int hours;
        std::optional<std::int64_t> newestImage;
        std::vector<std::string> keep;
        std::vector<std::string> left; // paths of slot 0 then slot 2, in order
    };
    const Case cases[] = {
        // Newest data: the run of the 12th at 00; the limit the 11th at 12.
        {"runs alone", 12, std::nullopt, {}, {"b", "d", "c"}},
        {"an image six hours later moves the limit", 12, at(12, 6), {}, {"d", "c"}},
        {"an older image does not", 12, at(11, 0), {}, {"b", "d", "c"}},
        {"files of this registration stay", 12, at(12, 6), {"a", "b"}, {"a", "b", "d", "c"}},
        {"no hours count as one", 0, at(12, 1), {}, {"d", "c"}},
        {"a long span keeps everything", 72, std::nullopt, {}, {"a", "b", "d", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GpvStore store;
        const auto add = [&](int slot, const char* path, int day, int hour, int steps) {
            GpvFile f = runAt(day, hour, steps, 6);
            f.path = path;
            ASSERT_EQ(store.addFile(slot, std::move(f), false, false), kGpvAdded);
        };
        add(0, "a", 10, 0, 3);  // valid until the 10th at 12
        add(0, "b", 11, 0, 3);  // until the 11th at 12
        add(2, "d", 11, 12, 5); // starts before the limit, forecasts until the 12th at 12
        add(2, "c", 12, 0, 1);
        store.chosenRun = {1, -1, 0, -1};
        const int before = 4;
        const int removed = store.pruneOlderThan(c.hours, c.newestImage, c.keep);
        std::vector<std::string> left;
        for (const int slot : {0, 2})
            for (const GpvFile& f : store.runs[static_cast<std::size_t>(slot)])
                left.push_back(f.path);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(removed, before - static_cast<int>(left.size()));
        // The choice in the run list follows its run, or is given up with it.
        const auto& upper = store.runs[0];
        const auto chosenB =
            std::find_if(upper.begin(), upper.end(), [](const GpvFile& f) { return f.path == "b"; });
        EXPECT_EQ(store.chosenRun[0],
                  chosenB == upper.end() ? -1 : static_cast<int>(chosenB - upper.begin()));
    }
    GpvStore empty;
    EXPECT_EQ(empty.pruneOlderThan(1, at(12, 0), {}), 0);
}

TEST(GpvRegistration, TermPrunesOlderRunsButNotThisRegistrations) {
    nephow::testing::TempFolder dir;
    const auto write = [&](const char* name, int day) {
        Fixture f;
        f.day = day;
        f.fillRecords(); // valid at 00, 06 and 12
        writeFile(dir.file(name), writeVersion10(f));
    };
    write("UP2026121000", 10);
    write("UP2026121100", 11);
    write("GL2026121200", 12);
    write("GL2026120900", 9);
    workbench::Workbench wb;
    platform::BatchUserInterface ui;
    imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
    scope.readModelGrid = wb.modelGridReader();
    imagedata::RegistrationResult first;
    imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList,
                             {dir.file("UP2026121000"), dir.file("UP2026121100")}, first);
    ASSERT_EQ(wb.gpv.runs[0].size(), 2u);
    EXPECT_EQ(first.prunedModelGrids, 0); // "Term" is off by default

    wb.images.types.switches().term = 1;
    wb.images.types.switches().tnum = 24;
    imagedata::RegistrationResult second;
    imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList,
                             {dir.file("GL2026121200"), dir.file("GL2026120900")}, second);
    // The newest run starts on the 12th at 00: the run of the 10th (last valid at 12 that day) goes, the
    // one of the 11th stays, and the old run of the 9th stays because this registration brought it.
    EXPECT_EQ(second.prunedModelGrids, 1);
    ASSERT_EQ(wb.gpv.runs[0].size(), 1u);
    EXPECT_EQ(wb.gpv.runs[0][0].fullName, "UP2026121100");
    ASSERT_EQ(wb.gpv.runs[2].size(), 2u);
    EXPECT_EQ(second.pruned, 0); // no images
}

// A registered run counts in the memory the window shows, by the size of its block, which for a version 1.0
// file is the file's size; removing runs takes it off again.
TEST(GpvRegistration, RunsCountInTheRegisteredMemory) {
    nephow::testing::TempFolder dir;
    Fixture f;
    f.nx = 40;
    f.ny = 30;
    f.fillRecords();
    const std::vector<std::uint8_t> run = writeVersion10(f);
    writeFile(dir.file("UP2026121200"), run);
    f.day = 13;
    f.fillRecords();
    writeFile(dir.file("UP2026121300"), writeHeaderless(f)); // the older layout: its block is not its size
    const nephow::testing::Bytes image = nephow::testing::buildImageFile(nephow::testing::ImageSpec{});
    writeFile(dir.file("IR202612120000"), image);
    workbench::Workbench wb;
    platform::BatchUserInterface ui;
    imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
    scope.readModelGrid = wb.modelGridReader();
    imagedata::RegistrationResult r;
    imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList,
                             {dir.file("IR202612120000"), dir.file("UP2026121200"), dir.file("UP2026121300")},
                             r);
    ASSERT_EQ(r.registered.size(), 1u);
    ASSERT_EQ(wb.gpv.runs[0].size(), 2u);
    const std::int64_t images = wb.images.store.memoryTotal();
    EXPECT_GT(images, 0);
    // The headerless run: the 128-byte header and its table in place of its first record.
    const std::int64_t converted =
        128 + 8 * 2 + static_cast<std::int64_t>(f.records.size()) * (4 + 2 * 40 * 30);
    EXPECT_EQ(wb.registeredBytes(), images + static_cast<std::int64_t>(run.size()) + converted);
    ASSERT_TRUE(wb.gpv.removeRun(0, 0));
    EXPECT_EQ(wb.registeredBytes(), images + converted);
    wb.gpv.eraseAll();
    EXPECT_EQ(wb.registeredBytes(), images);
}

TEST(GpvRegistration, InterruptBetweenRecordsStopsTheRegistration) {
    nephow::testing::TempFolder dir;
    Fixture f;
    f.steps = 20;
    f.nx = 300; // records of 120 kB: the file is read in several pieces, the interrupt asked between them
    f.ny = 200;
    f.fillRecords();
    writeFile(dir.file("UP2026121200"), writeVersion10(f));
    writeFile(dir.file("UP2026121212"), writeVersion10(f));
    workbench::Workbench wb;
    platform::BatchUserInterface ui;
    ui.interruptAfterPolls(5);
    ui.scriptAnswers({platform::Answer::Yes});
    imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
    scope.readModelGrid = wb.modelGridReader();
    imagedata::RegistrationResult r;
    imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList,
                             {dir.file("UP2026121200"), dir.file("UP2026121212")}, r);
    EXPECT_TRUE(r.interrupted);
    EXPECT_TRUE(wb.gpv.runs[0].empty());
    ASSERT_FALSE(ui.questions().empty());
    EXPECT_EQ(ui.questions().back(), "データ登録を中断しますか");
    EXPECT_EQ(r.outcome, "データ登録を中断しました.");
}

} // namespace
} // namespace nephow::gpv
