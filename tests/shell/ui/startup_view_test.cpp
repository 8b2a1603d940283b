// What the empty view shows (the start-up picture at its own size, centred, else the logo bitmap) and the
// start-up sound's player, on the offscreen platform.
#include "shell/ShellState.h"
#include "shell/StartupSound.h"
#include "shell/ui/Application.h"
#include "shell/ui/LogoWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/StartupSoundPlayer.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

using namespace nephow::shell;
using namespace nephow::shell::ui;

namespace {

// A picture whose four quadrants differ, so that a shift or a scaling shows.
QImage quadrants(int width, int height) {
    // The left half has red 200 and the right half red 40. The top half has green 180 and the
    // bottom half green 20. Blue is 90 everywhere, so all four colours differ and none is black.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x < width / 2 ? 200 : 40, y < height / 2 ? 180 : 20, 90));
    return image;
}

// The view's rendering is grabbed in the same RGB32 format as the pictures, so pixel colours
// compare directly.
QImage shownBy(ImageView& view) {
    view.show();
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(EmptyView, ThePictureIsCentredAtItsOwnSizeOnBlack) {
    struct Case {
        QSize view;
        QSize picture;
    };
    // Smaller than the view each way, of odd and even margins, and larger than the view (its middle shows).
    const Case cases[] = {
        {{120, 90}, {40, 30}}, {{121, 91}, {40, 30}}, {{60, 50}, {100, 80}}, {{100, 40}, {50, 70}}};
    for (const Case& c : cases) {
        ImageView view(c.view.width(), c.view.height());
        view.resize(c.view);
        const QImage picture = quadrants(c.picture.width(), c.picture.height());
        view.setPicture(picture);
        const QImage shown = shownBy(view);
        ASSERT_EQ(shown.size(), c.view);
        // The offset goes negative when the picture is larger. For example, a 60 x 50 view with a
        // 100 x 80 picture gives (-20, -15), so view pixel 0,0 shows picture pixel 20,15. For 121
        // x 91 the offset is (40, 30), leaving the odd pixel on the right and bottom.
        const QPoint offset((c.view.width() - c.picture.width()) / 2,
                            (c.view.height() - c.picture.height()) / 2);
        int compared = 0;
        for (int y = 0; y < c.view.height(); ++y)
            for (int x = 0; x < c.view.width(); ++x) {
                const QPoint p(x - offset.x(), y - offset.y());
                // Outside the picture the view must be black.
                const QColor expected =
                    picture.rect().contains(p) ? picture.pixelColor(p) : QColor(Qt::black);
                if (shown.pixelColor(x, y) != expected) {
                    ADD_FAILURE() << "view " << c.view.width() << "x" << c.view.height() << ", picture "
                                  << c.picture.width() << "x" << c.picture.height() << ": pixel " << x << ","
                                  << y;
                    // The case stops at the first wrong pixel, so one fault does not flood the
                    // output.
                    return;
                }
                ++compared;
            }
        // The count confirms that every pixel of the view was checked.
        EXPECT_EQ(compared, c.view.width() * c.view.height());
    }
}

TEST(EmptyView, AFrameCoversThePicture) {
    ImageView view(80, 60);
    view.resize(80, 60);
    view.setPicture(quadrants(20, 20));
    QImage frame(80, 60, QImage::Format_RGB32);
    frame.fill(QColor(1, 2, 3));
    view.setFrame(frame);
    const QImage shown = shownBy(view);
    // The 80 x 60 frame fills the view and hides the picture beneath it.
    EXPECT_EQ(shown.pixelColor(40, 30), QColor(1, 2, 3));
    view.setFrame(QImage());
    // Once the frame is cleared the picture shows again. At offset (30, 20), view pixel 35,25 is
    // picture pixel 5,5.
    EXPECT_EQ(shownBy(view).pixelColor(35, 25), quadrants(20, 20).pixelColor(5, 5));
}

TEST(EmptyView, TheStartupPictureOrElseTheLogo) {
    const QImage logo = LogoWindow::drawnLogo(QStringLiteral("NEPHOW"));
    const QImage picture = quadrants(64, 48);
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        // BMP stores RGB32 without loss, so the picture read back can match it exactly.
        ASSERT_TRUE(picture.save(&buffer, "BMP"));
    }
    struct Case {
        const char* what;
        bool bmpOn;
        QByteArray file; // empty: no NEPHOW.BMP
        bool startupPicture;
    };
    // Only with Bmp on and a readable bitmap is the picture shown. A missing file, a file that is
    // not a bitmap, or Bmp off all give the drawn logo.
    const Case cases[] = {
        {"Bmp ON and a picture", true, bmp, true},
        {"Bmp OFF", false, bmp, false},
        {"no file", true, {}, false},
        {"a file that is no bitmap", true, QByteArray("GIF89a not a bitmap"), false},
    };
    for (const Case& c : cases) {
        nephow::testing::TempFolder folder;
        if (!c.file.isEmpty()) {
            QFile f(QString::fromStdString(folder.file("NEPHOW.BMP")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        ShellState state;
        // NEPHOW.BMP is looked for in the program folder, which is the fresh temporary folder
        // here.
        state.programFolder = folder.folder();
        state.settings.orb.bmp = c.bmpOn;
        const QImage shown = Application::emptyViewPicture(state).convertToFormat(QImage::Format_RGB32);
        const QImage expected = (c.startupPicture ? picture : logo).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, expected) << c.what;
    }
}

TEST(StartupSoundPlayer, SilentWithoutASoundAndNeverAnError) {
    StartupSoundPlayer none{QString()};
    EXPECT_FALSE(none.hasSound());
    none.play();
    none.stop();
    // With no sound file, play is not counted as a request.
    EXPECT_EQ(none.playRequests(), 0);

    // The shipped sound on a machine that may have no audio output at all: asked for, and nothing fails.
    const std::string shipped = startupSoundFile(true, NEPHOW_SOURCE_DIR "/data/");
    ASSERT_FALSE(shipped.empty());
    StartupSoundPlayer player(QString::fromStdString(shipped));
    EXPECT_TRUE(player.hasSound());
    player.play();
    // The short wait lets the first play begin before the second one is asked for.
    QTest::qWait(100);
    player.play();
    player.stop();
    // Both plays are counted even where no audio output exists.
    EXPECT_EQ(player.playRequests(), 2);
}
