// "事例参照図" as a forecaster uses it: the figures of a block (made by ImageMagick) shown one at a time
// with "(Fig.n/count)" in the title, a reference beyond the count showing the last, the four display
// modes drawing the figure where they should (checked on the painted window), the menu items toggling
// back to the figure's own size, the first placement at the main window's corner and later the last one,
// copying to the clipboard, and closing reported so that the "Fig" switch can go off.
#include "cases/ui/FigureWindow.h"

#include "cases/CaseSession.h"
#include "support/OutsideTool.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace nephow::cases::ui {
namespace {

struct Figures {
    testing::TempFolder dir;
    CaseSession session;
    Figures() {
        // 200 x 100: red on the left half, blue on the right; 80 x 160 green; 60 x 60 grey.
        auto make = [&](std::vector<std::string> args) {
            const testing::ToolRun r = testing::runTool("convert", args);
            EXPECT_EQ(r.status, 0) << r.errors;
        };
        make({"-size", "200x100", "xc:red", "-fill", "blue", "-draw", "rectangle 100,0 199,99",
              dir.file("one.png")});
        make({"-size", "80x160", "xc:lime", dir.file("two.gif")});
        make({"-size", "60x60", "xc:gray", "BMP3:" + dir.file("three.bmp")});
        std::ofstream(dir.file("CASE.ATC"), std::ios::binary)
            << "[IMAGE]\r\n1 IR\r\n2026.12.12.06.00Z A.IR\r\n[TEXT]\r\n<<2026.12.12.06.00Z>>\r\ntext\r\n"
               "//BMP one.png\r\n//BMP two.gif\r\n//BMP three.bmp\r\n<<TEXT_END>>\r\n";
        EXPECT_EQ(session.open(dir.file("CASE.ATC")), 1);
    }
    const TextBlock& block() const { return session.file().blocks.at(0); }
};

QColor pixelAt(QWidget* w, QPoint p) {
    return w->grab().toImage().pixelColor(p);
}

TEST(FigureWindow, TitleAndFigureBeyondTheCount) {
    Figures f;
    shell::PrnSetup margins;
    FigureWindowPlace place;
    CaseFigureView view(f.session, margins, place);
    ASSERT_EQ(view.loadBlock(f.block()), 3);
    EXPECT_EQ(view.showFigure(5), 3);
    FigureWindow* w = view.window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("事例参照図(Fig.3/3)"));
    EXPECT_EQ(w->image().size(), QSize(60, 60));
    EXPECT_EQ(view.showFigure(1), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("事例参照図(Fig.1/3)"));
    EXPECT_EQ(w->image().size(), QSize(200, 100));

    // A frame change within the block reads nothing again and keeps the figure shown.
    const int reads = view.figures().fileReads();
    EXPECT_EQ(view.loadBlock(f.block()), 3);
    EXPECT_EQ(view.figures().fileReads(), reads);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("事例参照図(Fig.1/3)"));

    // A block without figures (here the summary) empties the window; the block again shows its first.
    EXPECT_EQ(view.loadBlock(f.session.file().summary), 0);
    EXPECT_TRUE(w->image().isNull());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("事例参照図"));
    EXPECT_EQ(view.loadBlock(f.block()), 3);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("事例参照図(Fig.1/3)"));
    EXPECT_EQ(w->image().size(), QSize(200, 100));

    // The copy puts the figure on the clipboard.
    w->copyFigure();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(200, 100));
    EXPECT_EQ(copied.pixelColor(10, 10), QColor(255, 0, 0));

    // Closed by the user: reported, figures freed.
    int closed = 0;
    view.closedByUser = [&] { ++closed; };
    w->close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(view.figures().count(), 0);
    // Closed by the program (the "Fig" switch turned off): not reported back.
    view.loadBlock(f.block());
    view.showFigure(1);
    view.close();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(view.window()->isVisible());
    // Frame changes while the switch is off do not bring the window back.
    EXPECT_EQ(view.loadBlock(f.block()), 3);
    EXPECT_FALSE(view.window()->isVisible());
}

TEST(FigureWindow, FourModesDrawWhereTheyShould) {
    Figures f;
    shell::PrnSetup margins;
    FigureWindowPlace place;
    place.box = {50, 50, 300, 240};
    CaseFigureView view(f.session, margins, place);
    view.loadBlock(f.block());
    view.showFigure(1);
    FigureWindow* w = view.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    auto* scroll = w->findChild<QScrollArea*>(QStringLiteral("figureScroll"));
    ASSERT_NE(scroll, nullptr);
    QWidget* canvas = scroll->widget();

    // Standard: own size; the 200-wide figure is wider than the window, which scrolls.
    w->resize(150, 200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->horizontalScrollBar()->isVisible(); }));
    EXPECT_EQ(w->figureArea(), QRect(0, 0, 200, 100));
    EXPECT_EQ(canvas->size(), QSize(200, 100));

    // Fit to window (Ctrl+F): the whole client area; the blue half reaches the bottom-right corner.
    w->resize(300, 240);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(w->mode(), kFigureFit);
    EXPECT_TRUE(w->fitAction()->isChecked());
    (void)QTest::qWaitFor([&] { return w->figureArea() == QRect(QPoint(0, 0), w->clientSize()); });
    EXPECT_EQ(w->figureArea(), QRect(QPoint(0, 0), w->clientSize()));
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    const QSize client = w->clientSize();
    EXPECT_EQ(pixelAt(canvas, {client.width() - 2, client.height() - 2}), QColor(0, 0, 255));
    EXPECT_EQ(pixelAt(canvas, {2, client.height() - 2}), QColor(255, 0, 0));

    // Ctrl+F again: back to the own size.
    QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(w->mode(), kFigureStandard);
    EXPECT_FALSE(w->fitAction()->isChecked());

    // Size adjustment (Ctrl+J): aspect kept, top-left; below the figure the canvas stays white.
    QTest::keyClick(w, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(w->mode(), kFigureAdjust);
    (void)QTest::qWaitFor([&] { return canvas->size() == w->clientSize(); });
    EXPECT_EQ(canvas->size(), w->clientSize());
    const QSize c2 = w->clientSize();
    const double scale = std::min(c2.width() / 200.0, c2.height() / 100.0);
    const QRect expected(0, 0, static_cast<int>(200 * scale + 0.5), static_cast<int>(100 * scale + 0.5));
    EXPECT_EQ(w->figureArea(), expected);
    ASSERT_LT(expected.height() + 4, c2.height());
    EXPECT_EQ(pixelAt(canvas, {2, expected.height() + 3}), QColor(Qt::white));
    EXPECT_EQ(pixelAt(canvas, {expected.width() - 3, expected.height() - 3}), QColor(0, 0, 255));

    // Full image size (Ctrl+I): the window takes the figure's size, the figure fills it.
    QTest::keyClick(w, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(w->mode(), kFigureFull);
    (void)QTest::qWaitFor([&] { return w->clientSize() == QSize(200, 100); });
    EXPECT_EQ(w->clientSize(), QSize(200, 100));
    EXPECT_EQ(w->figureArea(), QRect(0, 0, 200, 100));
    // The menu item of another mode switches straight to it.
    w->fitAction()->trigger();
    EXPECT_EQ(w->mode(), kFigureFit);
    EXPECT_FALSE(w->fullAction()->isChecked());
}

TEST(FigureWindow, FirstAtTheMainWindowsCornerThenWhereItWasLeft) {
    Figures f;
    shell::PrnSetup margins;
    FigureWindowPlace place;
    QWidget main;
    main.setGeometry(100, 100, 500, 380); // inside the smallest screen the tests run on (800 x 600)
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    {
        CaseFigureView view(f.session, margins, place, &main);
        view.loadBlock(f.block());
        view.showFigure(1);
        FigureWindow* w = view.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        // The placement from the main window's frame, the work area and the window's font, then shown
        // there: its bottom-right on the main window's.
        const QRect m = main.frameGeometry();
        const QRect work = w->screen()->availableGeometry();
        const QFontMetrics fm(w->font());
        const Box expected = firstFigurePlacement({m.x(), m.y(), m.width(), m.height()},
                                                  {work.x(), work.y(), work.width(), work.height()},
                                                  fm.averageCharWidth(), fm.height());
        EXPECT_EQ(expected.x + expected.width, m.x() + m.width());
        EXPECT_EQ(expected.y + expected.height, m.y() + m.height());
        (void)QTest::qWaitFor([&] { return w->pos() == QPoint(expected.x, expected.y); });
        EXPECT_EQ(w->pos(), QPoint(expected.x, expected.y));
        EXPECT_EQ(w->width(), 40 * fm.averageCharWidth());
        EXPECT_EQ(w->height(), 20 * fm.height());
        w->move(130, 170);
        w->resize(320, 260);
        (void)QTest::qWaitFor([&] { return place.box == (Box{130, 170, 320, 260}); });
        EXPECT_EQ(place.box, (Box{130, 170, 320, 260}));
        w->close();
    }
    CaseFigureView again(f.session, margins, place, &main);
    again.loadBlock(f.block());
    again.showFigure(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again.window()));
    EXPECT_EQ(again.window()->pos(), QPoint(130, 170));
    EXPECT_EQ(again.window()->size(), QSize(320, 260));
}

} // namespace
} // namespace nephow::cases::ui
