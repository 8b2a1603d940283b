/*
 * Tests the drawing store, the nearest-object search, the drawing settings section and the drawing
 * layer choice. Most tests build a Store fixture: a DrawingStore in object or raster mode, and a
 * batch user interface that records reported error codes and asked questions and answers from a
 * script. The store tests cover loading text, which keeps command lines from their first slash and
 * ends each with CR LF, the capacity limit, one-step undo, add, delete, clear, clipboard, saving
 * with a backup, and raster overlays. The shape tests trace squared distances by hand.
 */
#include "drawing/DrawingStore.h"

#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "shell/ProfileFile.h"
#include "shell/SettingsRegistry.h"
#include "workbench/Workbench.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace nephow::drawing {
namespace {

using platform::Answer;
using platform::BatchUserInterface;
using platform::Point;
using testing::TempFolder;

// Binary and truncating, so the bytes land exactly as given, CR LF included, and any earlier
// content of the file is replaced.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Reads the whole file in binary, so comparisons see CR LF and CP932 bytes exactly as written.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A store in object mode or raster mode; the switch lives as long as the fixture.
struct Store {
    explicit Store(bool raster = false) : rasterSwitch(raster) {}
    bool rasterSwitch;
    // Built from rasterSwitch, which is declared above it and so is initialised first; swapping
    // the two declarations would hand the store an uninitialised flag.
    DrawingStore store{rasterSwitch};
    // Records every reported error code and every question, and answers questions from
    // scriptAnswers.
    BatchUserInterface ui;
};

// Copies each view into an owned string, so the result stays usable when the store changes
// afterwards.
std::vector<std::string> objectsOf(const DrawingStore& s) {
    std::vector<std::string> out;
    for (std::string_view v : s.objects())
        out.emplace_back(v);
    return out;
}

// A drawing file as written by hand: indented commands, text lines, an empty line, a line with a blank
// only, CR LF and LF endings mixed, CP932 text whose trail bytes are '\', '{' and '}', and a last line
// without its line end.
const std::string kHandFile = "  //LINE 35 135 36 136\r\n"
                              "a remark about the analysis\r\n"
                              "\r\n"
                              " \t\r\n"
                              "\t//STRING \"\x83\x5C\x95\x5C\x83\x7B\x83\x7D\" 30 130\n"
                              "/ a slash starts a kept line too\r\n"
                              "//CFRONT 40 140 41 141 42 142";

TEST(DrawingStoreLoad, KeepsCommandLinesFromTheSlashAndDropsTheRest) {
    Store s;
    const DrawingLoad load = s.store.appendDrawingText(kHandFile, &s.ui);
    EXPECT_EQ(load.result, 1);
    // Of seven lines, the remark, the empty line and the blank-only line are dropped, leaving four
    // objects.
    EXPECT_EQ(load.appended, 4);
    EXPECT_TRUE(load.rejectedLines.empty());
    // The indentation before each slash is gone, the LF-only line and the last line without a line
    // end both get CR LF, and the CP932 bytes pass through unchanged.
    EXPECT_EQ(s.store.text(), "//LINE 35 135 36 136\r\n"
                              "//STRING \"\x83\x5C\x95\x5C\x83\x7B\x83\x7D\" 30 130\r\n"
                              "/ a slash starts a kept line too\r\n"
                              "//CFRONT 40 140 41 141 42 142\r\n");
    // A load that rejects nothing reports no code.
    EXPECT_TRUE(s.ui.reportedCodes().empty());
}

TEST(DrawingStoreLoad, SecondLoadAppendsAndUndoTakesBackOnlyTheLastLoad) {
    TempFolder dir;
    const std::string path = dir.file("DRAWLINE");
    writeFile(path, kHandFile);
    Store s;
    ASSERT_EQ(s.store.loadDrawingFile(path, &s.ui).result, 1);
    const std::string once = s.store.text();
    ASSERT_EQ(s.store.loadDrawingFile(path, &s.ui).result, 1);
    // A second load appends rather than replaces.
    EXPECT_EQ(s.store.text(), once + once);
    // The undo state was taken at the start of the second load, so undo returns to the text after
    // the first.
    s.store.undo();
    EXPECT_EQ(s.store.text(), once);
}

TEST(DrawingStoreLoad, MissingFileReportsAndChangesNothing) {
    TempFolder dir;
    Store s;
    ASSERT_EQ(s.store.addObject("//LINE 1 2 3 4", &s.ui), 1);
    const DrawingLoad load = s.store.loadDrawingFile(dir.file("NONE"), &s.ui);
    // The failure is both returned and reported once through the interface.
    EXPECT_EQ(load.result, platform::kErrFileInvalid);
    EXPECT_EQ(s.ui.reportedCodes(), std::vector<int>{platform::kErrFileInvalid});
    EXPECT_EQ(s.store.text(), "//LINE 1 2 3 4\r\n");
    // The failed load took no snapshot, so undo still goes back to before addObject.
    s.store.undo(); // the undo state is still the one before the object
    EXPECT_EQ(s.store.text(), "");
}

// A line longer than the command buffer is never copied whole: it is passed over and named; the lines
// around it load. A line of exactly the largest size still loads.
TEST(DrawingStoreLoad, OverlongLinesAreRejectedByNumber) {
    // "//LINE" is 6 bytes, so this line is kCommandBufferBytes - 1 bytes long, the longest
    // accepted; overlong is one byte more.
    const std::string largest = "//LINE" + std::string(kCommandBufferBytes - 1 - 6, ' ');
    const std::string overlong = "//LINE" + std::string(kCommandBufferBytes - 6, ' ');
    // The explicit length keeps the embedded NUL; constructing from the literal alone would stop
    // at it.
    const std::string withNul = std::string("//LINE 1 2\0 3 4", 15);
    Store s;
    const DrawingLoad load = s.store.appendDrawingText("//MARK CI 1 2\r\n" + overlong + "\r\n" + largest +
                                                           "\r\n" + withNul + "\r\n//MARK CU 3 4\r\n",
                                                       &s.ui);
    EXPECT_EQ(load.result, 1);
    EXPECT_EQ(load.appended, 3);
    EXPECT_EQ(load.rejectedLines, (std::vector<int>{2, 4}));
    EXPECT_EQ(objectsOf(s.store), (std::vector<std::string>{"//MARK CI 1 2", largest, "//MARK CU 3 4"}));
}

// Files that are not drawing files, or damaged ones: whatever is loaded holds only whole lines of at most
// the command buffer's size, each ended by CR LF, and no stray CR or LF inside a line.
TEST(DrawingStoreLoad, DamagedFilesLoadOnlyWholeBoundedLines) {
    std::string everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte += static_cast<char>(i);
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> objects;
    };
    // Each case lists exactly the objects expected; the load result is 1 even when nothing is
    // kept.
    const Case cases[] = {
        {"every byte value", "//" + everyByte + everyByte, {}}, // NUL inside: passed over
        {"every byte but NUL: only the part before the first line end",
         "//" + everyByte.substr(1),
         {"//\x01\x02\x03\x04\x05\x06\x07\x08\t"}},
        {"lone CRs end lines", "//A\r//B\r\r\n//C\n\r//D", {"//A", "//B", "//C", "//D"}},
        {"a CP932 lead byte cut off by the end", "//STRING \"\x83", {"//STRING \"\x83"}},
        {"one line of 40 000 bytes", "//" + std::string(40000, 'L'), {}},
        {"only line ends", std::string("\r\n\n\r\r\r\n", 7), {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store s;
        const DrawingLoad load = s.store.appendDrawingText(c.file, &s.ui);
        // Rejected or dropped lines never turn the load into a failure.
        EXPECT_EQ(load.result, 1);
        const std::vector<std::string> kept = objectsOf(s.store);
        EXPECT_EQ(kept, c.objects);
        for (const std::string& line : kept) {
            EXPECT_LT(line.size(), kCommandBufferBytes);
            // The three-byte string is needed so that NUL is among the searched characters; a
            // two-argument-free literal would end at it.
            EXPECT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
        }
        // The whole text stays below kDrawingTextBytes whatever the input.
        EXPECT_LT(s.store.text().size(), kDrawingTextBytes);
    }
}

// Fills the text to `bytes` (every line with its CR LF) with lines of 100 bytes and one shorter one.
void fillTo(DrawingStore& store, std::size_t bytes) {
    BatchUserInterface quiet;
    std::string file;
    // Each full line is 6 + 92 + 2 = 100 bytes; for 32700 that is 327 lines and no short line.
    while (file.size() + 100 <= bytes)
        file += "//LINE" + std::string(92, '0') + "\r\n";
    // The short line is 2 + (rest - 4) + 2 = rest bytes; for 250 bytes: two full lines and "//"
    // with 46 ones, 50 bytes in all.
    if (file.size() < bytes) file += "//" + std::string(bytes - file.size() - 4, '1') + "\r\n";
    ASSERT_EQ(store.appendDrawingText(file, &quiet).result, 1);
    // Guards the exact size that the capacity tests compute from.
    ASSERT_EQ(store.text().size(), bytes);
}

TEST(DrawingStoreCapacity, ALineThatWouldReachTheCapacityChangesNothing) {
    Store s;
    fillTo(s.store, 32700);
    const std::string before = s.store.text();
    s.store.snapshot(); // undo would now give the same text: a stored change would show
    // 6 + 60 + 7 = 73 bytes, plus CR LF on 32700 gives 32775, past the limit.
    const std::string line = "//LINE" + std::string(60, ' ') + "1 2 3 4"; // 73 bytes: total 32775
    // A refused add both returns and reports kErrEditCapacity.
    EXPECT_EQ(s.store.addObject(line, &s.ui), platform::kErrEditCapacity);
    EXPECT_EQ(s.ui.reportedCodes(), std::vector<int>{platform::kErrEditCapacity});
    EXPECT_EQ(s.store.text(), before);
    // Undo still shows the text from snapshot(), so the refused add neither changed the text nor
    // took its own snapshot.
    s.store.undo();
    EXPECT_EQ(s.store.text(), before);
}

// The text must stay below 32 768 bytes: 32 767 fits, 32 768 does not, for one object and for a load.
TEST(DrawingStoreCapacity, TheLimitIsOneByteBelowTheBuffer) {
    struct Case {
        std::size_t lineBytes; // the new line without its CR LF
        int result;
    };
    // 32700 + 65 + 2 = 32767 fits; 32700 + 66 + 2 = 32768 does not.
    for (const Case& c : {Case{65, 1}, Case{66, platform::kErrEditCapacity}}) {
        SCOPED_TRACE(c.lineBytes);
        Store s;
        fillTo(s.store, 32700);
        // "//" plus lineBytes - 2 letters makes the line exactly lineBytes long.
        const std::string line = "//" + std::string(c.lineBytes - 2, 'X');
        EXPECT_EQ(s.store.addObject(line, &s.ui), c.result);
        EXPECT_EQ(s.store.text().size(), c.result == 1 ? 32767u : 32700u);

        Store l;
        fillTo(l.store, 32700);
        // The load stops at the first line that would not fit and keeps the lines before it; with
        // 66 bytes the first line fails, so the short second line, which alone would fit, is never
        // added.
        const DrawingLoad load = l.store.appendDrawingText(line + "\r\n//LINE 1 2 3 4\r\n", &l.ui);
        EXPECT_EQ(load.result, platform::kErrEditCapacity) << "the second line never fits";
        EXPECT_EQ(load.appended, c.result == 1 ? 1 : 0);
        EXPECT_EQ(l.store.text().size(), c.result == 1 ? 32767u : 32700u) << "lines before the full one stay";
        EXPECT_EQ(l.ui.reportedCodes(), std::vector<int>{platform::kErrEditCapacity});
    }
}

TEST(DrawingStoreObjects, AddTakesOneLineAndRefusesBrokenOnes) {
    Store s;
    // A trailing CR LF is taken as the line's own end rather than a second line.
    EXPECT_EQ(s.store.addObject("//LINE 1 2 3 4\r\n", &s.ui), 1) << "a given line end is not doubled";
    // A CR LF inside the line is two lines and is refused.
    EXPECT_EQ(s.store.addObject("//LINE 1 2\r\n//LINE 3 4", &s.ui), platform::kErrUnsuitable);
    // A bare LF inside counts as a line break too.
    EXPECT_EQ(s.store.addObject("//LINE 1 2\n3 4", &s.ui), platform::kErrUnsuitable);
    // A line of at least the buffer size is refused before anything is stored.
    EXPECT_EQ(s.store.addObject("//LINE" + std::string(kCommandBufferBytes, ' '), &s.ui),
              platform::kErrUnsuitable);
    // Only the first, valid add reached the text.
    EXPECT_EQ(s.store.text(), "//LINE 1 2 3 4\r\n");
}

TEST(DrawingStoreUndo, UndoTwiceReturnsToTheStateBeforeTheFirstUndo) {
    Store s;
    ASSERT_EQ(s.store.addObject("//LINE 1 2 3 4", &s.ui), 1);
    ASSERT_EQ(s.store.addObject("//MARK CB 5 6", &s.ui), 1);
    const std::string two = s.store.text();
    // Undo swaps the text with the one saved state, so the first undo drops the MARK line.
    s.store.undo();
    EXPECT_EQ(s.store.text(), "//LINE 1 2 3 4\r\n");
    // A second undo swaps back, acting as redo.
    s.store.undo();
    EXPECT_EQ(s.store.text(), two);
    s.store.undo();
    EXPECT_EQ(s.store.text(), "//LINE 1 2 3 4\r\n") << "only one step is kept";
}

// Objects count the lines that are not blank; deletion takes out exactly that line, the others stay
// byte for byte, and undo brings it back.
TEST(DrawingStoreObjects, DeleteTakesOutTheKthObject) {
    Store s;
    ASSERT_EQ(s.store.appendDrawingText("//A 1\r\n//B 2\r\n//C 3\r\n", &s.ui).result, 1);
    const std::string all = s.store.text();
    // Selection is a 0-based object index: 1 is "//B 2".
    s.store.setSelected(1);
    // Declining returns 0, clears the selection and leaves the text as it was.
    EXPECT_EQ(s.store.deleteSelected(false), 0);
    EXPECT_EQ(s.store.selected(), -1) << "the selection ends when the pop-up is declined";
    EXPECT_EQ(s.store.text(), all);

    s.store.setSelected(1);
    EXPECT_EQ(s.store.deleteSelected(true), 1);
    EXPECT_EQ(s.store.selected(), -1);
    // Only the chosen line goes; its neighbours keep their bytes and CR LF.
    EXPECT_EQ(s.store.text(), "//A 1\r\n//C 3\r\n");
    s.store.undo();
    EXPECT_EQ(s.store.text(), all);

    // Indexes below 0 or at the object count are refused with 0.
    for (int k : {-1, 3}) {
        EXPECT_EQ(s.store.deleteObject(k), 0);
        EXPECT_EQ(s.store.text(), all);
    }
    s.store.undo(); // a refused delete took no snapshot: undo still goes back before the deletion's undo
    EXPECT_EQ(s.store.text(), "//A 1\r\n//C 3\r\n");
}

TEST(DrawingStoreClear, AsksAndClearsOnlyOnYes) {
    Store s;
    ASSERT_EQ(s.store.addObject("//LINE 1 2 3 4", &s.ui), 1);
    // The first clear gets No and the second Yes; the same question is asked both times.
    s.ui.scriptAnswers({Answer::No, Answer::Yes});
    EXPECT_EQ(s.store.clear(s.ui), 0);
    EXPECT_EQ(s.store.text(), "//LINE 1 2 3 4\r\n");
    EXPECT_EQ(s.store.clear(s.ui), 1);
    EXPECT_EQ(s.store.text(), "");
    EXPECT_EQ(s.ui.questions(),
              (std::vector<std::string>{"描画線を全消去しますか", "描画線を全消去しますか"}));
    // After a clear nothing is left to count as drawing.
    EXPECT_FALSE(s.store.hasDrawing());
    // Clear took a snapshot first, so undo brings the object back.
    s.store.undo();
    EXPECT_EQ(s.store.text(), "//LINE 1 2 3 4\r\n");
}

TEST(DrawingStoreClipboard, HasDrawingPutsTheTextOnTheClipboard) {
    Store s;
    std::vector<std::string> clipboard;
    // The callback stands in for the system clipboard and records each text passed to it.
    s.store.putOnClipboard = [&](const std::string& t) { clipboard.push_back(t); };
    // hasDrawing on an empty store returns false and calls nothing.
    EXPECT_FALSE(s.store.hasDrawing());
    EXPECT_TRUE(clipboard.empty()) << "an empty drawing leaves the clipboard alone";
    ASSERT_EQ(s.store.addObject("//STRING \"\x95\x5C\" 35 135", &s.ui), 1);
    EXPECT_TRUE(s.store.hasDrawing());
    // When there is a drawing, hasDrawing also hands the full text, CR LF included, to the
    // callback.
    EXPECT_EQ(clipboard, std::vector<std::string>{"//STRING \"\x95\x5C\" 35 135\r\n"});
    // An explicit copy succeeds and calls the callback again.
    EXPECT_TRUE(s.store.copyToClipboard());
    EXPECT_EQ(clipboard.size(), 2u);
}

TEST(DrawingStoreSave, WritesEachObjectFromItsFirstNonBlankWithCrLf) {
    TempFolder dir;
    const std::string path = dir.file("DRAWLINE");
    Store s;
    // Leading blanks are cut, so the object starts at its slash.
    ASSERT_EQ(s.store.addObject("   //LINE 1 2 3 4", &s.ui), 1); // an object handed over indented
    // A blank-only line returns 0 and adds nothing.
    EXPECT_EQ(s.store.addObject("  ", &s.ui), 0);                // a blank line is no object
    ASSERT_EQ(s.store.addObject("//STRING \"\x83\x5C\" 5 6", &s.ui), 1);
    ASSERT_EQ(s.store.saveDrawingFile(path, &s.ui), 1);
    // The saved file has exactly one line per object, each ended by CR LF.
    EXPECT_EQ(readFile(path), "//LINE 1 2 3 4\r\n//STRING \"\x83\x5C\" 5 6\r\n");

    // Load of the saved file into a fresh store gives the same objects.
    Store t;
    ASSERT_EQ(t.store.loadDrawingFile(path, &t.ui).result, 1);
    // A fresh load of the saved file gives back the same objects.
    EXPECT_EQ(objectsOf(t.store), (std::vector<std::string>{"//LINE 1 2 3 4", "//STRING \"\x83\x5C\" 5 6"}));
}

TEST(DrawingStoreSave, KeepsTheOldFileAsDollarBackup) {
    TempFolder dir;
    const std::string path = dir.file("DRAWLINE");
    writeFile(path, "//MARK CI 1 2\r\n");
    Store s;
    ASSERT_EQ(s.store.addObject("//MARK CU 3 4", &s.ui), 1);
    ASSERT_EQ(s.store.saveDrawingFile(path, &s.ui), 1);
    EXPECT_EQ(readFile(path), "//MARK CU 3 4\r\n");
    // The previous file survives under the name with its last character replaced by '$': DRAWLINE
    // becomes DRAWLIN$.
    EXPECT_EQ(readFile(dir.file("DRAWLIN$")), "//MARK CI 1 2\r\n");
    // A successful save asks nothing.
    EXPECT_TRUE(s.ui.questions().empty());
}

TEST(DrawingStoreSave, FailingFolderAsksToRetryUntilNo) {
    TempFolder dir;
    const std::string path = dir.file("gone/DRAWLINE");
    Store s;
    ASSERT_EQ(s.store.addObject("//MARK CU 3 4", &s.ui), 1);
    // Yes retries once and No gives up, so the retry question is asked twice.
    s.ui.scriptAnswers({Answer::Yes, Answer::No});
    EXPECT_EQ(s.store.saveDrawingFile(path, &s.ui), platform::kErrCannotSave);
    EXPECT_EQ(s.ui.questions(), (std::vector<std::string>(2, platform::kRetrySaveQuestion)));
    // The missing folder is never created by a save.
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone")));
}

// A write that breaks off (here: the file size limit) must leave the previous drawing file whole.
TEST(DrawingStoreSave, AFailedWriteLeavesTheOldFileWhole) {
    TempFolder dir;
    const std::string path = dir.file("DRAWLINE");
    const std::string old = "//MARK CI 1 2\r\n";
    writeFile(path, old);
    Store s;
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(s.store.addObject("//LINE 10.000 120.000 20.000 130.000", &s.ui), 1);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Ignoring SIGXFSZ makes an oversized write fail with an error instead of ending the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 512;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // Passing no interface means no retry question can be asked.
    const int result = s.store.saveDrawingFile(path, nullptr);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, platform::kErrCannotSave);
    // The old file must still hold its one line byte for byte.
    EXPECT_EQ(readFile(path), old);
}

TEST(DrawingStoreRaster, OverlaysKeepUndoClearAndHasDrawing) {
    Store s(true);
    EXPECT_TRUE(s.store.rasterMode());
    // A 4 by 3 image gives 12 pixels.
    s.store.openOverlays(4, 3);
    ASSERT_EQ(s.store.overlay().pixels.size(), 12u);
    EXPECT_FALSE(s.store.hasDrawing());

    s.store.snapshot();
    // Pixel 5 is the second row's second pixel; a non-zero dark grey counts as drawn.
    s.store.overlay().pixels[5] = 0x080808; // black is drawn as a dark grey: it must count
    EXPECT_TRUE(s.store.hasDrawing());
    const RasterOverlay drawn = s.store.overlay();
    // The snapshot held the blank overlay, so undo removes the stroke and a second undo swaps it
    // back.
    s.store.undo();
    EXPECT_FALSE(s.store.hasDrawing());
    s.store.undo();
    EXPECT_EQ(s.store.overlay(), drawn);

    s.store.openOverlays(4, 3);
    // Reopening at the same size keeps the overlay and its strokes.
    EXPECT_EQ(s.store.overlay(), drawn) << "the same image size keeps the strokes";

    s.ui.scriptAnswers({Answer::Yes});
    EXPECT_EQ(s.store.clear(s.ui), 1);
    EXPECT_FALSE(s.store.hasDrawing());
    s.store.undo();
    EXPECT_EQ(s.store.overlay(), drawn);

    // A different width starts a new, blank overlay.
    s.store.openOverlays(5, 3);
    EXPECT_EQ(s.store.overlay().width, 5);
    EXPECT_FALSE(s.store.hasDrawing()) << "another image size starts afresh";

    // The text side stays out of raster mode.
    EXPECT_EQ(s.store.appendDrawingText("//LINE 1 2 3 4\r\n", &s.ui).result, 0);
    EXPECT_EQ(s.store.text(), "");
}

// --- the nearest object ---

using Kind = ObjectShape::Kind;

TEST(NearestObject, DistanceRulesPerShape) {
    struct Case {
        const char* what;
        ObjectShape shape;
        int x, y;
        std::int64_t expected;
    };
    // Worked values: slanted segment at x = 3 has y = 1.5, rounded to 2, so 10 - 2 = 8 and 64;
    // when x lies in the segment's x range the vertical distance is used (50, 40 against y = 25
    // gives 225, not the horizontal 900); an x outside but y inside uses the horizontal distance;
    // outside both uses vertices: (20, 3) to (10, 0) is 100 + 9. The closed square adds the side x
    // = 0, 3 away: 9. Boxes are two corners in any order and give 0 inside or on the edge, kNoHit
    // outside. Ellipses measure to the outline at the centre column (3 and 40 - 38 = 2) or to the
    // side when y is within the vertical extent (104 - 100 = 4).
    const Case cases[] = {
        {"vertex", {Kind::Path, {{10, 10}, {10, 50}}}, 13, 6, 25},
        {"vertical distance to a slanted segment, rounded", {Kind::Path, {{0, 0}, {10, 5}}}, 3, 10, 64},
        {"horizontal distance when x is outside the x range", {Kind::Path, {{0, 0}, {0, 100}}}, 7, 50, 49},
        {"x range wins over y range", {Kind::Path, {{0, 0}, {100, 50}}}, 50, 40, 225},
        {"outside both ranges: vertices only", {Kind::Path, {{0, 0}, {10, 0}}}, 20, 3, 109},
        {"open path: no closing segment",
         {Kind::Path, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
         3,
         50,
         2500},
        {"closed path: closing segment",
         {Kind::ClosedPath, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
         3,
         50,
         9},
        {"point", {Kind::Point, {{5, 5}}}, 8, 9, 25},
        {"box inside", {Kind::Box, {{10, 20}, {50, 8}}}, 30, 10, 0},
        {"box edge", {Kind::Box, {{10, 20}, {50, 8}}}, 50, 20, 0},
        {"box outside", {Kind::Box, {{10, 20}, {50, 8}}}, 51, 10, kNoHit},
        {"ellipse top at the centre column", {Kind::Ellipse, {{0, 0}, {100, 40}}}, 50, 3, 9},
        {"ellipse bottom", {Kind::Ellipse, {{0, 0}, {100, 40}}}, 50, 38, 4},
        {"ellipse side by the vertical extent", {Kind::Ellipse, {{0, 0}, {100, 40}}}, 104, 20, 16},
        {"ellipse outside both extents", {Kind::Ellipse, {{0, 0}, {100, 40}}}, 104, 50, kNoHit},
        {"no hit kind", {Kind::None, {{0, 0}}}, 0, 0, kNoHit},
        {"empty path", {Kind::Path, {}}, 0, 0, kNoHit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(squaredDistance(c.shape, c.x, c.y), c.expected) << c.what;
}

// Each keyword parsed from a drawing line is measured as its drawing is shaped.
TEST(NearestObject, KeywordsPickAsTheirShapes) {
    const std::pair<const char*, Kind> cases[] = {
        {"//LINE 1 2 3 4", Kind::Path},
        {"//ARROW -M1 1 2 3 4", Kind::Path},
        {"//CFRONT 1 2 3 4 5 6", Kind::Path},
        {"//RIDGE 1 2 3 4 5 6", Kind::Path},
        {"//TRAJ 0 500 1 2 1 500 3 4", Kind::Path},
        {"//FILL 1 2 3 4 5 6", Kind::ClosedPath},
        {"//STRING \"x\" 1 2", Kind::Box},
        {"//LETTER A 1 2", Kind::Point},
        {"//MARK CI 1 2", Kind::Point},
        {"//WIND 90 20 1 2", Kind::Point},
        {"//CIRCLE 1 2 3 4", Kind::Ellipse},
        {"//DTCIRCLE -M2 1 2 3", Kind::Ellipse},
        {"//WAIT 3", Kind::None},
        {"//ZOOM 1 2 3 4", Kind::None},
    };
    for (const auto& [line, kind] : cases) {
        // Each line must parse; the kind then depends on the keyword alone.
        const ParsedLine parsed = parseCommandLine(line);
        ASSERT_TRUE(parsed.ok) << line << ": " << parsed.reason;
        EXPECT_EQ(pickKind(parsed.command.keyword), kind) << line;
    }
}

TEST(NearestObject, LaterWinsTiesAndReachIsAThousand) {
    const std::vector<ObjectShape> two = {
        {Kind::Point, {{100, 100}}},
        {Kind::Point, {{120, 100}}},
        {Kind::None, {}},
    };
    // At x 110 both points are 10 away, so the later index wins; at 109 the distances are 81 and
    // 121.
    EXPECT_EQ(nearestObject(two, 110, 100), 1) << "equidistant: the later one";
    EXPECT_EQ(nearestObject(two, 109, 100), 0);
    // 30^2 + 10^2 = 1000 still selects, 31^2 + 10^2 = 1061 does not; 32 px straight off misses too.
    EXPECT_EQ(nearestObject(two, 70, 110), 0);
    // Point 0 is 31 and 10 off, 1061, past the reach of 1000; the None shape never hits.
    EXPECT_EQ(nearestObject(two, 69, 110), -1);
    EXPECT_EQ(nearestObject(two, 100, 132), -1);
    // No shapes gives -1.
    EXPECT_EQ(nearestObject(std::vector<ObjectShape>{}, 0, 0), -1);
}

// Vertices that a zoomed view places far outside the int range of a picture: squares that would wrap
// around in 32 (or even 64) bits must never come out small.
TEST(NearestObject, FarOffViewVerticesDoNotWrapAround) {
    const std::vector<ObjectShape> shapes = {
        {Kind::Point, {{INT_MIN, INT_MIN}}},
        {Kind::Path, {{INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}}},
        {Kind::Point, {{65536 + 10, 0}}}, // 32-bit squares of 65 536 wrap to 0
        {Kind::Ellipse, {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}},
        {Kind::Point, {{200, 0}}},
    };
    // Both offsets are 2^32 - 1; the sum of their squares is beyond 64 bits and is reported as no
    // hit, not a wrapped small value.
    EXPECT_EQ(squaredDistance(shapes[0], INT_MAX, INT_MAX), kNoHit);
    // 65536 squared is exactly 2^32 when computed in 64 bits, not 0.
    EXPECT_EQ(squaredDistance(shapes[2], 10, 0), 65536LL * 65536LL);
    // 2^32 is past the reach and shape 0 never hits, so nothing is selected.
    EXPECT_EQ(nearestObject(std::vector<ObjectShape>{shapes[0], shapes[2]}, 10, 0), -1);
    // The long diagonal passes through (0, -1): a click beside it is near.
    EXPECT_EQ(squaredDistance(shapes[1], 0, 3), 16);
    // A huge ellipse: its outline at the centre column is about 2^31 away.
    EXPECT_GT(squaredDistance(shapes[3], 0, 0), kSelectReach);
    // Shape 4 at (200, 0) is 25 away, the only one within reach.
    EXPECT_EQ(nearestObject(shapes, 195, 0), 4);
}

// --- settings and the workbench ---

TEST(DrawingSettingsSection, ReadsAndWritesEveryKey) {
    shell::ProfileFile in;
    in.writeString("DRW_SETUP", "DrwPlg", "3");
    in.writeString("DRW_SETUP", "DrwCrc", "4");
    in.writeString("DRW_SETUP", "DrwSiz", "2");
    in.writeString("DRW_SETUP", "DrwPtn", "7");
    in.writeString("DRW_SETUP", "Spline", "ON");
    shell::SettingsRegistry registry;
    DrawingSettings s;
    registerDrawingSettings(s, registry);
    // Read direction: with false as the second argument the profile values go into the registered
    // settings.
    registry.exchangeOwners(in, false, false);
    EXPECT_EQ(s.polygonKind, 3);
    EXPECT_EQ(s.ellipseKind, 4);
    EXPECT_EQ(s.size, 2);
    EXPECT_EQ(s.hatch, 7);
    EXPECT_TRUE(s.spline);

    // The field order is polygonKind, ellipseKind, size, hatch, spline, as the written keys below
    // show.
    s = {1, 2, 0, 5, false};
    shell::ProfileFile out;
    // Write direction: with true the settings go into the profile; the flag is written as ON or
    // OFF.
    registry.exchangeOwners(out, true, false);
    EXPECT_EQ(out.value("DRW_SETUP", "DrwPlg").value_or(""), "1");
    EXPECT_EQ(out.value("DRW_SETUP", "DrwCrc").value_or(""), "2");
    EXPECT_EQ(out.value("DRW_SETUP", "DrwSiz").value_or(""), "0");
    EXPECT_EQ(out.value("DRW_SETUP", "DrwPtn").value_or(""), "5");
    EXPECT_EQ(out.value("DRW_SETUP", "Spline").value_or(""), "OFF");

    // Starting every field at 9 or true shows that each key read back overwrites its field.
    DrawingSettings back{9, 9, 9, 9, true};
    shell::SettingsRegistry again;
    registerDrawingSettings(back, again);
    again.exchangeOwners(out, false, false);
    EXPECT_EQ(back.polygonKind, 1);
    EXPECT_EQ(back.ellipseKind, 2);
    EXPECT_EQ(back.size, 0);
    EXPECT_EQ(back.hatch, 5);
    EXPECT_FALSE(back.spline);
}

TEST(DrawingWorkbench, StoreFollowsTheDrwSwitchAndOwnsItsSection) {
    workbench::Workbench wb;
    // The workbench registers an owner for DRW_SETUP.
    EXPECT_TRUE(wb.settingsFile.registry().hasOwner("DRW_SETUP"));
    EXPECT_FALSE(wb.drawing.rasterMode());
    wb.settings.orb.drw = true; // as "-DRW" or the settings file sets it before anything is drawn
    // The store follows the switch after construction, with no rebuild.
    EXPECT_TRUE(wb.drawing.rasterMode());
}

TEST(DrawingLayer, LineSwitchAndTheDrawingOperation) {
    EXPECT_EQ(drawingLayer(false, false), DrawingLayer::Hidden);
    // The drawing operation wins over the line switch; the line switch alone gives Overlay and
    // neither gives Hidden.
    EXPECT_EQ(drawingLayer(true, false), DrawingLayer::Overlay);
    EXPECT_EQ(drawingLayer(false, true), DrawingLayer::OperationLayer);
    EXPECT_EQ(drawingLayer(true, true), DrawingLayer::OperationLayer);
}

} // namespace
} // namespace nephow::drawing
