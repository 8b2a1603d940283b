// Difference images made while registering: one per time whichever source comes first, only within the
// start-time tolerance, identical for any number of workers, with the depth and levels the bit-depth
// setting asks for, and never from sources that do not cover the same pixels.
#include "support/ImageFileBytes.h"

#include "imagedata/Calibration.h"
#include "imagedata/DifferenceImages.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "shell/Settings.h"
#include "shell/files/FileTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nephow::imagedata {
namespace {

using testing::Bytes;
using testing::ImageSpec;
using testing::TempFolder;

// Infrared and split-window images of 12 December 2026 at hour:minute:second. Both tables are linear in
// kelvin: IR count k is 180 + k / 2, I2 count k is 179 + k / 2 (so equal counts differ by +1 K).
ImageSpec source(const char* ident, int minute, int second = 0) {
    ImageSpec s;
    s.identification = ident;
    s.width = 37;
    s.height = 23;
    s.start[4] = 0;
    s.start[5] = minute;
    s.start[6] = second;
    s.end[4] = 0;
    s.end[5] = minute + 9;
    const bool ir = std::string(ident).find("IR1") != std::string::npos;
    s.table = ir ? [](int k) { return 180.0f + 0.5f * static_cast<float>(k); }
                 : [](int k) { return 179.0f + 0.5f * static_cast<float>(k); };
    s.pixel = ir ? [](int x, int y) { return static_cast<std::uint32_t>((x * 7 + y * 3) % 250); }
                 : [](int x, int y) { return static_cast<std::uint32_t>((x * 5 + y * 11) % 240); };
    return s;
}

struct Registered {
    ImageData images;
    RegistrationResult result;
    std::vector<std::string> progress;

    // The store indices of images of `type`.
    std::vector<int> of(int type) const {
        std::vector<int> at;
        for (int i = 0; i < images.store.count(); ++i)
            if (images.store.at(i).imageType() == type) at.push_back(i);
        return at;
    }
    const ImageFile& only(int type) const { return images.store.at(of(type).at(0)); }
};

struct Options {
    int cpu = 1;
    int sbit = 8;
    int tchk = 600;
    bool cmpr = false;
    bool dif = true;
    float cA = 1.0f;
};

void registerInto(Registered& out, const std::vector<std::string>& files, const Options& o = {}) {
    out.images.types.switches().sbit = o.sbit;
    out.images.types.switches().tchk = o.tchk;
    out.images.types.switches().cmpr = o.cmpr;
    out.images.types.difference(0).cA = o.cA;
    shell::files::FileTable table;
    shell::ShellSettings settings;
    settings.orb.dif = o.dif;
    settings.orb.cpu = o.cpu;
    platform::BatchUserInterface ui;
    const geo::SatellitePosition satellite;
    RegistrationScope scope{out.images, table, settings, ui, satellite, {}, {}};
    registerFiles(scope, RegistrationMode::FileList, files, out.result);
    out.progress = ui.progressTexts();
}

std::vector<std::uint8_t> rowsOf(const ImageFile& f) {
    return {f.block.begin() + f.rowsOffset(), f.block.end()};
}

std::uint32_t pixelAt(const ImageFile& f, std::int64_t x, std::int64_t fileLine) {
    const std::uint8_t* row = f.data() + f.rowsOffset() + (f.height() - 1 - fileLine) * f.rowBytes();
    return f.bytesPerPixel() == 1 ? row[x] : (row[2 * x] | std::uint32_t{row[2 * x + 1]} << 8);
}

struct Files {
    TempFolder dir;
    std::string add(const std::string& name, const ImageSpec& s) {
        testing::writeBytes(dir.file(name), testing::buildImageFile(s));
        return dir.file(name);
    }
};

TEST(DifferenceImages, OneImagePerTimeWhicheverSourceComesFirst) {
    Files f;
    const std::string ir = f.add("IR.DAT", source("MTS-IR1", 0));
    const std::string i2 = f.add("I2.DAT", source("MTS-IR2", 3));
    Registered forward, backward;
    registerInto(forward, {ir, i2});
    registerInto(backward, {i2, ir});
    for (const Registered* r : {&forward, &backward}) {
        ASSERT_EQ(r->of(kSP).size(), 1u);
        EXPECT_EQ(r->images.store.count(), 3);
        const ImageFile& sp = r->only(kSP);
        // A normal frame, not a placeholder: it shows outside the model-grid display.
        EXPECT_EQ(sp.flags() & (kFlagPlaceholder | kFlagGenerated), 0);
        EXPECT_NE(sp.flags() & kFlagDerived, 0);
        EXPECT_EQ(fieldText(sp.header().fileIdentification), "MTS-S1  ");
        EXPECT_EQ(sp.fullName, "");
        EXPECT_EQ(sp.header().fileName[0], 0);
        EXPECT_NE(std::find(r->progress.begin(), r->progress.end(), kDifferenceProgress), r->progress.end());
        // The registration lists it with its kind, before the source that completed the pair.
        const auto& reg = r->result.registered;
        ASSERT_EQ(reg.size(), 3u);
        EXPECT_EQ(reg[1].kind, ImageKind::Difference);
        EXPECT_EQ(reg[1].imageType, kSP);
        EXPECT_EQ(reg[1].path, "");
        EXPECT_EQ(reg[0].kind, ImageKind::Read);
        EXPECT_EQ(reg[2].kind, ImageKind::Read);
    }
    // The same pixels either way (only the start time, taken from the later source, differs).
    EXPECT_EQ(rowsOf(forward.only(kSP)), rowsOf(backward.only(kSP)));
    // A third registration of the same time adds no second difference image.
    const std::string ir2 = f.add("IRB.DAT", [] {
        ImageSpec s = source("MTS-IR1", 5);
        s.satellite = "KESTR2"; // another satellite: not a duplicate of the first infrared image
        return s;
    }());
    Registered again;
    registerInto(again, {ir, i2, ir2});
    EXPECT_EQ(again.of(kSP).size(), 1u);
    EXPECT_EQ(again.of(kIR).size(), 2u);
}

TEST(DifferenceImages, ValuesAtTheEndsOfTheRangeAndMissingPixels) {
    Files f;
    ImageSpec irSpec = source("MTS-IR1", 0);
    // Older than "1.1" and 1-byte: the derived image gets this header, yet its all-ones stay missing.
    irSpec.version = "1.0";
    irSpec.pixel = [](int x, int y) { return static_cast<std::uint32_t>(y == 0 ? 100 : x + 90); };
    ImageSpec i2Spec = source("MTS-IR2", 0);
    i2Spec.bytesPerPixel = 2;
    i2Spec.recordsPerLine = 1;
    i2Spec.level2 = 1023;
    i2Spec.calibrationCount = 1024;
    // Line 0: a difference of 100 / 2 - (x * 4) / 2 + 1 K; the last pixels missing.
    i2Spec.pixel = [](int x, int y) {
        if (y == 0) return x >= 34 ? std::uint32_t{65535} : static_cast<std::uint32_t>(x * 4);
        return std::uint32_t{100};
    };
    const std::string i2 = f.add("I2.DAT", i2Spec);
    const std::string ir = f.add("IR.DAT", irSpec);
    Registered r;
    registerInto(r, {i2, ir});
    ASSERT_EQ(r.of(kSP).size(), 1u);
    const ImageFile& sp = r.only(kSP);
    EXPECT_EQ(sp.flags() & kFlagVersion11, 0);
    ASSERT_EQ(sp.bytesPerPixel(), 1);
    // v = (180 + 50) - (179 + 2x) = 51 - 2x: far above the top (count 254) at x = 0, -12.8 .. 12.7 across.
    EXPECT_EQ(pixelAt(sp, 0, 0), 254u);
    EXPECT_EQ(pixelAt(sp, 33, 0), 1u); // 51 - 66 = -15 is below the range
    for (int x = 34; x < 37; ++x)
        EXPECT_EQ(pixelAt(sp, x, 0), 255u) << x;
    // 51 - 2x = 0 at x = 25.5; x = 25 gives +1, x = 26 gives -1: the calibration puts them at
    // 1 + (v + 12.8) / 0.1 steps of (25.5 / 253).
    const auto countOf = [](double v) {
        return static_cast<std::uint32_t>(std::lround((v + 12.8) * 253.0 / 25.5) + 1);
    };
    EXPECT_EQ(pixelAt(sp, 25, 0), countOf(1.0));
    EXPECT_EQ(pixelAt(sp, 26, 0), countOf(-1.0));
    // Elsewhere: IR count x + 90, I2 count 100: (180 + (x + 90) / 2) - (179 + 50) = x / 2 - 4.
    EXPECT_EQ(pixelAt(sp, 10, 5), countOf(1.0));
    EXPECT_EQ(pixelAt(sp, 0, 5), countOf(-4.0));
    EXPECT_NEAR(sp.calibrationValue(1), -12.8, 1e-5);
    EXPECT_NEAR(sp.calibrationValue(254), 12.7, 1e-5);
}

TEST(DifferenceImages, OnlyWithinTheStartTimeTolerance) {
    struct Case {
        int i2Minute, i2Second, tchk;
        bool made;
    } cases[] = {
        {11, 0, 600, false}, // 660 s apart
        {9, 59, 600, true},  // 599 s
        {10, 0, 600, false}, // exactly the tolerance is too far
        {11, 0, 900, true},  {2, 0, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.i2Minute) + ":" + std::to_string(c.i2Second) + " tchk " +
                     std::to_string(c.tchk));
        Files f;
        const std::string ir = f.add("IR.DAT", source("MTS-IR1", 0));
        const std::string i2 = f.add("I2.DAT", source("MTS-IR2", c.i2Minute, c.i2Second));
        Options o;
        o.tchk = c.tchk;
        Registered r;
        registerInto(r, {ir, i2}, o);
        EXPECT_EQ(r.of(kSP).size(), c.made ? 1u : 0u);
        EXPECT_EQ(r.of(kIR).size() + r.of(kI2).size(), 2u);
    }
    // The nearest of two candidates is taken: the I2 image 1 minute away, not the one 4 minutes away.
    Files f;
    ImageSpec far = source("MTS-IR2", 4);
    far.satellite = "KESTR2";
    far.pixel = [](int, int) { return std::uint32_t{200}; };
    const std::string i2far = f.add("I2FAR.DAT", far);
    const std::string i2near = f.add("I2NEAR.DAT", source("MTS-IR2", 1));
    const std::string ir = f.add("IR.DAT", source("MTS-IR1", 0));
    Registered r, nearOnly;
    registerInto(r, {i2far, i2near, ir});
    registerInto(nearOnly, {i2near, ir});
    ASSERT_EQ(r.of(kSP).size(), 1u);
    EXPECT_EQ(rowsOf(r.only(kSP)), rowsOf(nearOnly.only(kSP)));
}

TEST(DifferenceImages, SameImageForEveryWorkerCountAndWithCompressedRows) {
    Files f;
    ImageSpec big = source("MTS-IR1", 0);
    // More pixels than pairs of source counts (256 x 256).
    big.width = 300;
    big.height = 230;
    big.recordsPerLine = 2;
    ImageSpec big2 = source("MTS-IR2", 2);
    big2.width = 300;
    big2.height = 230;
    big2.recordsPerLine = 2;
    const std::string ir = f.add("IR.DAT", big);
    const std::string i2 = f.add("I2.DAT", big2);
    Registered one;
    registerInto(one, {ir, i2});
    ASSERT_EQ(one.of(kSP).size(), 1u);
    for (const int cpu : {2, 3, 5, 7}) {
        SCOPED_TRACE(cpu);
        Options o;
        o.cpu = cpu;
        Registered r;
        registerInto(r, {ir, i2}, o);
        ASSERT_EQ(r.of(kSP).size(), 1u);
        EXPECT_EQ(r.only(kSP).block, one.only(kSP).block);
    }
    // Compressed sources and a compressed result hold the same pixels.
    Options packed;
    packed.cmpr = true;
    packed.cpu = 3;
    Registered r;
    registerInto(r, {ir, i2}, packed);
    ASSERT_EQ(r.of(kSP).size(), 1u);
    const ImageFile& sp = r.only(kSP);
    ASSERT_NE(sp.flags() & kFlagCompressed, 0);
    const ImageFile& plain = one.only(kSP);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(plain.height() * plain.rowBytes()));
    ASSERT_TRUE(expandRows(sp.data() + sp.rowsOffset(),
                           sp.block.size() - static_cast<std::size_t>(sp.rowsOffset()), rows.data(),
                           rows.size()));
    EXPECT_EQ(rows, rowsOf(plain));
}

// Every pixel of a large image (made through the table of count pairs) against the calibration's own
// conversions, pixel by pixel, for 1-byte and 2-byte results, with missing pixels in both sources.
TEST(DifferenceImages, LargeImagesAgreeWithTheCalibrationPixelByPixel) {
    Files f;
    ImageSpec irSpec = source("MTS-IR1", 0), i2Spec = source("MTS-IR2", 2);
    for (ImageSpec* s : {&irSpec, &i2Spec}) {
        s->width = 300;
        s->height = 230;
        s->recordsPerLine = 2;
    }
    irSpec.pixel = [](int x, int y) {
        return x == y ? std::uint32_t{255} : static_cast<std::uint32_t>((x * 7 + y * 3) % 256);
    };
    i2Spec.pixel = [](int x, int y) {
        return x + y == 250 ? std::uint32_t{255} : static_cast<std::uint32_t>((x * 5 + y * 11 + 40) % 256);
    };
    const std::string ir = f.add("IR.DAT", irSpec), i2 = f.add("I2.DAT", i2Spec);
    for (const int sbit : {8, 10}) {
        SCOPED_TRACE(sbit);
        Options o;
        o.sbit = sbit;
        o.cpu = 2;
        Registered r;
        registerInto(r, {ir, i2}, o);
        ASSERT_EQ(r.of(kSP).size(), 1u);
        const ImageFile& sp = r.only(kSP);
        const ImageFile& a = r.only(kIR);
        const ImageFile& b = r.only(kI2);
        const CalibrationTable ta = calibrationTable(a, false), tb = calibrationTable(b, false),
                               td = calibrationTable(sp, false);
        const std::uint32_t missing = sp.bytesPerPixel() == 2 ? 65535u : 255u;
        int wrong = 0, missed = 0;
        for (int y = 0; y < 230; ++y)
            for (int x = 0; x < 300; ++x) {
                const std::uint32_t ca = pixelAt(a, x, y), cb = pixelAt(b, x, y);
                std::uint32_t want = missing;
                if (ca != 255 && cb != 255)
                    want = static_cast<std::uint32_t>(
                        valueToCount(td, countToValue(ta, ca) - countToValue(tb, cb)));
                else
                    ++missed;
                wrong += pixelAt(sp, x, y) != want;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(missed, 400);
    }
}

TEST(DifferenceImages, DepthAndLevelsFollowTheBitDepth) {
    struct Case {
        int sbit;
        float cA;
        bool made;
        int depth, count;
    } cases[] = {
        {8, 1, true, 1, 254},
        {10, 1, true, 2, 1022},
        {4, 1, true, 1, 14},
        {14, 1, true, 2, 16382},
        {2, 1, true, 1, 256 - 2}, // the source's depth and count (256 kept within
                                  // one byte's counts)
        {8, 0, false, 0, 0},
    };
    Files f;
    ImageSpec irSpec = source("MTS-IR1", 0);
    irSpec.calibrationCount = 200;
    irSpec.level2 = 199;
    const std::string ir = f.add("IR.DAT", irSpec);
    const std::string i2 = f.add("I2.DAT", source("MTS-IR2", 2));
    for (const Case& c : cases) {
        SCOPED_TRACE("Sbit " + std::to_string(c.sbit) + " cA " + std::to_string(c.cA));
        Options o;
        o.sbit = c.sbit;
        o.cA = c.cA;
        Registered r;
        // The I2 image comes last: its header (256 levels) is the model.
        registerInto(r, {ir, i2}, o);
        ASSERT_EQ(r.of(kSP).size(), c.made ? 1u : 0u);
        if (!c.made) continue;
        const ImageFile& sp = r.only(kSP);
        const ImageHeader h = sp.header();
        EXPECT_EQ(h.bytesPerPixel, c.depth);
        EXPECT_EQ(h.calibrationCount, c.count);
        EXPECT_EQ(h.level1, 1);
        EXPECT_EQ(h.level2, c.count);
        EXPECT_EQ(h.recordsPerLine, (c.depth * 37 + 263) / 256);
        EXPECT_NEAR(sp.calibrationValue(1), -12.8, 1e-5);
        EXPECT_NEAR(sp.calibrationValue(c.count), 12.7, 1e-5);
        EXPECT_EQ(static_cast<std::int64_t>(sp.block.size()), h.blockSize);
        // Every pixel is a level or the missing code.
        const std::uint32_t missing = c.depth == 2 ? 65535u : 255u;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                const std::uint32_t v = pixelAt(sp, x, y);
                EXPECT_TRUE(v == missing || (v >= 1 && v <= static_cast<std::uint32_t>(c.count))) << v;
            }
    }
    // Sbit 2 with a model of 200 levels keeps them.
    Options o;
    o.sbit = 2;
    Registered r;
    registerInto(r, {f.add("I2B.DAT", source("MTS-IR2", 2)), f.add("IRB.DAT", irSpec)}, o);
    ASSERT_EQ(r.of(kSP).size(), 1u);
    EXPECT_EQ(r.only(kSP).header().calibrationCount, 200);
    EXPECT_EQ(r.only(kSP).bytesPerPixel(), 1);
}

TEST(DifferenceImages, SourcesOnDifferentGridsOrPlaceholdersMakeNothing) {
    struct Case {
        const char* what;
        void (*change)(ImageSpec&);
    } cases[] = {
        {"raw scans of other widths", [](ImageSpec& s) { s.transformed = false, s.width = 60; }},
        {"raw scans of other heights", [](ImageSpec& s) { s.transformed = false, s.height = 40; }},
        {"raw against transformed", [](ImageSpec& s) { s.transformed = false; }},
        {"another corner", [](ImageSpec& s) { s.cutOut[1] = 101; }},
        {"another grid size", [](ImageSpec& s) { s.width = 36; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files f;
        ImageSpec i2Spec = source("MTS-IR2", 2);
        c.change(i2Spec);
        ImageSpec irSpec = source("MTS-IR1", 0);
        if (std::string(c.what).rfind("raw scans", 0) == 0) irSpec.transformed = false;
        Registered r;
        registerInto(r, {f.add("IR.DAT", irSpec), f.add("I2.DAT", i2Spec)});
        EXPECT_EQ(r.of(kSP).size(), 0u);
        EXPECT_EQ(r.images.store.count(), 2);
    }
    // Two raw scans of one size do make one.
    Files f;
    ImageSpec a = source("MTS-IR1", 0), b = source("MTS-IR2", 2);
    a.transformed = b.transformed = false;
    Registered raw;
    registerInto(raw, {f.add("IR.DAT", a), f.add("I2.DAT", b)});
    EXPECT_EQ(raw.of(kSP).size(), 1u);

    // An infrared image that stands in for a forecast hour is no partner.
    Registered r;
    registerInto(r, {f.add("IRP.DAT", source("MTS-IR1", 0))});
    ImageFile& ir = r.images.store.at(0);
    ir.setFlags(ir.flags() | kFlagPlaceholder);
    shell::files::FileTable table;
    shell::ShellSettings settings;
    settings.orb.dif = true;
    platform::BatchUserInterface ui;
    const geo::SatellitePosition satellite;
    RegistrationScope scope{r.images, table, settings, ui, satellite, {}, {}};
    RegistrationResult result;
    registerFiles(scope, RegistrationMode::FileList, {f.add("I2P.DAT", source("MTS-IR2", 2))}, result);
    EXPECT_EQ(r.of(kSP).size(), 0u);
}

TEST(DifferenceImages, NothingWithoutTheSwitchAndTheSecondDefinitionToo) {
    Files f;
    const std::string ir = f.add("IR.DAT", source("MTS-IR1", 0));
    const std::string i2 = f.add("I2.DAT", source("MTS-IR2", 2));
    const std::string i4 = f.add("I4.DAT", source("MTS-IR4", 1));
    Options off;
    off.dif = false;
    Registered none;
    registerInto(none, {ir, i2, i4}, off);
    EXPECT_EQ(none.images.store.count(), 3);
    // One infrared image completes both pairs: SP (IR - I2) and S2 (I4 - IR), with S2's own range.
    Registered both;
    registerInto(both, {i2, i4, ir});
    ASSERT_EQ(both.of(kSP).size(), 1u);
    ASSERT_EQ(both.of(kS2).size(), 1u);
    EXPECT_EQ(fieldText(both.only(kS2).header().fileIdentification), "MTS-S2  ");
    EXPECT_NEAR(both.only(kS2).calibrationValue(254), 51.1, 1e-4);
}

// Asks to stop as soon as the difference rows begin.
class StopAtDifference : public platform::BatchUserInterface {
public:
    void showProgress(const std::string& text) override {
        BatchUserInterface::showProgress(text);
        if (text == kDifferenceProgress) requested_ = true;
    }
    bool interruptRequested() const override { return requested_; }
    void clearInterrupt() override { requested_ = false; }

private:
    bool requested_ = false;
};

TEST(DifferenceImages, StoppedWhileComputingDropsTheImageAndEndsTheRegistration) {
    for (const auto answer : {platform::Answer::Yes, platform::Answer::No}) {
        SCOPED_TRACE(answer == platform::Answer::Yes ? "yes" : "no");
        Files f;
        const std::string ir = f.add("IR.DAT", source("MTS-IR1", 0));
        const std::string i2 = f.add("I2.DAT", source("MTS-IR2", 2));
        const std::string wv = f.add("WV.DAT", source("MTS-IR3", 2));
        ImageData images;
        shell::files::FileTable table;
        shell::ShellSettings settings;
        settings.orb.dif = true;
        settings.orb.cpu = 2;
        StopAtDifference ui;
        ui.scriptAnswers({answer});
        const geo::SatellitePosition satellite;
        RegistrationScope scope{images, table, settings, ui, satellite, {}, {}};
        RegistrationResult result;
        registerFiles(scope, RegistrationMode::FileList, {ir, i2, wv}, result);
        EXPECT_EQ(ui.questions(), std::vector<std::string>{kInterruptQuestion});
        int sp = 0;
        for (int i = 0; i < images.store.count(); ++i)
            sp += images.store.at(i).imageType() == kSP;
        if (answer == platform::Answer::Yes) {
            // The image read stays; the difference image and the files after it do not come.
            EXPECT_TRUE(result.interrupted);
            EXPECT_EQ(sp, 0);
            EXPECT_EQ(images.store.count(), 2);
            EXPECT_EQ(result.outcome, "データ登録を中断しました.");
        } else {
            EXPECT_FALSE(result.interrupted);
            EXPECT_EQ(sp, 1);
            EXPECT_EQ(images.store.count(), 4);
        }
    }
}

} // namespace
} // namespace nephow::imagedata
