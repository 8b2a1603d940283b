// The main window: the image view on the left, the control panel on the right, the message panel along
// the bottom. Panels are placeholders until their subsystems fill them.
#pragma once

#include "shell/Workbench.h"

#include <QFont>
#include <QImage>
#include <QMainWindow>

#include <functional>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::shell::ui {

// The view area: the painted frame of the image shown; without one the start-up picture when one was
// loaded, else black.
class ImageView : public QWidget {
    Q_OBJECT
public:
    ImageView(int width, int height, QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    // The off-screen picture of the image shown, drawn one to one; a null image shows the start-up picture.
    void setFrame(const QImage& frame);
    const QImage& frame() const { return frame_; }
    QSize sizeHint() const override { return viewSize_; }

signals:
    void resized();
    // The left button went down (`pressed`) or moved with it held, at `at` in view pixels.
    void leftDrag(QPoint at, bool pressed);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QSize viewSize_;
    QImage picture_;
    QImage frame_;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Workbench& workbench, platform::UserInterface& ui, QWidget* parent = nullptr);

    // The interface font ("ＭＳ Ｐゴシック" 9 pt, here IPAPGothic) and its cell: a quarter of the width of
    // "0000", and the height plus the leading.
    const QFont& interfaceFont() const { return font_; }
    int charWidth() const { return charWidth_; }
    int charHeight() const { return charHeight_; }

    ImageView* imageView() const { return view_; }
    QWidget* controlPanel() const { return controlPanel_; }
    QWidget* messagePanel() const { return messagePanel_; }

    // A condition that forces the exit question even with "Cnf" OFF (an unsaved drawing).
    void setForceExitQuestion(std::function<bool()> condition) { forceQuestion_ = std::move(condition); }
    // The restart command closes without asking.
    void setClosingForRestart(bool on) { closingForRestart_ = on; }
    // Asks "<title> を終了しますか" when it must; true when the window may close.
    bool confirmClose();

    // Shows the window normally and brings it to the front (the raise request of a second copy).
    void bringToFront();

signals:
    // The first of the files dropped on the window.
    void fileDropped(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Workbench& workbench_;
    platform::UserInterface& ui_;
    QFont font_;
    int charWidth_ = 0;
    int charHeight_ = 0;
    ImageView* view_ = nullptr;
    QWidget* controlPanel_ = nullptr;
    QWidget* messagePanel_ = nullptr;
    std::function<bool()> forceQuestion_;
    bool closingForRestart_ = false;
};

} // namespace nephow::shell::ui
