// The reference figures of a case block: picture files of every format made by ImageMagick (and two
// files written by hand), looked for in the case folder and its DATA folders, read into slots; the
// failures leave empty slots with their codes; the same block is not read again; a figure number beyond
// the count selects the last one; damaged files of every reader are refused without harm.
#include "cases/CaseFigures.h"

#include "cases/CaseSession.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "platform/PictureReaders.h"
#include "shell/ProfileFile.h"
#include "shell/SettingsRegistry.h"
#include "support/FileFixtures.h"
#include "support/OutsideTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace nephow::cases {
namespace {

using testing::TempFolder;

// A 24 x 16 picture: red on the left half, blue on the right, a green bar over the bottom four rows.
void makeSource(const std::string& path) {
    const testing::ToolRun r = testing::runTool("convert", {"-size", "24x16", "xc:red", "-fill", "blue",
                                                            "-draw", "rectangle 12,0 23,11", "-fill", "lime",
                                                            "-draw", "rectangle 0,12 23,15", path});
    ASSERT_EQ(r.status, 0) << r.errors;
}

void convertTo(const std::string& source, const std::string& target) {
    const testing::ToolRun r = testing::runTool("convert", {source, target});
    ASSERT_EQ(r.status, 0) << r.errors;
}

std::string caseText(const std::string& lines) {
    return "[TITLE]\r\nfigures\r\n[SUBDIR]\r\nDATA=FIGS\r\n[IMAGE]\r\n1 IR\r\n2026.12.12.06.00Z A.IR\r\n"
           "[TEXT]\r\nsummary\r\n<<2026.12.12.06.00Z>>\r\ntext\r\n" +
           lines + "<<TEXT_END>>\r\n";
}

struct Fixture {
    TempFolder dir;
    CaseSession session;
    void open(const std::string& lines) {
        const std::string text = caseText(lines);
        testing::writeBytes(dir.file("CASE.ATC"), testing::Bytes(text.begin(), text.end()));
        ASSERT_EQ(session.open(dir.file("CASE.ATC")), 1);
    }
    const TextBlock& block() const { return session.file().blocks.at(0); }
};

bool near(platform::Colour c, int r, int g, int b, int tolerance) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

TEST(CaseFigures, EveryFormatLoadsAndFailuresKeepEmptySlots) {
    Fixture f;
    std::filesystem::create_directory(f.dir.file("FIGS"));
    const std::string source = f.dir.file("source.png");
    makeSource(source);
    convertTo(source, "BMP3:" + f.dir.file("fig.bmp")); // the case folder
    convertTo(source, f.dir.file("FIGS/fig.png"));      // a DATA folder
    convertTo(source, f.dir.file("FIGS/Fig.JPG"));      // found without regard to case
    convertTo(source, f.dir.file("fig.gif"));
    convertTo(source, f.dir.file("fig.tif"));
    convertTo(source, f.dir.file("fig.jp2"));
    convertTo(source, "BMP:" + f.dir.file("v5.bmp"));
    {
        const testing::ToolRun r = testing::runTool(
            "convert", {source, "-type", "Palette", "-compress", "RLE", "BMP3:" + f.dir.file("fig.rle")});
        ASSERT_EQ(r.status, 0) << r.errors;
    } // a newer bitmap header than the 40-byte one
    testing::writeBytes(f.dir.file("broken.bmp"),
                        {'B', 'M', 0x10, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 40, 0, 0, 0, 0x7F, 0x7F, 0, 0});
    testing::writeBytes(f.dir.file("notbm.rle"), {'X', 'Y', 1, 2, 3});
    testing::writeBytes(f.dir.file("chart.emf"), {1, 0, 0, 0, 0x6C, 0, 0, 0});
    f.open("//BMP fig.bmp\r\n//BMP \"fig.png\"\r\n//BMP fig.jpg\r\n//BMP fig.gif\r\n//BMP fig.tif\r\n"
           "//BMP fig.jp2\r\n//BMP broken.bmp\r\n//BMP missing.png\r\n//BMP v5.bmp\r\n//BMP notbm.rle\r\n"
           "//BMP chart.emf\r\n//BMP fig.bmp\r\n//BMP fig.rle\r\n");

    platform::BatchUserInterface ui;
    CaseFigures figures;
    ASSERT_EQ(figures.load(f.session, f.block(), &ui), 13);
    struct Expected {
        const char* name;
        int result;
        int tolerance; // colour tolerance of a lossy format
    };
    const Expected table[] = {
        {"fig.bmp", 1, 0},
        {"fig.png", 1, 0},
        {"fig.jpg", 1, 40},
        {"fig.gif", 1, 0},
        {"fig.tif", 1, 0},
        {"fig.jp2", 1, 8},
        {"broken.bmp", platform::kErrBitmapUnusable, 0},
        {"missing.png", platform::kErrFileNotFound, 0},
        {"v5.bmp", platform::kErrBitmapUnusable, 0},
        {"notbm.rle", platform::kErrBitmapUnusable, 0},
        {"chart.emf", platform::kErrNotSupported, 0},
        {"fig.bmp", 1, 0},
        {"fig.rle", 1, 0}, // run-length compressed, 8 bits
    };
    std::vector<int> reported;
    for (int k = 0; k < figures.count(); ++k) {
        const FigureSlot& s = figures.slot(k);
        const Expected& e = table[k];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(s.name, e.name);
        EXPECT_EQ(s.result, e.result);
        if (e.result != 1) {
            EXPECT_TRUE(s.image.pixels.empty());
            reported.push_back(e.result);
            continue;
        }
        ASSERT_EQ(s.image.width, 24);
        ASSERT_EQ(s.image.height, 16);
        EXPECT_TRUE(near(s.image.at(2, 2), 255, 0, 0, e.tolerance));
        EXPECT_TRUE(near(s.image.at(20, 4), 0, 0, 255, e.tolerance));
        EXPECT_TRUE(near(s.image.at(12, 14), 0, 255, 0, e.tolerance));
    }
    // Each failure is told once, in order; "サポートされてません" and
    // "このビットマップデータは使用できません" are the texts of -25 and -17.
    EXPECT_EQ(ui.reportedCodes(), reported);
    EXPECT_STREQ(platform::errorText(platform::kErrNotSupported), "サポートされてません");
    EXPECT_STREQ(platform::errorText(platform::kErrBitmapUnusable), "このビットマップデータは使用できません");
}

// A 4-bit run-length bitmap written byte by byte: a run, a literal run with its padding, row ends and the
// end mark; a pixel the data never reaches stays at index 0.
TEST(CaseFigures, RunLengthFourBitBitmap) {
    TempFolder dir;
    testing::Bytes b = {'B', 'M', 0,   0, 0, 0,   0, 0, 0,   0, 66, 0, 0, 0, // file header, data at 54 + 12
                        40,  0,   0,   0, 4, 0,   0, 0, 2,   0, 0,  0, 1, 0, 4, 0, // 4 x 2, 4 bits
                        2,   0,   0,   0, 0, 0,   0, 0, 0,   0, 0,  0, 0, 0, 0, 0, // RLE4
                        3,   0,   0,   0, 0, 0,   0, 0,                            // 3 colours
                        0,   0,   255, 0, 0, 255, 0, 0, 255, 0, 0,  0}; // red, green, blue (B, G, R, 0)
    const testing::Bytes data = {4, 0x12, 0,    0,                      // bottom row: 1 2 1 2
                                 0, 3,    0x21, 0x00, 0, 0, // top row: 2 1 0 literally (two bytes, even)
                                 0, 1};                     // end of the picture
    b.insert(b.end(), data.begin(), data.end());
    testing::writeBytes(dir.file("four.rle"), b);
    drawing::BmpImage image;
    ASSERT_EQ(readFigureFile(dir.file("four.rle"), platform::PictureReaders::installed(), image), 1);
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 2);
    const platform::Colour red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    const std::vector<platform::Colour> expected = {blue, green, red, red, green, blue, green, blue};
    EXPECT_EQ(image.pixels, expected);

    // Headers that lie about the colour table or the data offset: refused.
    testing::Bytes lying = b;
    lying[10] = 200; // data beyond the file
    testing::writeBytes(dir.file("lying.rle"), lying);
    EXPECT_EQ(readFigureFile(dir.file("lying.rle"), platform::PictureReaders::installed(), image),
              platform::kErrBitmapUnusable);
    // Cut anywhere: refused or a picture of the stated size, never more.
    for (std::size_t keep = 14; keep < b.size(); keep += 5) {
        testing::writeBytes(dir.file("cut.rle"),
                            testing::Bytes(b.begin(), b.begin() + static_cast<long>(keep)));
        const int r = readFigureFile(dir.file("cut.rle"), platform::PictureReaders::installed(), image);
        if (r == 1)
            EXPECT_EQ(image.pixels.size(), 8u);
        else
            EXPECT_EQ(r, platform::kErrBitmapUnusable) << keep;
    }
}

TEST(CaseFigures, SameBlockIsNotReadAgainAndChangesAre) {
    Fixture f;
    const std::string source = f.dir.file("source.png");
    makeSource(source);
    convertTo(source, f.dir.file("a.png"));
    convertTo(source, f.dir.file("b.gif"));
    convertTo(source, f.dir.file("c.tif"));
    f.open("//BMP a.png\r\n//BMP b.gif\r\n//BMP c.tif\r\n");

    CaseFigures figures;
    ASSERT_EQ(figures.load(f.session, f.block()), 3);
    EXPECT_EQ(figures.fileReads(), 3);
    for (int frame = 0; frame < 10; ++frame)
        EXPECT_EQ(figures.load(f.session, f.block()), 3);
    EXPECT_EQ(figures.fileReads(), 3) << "an animation over the same block reads nothing again";

    // A figure number beyond the count shows the last; below 1 the first.
    EXPECT_EQ(figures.select(5), 2);
    EXPECT_EQ(figures.select(0), 0);
    EXPECT_EQ(figures.select(2), 1);

    // Another block (the summary, without figures) frees them; coming back reads them again.
    EXPECT_EQ(figures.load(f.session, f.session.file().summary), 0);
    EXPECT_EQ(figures.current(), -1);
    EXPECT_EQ(figures.select(3), -1);
    EXPECT_EQ(figures.load(f.session, f.block()), 3);
    EXPECT_EQ(figures.fileReads(), 6);

    // A figure file replaced on disk is read again even within the same block.
    std::filesystem::remove(f.dir.file("a.png"));
    testing::runTool("convert", {"-size", "30x10", "xc:white", f.dir.file("a.png")});
    EXPECT_EQ(figures.load(f.session, f.block()), 3);
    EXPECT_EQ(figures.fileReads(), 9);
    EXPECT_EQ(figures.slot(0).image.width, 30);
}

TEST(CaseFigures, SeventeenLinesKeepSixteen) {
    Fixture f;
    convertTo("xc:gray", "BMP3:" + f.dir.file("g.bmp"));
    std::string lines;
    for (int k = 0; k < 17; ++k)
        lines += "//BMP g.bmp\r\n";
    f.open(lines);
    CaseFigures figures;
    EXPECT_EQ(figures.load(f.session, f.block()), 16);
    EXPECT_EQ(figures.fileReads(), 16);
    EXPECT_EQ(figures.select(17), 15);
}

TEST(CaseFigures, TermsEntryTakesItsFirstPicture) {
    Fixture f;
    convertTo("xc:gray", f.dir.file("note.png"));
    f.open("");
    const TextBlock entry =
        parseCaseFile("[TEXT]\r\nterm\r\n//BMP NOTE.PNG\r\n//BMP other.png\r\n<<TEXT_END>>\r\n").summary;
    FigureSlot slot;
    EXPECT_EQ(loadEntryPicture(f.session, entry, platform::PictureReaders::installed(), slot), 1);
    EXPECT_EQ(slot.image.width, 1);
    const TextBlock none = parseCaseFile("[TEXT]\r\nterm\r\n<<TEXT_END>>\r\n").summary;
    EXPECT_EQ(loadEntryPicture(f.session, none, platform::PictureReaders::installed(), slot), 0);
}

TEST(CaseFigures, ReaderMissingFromTheTableIsNotSupported) {
    Fixture f;
    convertTo("xc:gray", f.dir.file("x.png"));
    drawing::BmpImage image;
    const platform::PictureReaders empty;
    EXPECT_EQ(readFigureFile(f.dir.file("x.png"), empty, image), platform::kErrNotSupported);
    EXPECT_EQ(readFigureFile(f.dir.file("x.png"), platform::PictureReaders::installed(), image), 1);
}

// Every reader over cut and damaged files: refused (never a crash under AddressSanitizer, never a picture
// of a size the file does not hold).
TEST(PictureReaders, TruncatedAndDamagedFilesAreRefused) {
    TempFolder dir;
    const std::string source = dir.file("source.png");
    makeSource(source);
    struct Format {
        const char* ext;
        const char* reader;
    };
    const Format formats[] = {{"png", platform::kReaderPng},
                              {"jpg", platform::kReaderJpeg},
                              {"gif", platform::kReaderGif},
                              {"tif", platform::kReaderTif},
                              {"jp2", platform::kReaderJ2k}};
    for (const Format& fmt : formats) {
        SCOPED_TRACE(fmt.ext);
        const std::string whole = dir.file(std::string("whole.") + fmt.ext);
        convertTo(source, whole);
        const testing::Bytes bytes = testing::readBytes(whole);
        const platform::PictureReader read = platform::PictureReaders::installed().find(fmt.reader);
        ASSERT_NE(read, nullptr);
        std::vector<std::uint8_t> bmp;
        ASSERT_TRUE(read(whole.c_str(), bmp));
        EXPECT_EQ(bmp.size(), 54u + 72u * 16u);

        const std::string cut = dir.file(std::string("cut.") + fmt.ext);
        for (std::size_t keep : {std::size_t{0}, std::size_t{8}, bytes.size() / 3, bytes.size() / 2}) {
            testing::writeBytes(cut, testing::Bytes(bytes.begin(), bytes.begin() + static_cast<long>(keep)));
            drawing::BmpImage image;
            const int r = readFigureFile(cut, platform::PictureReaders::installed(), image);
            // A reader may make out a picture from what is there (libjpeg pads a cut stream); it then
            // holds the whole picture size, never more.
            if (r == 1) {
                EXPECT_EQ(image.width, 24);
                EXPECT_EQ(image.height, 16);
            } else {
                EXPECT_EQ(r, platform::kErrBitmapUnusable) << keep;
            }
        }
        // Sizes in the header far beyond anything real: the header's first bytes kept, the rest lies.
        testing::Bytes lying = bytes;
        for (std::size_t k = 16; k < std::min<std::size_t>(lying.size(), 40); ++k)
            lying[k] = 0xFF;
        testing::writeBytes(cut, lying);
        drawing::BmpImage image;
        const int r = readFigureFile(cut, platform::PictureReaders::installed(), image);
        if (r == 1) {
            EXPECT_LE(image.width, platform::kMaxReadSide);
            EXPECT_LE(image.height, platform::kMaxReadSide);
        } else {
            EXPECT_EQ(r, platform::kErrBitmapUnusable);
        }
    }
}

} // namespace
} // namespace nephow::cases

namespace nephow::cases {
namespace {

TEST(FigureGeometry, ModesPlaceTheFigure) {
    struct Case {
        int mode, imageW, imageH, clientW, clientH;
        Box expected;
    };
    const Case table[] = {
        {kFigureStandard, 200, 100, 50, 40, {0, 0, 200, 100}}, // own size, the window scrolls
        {kFigureFit, 200, 100, 300, 400, {0, 0, 300, 400}},    // stretched, aspect not kept
        {kFigureAdjust, 200, 100, 300, 400, {0, 0, 300, 150}}, // width limits
        {kFigureAdjust, 200, 100, 600, 150, {0, 0, 300, 150}}, // height limits
        {kFigureFull, 200, 100, 200, 100, {0, 0, 200, 100}},   // drawn as size adjustment
        {kFigureAdjust, 3, 3, 10, 10, {0, 0, 10, 10}},         // 3.33.. rounded
        {kFigureAdjust, 200, 100, 0, 100, {}},                 // no client area
        {kFigureFit, 0, 100, 300, 400, {}},                    // no figure
    };
    for (const Case& c : table) {
        SCOPED_TRACE(::testing::Message() << c.mode << " " << c.clientW << "x" << c.clientH);
        EXPECT_EQ(figureRect(c.mode, c.imageW, c.imageH, c.clientW, c.clientH), c.expected);
    }
    EXPECT_EQ(toggledFigureMode(kFigureStandard, kFigureFit), kFigureFit);
    EXPECT_EQ(toggledFigureMode(kFigureFit, kFigureFit), kFigureStandard);
    EXPECT_EQ(toggledFigureMode(kFigureFit, kFigureAdjust), kFigureAdjust);
    EXPECT_EQ(figureModeFromKey(3), kFigureAdjust);
    EXPECT_EQ(figureModeFromKey(0), kFigureStandard);
    EXPECT_EQ(figureModeFromKey(7), kFigureStandard);
}

TEST(FigureGeometry, FirstPlacementAtTheMainWindowsCornerOnTheWorkArea) {
    const Box work{0, 0, 1600, 1000};
    // 40 x 20 characters of 8 x 16 pixels: 320 x 320, its corner on the main window's.
    EXPECT_EQ(firstFigurePlacement({100, 100, 1000, 700}, work, 8, 16), (Box{780, 480, 320, 320}));
    // A main window reaching past the work area: pulled back onto it.
    EXPECT_EQ(firstFigurePlacement({1400, 900, 1000, 700}, work, 8, 16), (Box{1280, 680, 320, 320}));
    // Larger than the work area: shrunk to it.
    EXPECT_EQ(keepOnWorkArea({-50, -50, 2000, 300}, work), (Box{0, 0, 1600, 300}));
}

TEST(FigureGeometry, PlaceSurvivesTheSettingsFile) {
    shell::SettingsRegistry registry;
    FigureWindowPlace place;
    registerFigureWindowSettings(place, registry);
    shell::ProfileFile profile;
    registry.exchangeOwners(profile, false, false);
    EXPECT_FALSE(place.known()) << "never placed";
    place.box = {120, 340, 400, 300};
    registry.exchangeOwners(profile, true, false);
    EXPECT_NE(profile.bytes().find("[FIG_SETUP]"), std::string::npos);
    FigureWindowPlace later;
    shell::SettingsRegistry again;
    registerFigureWindowSettings(later, again);
    again.exchangeOwners(profile, false, false);
    EXPECT_TRUE(later.known());
    EXPECT_EQ(later.box, (Box{120, 340, 400, 300}));
}

} // namespace
} // namespace nephow::cases
