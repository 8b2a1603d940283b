/*
 * Checks the correction of visible images made while a file is read: each valid count becomes the
 * albedo divided by max(0.3, cos Z), with the further glint factor when the satellite's glint
 * switch is on, while night and no-data pixels keep their counts. The Registration fixture writes
 * an image built by visibleSpec to a temporary folder, reads it through registrationContext with
 * keepInStore off, and hands back the reader's image. That image is compared pixel by pixel with
 * sun and glint geometry from an independent python3-ephem script. Further tests pin what the
 * correction relies on: sunSamplePositions, workerCount, runLineBands splitting lines into
 * contiguous bands, and the interrupt question that pauses every worker. The bytes must match for
 * any worker count, an image is corrected at most once, and a stopped correction leaves it
 * unmarked.
 */
#include "support/ImageFileBytes.h"
#include "support/OutsideTool.h"

#include "imagedata/Calibration.h"
#include "imagedata/ImageData.h"
#include "imagedata/LineBands.h"
#include "imagedata/VisibleCorrection.h"
#include "platform/BatchUserInterface.h"
#include "shell/Settings.h"
#include "shell/files/FileTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace nephow::imagedata {
namespace {

using platform::Answer;
using testing::Bytes;
using testing::ImageSpec;

// Where and when the image lies: corners 0 and 2 (latitudes), 0 and 1 (longitudes), first and last line
// times on 12 December 2026.
struct Scene {
    float lat0, lat2, lon0, lon1;
    int startHour, startMinute, endHour, endMinute;
};
// Lines run from 40 N down to 20 N, pixels from 100 E to 160 E, the first line at 07:30 and the
// last at 07:40.
constexpr Scene kEveningScene{40, 20, 100, 160, 7, 30, 7, 40};
// Around noon near the sub-satellite point (0 N, 140 E): a wide area of strong sun glint.
constexpr Scene kGlintScene{10, -30, 120, 160, 2, 35, 2, 45};

// A uniform albedo of 0.15 (count 150 of a table of 0.001 per count); in the evening scene the sun is high
// in the west of it, low in the middle and down in the east. 601 pixels give a sample spacing of 12 with the
// last pixel on a multiple of it.
constexpr int kWidth = 601, kHeight = 41;
// Through the table at 0.001 per count, 150 reads as an albedo of 0.15.
constexpr std::uint32_t kAlbedoCount = 150;

ImageSpec visibleSpec(const Scene& scene = kEveningScene) {
    ImageSpec s;
    s.identification = "MTS-VIS";
    // Two bytes per pixel, read back low byte first by countAt.
    s.bytesPerPixel = 2;
    s.width = kWidth;
    s.height = kHeight;
    s.recordsPerLine = 5;
    s.level1 = 0;
    s.level2 = 1023;
    // With 1024 table entries a corrected albedo such as 0.5 still maps back to a count, 500,
    // within the table.
    s.calibrationCount = 1024;
    s.table = [](int k) { return 0.001f * static_cast<float>(k); };
    // Start and end share one layout; only the hour and minute come from the scene, and they must
    // agree with the times the ephem script is given.
    const int start[7] = {20, 26, 12, 12, scene.startHour, scene.startMinute, 0};
    const int end[7] = {20, 26, 12, 12, scene.endHour, scene.endMinute, 0};
    std::copy(start, start + 7, s.start);
    std::copy(end, end + 7, s.end);
    // Corners as latitude, longitude pairs: 0 at (lat0, lon0), 1 at (lat0, lon1), 2 at (lat2,
    // lon0), 3 at (lat2, lon1).
    const float cut[8] = {scene.lat0, scene.lon0, scene.lat0, scene.lon1,
                          scene.lat2, scene.lon0, scene.lat2, scene.lon1};
    std::copy(cut, cut + 8, s.cutOut);
    // Two pixels without data.
    s.pixel = [](int x, int y) -> std::uint32_t {
        // 65535 marks no data: one pixel inside the image and the very last pixel, which also lies
        // on the last sample position.
        return (x == 5 && y == 2) || (x == kWidth - 1 && y == kHeight - 1) ? 65535u : kAlbedoCount;
    };
    return s;
}

// Registration of single files through the workbench's context, "Vadj" on.
struct Registration {
    testing::TempFolder dir;
    shell::files::FileTable files;
    ImageData data;
    shell::ShellSettings settings;
    geo::SatellitePosition satellite;
    platform::BatchUserInterface ui;

    // `cpu` goes into settings.orb.cpu, the worker setting SameBytesForAnyNumberOfWorkers varies.
    explicit Registration(int cpu) {
        data.types.switches().vadj = 1;
        settings.orb.cpu = cpu;
    }

    // Reads `spec` into an ImageFile kept out of the store; the reader's result.
    int read(const ImageSpec& spec, std::unique_ptr<ImageFile>& out,
             platform::UserInterface* asker = nullptr) {
        // Every read writes the same path, so one fixture can read several specs in turn, as
        // OnlyOncePerImage does.
        const std::string path = dir.file("VS.z0730");
        testing::writeBytes(path, testing::buildImageFile(spec));
        // Questions go to `asker` when one is given, otherwise to the fixture's batch interface,
        // whose questions and answers the tests inspect.
        ReadContext ctx = registrationContext(data, files, asker ? *asker : ui, settings, satellite);
        // The image is handed back in ctx.lastImage instead of being kept in the store.
        ctx.keepInStore = false;
        const int n = files.openDataFile(path);
        EXPECT_GE(n, 0);
        // readImageFile takes the first 256 header bytes already read; the channel recognised from
        // the eight identification bytes at offset 4 is stored into the header with storeInt
        // before the call.
        std::uint8_t header[256];
        EXPECT_EQ(files.readDataFile(n, header, 256), 256);
        storeInt(header,
                 data.types.recogniseChannel(std::string_view(reinterpret_cast<char*>(header + 4), 8)));
        const int result = readImageFile(ctx, n, header, path);
        files.closeDataFile(n);
        // `out` is left empty when the reader keeps no image, as in the stopped read of
        // InterruptedImage.
        out = std::move(ctx.lastImage);
        return result;
    }
};

std::uint32_t countAt(const ImageFile& f, std::int64_t line, std::int64_t x) {
    const std::uint8_t* p = f.data() + f.rowsOffset() + (f.height() - 1 - line) * f.rowBytes() + 2 * x;
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

// The bytes from the first row to the end of the block, so two images are compared on their rows
// only.
std::vector<std::uint8_t> rowsOf(const ImageFile& f) {
    return {f.data() + f.rowsOffset(), f.data() + f.block.size()};
}

// cos Z of every pixel from python3-ephem, positions and line times worked out independently; with
// `glint`, each followed by the cosine of the glint angle (the view towards the satellite against the
// sun's mirror image in the level surface).
std::vector<std::vector<double>> ephemGeometry(const Scene& scene, bool glint) {
    // The script sits in its own temporary folder; it prints one text line per image line, 601
    // numbers, or 1202 with the glint, which toolNumberRows parses into rows.
    testing::TempFolder dir;
    const std::string script = dir.file("sun.py");
    // Line r is timed at r/(h−1) of the span, rounded to the second, at a latitude interpolated
    // the same way; the sine of the sun's geometric altitude, refraction off, is cos Z. For the
    // glint, the view from the ground point to a satellite over 0 N 140 E at 35793 km is turned
    // into east, north and up and dotted with the sun direction whose horizontal parts are
    // reversed and whose up part is kept.
    std::ofstream(script) << R"(import datetime, math, sys
import ephem
w, h = 601, 41
lat0, lat2, lon0, lon1 = (float(v) for v in sys.argv[1:5])
sh, sm, eh, em, glint = (int(v) for v in sys.argv[5:10])
start = datetime.datetime(2026, 12, 12, sh, sm, 0)
end = datetime.datetime(2026, 12, 12, eh, em, 0)
span = (end - start).total_seconds()
a, e2 = 6378.136, 0.006694385
def ecef(lat, lon, hkm):
    p, l = math.radians(lat), math.radians(lon)
    n = a / math.sqrt(1 - e2 * math.sin(p) ** 2)
    return ((n + hkm) * math.cos(p) * math.cos(l), (n + hkm) * math.cos(p) * math.sin(l),
            (n * (1 - e2) + hkm) * math.sin(p))
sat = ecef(0.0, 140.0, 35793.0)
obs = ephem.Observer()
obs.pressure = 0  # geometric altitude, no refraction
obs.elevation = 0
sun = ephem.Sun()
for r in range(h):
    t = start + datetime.timedelta(seconds=int(r / (h - 1) * span + 0.5))
    obs.date = ephem.Date(t)
    lat = lat0 - (lat0 - lat2) * r / (h - 1)
    obs.lat = math.radians(lat)
    out = []
    for x in range(w):
        lon = lon0 + (lon1 - lon0) * x / (w - 1)
        obs.lon = math.radians(lon)
        sun.compute(obs)
        out.append('%.9f' % math.sin(sun.alt))
        if glint:
            g = ecef(lat, lon, 0.0)
            d = [s - q for s, q in zip(sat, g)]
            p, l = math.radians(lat), math.radians(lon)
            east = (-math.sin(l), math.cos(l), 0.0)
            north = (-math.sin(p) * math.cos(l), -math.sin(p) * math.sin(l), math.cos(p))
            up = (math.cos(p) * math.cos(l), math.cos(p) * math.sin(l), math.sin(p))
            v = [sum(i * j for i, j in zip(d, axis)) for axis in (east, north, up)]
            norm = math.sqrt(sum(i * i for i in v))
            mirror = (-math.cos(sun.alt) * math.sin(sun.az), -math.cos(sun.alt) * math.cos(sun.az),
                      math.sin(sun.alt))
            out.append('%.9f' % (sum(i * j for i, j in zip(v, mirror)) / norm))
    print(' '.join(out))
)";
    // The nine numbers become separate argument words after the script path.
    char args[160];
    std::snprintf(args, sizeof args, "%g %g %g %g %d %d %d %d %d", scene.lat0, scene.lat2, scene.lon0,
                  scene.lon1, scene.startHour, scene.startMinute, scene.endHour, scene.endMinute,
                  glint ? 1 : 0);
    std::vector<std::string> words{script};
    std::istringstream split(args);
    for (std::string w; split >> w;)
        words.push_back(w);
    // When the tool cannot run, the row count differs from kHeight, which the tests report as
    // python3-ephem being needed.
    return testing::toolNumberRows("/usr/bin/python3", words, {});
}

TEST(VisibleCorrection, AgainstAnIndependentSun) {
    const auto sun = ephemGeometry(kEveningScene, false);
    ASSERT_EQ(sun.size(), static_cast<std::size_t>(kHeight)) << "python3-ephem (/usr/bin/python3) is needed";
    Registration reg(2);
    std::unique_ptr<ImageFile> image;
    // kReadAdded with the corrected flag set, and no question asked along the way.
    ASSERT_EQ(reg.read(visibleSpec(), image), kReadAdded);
    ASSERT_TRUE(image);
    EXPECT_NE(image->flags() & kFlagCorrected, 0);
    EXPECT_TRUE(reg.ui.questions().empty());

    int night = 0, low = 0, day = 0;
    for (int r = 0; r < kHeight; ++r) {
        ASSERT_EQ(sun[static_cast<std::size_t>(r)].size(), static_cast<std::size_t>(kWidth));
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t got = countAt(*image, r, x);
            if ((x == 5 && r == 2) || (x == kWidth - 1 && r == kHeight - 1)) {
                EXPECT_EQ(got, 65535u) << "no-data pixel " << x << "," << r;
                continue;
            }
            const double c = sun[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
            // For example cos Z 0.5 gives 0.15 / 0.5 / 0.001 = 300, while cos Z 0.2 is held at 0.3
            // and gives 500.
            const double want = 0.15 / std::max(0.3, c) / 0.001;
            // Within 0.002 of the terminator small differences of time or position may fall either
            // side: the count is then either left at 150 or the held value of about 500.
            if (std::fabs(c) < 0.002) { // on the terminator either side is right
                EXPECT_TRUE(got == kAlbedoCount || std::fabs(got - 500.0) <= 1)
                    << x << "," << r << " " << got;
            } else if (c < 0) {
                ++night;
                EXPECT_EQ(got, kAlbedoCount) << "night pixel " << x << "," << r;
            } else {
                // Pixels are counted as low sun below 0.3 and high sun otherwise, so the final
                // checks prove each branch was exercised.
                ++(c < 0.3 ? low : day);
                EXPECT_LE(std::fabs(static_cast<double>(got) - want), 1.0)
                    << x << "," << r << " cos " << c << " got " << got << " want " << want;
            }
        }
    }
    // The fixture covers every case: night, a low sun divided by 0.3 (80 degrees: cos 0.174), a high sun.
    EXPECT_GT(night, 1000);
    EXPECT_GT(low, 1000);
    EXPECT_GT(day, 1000);
}

// With the sun-glint switch on, where the glint cosine G exceeds 0.6 the divisor becomes
// max(0.3, cos Z) / (1.6 - G).
TEST(VisibleCorrection, SunGlintAgainstIndependentGeometry) {
    const auto geometry = ephemGeometry(kGlintScene, true);
    ASSERT_EQ(geometry.size(), static_cast<std::size_t>(kHeight))
        << "python3-ephem (/usr/bin/python3) is needed";
    Registration reg(3);
    // Setting sunGlint on the satellite is what turns the glint factor on.
    reg.satellite.sunGlint = true;
    std::unique_ptr<ImageFile> image;
    ASSERT_EQ(reg.read(visibleSpec(kGlintScene), image), kReadAdded);
    int glinting = 0, plain = 0;
    for (int r = 0; r < kHeight; ++r) {
        const auto& line = geometry[static_cast<std::size_t>(r)];
        ASSERT_EQ(line.size(), static_cast<std::size_t>(2 * kWidth));
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t got = countAt(*image, r, x);
            if ((x == 5 && r == 2) || (x == kWidth - 1 && r == kHeight - 1)) continue;
            const double c = line[2 * static_cast<std::size_t>(x)];
            const double g = line[2 * static_cast<std::size_t>(x) + 1];
            // Every pixel is in daylight, so there is no night branch here.
            ASSERT_GT(c, 0.002) << "the glint scene is all daylight";
            double divisor = std::max(0.3, c);
            if (g > 0.6) {
                // For example cos Z 0.8 and G 0.9 give 0.8 / 0.7 ≈ 1.143, and a wanted count of
                // about 131.
                divisor /= 1.6 - g;
                ++glinting;
            } else {
                ++plain;
            }
            const double want = 0.15 / divisor / 0.001;
            EXPECT_LE(std::fabs(static_cast<double>(got) - want), 1.0)
                << x << "," << r << " cos Z " << c << " cos G " << g << " got " << got << " want " << want;
        }
    }
    EXPECT_GT(glinting, 1000);
    // Both branches must occur widely: over 1000 glinting pixels and over 500 plain ones.
    EXPECT_GT(plain, 500);
}

TEST(VisibleCorrection, SameBytesForAnyNumberOfWorkers) {
    Registration one(1);
    std::unique_ptr<ImageFile> reference;
    // A single worker gives the reference bytes that 2, 3 and 7 workers must match exactly, flags
    // included.
    ASSERT_EQ(one.read(visibleSpec(), reference), kReadAdded);
    const auto want = rowsOf(*reference);
    for (const int cpu : {2, 3, 7}) {
        Registration reg(cpu);
        std::unique_ptr<ImageFile> image;
        ASSERT_EQ(reg.read(visibleSpec(), image), kReadAdded);
        EXPECT_TRUE(rowsOf(*image) == want) << cpu << " workers";
        EXPECT_EQ(image->flags(), reference->flags());
    }
    // The worker count itself does something: the image differs from the uncorrected one.
    Registration off(1);
    // With `vadj` 0 the read is not corrected: the bytes differ from the reference and the flag
    // stays clear.
    off.data.types.switches().vadj = 0;
    std::unique_ptr<ImageFile> plain;
    ASSERT_EQ(off.read(visibleSpec(), plain), kReadAdded);
    EXPECT_FALSE(rowsOf(*plain) == want);
    EXPECT_EQ(plain->flags() & kFlagCorrected, 0);
}

TEST(VisibleCorrection, OnlyOncePerImage) {
    Registration reg(2);
    std::unique_ptr<ImageFile> image;
    ASSERT_EQ(reg.read(visibleSpec(), image), kReadAdded);
    const auto corrected = rowsOf(*image);
    // Corrected again: nothing changes.
    EXPECT_EQ(correctVisible(*image, reg.data.types, reg.satellite, 2, reg.ui), VisibleResult::Unchanged);
    EXPECT_TRUE(rowsOf(*image) == corrected);

    // A file whose flags word is set was corrected before it was written: registered as it is.
    ImageSpec flagged = visibleSpec();
    // A set flags word in the written file makes the reader mark the image corrected without
    // changing it; `image` is replaced by this second read.
    flagged.fileFlags = 1;
    ASSERT_EQ(reg.read(flagged, image), kReadAdded);
    EXPECT_NE(image->flags() & kFlagCorrected, 0);
    // Every 8th line and every 50th pixel, short of the last column, must still hold 150, apart
    // from the no-data pixel at 5, 2.
    for (int r = 0; r < kHeight; r += 8)
        for (int x = 0; x < kWidth - 1; x += 50)
            ASSERT_EQ(countAt(*image, r, x), x == 5 && r == 2 ? 65535u : kAlbedoCount) << x << "," << r;
}

TEST(VisibleCorrection, LeavesOtherImagesAlone) {
    struct Case {
        const char* what;
        void (*change)(ImageSpec&);
    } cases[] = {
        {"infrared", [](ImageSpec& s) { s.identification = "MTS-IR1"; }},
        {"raw scan", [](ImageSpec& s) { s.transformed = false; }},
        {"one line", [](ImageSpec& s) { s.height = 1; }},
        {"one pixel wide",
         [](ImageSpec& s) {
             s.width = 1;
             s.pixel = [](int, int) { return kAlbedoCount; };
         }},
    };
    for (const Case& c : cases) {
        ImageSpec spec = visibleSpec();
        // Every case starts from a 3-line visible image and changes one thing, so only that change
        // keeps the correction off.
        spec.height = 3;
        c.change(spec);
        Registration reg(2);
        std::unique_ptr<ImageFile> image;
        ASSERT_EQ(reg.read(spec, image), kReadAdded) << c.what;
        EXPECT_EQ(correctVisible(*image, reg.data.types, reg.satellite, 2, reg.ui), VisibleResult::Unchanged)
            << c.what;
        EXPECT_EQ(image->flags() & kFlagCorrected, 0) << c.what;
        // The first pixel keeps its uncorrected 150 in every case.
        EXPECT_EQ(countAt(*image, 0, 0), kAlbedoCount) << c.what;
    }
}

TEST(VisibleCorrection, SamplePositionsNeverRepeat) {
    struct Case {
        std::int64_t width;
        std::vector<std::int64_t> positions;
    } cases[] = {
        {2, {0, 1}},       {5, {0, 4}},                      // narrower than one spacing
        {10, {0, 9}},      {11, {0, 10}},                    // the last pixel on the spacing: not twice
        {21, {0, 10, 20}}, {25, {0, 10, 20, 24}}, {601, {}}, // spacing 12, last pixel 600 = 50 x 12
        {1000, {}},                                          // spacing 20, last 999
    };
    // Cases with an empty list are checked only by the general rules: at least two positions,
    // first 0, last width − 1, strictly increasing.
    for (const Case& c : cases) {
        const auto got = sunSamplePositions(c.width);
        if (!c.positions.empty()) {
            EXPECT_EQ(got, c.positions) << c.width;
        }
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got.front(), 0);
        EXPECT_EQ(got.back(), c.width - 1);
        for (std::size_t i = 1; i < got.size(); ++i)
            EXPECT_LT(got[i - 1], got[i]) << c.width;
    }
    // Width 601 at spacing 12 gives 0 to 600, 51 positions; width 1000 at spacing 20 gives 0 to
    // 980 and then 999, also 51, with 980 at index 49.
    EXPECT_EQ(sunSamplePositions(601).size(), 51u);
    EXPECT_EQ(sunSamplePositions(1000).size(), 51u);
    EXPECT_EQ(sunSamplePositions(1000)[49], 980);
}

TEST(LineBands, WorkerCount) {
    struct Case {
        int cpu, processors, workers;
    } cases[] = {
        {0, 1, 1},   {0, 2, 2}, {0, 4, 3},   {0, 8, 6},  {0, 0, 1},
        {0, 64, 32}, {5, 2, 5}, {40, 2, 32}, {-1, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(workerCount(c.cpu, c.processors), c.workers) << c.cpu << " " << c.processors;
}

TEST(LineBands, EveryLineOnceInContiguousBands) {
    platform::BatchUserInterface ui;
    for (const int workers : {1, 2, 3, 7, 40}) {
        std::vector<int> worker(23, -1);
        // Atomic counters because lines run on several threads; each line writes only its own
        // entry of `worker`.
        std::vector<std::atomic<int>> times(23);
        ASSERT_TRUE(runLineBands(23, workers, ui, [&](std::int64_t line, int w) {
            worker[static_cast<std::size_t>(line)] = w;
            times[static_cast<std::size_t>(line)].fetch_add(1);
        }));
        const int n = std::min(workers, kMaxWorkers);
        for (int line = 0; line < 23; ++line) {
            EXPECT_EQ(times[static_cast<std::size_t>(line)].load(), 1);
            // Worker t has lines t * 23 / n up to (t + 1) * 23 / n.
            const int w = worker[static_cast<std::size_t>(line)];
            EXPECT_LE(w * 23 / n, line);
            EXPECT_LT(line, (w + 1) * 23 / n);
        }
    }
}

// Asks for the interrupt at the first poll; the work of every line waits for that poll, so no worker can be
// past its first line when the question comes.
class InterruptingInterface : public platform::BatchUserInterface {
public:
    InterruptingInterface(Answer answer, const std::atomic<int>& linesDone)
        : answer_(answer), linesDone_(linesDone) {}
    // The first call swaps `polled` to true and reports an interrupt; later calls defer to the
    // base class. `polled` is mutable because the method is const.
    bool interruptRequested() const override {
        const bool first = !polled.exchange(true);
        return first || BatchUserInterface::interruptRequested();
    }
    // The question is recorded by the base class; the lines done are noted, the thread yields 2000
    // times, and the count is checked again to show no worker moved while the question was open.
    Answer askYesNo(const std::string& text) override {
        BatchUserInterface::askYesNo(text);
        doneWhenAsked = linesDone_.load();
        for (int i = 0; i < 2000; ++i)
            std::this_thread::yield();
        stillWhileAsked = linesDone_.load() == doneWhenAsked;
        return answer_;
    }
    mutable std::atomic<bool> polled{false};
    int doneWhenAsked = -1;
    bool stillWhileAsked = false;

private:
    Answer answer_;
    const std::atomic<int>& linesDone_;
};

TEST(LineBands, InterruptPausesThenStopsOrGoesOn) {
    for (const int workers : {1, 2, 3}) {
        for (const Answer answer : {Answer::Yes, Answer::No}) {
            std::atomic<int> done{0};
            std::vector<std::atomic<int>> times(40);
            InterruptingInterface ui(answer, done);
            // Each line's work spins until the first poll, so every worker is held at its first
            // line until the interrupt has been asked for.
            const bool finished = runLineBands(40, workers, ui, [&](std::int64_t line, int) {
                while (!ui.polled.load())
                    std::this_thread::yield();
                times[static_cast<std::size_t>(line)].fetch_add(1);
                done.fetch_add(1);
            });
            ASSERT_EQ(ui.questions().size(), 1u);
            EXPECT_EQ(ui.questions()[0], kInterruptQuestion);
            // Asked with every worker paused: none had gone past its first line.
            EXPECT_LE(ui.doneWhenAsked, workers);
            EXPECT_TRUE(ui.stillWhileAsked);
            if (answer == Answer::Yes) {
                EXPECT_FALSE(finished);
                // After Yes, no line runs past the ones done before the question.
                EXPECT_EQ(done.load(), ui.doneWhenAsked); // nothing after the answer
                std::vector<bool> bandStart(40, false);
                // Band starts sit at w × 40 / workers, for example 0, 13 and 26 with three
                // workers; only those lines may have run.
                for (int w = 0; w < workers; ++w)
                    bandStart[static_cast<std::size_t>(w * 40 / workers)] = true;
                for (std::size_t line = 0; line < 40; ++line) {
                    if (!bandStart[line]) {
                        EXPECT_EQ(times[line].load(), 0) << line;
                    }
                }
            } else {
                EXPECT_TRUE(finished);
                EXPECT_EQ(done.load(), 40);
                EXPECT_FALSE(ui.interruptRequested()); // the request is taken back
            }
        }
    }
}

TEST(VisibleCorrection, InterruptedImage) {
    Registration reg(1);
    // Two references are read: `plain` uncorrected with `vadj` 0 and `full` corrected with `vadj`
    // 1.
    reg.data.types.switches().vadj = 0;
    std::unique_ptr<ImageFile> plain;
    ASSERT_EQ(reg.read(visibleSpec(), plain), kReadAdded);
    reg.data.types.switches().vadj = 1;
    std::unique_ptr<ImageFile> full;
    ASSERT_EQ(reg.read(visibleSpec(), full), kReadAdded);

    for (const int workers : {1, 2}) {
        // No: finished exactly as without the question.
        ImageFile image = *plain;
        platform::BatchUserInterface no;
        // The interrupt comes at the first poll; with no Yes scripted the correction goes on and
        // must end byte for byte as `full`.
        no.interruptAfterPolls(0);
        EXPECT_EQ(correctVisible(image, reg.data.types, reg.satellite, workers, no),
                  VisibleResult::Corrected);
        EXPECT_EQ(no.questions().size(), 1u);
        EXPECT_TRUE(rowsOf(image) == rowsOf(*full)) << workers;

        // Yes: stopped, and not marked as corrected.
        ImageFile stopped = *plain;
        platform::BatchUserInterface yes;
        yes.interruptAfterPolls(0);
        // Yes stops the correction, and the image is left without the corrected flag.
        yes.scriptAnswers({Answer::Yes});
        EXPECT_EQ(correctVisible(stopped, reg.data.types, reg.satellite, workers, yes),
                  VisibleResult::Stopped);
        EXPECT_EQ(stopped.flags() & kFlagCorrected, 0);
    }

    // Through the reader: the registration stops and the partly corrected image is not kept. The reader
    // polls once between line records first: let those polls pass.
    reg.ui.scriptAnswers({Answer::Yes});
    // The first kHeight polls are let through during line reading, so the interrupt lands in the
    // correction; the read ends with kReadStop and no image.
    reg.ui.interruptAfterPolls(kHeight);
    std::unique_ptr<ImageFile> none;
    EXPECT_EQ(reg.read(visibleSpec(), none), kReadStop);
    EXPECT_FALSE(none);
    ASSERT_EQ(reg.ui.questions().size(), 1u);
}

} // namespace
} // namespace nephow::imagedata
