// "事例参照図": the reference figures of the explanation block on screen, one at a time, titled with the
// figure's number and the count ("(Fig.%d/%d)"). Four ways to show a figure: at its own size with scroll
// bars, stretched over the window ("ウィンドウ全面", Ctrl+F), the window made the figure's size ("画像原寸",
// Ctrl+I), scaled to fit keeping its aspect at the top left ("サイズ調整", Ctrl+J); the three items switch
// their way on and back to the own size. The menu button stands in for the title-bar menu and also holds
// "コピー" (the figure to the clipboard) and "印刷". The window first sits at the main window's bottom
// right, 40 x 20 average characters, and later where it was left (kept in the settings). Closing it is
// reported, so that the explanation window can turn its "Fig" switch off.
#pragma once

#include "cases/CaseFigures.h"
#include "shell/Settings.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QScrollArea;
class QToolButton;

namespace nephow::platform {
class UserInterface;
}

namespace nephow::cases::ui {

class FigureCanvas;

class FigureWindow : public QWidget {
    Q_OBJECT
public:
    // `figures`, `margins` and `place` must outlive the window; `mainWindow` (may be null) is where the
    // first placement is taken from; `ui` (may be null) is told of printing failures.
    FigureWindow(CaseFigures& figures, const shell::PrnSetup& margins, FigureWindowPlace& place,
                 QWidget* mainWindow = nullptr, platform::UserInterface* ui = nullptr,
                 QWidget* parent = nullptr);

    // Shows figure `n` (counted from 1, limited to the count; the current one when 0) and the window.
    // Returns the figure number shown, 0 when there are no figures (the window then shows nothing).
    int showFigure(int n = 0);
    // The figures were loaded again (a new block): shows the current one (nothing without figures); a
    // hidden window stays hidden.
    void figuresChanged();

    // The display mode: kFigureStandard, kFigureFit, kFigureFull or kFigureAdjust.
    int mode() const { return mode_; }
    void setMode(int mode);

    // The figure shown (null when none) and where it is drawn in the canvas.
    const QImage& image() const { return image_; }
    QRect figureArea() const;
    // The area the figure is shown in (the scrolled viewport).
    QSize clientSize() const;

    void copyFigure();
    void printFigure();

    QAction* fitAction() const { return fit_; }
    QAction* fullAction() const { return full_; }
    QAction* adjustAction() const { return adjust_; }

signals:
    void closed();
    void modeChanged(int mode);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeFirstTime();
    void rememberPlace();
    void applyMode();
    void updateTitle();

    CaseFigures& figures_;
    const shell::PrnSetup& margins_;
    FigureWindowPlace& place_;
    QPointer<QWidget> mainWindow_;
    platform::UserInterface* ui_;
    QImage image_;
    int mode_ = kFigureStandard;
    bool placed_ = false;
    QToolButton* menuButton_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction *fit_ = nullptr, *full_ = nullptr, *adjust_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    FigureCanvas* canvas_ = nullptr;
};

// The figures of the open case with their window, as the explanation window uses them: load a block's
// figures, show figure n, close. The window is made on first showing.
class CaseFigureView {
public:
    CaseFigureView(const CaseSession& session, const shell::PrnSetup& margins, FigureWindowPlace& place,
                   QWidget* mainWindow = nullptr, platform::UserInterface* ui = nullptr);
    ~CaseFigureView();
    CaseFigureView(const CaseFigureView&) = delete;
    CaseFigureView& operator=(const CaseFigureView&) = delete;

    // Loads the figures of `block` (nothing is read again while they are the same) and refreshes the
    // window when it is open. Returns the count.
    int loadBlock(const TextBlock& block);
    // Shows figure `n` (counted from 1, limited to the count) in the window; the number shown, 0 when
    // there are no figures.
    int showFigure(int n);
    // Hides the window and frees the figures.
    void close();
    // The display mode (kFigureStandard .. kFigureAdjust) for when the window is made or now.
    void setMode(int mode);

    // Called when the user closes the window (the "Fig" switch goes off).
    std::function<void()> closedByUser;

    CaseFigures& figures() { return figures_; }
    FigureWindow* window() const { return window_; }

private:
    const CaseSession& session_;
    const shell::PrnSetup& margins_;
    FigureWindowPlace& place_;
    QPointer<QWidget> mainWindow_;
    platform::UserInterface* ui_;
    CaseFigures figures_;
    QPointer<FigureWindow> window_;
    int mode_ = kFigureStandard;
    bool closing_ = false;
};

// The picture of a figure slot (null for an empty slot).
QImage figureImage(const FigureSlot& slot);

} // namespace nephow::cases::ui
