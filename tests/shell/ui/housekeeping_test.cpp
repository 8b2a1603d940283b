// The main window's housekeeping windows: the message panel, "メモリ情報", "仮想メモリ情報",
// "バージョン情報", help and the system restart (with a session that never reboots anything).
#include "Version.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "platform/qt/QtUserInterface.h"
#include "shell/ui/HelpAndRestart.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MemoryWindow.h"
#include "shell/ui/MessagePanel.h"
#include "shell/ui/VersionDialog.h"
#include "shell/ui/VirtualMemoryWindow.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSysInfo>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using nephow::platform::Answer;
using nephow::platform::BatchUserInterface;
using nephow::platform::kErrNotSupported;
using namespace nephow::shell;
using namespace nephow::shell::ui;

namespace {

// The shown total is MemTotal + SwapTotal = 4500000 KB. The remaining figure is MemAvailable +
// SwapFree = 1125000 KB.
constexpr const char* kMemInfo = "MemTotal:        4000000 kB\n"
                                 "MemAvailable:    1000000 kB\n"
                                 "SwapTotal:        500000 kB\n"
                                 "SwapFree:         125000 kB\n";

// Two mappings of the program file (r-xp and rw-p) and a stack; the window adds free gaps between
// them, which gives six rows.
constexpr const char* kMaps = "00400000-00452000 r-xp 00000000 08:02 173521 /opt/wb/bin/nephow\n"
                              "00652000-00655000 rw-p 00052000 08:02 173521 /opt/wb/bin/nephow\n"
                              "7ffc1d2a0000-7ffc1d2c1000 rw-p 00000000 00:00 0 [stack]\n";

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

TEST(MessagePanel, FieldsAndHints) {
    MessagePanel panel;
    // The panel is shown so that its layout runs and field geometry can be read.
    panel.resize(800, 40);
    panel.show();
    EXPECT_EQ(panel.positionField()->frameStyle(), QFrame::Panel | QFrame::Sunken);
    EXPECT_EQ(panel.hintField()->frameStyle(), QFrame::Panel | QFrame::Sunken);

    // Each hint number selects a text. Number 49 gives an empty field and resets hint() to 0.
    panel.setHint(1);
    EXPECT_EQ(panel.hintField()->text(), utf8("雲画像データを登録"));
    EXPECT_EQ(panel.hint(), 1);
    panel.setHint(25);
    EXPECT_EQ(panel.hintField()->text(), utf8("MDMデータを表示"));
    panel.setHint(49);
    EXPECT_EQ(panel.hintField()->text(), QString());
    EXPECT_EQ(panel.hint(), 0);

    panel.setPosition(utf8("N 35.0000 E 135.0000"));
    EXPECT_EQ(panel.positionField()->text(), utf8("N 35.0000 E 135.0000"));
    // An empty position clears the field.
    panel.setPosition({});
    EXPECT_EQ(panel.positionField()->text(), QString());

    // The hint field follows the panel's width, leaving one character width at the right.
    const int charWidth = panel.fontMetrics().horizontalAdvance("0000") / 4;
    for (int width : {800, 500, 1200}) {
        panel.resize(width, 40);
        // Processing events lets the resize reach the layout before geometry is read.
        QApplication::processEvents();
        const QRect hint = panel.hintField()->geometry();
        // The hint's right edge is the width minus one character; for example, 800 wide with
        // 8-pixel digits ends at 792.
        EXPECT_EQ(hint.x() + hint.width(), width - charWidth) << width;
        // At every width the hint field starts right of the position field.
        EXPECT_GT(hint.x(), panel.positionField()->geometry().right()) << width;
    }
}

TEST(MemoryWindow, FiguresGaugeAndRefresh) {
    nephow::shell::ImageStoreUse use;
    // The callback is asked for the image store's use at each refresh, so later changes to use
    // show only after a refresh.
    MemoryWindow w([&] { return use; });
    EXPECT_EQ(w.objectName(), utf8("メモリ情報"));
    EXPECT_EQ(w.windowTitle(), utf8("メモリ情報"));
    EXPECT_FALSE(w.isModal());

    int reads = 0;
    std::string meminfo = kMemInfo;
    // The text below already reflects kMemInfo without a refresh call, so installing a source
    // reads it at once; reads counts the calls.
    w.setMemInfoSource([&] {
        ++reads;
        return meminfo;
    });
    EXPECT_EQ(w.text(), utf8("メモリ全容量\t\t:  4500000 KB\n"
                             "ｽﾜｯﾌﾟﾒﾓﾘ容量\t:   500000 KB\n"
                             "メモリ残容量\t\t:  1125000 KB\n"
                             "画像登録容量\t\t:        0 KB\n"
                             "登録画像数\t\t:    0\n"));
    // (4500000 - 1125000) x 100 / 4500000 = 75, in red
    EXPECT_EQ(w.gauge()->percent(), 75);
    // At 75 percent the gauge is red.
    EXPECT_EQ(w.gauge()->colour(), QColor(Qt::red));
    const auto labels = w.findChildren<QLabel*>();
    EXPECT_TRUE(
        std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == utf8("ﾒﾓﾘ:"); }));

    // The timer refreshes every 2000 ms and "更新" is hidden while it runs.
    w.show();
    EXPECT_TRUE(w.autoRefresh());
    const auto timers = w.findChildren<QTimer*>();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0]->interval(), 2000);
    // While the timer runs, the button is hidden.
    EXPECT_TRUE(w.refreshButton()->isHidden());
    EXPECT_EQ(w.refreshButton()->text(), utf8("更新"));

    // By hand once the timer is off.
    w.setAutoRefresh(false);
    EXPECT_FALSE(w.autoRefresh());
    EXPECT_FALSE(w.refreshButton()->isHidden());
    // With no swap lines, swap is 0. The gauge is (1000 - 100) x 100 / 1000 = 90.
    meminfo = "MemTotal: 1000 kB\nMemAvailable: 100 kB\n";
    const int before = reads;
    // One click reads the source exactly once.
    QTest::mouseClick(w.refreshButton(), Qt::LeftButton);
    EXPECT_EQ(reads, before + 1);
    EXPECT_EQ(w.gauge()->percent(), 90);
    EXPECT_EQ(w.figures().swapKb, 0u);
    EXPECT_TRUE(w.text().startsWith(utf8("メモリ全容量\t\t:     1000 KB\n")));

    // An unreadable text keeps the store's lines, asked again at the refresh, and shows an empty gauge.
    meminfo.clear();
    // The store's use is given in bytes: 3 x 1024 x 1024 = 3145728, shown as 3072 KB, with 7
    // images.
    use = {3 * 1024 * 1024, 7};
    w.refresh();
    // An empty text gives 0 percent instead of a division by zero.
    EXPECT_EQ(w.gauge()->percent(), 0);
    EXPECT_TRUE(w.text().endsWith(utf8("画像登録容量\t\t:     3072 KB\n"
                                       "登録画像数\t\t:    7\n")))
        << w.text().toStdString();
}

TEST(MemoryWindow, ReadsTheSystemsFigures) {
    // With real system figures only loose bounds can hold, and the total includes swap, so swap
    // cannot exceed it.
    MemoryWindow w([] { return nephow::shell::ImageStoreUse{}; });
    EXPECT_GT(w.figures().totalKb, 0u);
    EXPECT_LE(w.figures().availableKb, w.figures().totalKb);
    EXPECT_GE(w.figures().totalKb, w.figures().swapKb);
}

TEST(VirtualMemoryWindow, ListAndCopy) {
    VirtualMemoryWindow w;
    EXPECT_EQ(w.objectName(), utf8("仮想メモリ情報"));
    EXPECT_FALSE(w.isModal());
    // Setting a source refreshes the list from it, replacing what the constructor read.
    w.setMapsSource([] { return std::string(kMaps); });

    QTreeWidget* list = w.list();
    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->headerItem()->text(0), " Address");
    EXPECT_EQ(list->headerItem()->text(1), "Size(KB)");
    EXPECT_EQ(list->headerItem()->text(2), " Status");

    // free, image code, free, image data, free, stack
    ASSERT_EQ(list->topLevelItemCount(), 6);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "00400000");
    // 0x452000 - 0x400000 = 0x52000 = 335872 bytes = 328 KB, right-aligned in eight characters.
    EXPECT_EQ(list->topLevelItem(1)->text(1), "     328");
    // Here r-xp on the program file reads as execute-read image memory, and its rw-p mapping as
    // write-copy image memory.
    EXPECT_EQ(list->topLevelItem(1)->text(2), "MEM_COMMIT PAGE_EXECUTE_READ MEM_IMAGE");
    EXPECT_EQ(list->topLevelItem(3)->text(2), "MEM_COMMIT PAGE_WRITECOPY MEM_IMAGE");
    EXPECT_EQ(list->topLevelItem(4)->text(2), "MEM_FREE");

    // The copy item sits in the window's context menu.
    ASSERT_TRUE(w.actions().contains(w.copyAction()));
    // With this policy the widget's own actions form its context menu.
    EXPECT_EQ(w.contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(w.copyAction()->text(), utf8("コピー(&Oｺ)"));

    QApplication::clipboard()->clear();
    w.copyAction()->trigger();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(" Address\tSize(KB)\t Status\r\n")) << copied.toStdString();
    EXPECT_TRUE(copied.contains("00400000\t     328\tMEM_COMMIT PAGE_EXECUTE_READ MEM_IMAGE\r\n"));
    // The stack runs 0x7ffc1d2a0000 to 0x7ffc1d2c1000, so 0x21000 bytes = 132 KB. It is private
    // memory because no file backs it, and its address is shown in upper case.
    EXPECT_TRUE(copied.endsWith("7FFC1D2A0000\t     132\tMEM_COMMIT PAGE_READWRITE MEM_PRIVATE\r\n"));
    // Seven lines are the heading plus six rows. Counting bare '\n' also gives 7, so no line ends
    // in LF alone.
    EXPECT_EQ(copied.count("\r\n"), 7);
    EXPECT_EQ(copied.count('\n'), 7); // every line end is CR LF

    // 64-bit addresses and sizes show in full: their columns grow past 10 character widths.
    const QFontMetrics fm = list->fontMetrics();
    const int charWidth = fm.horizontalAdvance("0000") / 4;
    EXPECT_GE(list->columnWidth(0), fm.horizontalAdvance("7FFC1D2A0000"));
    EXPECT_GE(list->columnWidth(1), fm.horizontalAdvance(list->topLevelItem(4)->text(1)));
    // The 12-digit addresses widen column 0, pushing column 1 past 10 character widths.
    EXPECT_GT(list->header()->sectionPosition(1), 10 * charWidth);

    // "Refresh" reads the address space again.
    std::string maps = kMaps;
    w.setMapsSource([&] { return maps; });
    // Only the first mapping is kept, so the list becomes its leading free gap plus the code
    // mapping.
    maps.resize(maps.find('\n') + 1);
    QTest::mouseClick(w.refreshButton(), Qt::LeftButton);
    EXPECT_EQ(w.refreshButton()->text(), "Refresh");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "00400000");
    // Below 32 bits the headings sit at 0, 10 and 20 character widths.
    EXPECT_EQ(list->header()->sectionPosition(1), 10 * charWidth);
    EXPECT_EQ(list->header()->sectionPosition(2), 20 * charWidth);
}

TEST(VirtualMemoryWindow, ItsOwnAddressSpace) {
    VirtualMemoryWindow w;
    // This is the test process's real maps. The first row is the free gap starting at address 0,
    // one text line is kept per row, and the last line does not contain "Cannot access".
    ASSERT_GT(w.list()->topLevelItemCount(), 4);
    EXPECT_EQ(static_cast<std::size_t>(w.list()->topLevelItemCount()), w.lines().size());
    EXPECT_EQ(w.lines().back().find("Cannot access"), std::string::npos);
    EXPECT_EQ(w.lines().front().substr(0, 9), "00000000\t");
}

TEST(VersionDialog, Lines) {
    const QString description = QString::fromUtf8(nephow::version::kFileDescription);
    // With the first flag false the file version is shown and the second flag adds nothing. With
    // it true the major.minor.patch.0 form is shown, and the second flag appends " debug".
    EXPECT_EQ(versionLine(false, true), description + " Version " + nephow::version::kFileVersion);
    const QString four = QString("%1.%2.%3.0")
                             .arg(nephow::version::kMajor)
                             .arg(nephow::version::kMinor)
                             .arg(nephow::version::kPatch);
    EXPECT_EQ(versionLine(true, false), description + " Version " + four);
    EXPECT_EQ(versionLine(true, true), description + " Version " + four + " debug");
    EXPECT_FALSE(copyrightLine().isEmpty());
    // The kernel release as Qt reads it, in place of the Windows and MS-DOS lines.
    EXPECT_EQ(systemLine(), QSysInfo::kernelType().replace(0, 1, QSysInfo::kernelType()[0].toUpper()) +
                                "\t: Version " + QSysInfo::kernelVersion() + "\n");
}

TEST(VersionDialog, CpuFieldOnlyWithCtrlAndClampedOnOk) {
    int cpu = 3;
    {
        // Without the first flag there is no CPU field, and accepting leaves cpu at 3.
        VersionDialog plain(false, cpu, 4);
        EXPECT_EQ(plain.objectName(), utf8("バージョン情報"));
        EXPECT_TRUE(plain.isModal());
        EXPECT_EQ(plain.cpuField(), nullptr);
        EXPECT_FALSE(plain.versionLabel()->text().contains(" debug"));
        EXPECT_TRUE(plain.systemLabel()->text().contains(QSysInfo::kernelVersion()));
        EXPECT_FALSE(plain.systemLabel()->text().contains('\t')); // tabs are expanded
        plain.accept();
        EXPECT_EQ(cpu, 3);
    }
    struct Case {
        int typed, stored;
    } cases[] = {{9, 4}, {0, 0}, {2, 2}, {4, 4}};
    for (const auto& c : cases) {
        VersionDialog d(true, cpu, 4);
        ASSERT_NE(d.cpuField(), nullptr);
        const auto labels = d.findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "CPU"; }));
        // cpu carries over between cases, so the field starts at 3, then 4, 0 and 2.
        EXPECT_EQ(d.cpuField()->value(), cpu);
        d.cpuField()->setValue(c.typed);
        d.accept();
        EXPECT_EQ(cpu, c.stored) << c.typed;
    }
}

TEST(Help, OpensTheHelpFileOrTheManualOrReportsUnsupported) {
    // Here the built-in manual is taken as missing, so that what the program folder holds decides.
    const ManualOpener noBuiltIn = [] { return false; };
    nephow::testing::TempFolder temp;
    const QDir folder(QString::fromStdString(temp.path()));
    std::vector<QString> opened;
    bool viewerWorks = true;
    // The opener records every path it is asked for and succeeds according to viewerWorks.
    const DocumentOpener opener = [&](const QUrl& url) {
        opened.push_back(url.toLocalFile());
        return viewerWorks;
    };
    // This touch also creates parent folders, such as "manual".
    auto touch = [&](const QString& relative) {
        QDir(folder.path()).mkpath(QFileInfo(folder.filePath(relative)).path());
        QFile f(folder.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };

    {
        BatchUserInterface ui;
        // With an empty folder there is nothing to open: -25 is reported through ui,
        // kErrNotSupported is returned and nothing is opened.
        EXPECT_EQ(showHelp(folder.path(), ui, opener, noBuiltIn), kErrNotSupported);
        EXPECT_EQ(ui.reportedCodes(), std::vector<int>{-25});
        EXPECT_TRUE(opened.empty());
    }
    touch("manual/index.html");
    {
        BatchUserInterface ui;
        // The manual alone is opened, and 1 means something was shown.
        EXPECT_EQ(showHelp(folder.path(), ui, opener, noBuiltIn), 1);
        EXPECT_TRUE(ui.reportedCodes().empty());
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], folder.filePath("manual/index.html"));
    }
    touch("Nephow.chm"); // found without regard to case
    opened.clear();
    {
        BatchUserInterface ui;
        // When both exist, the help file is tried first and the manual is not opened.
        EXPECT_EQ(showHelp(folder.path(), ui, opener, noBuiltIn), 1);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], folder.filePath("Nephow.chm"));
    }
    // No viewer for the help file: the manual; no viewer at all: -25.
    opened.clear();
    {
        // This opener fails for ".chm", so showHelp falls back to the manual: two opens, the help
        // file and then the manual.
        const DocumentOpener noChm = [&](const QUrl& url) {
            opened.push_back(url.toLocalFile());
            return !url.toLocalFile().endsWith(".chm");
        };
        BatchUserInterface ui;
        EXPECT_EQ(showHelp(folder.path(), ui, noChm, noBuiltIn), 1);
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_EQ(opened[1], folder.filePath("manual/index.html"));
        EXPECT_TRUE(ui.reportedCodes().empty());
    }
    viewerWorks = false;
    {
        BatchUserInterface ui;
        // Every open fails, so -25 is reported.
        EXPECT_EQ(showHelp(folder.path(), ui, opener, noBuiltIn), kErrNotSupported);
        EXPECT_EQ(ui.reportedCodes(), std::vector<int>{-25});
    }
    BatchUserInterface ui;
    // An empty program folder gives kErrNotSupported.
    EXPECT_EQ(showHelp(QString(), ui, opener, noBuiltIn), kErrNotSupported);
}

TEST(Help, WithoutAHelpFileTheBuiltInManualOpens) {
    nephow::testing::TempFolder temp;
    const QString folder = QString::fromStdString(temp.path());
    int builtInShown = 0;
    bool builtInThere = true;
    const ManualOpener builtIn = [&] {
        ++builtInShown;
        return builtInThere;
    };
    std::vector<QString> opened;
    const DocumentOpener opener = [&](const QUrl& url) {
        opened.push_back(url.toLocalFile());
        return true;
    };
    // With no help file, and also with an empty program folder, the built-in manual opens and the
    // document opener is never called.
    for (const QString& programFolder : {folder, QString()}) {
        BatchUserInterface ui;
        EXPECT_EQ(showHelp(programFolder, ui, opener, builtIn), 1);
        EXPECT_TRUE(ui.reportedCodes().empty());
    }
    EXPECT_EQ(builtInShown, 2);
    EXPECT_TRUE(opened.empty());
    // A help file of the user's own comes first.
    QFile chm(QDir(folder).filePath("NEPHOW.CHM"));
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    chm.close();
    {
        BatchUserInterface ui;
        EXPECT_EQ(showHelp(folder, ui, opener, builtIn), 1);
        // A help file that opens means the built-in manual is not asked.
        EXPECT_EQ(builtInShown, 2);
        ASSERT_EQ(opened.size(), 1u);
    }
    // A program without its manual and nothing else: -25.
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath("NEPHOW.CHM")));
    // Without a help file and with the built-in manual failing, -25 is reported.
    builtInThere = false;
    BatchUserInterface ui;
    EXPECT_EQ(showHelp(folder, ui, opener, builtIn), kErrNotSupported);
    EXPECT_EQ(ui.reportedCodes(), std::vector<int>{-25});
}

TEST(Help, TheManualWindowShowsTheBuiltInContents) {
    QWidget owner;
    ManualWindow* manual = ManualWindow::showContents(&owner);
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->parentWidget(), &owner);
    EXPECT_TRUE(manual->isWindow());
    // The contents page is read from the program's resources.
    EXPECT_EQ(manual->browser()->source(), QUrl("qrc:/manual/index.html"));
    EXPECT_EQ(manual->windowTitle(), QString::fromUtf8("NEPHOW 操作説明書"));
    EXPECT_FALSE(manual->browser()->toPlainText().isEmpty());
    // One per owner: asking again gives the same window back at the contents.
    manual->browser()->setSource(QUrl("qrc:/manual/panel.html"));
    EXPECT_EQ(ManualWindow::showContents(&owner), manual);
    EXPECT_EQ(manual->browser()->source(), QUrl("qrc:/manual/index.html"));
    // manualWindowOpener gives an opener that reuses the same window, so the owner still has
    // exactly one.
    EXPECT_TRUE(manualWindowOpener(&owner)());
    EXPECT_EQ(owner.findChildren<ManualWindow*>().size(), 1);
}

namespace {

// It counts the calls to each SessionControl callback and returns the result set in its flags.
struct FakeSession {
    bool can = true, rebootWorks = true, logOffWorks = true;
    int canCalls = 0, rebootCalls = 0, logOffCalls = 0;
    SessionControl control() {
        SessionControl c;
        c.canReboot = [this] {
            ++canCalls;
            return can;
        };
        c.reboot = [this] {
            ++rebootCalls;
            return rebootWorks;
        };
        c.logOff = [this] {
            ++logOffCalls;
            return logOffWorks;
        };
        return c;
    }
};

} // namespace

TEST(SystemRestart, AsksThenClosesAndAsksTheSystem) {
    struct Case {
        const char* name;
        Answer answer;
        bool can, rebootWorks, logOffWorks;
        int result;
        bool closed;
        int reboots, logOffs;
        std::vector<int> codes;
    } cases[] = {
        {"declined", Answer::No, true, true, true, 0, false, 0, 0, {}},
        {"no reboot offered", Answer::Yes, false, true, true, -25, false, 0, 0, {-25}},
        {"reboot", Answer::Yes, true, true, true, 1, true, 1, 0, {}},
        {"reboot refused, logged off", Answer::Yes, true, false, true, 1, true, 1, 1, {}},
        {"both refused", Answer::Yes, true, false, false, -25, true, 1, 1, {-25}},
    };
    for (const auto& c : cases) {
        ShellState wb;
        wb.settings.orb.cnf = 1; // the exit question is skipped for the restart
        BatchUserInterface ui;
        // One answer is scripted, for the single restart question.
        ui.scriptAnswers({c.answer});
        MainWindow main(wb, ui);
        main.show();
        FakeSession session;
        session.can = c.can;
        session.rebootWorks = c.rebootWorks;
        session.logOffWorks = c.logOffWorks;
        // Declined gives 0 with nothing closed. With no reboot offered, -25 is reported and the
        // window stays. A reboot gives 1. A refused reboot falls back to log off, still giving 1.
        // If both are refused, -25 is reported.
        EXPECT_EQ(systemRestart(ui, &main, session.control()), c.result) << c.name;
        ASSERT_EQ(ui.questions().size(), 1u) << c.name;
        EXPECT_EQ(ui.questions()[0], "Windows を再起動しますか");
        // Even when both are refused the window is already closed, so the window closes before the
        // session is asked to reboot.
        EXPECT_EQ(main.isVisible(), !c.closed) << c.name;
        EXPECT_EQ(session.rebootCalls, c.reboots) << c.name;
        EXPECT_EQ(session.logOffCalls, c.logOffs) << c.name;
        EXPECT_EQ(ui.reportedCodes(), c.codes) << c.name;
    }
}

TEST(SystemRestart, AWindowThatStaysOpenStopsTheRestart) {
    ShellState wb;
    BatchUserInterface ui;
    ui.scriptAnswers({Answer::Yes, Answer::No}); // restart: yes; the forced exit question: no
    MainWindow main(wb, ui);
    // Forcing the exit question makes the close ask a second time; the No answer keeps the window,
    // so the restart returns 0 without asking for a reboot.
    main.setForceExitQuestion([] { return true; });
    main.show();
    FakeSession session;
    EXPECT_EQ(systemRestart(ui, &main, session.control()), 0);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(session.rebootCalls, 0);
    EXPECT_EQ(ui.questions().size(), 2u);
    // The mark is taken back: an ordinary close asks again (Cnf on).
    wb.settings.orb.cnf = 1;
    main.setForceExitQuestion({});
    // The ordinary close is refused after asking a third question.
    EXPECT_FALSE(main.close());
    EXPECT_EQ(ui.questions().size(), 3u);
}
