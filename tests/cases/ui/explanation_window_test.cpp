// "画像解説" over a small case on disk: the pane follows the frames (the summary while animating, figures
// loaded once per block), a link wrapped over two lines opens from either line, links that would run a
// program are refused, a note acts once per opening (a command-only note opens no window), a figure
// reference past the count shows the last figure; the real font measures double-byte characters at twice
// the single-byte advance, and a 40-point block in a narrow pane is laid out whole.
#include "cases/ui/ExplanationWindow.h"
#include "cases/ui/NotePopup.h"
#include "platform/Encoding.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace nephow::cases::ui {
namespace {

namespace fs = std::filesystem;
using nephow::testing::TempFolder;

std::string cp(const std::string& utf8) {
    return platform::utf8ToCp932(utf8);
}

void writeBytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A 24-bit bitmap file of one colour, written byte by byte (rows padded to four bytes, bottom row first).
std::string solidBitmap(int width, int height, unsigned char blue, unsigned char green, unsigned char red) {
    const int row = (width * 3 + 3) / 4 * 4;
    const int size = 54 + row * height;
    std::string b(static_cast<std::size_t>(size), '\0');
    const auto put = [&b](int at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[static_cast<std::size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<std::uint32_t>(size), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, static_cast<std::uint32_t>(row * height), 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(54 + y * row + x * 3);
            b[at] = static_cast<char>(blue);
            b[at + 1] = static_cast<char>(green);
            b[at + 2] = static_cast<char>(red);
        }
    return b;
}

const CaseTime kSix{2026, 12, 12, 6, 0}, kSeven{2026, 12, 12, 7, 0};

// A case whose 06Z block has a long link, two refused links, a missing one, notes and a figure reference.
class ExplanationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(
            dir.file("CASE.ATC"),
            cp("[TITLE]\r\n試験事例\r\n[NOTE]\r\nTERMS.DAT\r\n[SUBDIR]\r\nDATA=docs\r\n[INIT]\r\nBMP=ON\r\n"
               "[IMAGE]\r\n1 IR\r\n2026.12.12.06.00Z IR00.IR\r\n[TEXT]\r\n概要です\r\n//BMP \"S.BMP\"\r\n"
               "<<2026.12.12.06.00Z>>\r\n"
               "//MARK TY 20 130\r\n"
               "See {-G\"REPORT.PDF\" the analysis report of this morning} now.\r\n"
               "{-G\"RUN.SH\" script} {-G\"TOOL\" binary} {-G\"OPEN.DESKTOP\" entry} {-G\"NONE.PDF\" "
               "gone}\r\n"
               "{-H\"ZOOMJP\" zoom} {-H 前線} {-F\"5\" fig}\r\n"
               "<<2026.12.12.07.00Z>>\r\n七時の解説\r\n<<TEXT_END>>\r\n"));
        writeBytes(dir.file("docs/REPORT.PDF"), "%PDF-1.4\n");
        writeBytes(dir.file("docs/RUN.SH"), "echo hi\n"); // by its extension
        writeBytes(dir.file("TOOL"), std::string("\x7f"
                                                 "ELF\x02\x01\x01",
                                                 7)); // by its content
        writeBytes(dir.file("OPEN.DESKTOP"), "[Desktop Entry]\nExec=xterm\n");
        writeBytes(
            dir.file("docs/TERMS.DAT"),
            cp("<<ZOOMJP>>\r\n//ZOOM 30,130,40,140\r\n<<前線>>\r\n暖気と寒気の境界。\r\n//WAVE \"A.WAV\"\r\n"
               "<<雲画像>>\r\n下の図を見よ。\r\n//BMP \"NOTE.BMP\"\r\n<<TEXT_END>>\r\n"));
        writeBytes(dir.file("NOTE.BMP"), solidBitmap(48, 30, 0, 0, 255));
        ASSERT_EQ(session.open(dir.file("CASE.ATC")), 1);
        hooks.openFile = [this](const std::string& p) {
            opened.push_back(p);
            return true;
        };
        hooks.warn = [this](const QString& t) { warnings << t; };
        hooks.beep = [this] { ++beeps; };
        hooks.loadFigures = [this](const TextBlock& b) {
            ++figureLoads;
            return b.line == 0 ? 1 : 3; // the summary has one figure, the blocks three
        };
        hooks.showFigure = [this](int n) { shown.push_back(n); };
        hooks.closeFigures = [] {};
        hooks.runCommands = [this](const std::string& c) { commands.push_back(c); };
    }

    // The pane's visible text, line by line.
    static std::vector<std::string> paneLines(const ExplanationPane& pane) {
        std::vector<std::string> out;
        for (const PlacedRun& r : pane.layout().runs) {
            if (static_cast<int>(out.size()) <= r.line) out.resize(static_cast<std::size_t>(r.line) + 1);
            out[static_cast<std::size_t>(r.line)] += platform::cp932ToUtf8(r.text);
        }
        return out;
    }
    static const HotSpot* spot(const ExplanationPane& pane, const std::string& argument) {
        for (const HotSpot& h : pane.layout().hotSpots)
            if (h.argument == argument) return &h;
        return nullptr;
    }
    static void click(ExplanationPane* pane, QPoint at) {
        QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, at);
    }

    TempFolder dir;
    CaseSession session;
    ExplanationHooks hooks;
    std::vector<std::string> opened, commands;
    std::vector<int> shown;
    QStringList warnings;
    int beeps = 0;
    int figureLoads = 0;
};

TEST_F(ExplanationFixture, PaneFollowsTheFramesAndTheSummaryWhileAnimating) {
    ExplanationWindow w(session, hooks, nullptr);
    w.presentCase();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("試験事例"));
    w.followFrame(kSix, false);
    ASSERT_FALSE(paneLines(*w.pane()).empty());
    EXPECT_EQ(paneLines(*w.pane())[0].substr(0, 4), "See ");
    EXPECT_EQ(figureLoads, 1);
    // Animating: the summary on every frame, its figures loaded once.
    w.followFrame(kSix, true);
    EXPECT_EQ(paneLines(*w.pane()), std::vector<std::string>{"概要です"});
    w.followFrame(kSeven, true);
    w.followFrame(kSix, true);
    EXPECT_EQ(paneLines(*w.pane()), std::vector<std::string>{"概要です"});
    EXPECT_EQ(figureLoads, 2);
    // Stopped: the frame's block; a time without one shows the message.
    w.followFrame(kSeven, false);
    EXPECT_EQ(paneLines(*w.pane()), std::vector<std::string>{"七時の解説"});
    w.copyText(); // "コピー": the text without markup
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("七時の解説\r\n"));
    w.followFrame(CaseTime{2026, 12, 12, 8, 0}, false);
    EXPECT_EQ(paneLines(*w.pane()), std::vector<std::string>{"該当の解説文がありません"});
    EXPECT_EQ(w.state().block(), nullptr);
    // "概要" shows the summary whatever the frame.
    w.findChild<QCheckBox*>(QStringLiteral("summaryBox"))->click();
    EXPECT_EQ(paneLines(*w.pane()), std::vector<std::string>{"概要です"});
}

TEST_F(ExplanationFixture, WrappedLinkOpensFromEitherLineAndNotBeside) {
    ExplanationWindow w(session, hooks, nullptr);
    w.presentCase();
    w.resize(700, 400);
    QApplication::processEvents();
    w.followFrame(kSix, false);
    // "Size" 40: the link's 35 characters no longer fit on one line of the pane.
    auto* size = w.findChild<QComboBox*>(QStringLiteral("sizeBox"));
    ASSERT_NE(size, nullptr);
    size->setCurrentIndex(size->findData(40));
    emit size->activated(size->currentIndex());
    ExplanationPane* pane = w.pane();
    const HotSpot* h = spot(*pane, "REPORT.PDF");
    ASSERT_NE(h, nullptr);
    const int lh = pane->lineHeight();
    ASSERT_GT(h->bottom - h->top, lh) << "the link must wrap for this check";
    const HotSpot link = *h;
    click(pane, QPoint(link.left + 2, link.top + lh / 2)); // first line
    click(pane, QPoint(2, link.bottom - lh / 2));          // last line
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], dir.file("docs/REPORT.PDF"));
    EXPECT_EQ(opened[1], opened[0]);
    click(pane, QPoint(link.left - 3, link.top + lh / 2));     // "See " before it
    click(pane, QPoint(link.right + 3, link.bottom - lh / 2)); // " now." after it
    EXPECT_EQ(opened.size(), 2u);
    // The hand over the link only.
    const auto moveTo = [pane](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, pane->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(pane, &move);
    };
    moveTo(QPoint(2, link.bottom - lh / 2));
    EXPECT_EQ(pane->cursor().shape(), Qt::PointingHandCursor);
    moveTo(QPoint(link.right + 3, link.bottom - lh / 2));
    EXPECT_EQ(pane->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ExplanationFixture, LinksThatWouldRunAProgramAreRefused) {
    ExplanationWindow w(session, hooks, nullptr);
    w.presentCase();
    w.resize(900, 300);
    w.followFrame(kSix, false);
    for (const char* name : {"RUN.SH", "TOOL", "OPEN.DESKTOP"}) {
        const HotSpot* h = spot(*w.pane(), name);
        ASSERT_NE(h, nullptr) << name;
        w.activate(*h, {});
        ASSERT_FALSE(warnings.isEmpty()) << name;
        EXPECT_TRUE(warnings.back().contains(QString::fromLatin1(name))) << warnings.back().toStdString();
    }
    EXPECT_EQ(warnings.size(), 3);
    EXPECT_TRUE(opened.empty());
    // A link to a file found nowhere beeps.
    w.activate(*spot(*w.pane(), "NONE.PDF"), {});
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(opened.empty());
}

TEST_F(ExplanationFixture, NotesActOncePerOpeningAndACommandOnlyNoteOpensNoWindow) {
    ExplanationWindow w(session, hooks, nullptr);
    w.presentCase();
    w.resize(900, 300);
    w.followFrame(kSix, false);
    w.activate(*spot(*w.pane(), "ZOOMJP"), QPoint(100, 100));
    EXPECT_EQ(commands, std::vector<std::string>{"//ZOOM 30,130,40,140\r\n"});
    EXPECT_EQ(w.notePopup(), nullptr);

    // A note named by its visible text: the entry shows, its command acts once whatever is repainted.
    const HotSpot* note = spot(*w.pane(), cp("前線"));
    ASSERT_NE(note, nullptr);
    w.activate(*note, QPoint(120, 120));
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1], "//WAVE \"A.WAV\"\r\n");
    QPointer<NotePopup> popup = w.notePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    popup->repaint();
    QTest::keyClick(popup, Qt::Key_Right, Qt::ControlModifier);
    ASSERT_NE(popup, nullptr);
    popup->repaint();
    EXPECT_EQ(popup->layouts(), 2); // the resize laid it out again
    EXPECT_EQ(commands.size(), 2u);
    std::string shownText;
    for (const PlacedRun& r : popup->layout().runs)
        shownText += r.text;
    EXPECT_EQ(shownText, cp("暖気と寒気の境界。"));
}

TEST_F(ExplanationFixture, ANotesWidthSetByCtrlArrowsIsTheNextOnes) {
    ExplanationSettings remembered;
    ExplanationWindow w(session, hooks, nullptr, nullptr, &remembered);
    w.presentCase();
    w.resize(900, 300);
    w.followFrame(kSix, false);
    const HotSpot* note = spot(*w.pane(), cp("前線"));
    ASSERT_NE(note, nullptr);
    w.activate(*note, QPoint(120, 120));
    QPointer<NotePopup> popup = w.notePopup();
    ASSERT_NE(popup, nullptr);
    const int first = popup->width();
    QTest::keyClick(popup, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(popup, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(popup, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(popup, Qt::Key_Left, Qt::ControlModifier);
    const int cell = (popup->width() - first) / 2;
    ASSERT_GT(cell, 0);
    EXPECT_EQ(remembered.noteWidth, 82);
    popup->close();
    QTRY_VERIFY(popup.isNull());

    // The next note opens as wide as the user left the last one.
    w.activate(*note, QPoint(120, 120));
    popup = w.notePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->width(), first + 2 * cell);
}

TEST_F(ExplanationFixture, ANotesPictureShowsBelowItsText) {
    ExplanationWindow w(session, hooks, nullptr);
    w.presentCase();
    w.resize(900, 300);
    w.followFrame(kSix, false);
    HotSpot note;
    note.kind = HotKind::Note;
    note.argument = cp("雲画像");
    w.activate(note, QPoint(40, 40));
    QPointer<NotePopup> popup = w.notePopup();
    ASSERT_NE(popup, nullptr);
    const int text = popup->layout().height;
    EXPECT_GE(popup->height(), text + 30);
    EXPECT_GE(popup->width(), 48);
    const QImage shot = popup->grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, popup->height() - 10), QColor(255, 0, 0)); // the picture, below the text
    EXPECT_NE(shot.pixelColor(20, text / 2), QColor(255, 0, 0));             // the text part
    popup->close();
}

TEST_F(ExplanationFixture, FigureReferencePastTheCountShowsTheLast) {
    ExplanationWindow w(session, hooks, nullptr);
    w.presentCase();
    w.resize(900, 300);
    w.followFrame(kSix, false);
    ASSERT_EQ(w.state().figureCount, 3);
    w.activate(*spot(*w.pane(), "5"), {});
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 3);
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("figField"))->text(), QStringLiteral("3/3"));
    // With the figures off, a reference turns them on first.
    w.findChild<QCheckBox*>(QStringLiteral("figBox"))->click();
    EXPECT_EQ(w.state().figureCount, 0);
    w.activate(*spot(*w.pane(), "5"), {});
    EXPECT_TRUE(w.state().figures);
    EXPECT_EQ(shown.back(), 3);
}

TEST_F(ExplanationFixture, SpeechFollowsTheBlockAndTheVoiceButton) {
    std::vector<std::string> spoken;
    int stops = 0;
    bool engineWorks = true;
    hooks.speechAvailable = [] { return true; };
    hooks.speak = [&](const std::string& text) {
        spoken.push_back(text);
        return engineWorks;
    };
    hooks.stopSpeech = [&] { ++stops; };
    ExplanationWindow w(session, hooks, nullptr);
    w.presentCase();
    auto* voice = w.findChild<QPushButton*>(QStringLiteral("voiceButton"));
    ASSERT_NE(voice, nullptr);
    EXPECT_FALSE(voice->isHidden());
    w.followFrame(kSeven, false);
    voice->click();
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0], cp("七時の解説\r\n"));
    EXPECT_EQ(voice->text(), QStringLiteral("中断"));
    w.speechFinished();
    EXPECT_EQ(voice->text(), QStringLiteral("音声"));
    // "自動音声": a new block stops the voice and reads the new block; the same block again reads nothing.
    w.findChild<QAction*>(QStringLiteral("talkItem"))->setChecked(true);
    w.followFrame(kSix, true);
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(spoken[1], cp("概要です\r\n"));
    w.followFrame(kSeven, true);
    EXPECT_EQ(spoken.size(), 2u);
    voice->click(); // "中断"
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(voice->text(), QStringLiteral("音声"));
    // An engine that cannot start: the message, and the button stays "音声".
    engineWorks = false;
    voice->click();
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.back(), QStringLiteral("音声出力を使用できません"));
    EXPECT_EQ(voice->text(), QStringLiteral("音声"));
}

TEST(PaneFontTest, RealFontMeasuresAndLaysOutAWideFontInANarrowPane) {
    // 12 points at 120 dots per inch: 16 pixels, an even size so that half a cell is a whole pixel.
    PaneFont font(explanationPixelSize(120, 12));
    const int a = font.width("a", {});
    ASSERT_GT(a, 0);
    // The gothic face is fixed-pitch: "W" as wide as "i", a full-width character two cells.
    EXPECT_EQ(font.width("W", {}), font.width("i", {}));
    EXPECT_EQ(font.width(cp("日本"), {}), 4 * a);
    EXPECT_GE(font.fontHeight(), 16);

    PaneFont big(explanationPixelSize(96, 40));
    const std::string line = cp("Supercalifragilistic 雲 expialidocious (a+b)");
    const TextLayout l = layoutLines({line}, 50, big);
    std::string placed;
    for (const PlacedRun& r : l.runs) {
        placed += r.text;
        EXPECT_EQ(r.x, kTextMargin);
    }
    EXPECT_EQ(placed, line);
    EXPECT_EQ(l.lines, 8); // word, blank, kanji, blank, word, blank, "(a", "+b)"
}

} // namespace
} // namespace nephow::cases::ui
