// The gauge checked pixel by pixel, the progress window with its interrupt button and self-closing, and
// a whole long operation run through the windowed interface as a person would interrupt it.
#include "platform/qt/QPainterCanvas.h"
#include "platform/qt/QtUserInterface.h"
#include "shell/ErrorTextDrawing.h"
#include "shell/LongOperation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace nephow::platform {
namespace {

constexpr QRgb kGrey = 0xFF808080u;

// What the gauge must look like, built pixel by pixel here: white inside a one-pixel black frame, the
// figure drawn centred in `colour`, then each pixel of the bar's columns replaced by colour | ~pixel.
QImage expectedGauge(QSize imageSize, const QRect& area, const QString& figure, int barWidth, QColor colour,
                     const QFont& font) {
    QImage img(imageSize, QImage::Format_RGB32);
    img.fill(kGrey);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const bool edge = x == area.left() || x == area.right() || y == area.top() || y == area.bottom();
            img.setPixel(x, y, edge ? 0xFF000000u : 0xFFFFFFFFu);
        }
    {
        QPainter p(&img);
        QFont crisp = font;
        crisp.setStyleStrategy(QFont::NoAntialias);
        p.setFont(crisp);
        p.setPen(colour);
        p.drawText(area, Qt::AlignCenter, figure);
    }
    const QRgb pen = colour.rgb();
    for (int y = area.top() + 1; y < area.bottom(); ++y)
        for (int x = area.left() + 1; x < area.left() + 1 + barWidth; ++x)
            img.setPixel(x, y, 0xFF000000u | ((pen | ~img.pixel(x, y)) & 0x00FFFFFFu));
    return img;
}

QImage drawnGauge(QSize imageSize, const QRect& area, int percent, QColor colour, const QFont& font) {
    QImage img(imageSize, QImage::Format_RGB32);
    img.fill(kGrey);
    QPainter p(&img);
    p.setFont(font);
    drawGauge(p, area, percent, colour);
    return img;
}

// Counts the pixels where two images differ and remembers the first.
int differences(const QImage& a, const QImage& b, QPoint* first) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && n++ == 0) *first = {x, y};
    return n;
}

TEST(Gauge, PixelByPixel) {
    const QSize size(230, 32);
    const QRect area(6, 4, 203, 22); // inner width 201
    QFont font = QApplication::font();
    font.setPixelSize(14);
    struct Case {
        int percent;
        QString figure;
        int bar;
        QColor colour;
    } const cases[] = {
        {0, "  0%", 0, Qt::blue},    {100, "100%", 201, Qt::blue}, {37, " 37%", 74, Qt::blue},
        {1, "  1%", 2, Qt::blue},    {50, " 50%", 101, Qt::red},   {99, " 99%", 199, Qt::red},
        {100, "100%", 201, Qt::red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure.toStdString());
        const QImage want = expectedGauge(size, area, c.figure, c.bar, c.colour, font);
        const QImage got = drawnGauge(size, area, c.percent, c.colour, font);
        QPoint at;
        EXPECT_EQ(differences(got, want, &at), 0) << "first at " << at.x() << "," << at.y() << ": "
                                                  << std::hex << got.pixel(at) << " vs " << want.pixel(at);
    }
}

TEST(Gauge, FigureStaysReadableUnderTheBar) {
    QFont font = QApplication::font();
    font.setPixelSize(16);
    const QImage full = drawnGauge({120, 24}, {0, 0, 120, 24}, 100, Qt::blue, font);
    // Under a full bar the inner area is blue with the figure in white, and nothing in between.
    int figure = 0;
    for (int y = 1; y < 23; ++y)
        for (int x = 1; x < 119; ++x) {
            const QRgb p = full.pixel(x, y);
            if (p == 0xFFFFFFFFu)
                ++figure;
            else
                EXPECT_EQ(p, 0xFF0000FFu) << x << "," << y;
        }
    EXPECT_GT(figure, 20);
    EXPECT_LT(figure, 118 * 22 / 2);
}

TEST(Gauge, WidgetShowsTheRenderedGauge) {
    Gauge gauge(nullptr, Qt::red);
    gauge.resize(150, 20);
    gauge.setPercent(64);
    const QImage shown = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage rendered = gauge.render();
    ASSERT_EQ(shown.size(), rendered.size());
    QPoint at;
    EXPECT_EQ(differences(shown, rendered, &at), 0);
    // The bar ends where 64 % of the 148 inner columns do.
    EXPECT_NE(rendered.pixel(1 + 95 - 1, 17), 0xFFFFFFFFu);
    EXPECT_EQ(rendered.pixel(1 + 95, 17), 0xFFFFFFFFu);
}

TEST(ProgressWindow, InterruptButtonTextAndGauge) {
    QWidget owner;
    QtUserInterface ui(&owner);
    ui.showProgress("ファイル読込中");
    auto* window = ui.progressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "進行状況");
    EXPECT_EQ(window->textLabel()->text(), "ファイル読込中");
    EXPECT_EQ(window->interruptButton()->text(), "中断");
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->minimumSize(), window->maximumSize()); // cannot be resized

    ui.setProgress(42);
    EXPECT_EQ(window->gauge()->percent(), 42);
    EXPECT_EQ(window->gauge()->colour(), QColor(Qt::blue));
    EXPECT_FALSE(ui.interruptRequested());
    QTest::mouseClick(window->interruptButton(), Qt::LeftButton);
    EXPECT_TRUE(ui.interruptRequested());

    // Esc and the close box leave the window to the operation.
    QTest::keyClick(window, Qt::Key_Escape);
    window->close();
    EXPECT_TRUE(window->isVisible());

    // A further text keeps the window and the request; closing and reopening clears it.
    ui.showProgress("次のファイル");
    EXPECT_EQ(ui.progressWindow(), window);
    EXPECT_TRUE(ui.interruptRequested());
    ui.showProgress("");
    EXPECT_EQ(ui.progressWindow(), nullptr);
    ui.showProgress("再開");
    EXPECT_FALSE(ui.interruptRequested());
    ui.clearInterrupt();
    ui.showProgress("");
}

TEST(ProgressWindow, ClosesItselfAfterTheOutcome) {
    QtUserInterface ui;
    ui.showProgress("データ登録中");
    QPointer<ProgressWindow> window = ui.progressWindow();
    ui.showOutcome("データ登録を完了しました.", shell::kOutcomeCloseDelayMs);
    // The window is no longer the open one, but still shows the outcome until its time is up.
    EXPECT_EQ(ui.progressWindow(), nullptr);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->textLabel()->text(), "データ登録を完了しました.");
    EXPECT_FALSE(window->interruptButton()->isEnabled());
    // A new operation meanwhile gets a window of its own.
    ui.showProgress("ソート中");
    EXPECT_NE(ui.progressWindow(), window.data());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 10000));
    EXPECT_NE(ui.progressWindow(), nullptr);
    ui.showProgress("");

    // Without a delay the window goes at once.
    ui.showProgress("作成中");
    window = ui.progressWindow();
    ui.showOutcome("作成を完了しました.", 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 10000));
}

// Clicks the labelled button of the next message box that opens and notes its text.
void answerNextBox(const QString& label, QStringList& asked) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, label, &asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        asked << box->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == label) return b->click();
        ADD_FAILURE() << "no button " << label.toStdString();
        box->close();
    });
    timer->start(5);
}

TEST(ProgressWindow, AnOperationInterruptedFromItsWindow) {
    QtUserInterface ui;
    shell::LongOperation op(ui, "データ登録を中断しますか");
    std::atomic<bool> pause{false}, stop{false};
    op.setWorkerFlags(pause, &stop);
    op.begin("データ登録中");
    QPointer<ProgressWindow> window = ui.progressWindow();
    ASSERT_FALSE(window.isNull());
    QStringList asked;

    EXPECT_TRUE(op.step(0, 10, "1/10"));
    QTest::mouseClick(window->interruptButton(), Qt::LeftButton);
    answerNextBox("いいえ(&Nｲ)", asked);
    EXPECT_TRUE(op.step(1, 10, "2/10"));
    EXPECT_FALSE(ui.interruptRequested());
    EXPECT_EQ(window->gauge()->percent(), 10);
    EXPECT_EQ(window->textLabel()->text(), "2/10");

    QTest::mouseClick(window->interruptButton(), Qt::LeftButton);
    answerNextBox("はい(&Yﾊ)", asked);
    EXPECT_FALSE(op.step(2, 10, "3/10"));
    EXPECT_TRUE(op.interrupted());
    EXPECT_TRUE(stop.load());
    EXPECT_FALSE(pause.load());
    EXPECT_EQ(asked, (QStringList{"データ登録を中断しますか", "データ登録を中断しますか"}));

    op.finish("データ登録を%sしました.", shell::kOutcomeCloseDelayMs);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->textLabel()->text(), "データ登録を中断しました.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 10000));
}

TEST(ErrorTextOnScreen, InkOnlyInsideTheAreaAndInTheEmphasisColour) {
    QImage img(160, 80, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    {
        QPainterCanvas canvas(img);
        shell::drawErrorText(-10, canvas, {0, 0, 120, 30}, 20, 6);
    }
    int ink = 0, strong = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (p == 0xFFFFFFFFu) continue;
            ++ink;
            EXPECT_TRUE(x >= 20 && x < 120 && y >= 6 && y < 30) << x << "," << y;
            // Red over white: only the green and blue parts fade.
            EXPECT_EQ(qRed(p), 255) << x << "," << y;
            EXPECT_EQ(qGreen(p), qBlue(p));
            if (qGreen(p) < 96) ++strong;
        }
    EXPECT_GT(ink, 50);
    EXPECT_GT(strong, 10);
}

} // namespace
} // namespace nephow::platform
