/*
 * Tests the fixed 256-byte image header. parseHeader reads each field from its byte offset, and
 * serialiseHeader writes the fields back. imageWidth and imageHeight use either the grid size or
 * the absolute raw size, rowLength pads rows, and calibrationSize sizes the calibration part.
 * checkHeader returns kErrHeader for any size or level that cannot be used. The buffers are built
 * with the testing put helpers at the same offsets the parser reads.
 */
#include "support/ImageFileBytes.h"

#include "imagedata/ImageHeader.h"
#include "platform/ErrorCodes.h"

#include <gtest/gtest.h>

namespace nephow::imagedata {
namespace {

using testing::Bytes;
using testing::ImageSpec;

TEST(ImageHeader, EveryFieldComesFromItsOffset) {
    // Each integer gets a different value, so a field read from a neighbour's offset shows up as a
    // wrong number rather than a lucky match.
    Bytes b(256, 0);
    // A distinct value at every integer field so that a shifted offset shows.
    const std::pair<std::size_t, std::int32_t> ints[] = {
        {0, 256},    {24, 20}, {28, 26},    {32, 12},    {36, 11},    {40, 3},     {44, 30},  {48, 15},
        {52, 250},   {56, 21}, {60, 1},     {64, 2},     {68, 3},     {72, 4},     {76, 5},   {80, 6},
        {84, 777},   {88, 1},  {92, -2200}, {96, -2100}, {108, 1201}, {112, 1001}, {116, 10}, {120, 2},
        {156, 1024}, {160, 7}, {164, 1000}, {168, 9},    {172, 0},
    };
    for (const auto& [at, v] : ints)
        testing::putInt(b, at, v);
    const std::pair<std::size_t, float> reals[] = {
        {100, 0.05f}, {104, 0.04f}, {124, 60.f},   {128, 100.f},      {132, 59.f}, {136, 180.f},
        {140, 1.f},   {144, 101.f}, {148, -2.f},   {152, 179.f},      {192, 0.1f}, {196, 0.2f},
        {200, 0.3f},  {204, 0.4f},  {208, 140.7f}, {212, 42164000.f},
    };
    for (const auto& [at, v] : reals)
        testing::putReal(b, at, v);
    testing::putText(b, 4, "ABC-IR4", 8);
    testing::putText(b, 12, "KESTR2AB", 8);
    testing::putText(b, 216, "IR20261212.z0300", 32);
    testing::putText(b, 248, "1.1", 8);

    const ImageHeader h = parseHeader(b.data());
    EXPECT_EQ(h.headerLength, 256);
    EXPECT_EQ(fieldText(h.fileIdentification), "ABC-IR4");
    EXPECT_EQ(fieldText(h.satelliteName), "KESTR2AB");
    // The seven integers at offsets 24 to 48 fill the start time in order, and the ones at 56 to
    // 80 fill the end time.
    EXPECT_EQ(h.start, (HeaderTime{20, 26, 12, 11, 3, 30, 15}));
    EXPECT_EQ(h.startMillisecond, 250);
    EXPECT_EQ(h.end, (HeaderTime{21, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(h.endMillisecond, 777);
    EXPECT_EQ(h.transformed, 1);
    EXPECT_EQ(h.pixelsRaw, -2200);
    EXPECT_EQ(h.linesRaw, -2100);
    EXPECT_FLOAT_EQ(h.pixelResolution, 0.05f);
    EXPECT_FLOAT_EQ(h.lineResolution, 0.04f);
    EXPECT_EQ(h.pixelsGrid, 1201);
    EXPECT_EQ(h.linesGrid, 1001);
    EXPECT_EQ(h.recordsPerLine, 10);
    EXPECT_EQ(h.bytesPerPixel, 2);
    // The eight cut-out corners are the floats at offsets 124 to 152, in file order.
    const float cut[8] = {60, 100, 59, 180, 1, 101, -2, 179};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(h.cutOut[i], cut[i]) << i;
    EXPECT_EQ(h.calibrationCount, 1024);
    EXPECT_EQ(h.level1, 7);
    EXPECT_EQ(h.level2, 1000);
    EXPECT_EQ(h.fileFlags, 9);
    EXPECT_FLOAT_EQ(h.roll, 0.1f);
    EXPECT_FLOAT_EQ(h.pitch, 0.2f);
    EXPECT_FLOAT_EQ(h.yaw, 0.3f);
    EXPECT_FLOAT_EQ(h.subSatelliteLatitude, 0.4f);
    EXPECT_FLOAT_EQ(h.subSatelliteLongitude, 140.7f);
    EXPECT_FLOAT_EQ(h.satelliteDistance, 42164000.f);
    EXPECT_EQ(fieldText(h.fileName), "IR20261212.z0300");
    // The text "1.1" at offset 248 is what marks version 1.1, and transformed is 1 (offset 88), so
    // the grid sizes 1201 by 1001 give the image size.
    EXPECT_TRUE(isVersion11(h));
    EXPECT_EQ(imageWidth(h), 1201);
    EXPECT_EQ(imageHeight(h), 1001);

    // Serialising gives the same bytes back, reserved bytes included.
    b[20] = 0xAB;
    b[180] = 0xCD;
    Bytes again = b;
    std::fill(again.begin() + 24, again.begin() + 172, 0);
    std::fill(again.begin() + 192, again.end(), 0);
    serialiseHeader(parseHeader(b.data()), again.data());
    EXPECT_EQ(again, b);
}

// When transformed is 0, the raw sizes are used as absolute values: -640 by -480 gives 640 by 480,
// and the grid sizes of 5 are ignored.
TEST(ImageHeader, RawImageSizeIsTheAbsoluteScanSize) {
    ImageHeader h;
    h.transformed = 0;
    h.pixelsRaw = -640;
    h.linesRaw = -480;
    h.pixelsGrid = 5;
    h.linesGrid = 5;
    EXPECT_EQ(imageWidth(h), 640);
    EXPECT_EQ(imageHeight(h), 480);
    h.bytesPerPixel = 2;
    h.pixelsRaw = 5;
    EXPECT_EQ(rowLength(h), 16); // 5 pixels padded to 8, two bytes each
}

// The expected sizes fit 8 + 4 × count rounded up to a multiple of 256. For example, 63 gives 260,
// which becomes 512, and 65536 gives 262152, which becomes 262400.
TEST(ImageHeader, CalibrationSizeRule) {
    EXPECT_EQ(calibrationSize(0), 256);
    EXPECT_EQ(calibrationSize(62), 256); // 256 bytes exactly
    EXPECT_EQ(calibrationSize(63), 512); // 260: rounded up
    EXPECT_EQ(calibrationSize(256), 1280);
    EXPECT_EQ(calibrationSize(65536), 262400);
}

// A header that checkHeader accepts: 100 two-byte pixels in one record per line, counts 0 to 126,
// and a calibration table of 127 entries, one per count up to level2. Each case below spoils a
// single field of it.
ImageHeader soundHeader() {
    ImageHeader h;
    h.transformed = 1;
    h.pixelsGrid = 100;
    h.linesGrid = 50;
    h.recordsPerLine = 1;
    h.bytesPerPixel = 2;
    h.level1 = 0;
    h.level2 = 126;
    h.calibrationCount = 127;
    return h;
}

// Every spoiled header must be refused with kErrHeader. This covers zero or negative sizes,
// records that cannot hold a line, levels out of range for the pixel size, a table shorter than
// level2 + 1, and sizes whose product overflows.
TEST(ImageHeader, SizesAreCheckedBeforeUse) {
    EXPECT_EQ(checkHeader(soundHeader()), 0);
    struct Case {
        const char* what;
        void (*spoil)(ImageHeader&);
    };
    const Case cases[] = {
        {"headerLength", [](ImageHeader& h) { h.headerLength = 255; }},
        {"bytesPerPixel 0", [](ImageHeader& h) { h.bytesPerPixel = 0; }},
        {"bytesPerPixel 3", [](ImageHeader& h) { h.bytesPerPixel = 3; }},
        {"width 0", [](ImageHeader& h) { h.pixelsGrid = 0; }},
        {"height negative", [](ImageHeader& h) { h.linesGrid = -5; }},
        {"raw width 0",
         [](ImageHeader& h) {
             h.transformed = 0;
             h.pixelsRaw = 0;
             h.linesRaw = 50;
         }},
        {"record too short", [](ImageHeader& h) { h.pixelsGrid = 127; }}, // 4 + 254 > 256
        {"records 0", [](ImageHeader& h) { h.recordsPerLine = 0; }},
        {"records negative", [](ImageHeader& h) { h.recordsPerLine = -1; }},
        {"records huge", [](ImageHeader& h) { h.recordsPerLine = 0x7fffffff; }},
        {"level1 negative", [](ImageHeader& h) { h.level1 = -1; }},
        {"level1 above level2",
         [](ImageHeader& h) {
             h.level1 = 127;
             h.level2 = 126;
         }},
        {"level2 above 65535",
         [](ImageHeader& h) {
             h.level2 = 65536;
             h.calibrationCount = 70000;
         }},
        {"level2 above 255 for bytes",
         [](ImageHeader& h) {
             h.bytesPerPixel = 1;
             h.level2 = 256;
             h.calibrationCount = 300;
         }},
        {"table too short", [](ImageHeader& h) { h.calibrationCount = 126; }},
        {"calibration count huge", [](ImageHeader& h) { h.calibrationCount = 0x7fffffff; }},
        {"rows too many", [](ImageHeader& h) { h.linesGrid = 0x7fffffff; }},
        {"block too large",
         [](ImageHeader& h) {
             h.recordsPerLine = 100;
             h.pixelsGrid = 12000;
             h.linesGrid = 50000;
         }},
    };
    for (const Case& c : cases) {
        ImageHeader h = soundHeader();
        c.spoil(h);
        EXPECT_EQ(checkHeader(h), platform::kErrHeader) << c.what;
    }
    // Borders that are still sound.
    ImageHeader h = soundHeader();
    // 126 two-byte pixels plus the 4-byte word fill a 256-byte record exactly, and level1 may
    // equal level2.
    h.pixelsGrid = 126; // 4 + 252 = 256
    h.level1 = h.level2 = 126;
    EXPECT_EQ(checkHeader(h), 0);
    // With false as the second argument, a header length other than 256 passes, because the first
    // word then holds the image type.
    h.headerLength = 3; // the ImageType in memory
    EXPECT_EQ(checkHeader(h, false), 0);
}

} // namespace
} // namespace nephow::imagedata
