// The main window: the image view on the left, the control panel on the right, the message panel along
// the bottom. Panels are placeholders until their subsystems fill them.
#pragma once

#include "shell/ShellState.h"
#include "shell/WindowRules.h"

#include <QFont>
#include <QImage>
#include <QMainWindow>

#include <functional>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::shell::ui {

class MessagePanel;

// The view area: the painted frame of the image shown; without one the empty view's picture (the start-up
// picture or the logo bitmap) centred at its own size on black.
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

    // While a zoom area is being set a press of the left button chooses it instead of dragging.
    void setZoomAreaSetting(bool on) { zoomAreaSetting_ = on; }

signals:
    void resized();
    // The left button went down (`pressed`) or moved with it held, at `at` in view pixels.
    void leftDrag(QPoint at, bool pressed);
    // The left button went down while a zoom area is being set.
    void zoomAreaPressed(QPoint at);
    // The pointer moved over the view (`inside`) or left it.
    void pointerMoved(QPoint at, bool inside);
    // One notch of the wheel: -1 away from the user (a line up), +1 towards the user.
    void wheelNotch(int direction);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QSize viewSize_;
    bool zoomAreaSetting_ = false;
    int wheelRest_ = 0; // touchpad deltas added up to a notch
    QImage picture_;
    QImage frame_;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(ShellState& state, platform::UserInterface& ui, QWidget* parent = nullptr);

    // The interface font ("ＭＳ Ｐゴシック" 9 pt, here IPAPGothic) and its cell: a quarter of the width of
    // "0000", and the height plus the leading.
    const QFont& interfaceFont() const { return font_; }
    int charWidth() const { return charWidth_; }
    int charHeight() const { return charHeight_; }

    ImageView* imageView() const { return view_; }
    QWidget* controlPanel() const { return controlPanel_; }
    QWidget* messagePanel() const { return messagePanel_; }
    // The message panel's two fields: the position under the mouse and the operating hint.
    MessagePanel* messages() const { return messages_; }

    // Showing or hiding a panel resizes the window so that the view keeps its size.
    bool controlPanelShown() const { return panelShown_; }
    bool messagePanelShown() const { return messageShown_; }
    void setControlPanelShown(bool on);
    void setMessagePanelShown(bool on);
    // The view's size the window keeps ("Width" and "Height" when the settings are written).
    QSize viewSize() const;
    // Sizes the window so that the view gets exactly `size` (after the menu bar or a panel changed).
    void fitAroundView(QSize size);

    // The zoom-area setting: the next press in the view chooses the zoom area; every command but "拡大"
    // is refused meanwhile.
    bool zoomAreaSetting() const { return zoomAreaSetting_; }
    void setZoomAreaSetting(bool on);

    // "Rate": the view keeps its proportions while the window is resized or maximised (read at each).
    std::function<bool()> keepViewProportions;
    // The proportion the view keeps with "Rate": the shown image's natural size (a degree the same length
    // both ways). An invalid size: no image, so a resize is free and a maximised window keeps the view's
    // own proportions.
    std::function<QSize()> viewProportion;
    // Brings the view to the proportion of `viewProportion` inside its present size when it is not
    // there already ("Rate" switched on); nothing without a proportion.
    void keepProportionNow();

    // The monitor work area: that of monitor `monitor` (1 = the first) when it exists, else that of the
    // monitor holding the window, else the primary one's.
    QRect workArea(int monitor) const;
    // What the window needs around the view in the work area `work`.
    ViewAllowance viewAllowance(const QRect& work) const;
    // Sizes the window so that the view gets `size` (held to one pixel at least) and moves the window
    // into the work area `work`, left or up as needed but never past its left or top edge.
    void setViewSize(QSize size, const QRect& work);

    // The cursor over the view, chosen by the caller's rule whenever a state or a modifier key changes.
    std::function<Qt::CursorShape()> viewCursorRule;
    void updateCursor();

    // A condition that forces the exit question even with "Cnf" OFF (an unsaved drawing).
    void setForceExitQuestion(std::function<bool()> condition) { forceQuestion_ = std::move(condition); }
    // The restart command closes without asking.
    void setClosingForRestart(bool on) { closingForRestart_ = on; }
    // Asks "<title> を終了しますか" when it must; true when the window may close.
    bool confirmClose();

    // Shows the window normally and brings it to the front (the raise request of a second copy).
    void bringToFront();

    // Puts the mouse pointer at (3 character widths, 2 character heights) of the window's client area,
    // below the menu bar, as soon as the window is on the screen and laid out. Where the window system
    // does not let a program move the pointer, nothing moves.
    void placePointerAtStart();
    QPoint pointerStartPoint() const;

signals:
    // The first of the files dropped on the window.
    void fileDropped(const QString& path);
    void zoomAreaSettingChanged(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void releaseView();
    void applyMinimumSize();
    // Everything the window adds around the view (frame, menu bar, panels) while it is not maximised.
    QSize overhead() const;
    void placePointerWhenLaidOut();
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ShellState& state_;
    platform::UserInterface& ui_;
    QFont font_;
    int charWidth_ = 0;
    int charHeight_ = 0;
    ImageView* view_ = nullptr;
    QWidget* controlPanel_ = nullptr;
    QWidget* panelScroll_ = nullptr;
    QWidget* messagePanel_ = nullptr;
    MessagePanel* messages_ = nullptr;
    bool panelShown_ = true;
    bool messageShown_ = true;
    bool zoomAreaSetting_ = false;
    QSize fitTarget_;
    QSize normalOverhead_; // what the window adds around the view, measured while it is not maximised
    QSize lastView_;       // the view's size after the last resize that needed no proportion kept
    int fitWaits_ = 0;
    int pointerWaits_ = 0;
    std::function<bool()> forceQuestion_;
    bool closingForRestart_ = false;
};

} // namespace nephow::shell::ui
