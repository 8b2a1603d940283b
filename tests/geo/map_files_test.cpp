// Reading the map levels and the place names: both layouts and byte orders, the plain map, whole-file
// checks on damaged files, the level fallbacks and the level choice by scale.
#include "geo/MapData.h"
#include "platform/ErrorCodes.h"
#include "shell/files/FileTable.h"
#include "support/MapFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace nephow;
using namespace nephow::geo;
using namespace maptest;
namespace fs = std::filesystem;

// Three polylines with kinds 1, 5 and -2: one near Japan, one reaching almost to both sides of 180
// degrees, and one running from near the south pole to near the north pole, so that signs and
// extremes of both coordinates get read.
const std::vector<Line> kLines = {
    {1, {{139.25, 35.5}, {139.75, 35.25}, {140.0, 36.0}}},
    {5, {{-179.5, 10.0}, {179.5, 10.5}}},
    {-2, {{0.01, -89.99}, {-0.01, 89.99}}},
};

// Each of the four combinations of coordinate width and byte order is built by karto from the same
// lines, and each must decode to the same records and points.
TEST(MapFile, ElementCodedLayoutsAndByteOrdersReadAlike) {
    for (bool wide : {false, true})
        for (bool big : {false, true}) {
            SCOPED_TRACE(std::string(wide ? "32-bit" : "16-bit") + (big ? " big-endian" : " little-endian"));
            const auto map = parseMapFile(karto(kLines, wide, big));
            ASSERT_TRUE(map);
            EXPECT_TRUE(map->elementCoded);
            ASSERT_EQ(map->records.size(), 3u);
            EXPECT_EQ(map->records[1].kind, 5);
            EXPECT_EQ(map->records[2].kind, -2);
            // The box of kind 5 is the plain minimum and maximum of its longitudes, -179.5 and
            // 179.5, with no wrapping across 180.
            EXPECT_DOUBLE_EQ(map->records[1].minLon, -179.5);
            EXPECT_DOUBLE_EQ(map->records[1].maxLon, 179.5);
            EXPECT_NEAR(map->records[0].maxLat, 36.0, 1e-6);
            // Points of all records sit in one array, 3 + 2 + 2 = 7, so the third record starts at
            // index 3 + 2 = 5.
            ASSERT_EQ(map->points.size(), 7u);
            EXPECT_EQ(map->records[2].first, 5u);
            // Points are held in ten-thousandths of a degree, longitude first, so 139.75, 35.25
            // becomes 1397500, 352500, and the last point of kind -2, -0.01, 89.99, becomes -100,
            // 899900.
            EXPECT_EQ(map->points[1], (GeoE4XY{1397500, 352500}));
            EXPECT_EQ(map->points[4], (GeoE4XY{1795000, 105000}));
            EXPECT_EQ(map->points[6], (GeoE4XY{-100, 899900}));
        }
}

// The plain map gives each pair latitude first in hundredths of a degree, and each record gets
// kind 0 and a box from its points, so 3525..3600 yields latitudes 35.25 to 36.0.
TEST(MapFile, PlainMapIsConvertedWithItsBoxes) {
    const auto map =
        parseMapFile(plain({{{3550, 13925}, {3600, 14000}, {3525, 13975}}, {}, {{-1000, -17950}}}));
    ASSERT_TRUE(map);
    EXPECT_FALSE(map->elementCoded);
    ASSERT_EQ(map->records.size(), 3u);
    EXPECT_EQ(map->records[0].kind, 0);
    EXPECT_DOUBLE_EQ(map->records[0].minLat, 35.25);
    EXPECT_DOUBLE_EQ(map->records[0].maxLat, 36.0);
    EXPECT_DOUBLE_EQ(map->records[0].minLon, 139.25);
    EXPECT_DOUBLE_EQ(map->records[0].maxLon, 140.0);
    // An empty record keeps the starting box, which no view overlaps.
    EXPECT_DOUBLE_EQ(map->records[1].minLat, 99.99);
    EXPECT_DOUBLE_EQ(map->records[1].maxLat, -99.99);
    EXPECT_DOUBLE_EQ(map->records[1].minLon, 299.99);
    EXPECT_EQ(map->points[0], (GeoE4XY{1392500, 355000})); // stored longitude first
    // The third record's single pair -1000, -17950 lands at index 3 because the second record adds
    // no points, and becomes -1795000, -100000.
    EXPECT_EQ(map->points[3], (GeoE4XY{-1795000, -100000}));
}

TEST(MapFile, DamagedFilesAreRejected) {
    // good16 is 16-bit little-endian and good32 is 32-bit big-endian, so each patch below is
    // written in that file's own width and byte order.
    const auto good16 = karto(kLines, false, false);
    const auto good32 = karto(kLines, true, true);
    auto countTooLarge = good16;
    countTooLarge[16 + 12] = 0xFF; // first record's n low byte: far more points than the file holds
    auto noTerminator = good16;
    noTerminator.resize(noTerminator.size() - 2);
    auto negativeCount = good32;
    negativeCount[16 + 20] = 0x80; // big-endian int32 n with the sign bit
    auto nanPoint = good32;
    for (int i = 0; i < 4; ++i)
        nanPoint[16 + 24 + i] = 0xFF; // first longitude: a NaN
    auto hugeBox = good32;
    hugeBox[16 + 4] = 0x7F, hugeBox[16 + 5] = 0x7F; // min longitude about 3e38
    // The second argument gives the record numbers written, 1, 3, 4, which break the expected run.
    const auto plainBadSequence = plain({{{1, 1}}, {{2, 2}}, {{3, 3}}}, {1, 3, 4});
    auto plainNoEnd = plain({{{1, 1}, {2, 2}}});
    plainNoEnd.resize(plainNoEnd.size() - 2);
    auto plainShortPoints = plain({{{1, 1}, {2, 2}}});
    plainShortPoints.resize(plainShortPoints.size() - 4);
    // 2 MiB converted: 40 records of 13 000 points each (16 + 40 x (14 + 52 000) + 2 > 2 MiB).
    const std::vector<std::pair<int, int>> many(13000, {100, 100});
    // 41 records of the same 13 000 points cross the size limit that 40 records stay within, as
    // the last check of this test requires.
    const auto plainTooLarge = plain(std::vector<std::vector<std::pair<int, int>>>(41, many));
    const auto plainJustFits = plain(std::vector<std::vector<std::pair<int, int>>>(40, many));

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } const cases[] = {
        {"n larger than the file", countTooLarge},
        {"missing terminator", noTerminator},
        {"negative count", negativeCount},
        {"NaN coordinate", nanPoint},
        {"absurd box", hugeBox},
        {"magic only", {'K', 'A', 'R', 'T', 'O', '_', 'M', 'A', 'P', 0}},
        {"empty file", {}},
        {"plain map numbered 1, 3", plainBadSequence},
        {"plain map without its end", plainNoEnd},
        {"plain map cut in its points", plainShortPoints},
        {"plain map over 2 MiB converted", plainTooLarge},
    };
    // Every case must give an empty result, so the file is rejected whole and not partly loaded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(parseMapFile(c.bytes));
    }
    EXPECT_TRUE(parseMapFile(plainJustFits));
}

// Every cut of a sound file is rejected without reading past its end (the sanitizer run watches).
TEST(MapFile, EveryTruncationIsRejected) {
    for (bool wide : {false, true}) {
        // Here byte order follows width, so this covers 16-bit little-endian and 32-bit big-endian
        // only.
        const auto full = karto(kLines, wide, wide);
        ASSERT_TRUE(parseMapFile(full));
        // n runs from 0 to one short of the size, so every prefix is tried, the empty one
        // included, and the complete file never is.
        for (std::size_t n = 0; n < full.size(); ++n) {
            const std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_FALSE(parseMapFile(cut)) << "cut at " << n;
        }
    }
}

// Three places with ids 1 to 3; the first name is given as raw bytes and compared byte for byte.
const std::vector<PlaceIn> kPlaces = {
    {1, 10, 35.68, 139.77, "\x93\x8c\x8b\x9e"}, // 東京
    {2, 4, 24.5, 124.0, "Ishigaki"},
    {3, 12, -33.87, 151.21, "Sydney"},
};

TEST(PlaceFile, BothLayoutsAndByteOrders) {
    for (bool wide : {false, true})
        for (bool big : {false, true}) {
            SCOPED_TRACE(std::string(wide ? "16-byte" : "12-byte") +
                         (big ? " big-endian" : " little-endian"));
            // mapString builds the place file in the 12- or 16-byte record layout chosen by wide
            // and in the byte order chosen by big.
            const auto places = parsePlaceFile(mapString(kPlaces, wide, big));
            ASSERT_TRUE(places);
            ASSERT_EQ(places->size(), 3u);
            EXPECT_EQ((*places)[0].name, "\x93\x8c\x8b\x9e");
            EXPECT_EQ((*places)[0].kind, 10);
            EXPECT_NEAR((*places)[0].latitude, 35.68, 1e-5);
            EXPECT_NEAR((*places)[2].longitude, 151.21, 1e-5);
            EXPECT_EQ((*places)[2].name, "Sydney");
        }
}

TEST(PlaceFile, DamagedFilesAndNames) {
    // Whole-file faults: nothing loads.
    EXPECT_FALSE(parsePlaceFile(mapString(kPlaces, false, false, 200)));    // N larger than the file
    EXPECT_FALSE(parsePlaceFile(mapString(kPlaces, true, true, 0)));        // N = 0
    // 0x8001 read as a signed 16-bit count is negative.
    EXPECT_FALSE(parsePlaceFile(mapString(kPlaces, false, false, 0x8001))); // N negative
    auto wrongMagic = mapString(kPlaces, false, false);
    // Changing one byte of the leading magic makes the whole file unreadable.
    wrongMagic[3] = 'X';
    EXPECT_FALSE(parsePlaceFile(wrongMagic));

    // Faults in one name: that place is left out, the others stay.
    const auto size = mapString(kPlaces, false, false).size();
    const struct {
        const char* what;
        std::int64_t offset;
    } bad[] = {{"offset past the end", static_cast<std::int64_t>(size) + 10},
               {"offset at the end", static_cast<std::int64_t>(size)},
               {"negative offset", -5}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.what);
        // The last argument replaces the name offset of the place at index 1 only; that place is
        // dropped, and Sydney moves up to index 1.
        const auto places = parsePlaceFile(mapString(kPlaces, false, false, -1, {{1, b.offset}}));
        ASSERT_TRUE(places);
        ASSERT_EQ(places->size(), 2u);
        EXPECT_EQ((*places)[1].name, "Sydney");
    }
    // The last name without its NUL.
    auto noNul = mapString(kPlaces, true, false);
    // Dropping the final byte removes the terminating NUL of the last name, so only the first two
    // places load.
    noNul.pop_back();
    const auto places = parsePlaceFile(noNul);
    ASSERT_TRUE(places);
    ASSERT_EQ(places->size(), 2u);
    EXPECT_EQ((*places)[1].name, "Ishigaki");

    // A record with id 0 ends the list.
    auto ended = kPlaces;
    // Setting the second place's id to 0 stops reading there, so the third place is not read
    // either.
    ended[1].id = 0;
    EXPECT_EQ(parsePlaceFile(mapString(ended, false, false))->size(), 1u);

    // A cut file may be rejected or may load, but when it loads it never holds more places than
    // the file without its last NUL.
    for (std::size_t n = 0; n < noNul.size(); ++n) {
        const std::vector<std::uint8_t> cut(noNul.begin(), noNul.begin() + static_cast<std::ptrdiff_t>(n));
        const auto p = parsePlaceFile(cut);
        if (p) {
            EXPECT_LE(p->size(), 2u) << "cut at " << n;
        }
    }
}

// Each test gets a fresh temporary folder; dir is initialised from folder, which works only
// because folder is declared first.
class MapFolder : public ::testing::Test {
protected:
    std::vector<std::uint8_t> mapWith(int kind) { return karto({{kind, {{1, 1}, {2, 2}}}}, false, false); }
    nephow::testing::TempFolder folder;
    fs::path dir{folder.path()};
    shell::files::FileTable files;
    MapFiles maps;
};

// A file named like a map that fails to parse, next to a sound place file, still leaves no map,
// and startup returns kErrMapData.
TEST_F(MapFolder, NoMapIsError6) {
    writeFile(dir / "STRING.DAT", mapString(kPlaces, false, false));
    writeFile(dir / "qzMap2.dat", {1, 2, 3}); // not a map
    EXPECT_EQ(loadMapsAtStartup(maps, files, dir.string()), platform::kErrMapData);
    EXPECT_FALSE(maps.levels[0]);
}

TEST_F(MapFolder, OnlyTheLowMapServesEveryLevel) {
    writeFile(dir / "qzMap30.dat", mapWith(30));
    // Startup returns 1 on success; the only map file fills all three levels through one shared
    // pointer, and without STRING.DAT the places stay empty.
    ASSERT_EQ(loadMapsAtStartup(maps, files, dir.string()), 1);
    ASSERT_TRUE(maps.levels[0]);
    EXPECT_EQ(maps.levels[0]->records[0].kind, 30);
    EXPECT_EQ(maps.levels[0], maps.levels[1]); // one buffer, shared
    EXPECT_EQ(maps.levels[1], maps.levels[2]);
    EXPECT_FALSE(maps.places);
}

TEST_F(MapFolder, FallbacksSkipDamagedFilesAndShareBuffers) {
    // Dropping the last byte of the level-0 file makes startup skip it and use the level-1 file
    // for level 0 as well.
    auto damaged = mapWith(2);
    damaged.resize(damaged.size() - 1);
    writeFile(dir / "qzMap2.dat", damaged);
    writeFile(dir / "qzMap9.dat", mapWith(9));
    // Place names in the 12-byte big-endian form.
    writeFile(dir / "STRING.DAT", mapString(kPlaces, false, true));
    ASSERT_EQ(loadMapsAtStartup(maps, files, dir.string()), 1);
    EXPECT_EQ(maps.levels[0]->records[0].kind, 9);
    EXPECT_EQ(maps.levels[0], maps.levels[1]);
    EXPECT_EQ(maps.levels[1], maps.levels[2]); // no low map: level 1's is shared
    ASSERT_TRUE(maps.places);
    EXPECT_EQ(maps.places->size(), 3u);

    // Replacing a level with a damaged file keeps what was there; a sound file replaces only that level.
    writeFile(dir / "bad.dat", damaged);
    const auto before = maps.levels[2];
    // replaceMapLevel reports failure and leaves the level's pointer as it was.
    EXPECT_FALSE(replaceMapLevel(maps, 2, files, dir.string(), "bad.dat"));
    EXPECT_EQ(maps.levels[2], before);
    writeFile(dir / "low.dat", mapWith(31));
    // generation is kept here so that a successful replacement can be seen to change it.
    const unsigned gen = maps.generation;
    EXPECT_TRUE(replaceMapLevel(maps, 2, files, dir.string(), "low.dat"));
    EXPECT_EQ(maps.levels[2]->records[0].kind, 31);
    // Level 1 still holds kind 9 although it shared its buffer with level 2 before, so the
    // replacement gives level 2 a buffer of its own.
    EXPECT_EQ(maps.levels[1]->records[0].kind, 9);
    EXPECT_NE(maps.generation, gen);
    // A damaged file given as place names is refused, and the three loaded places remain.
    EXPECT_FALSE(replacePlaceNames(maps, files, dir.string(), "bad.dat"));
    EXPECT_EQ(maps.places->size(), 3u);
}

TEST_F(MapFolder, EachLevelItsOwnFileAndOldNames) {
    writeFile(dir / "qzMap2.dat", mapWith(2));
    writeFile(dir / "qzMap30.dat", mapWith(30));
    ASSERT_EQ(loadMapsAtStartup(maps, files, dir.string()), 1);
    EXPECT_EQ(maps.levels[0]->records[0].kind, 2);
    EXPECT_EQ(maps.levels[1]->records[0].kind, 30); // medium falls to the low file
    EXPECT_EQ(maps.levels[1], maps.levels[2]);      // read once

    // Removing both element-coded files and loading again into the same MapFiles leaves
    // BINMAP.DAT, a plain map, to serve every level.
    fs::remove(dir / "qzMap2.dat");
    fs::remove(dir / "qzMap30.dat");
    writeFile(dir / "BINMAP.DAT", plain({{{3500, 13900}, {3600, 14000}}}));
    ASSERT_EQ(loadMapsAtStartup(maps, files, dir.string()), 1);
    EXPECT_FALSE(maps.levels[0]->elementCoded);
    EXPECT_EQ(maps.levels[2], maps.levels[0]);
}

// The shipped program folder: three distinct element-coded levels and Japanese place names.
TEST(MapShipped, ProgramFolderLoads) {
    shell::files::FileTable files;
    MapFiles maps;
    // NEPHOW_SOURCE_DIR is joined to "/data" by adjacent string literal concatenation, so it must
    // expand to a string literal.
    ASSERT_EQ(loadMapsAtStartup(maps, files, NEPHOW_SOURCE_DIR "/data"), 1);
    for (const auto& m : maps.levels) {
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->elementCoded);
        EXPECT_GT(m->records.size(), 1000u);
    }
    // Unlike the fallback cases, each shipped level has its own buffer.
    EXPECT_NE(maps.levels[0], maps.levels[1]);
    EXPECT_NE(maps.levels[1], maps.levels[2]);
    ASSERT_TRUE(maps.places);
    // rfind from position 0 matches only names that begin with those bytes.
    const auto tokyo = std::find_if(maps.places->begin(), maps.places->end(), [](const Place& p) {
        return p.name.rfind("\x93\x8c\x8b\x9e", 0) == 0;
    }); // 東京..
    ASSERT_NE(tokyo, maps.places->end());
    EXPECT_NEAR(tokyo->latitude, 35.69, 0.1);
    EXPECT_NEAR(tokyo->longitude, 139.69, 0.2);
}

TEST(MapLevel, ChosenByScaleOrSetting) {
    // Builds the four corners of a rectangular view from west, east, north and south, stored as
    // float latitude, longitude pairs.
    const auto view = [](double west, double east, double north, double south) {
        GeoCorners c;
        c.ul = {static_cast<float>(north), static_cast<float>(west)};
        c.lr = {static_cast<float>(south), static_cast<float>(east)};
        c.ur = {c.ul.latitude, c.lr.longitude};
        c.ll = {c.lr.latitude, c.ul.longitude};
        return c;
    };
    // width and height are the view's pixel size, mapDat is the setting (-1 for automatic) and
    // level is the expected result.
    struct Case {
        GeoCorners corners;
        int width, height, mapDat, level;
    } const cases[] = {
        {view(120, 170, 50, 0), 1001, 1001, -1, 1},       // 0.05 degree per pixel: 500
        {view(130, 149.9, 40, 20.1), 1001, 1001, -1, 0},  // 199
        {view(130, 150, 40, 20), 1001, 1001, -1, 1},      // 200
        {view(100, 199.9, 40, -59.9), 1001, 1001, -1, 1}, // 999
        {view(100, 200, 40, -60), 1001, 1001, -1, 2},     // 1000
        {view(170, -171, 40, 21), 1001, 1001, -1, 0},     // across 180: a 19-degree span
        {view(100, 200, 40, -60), 1001, 1001, 0, 0},      // forced levels
        {view(130, 131, 40, 39), 1001, 1001, 2, 2},
        {view(130, 131, 40, 39), 1001, 1001, 3, 0}, // out of range: automatic
    };
    // With 1001 pixels there are 1000 steps, and the figures in the case comments are degrees per
    // pixel times 10 000: 19.9 degrees gives 199 and level 0, 20 gives 200 and level 1, 100 gives
    // 1000 and level 2, and 170 to -171 across 180 counts as 19 degrees, 190, level 0. mapDat 0 or
    // 2 forces that level whatever the span, while 3 is ignored and the 1-degree view gets level
    // 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.corners.ul.longitude) + ".." + std::to_string(c.corners.lr.longitude) +
                     " MapDat " + std::to_string(c.mapDat));
        EXPECT_EQ(chooseMapLevel(c.mapDat, c.corners, c.width, c.height), c.level);
    }
}

} // namespace
