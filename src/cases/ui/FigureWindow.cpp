/*
 * Shows one figure at a time of the figures held by CaseFigures. CaseFigureView owns the figures
 * and makes the FigureWindow on its first showFigure. After that, loadBlock tells the window
 * through figuresChanged only when the figures' generation changed. The window turns the selected
 * slot into a QImage, and FigureCanvas paints it into figureArea, whose rectangle depends on how
 * applyMode set up the scroll area for the mode. Each move or resize of a placed, visible window
 * is written back to the shared FigureWindowPlace. Closing emits closed, which CaseFigureView
 * turns into freeing the figures and calling closedByUser, except while it closes the window
 * itself.
 */
#include "cases/ui/FigureWindow.h"

#include "cases/CaseSession.h"
#include "display/ui/Printing.h"
#include "platform/UserInterface.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace nephow::cases::ui {

// The figure drawn into the rectangle of the window's mode.
class FigureCanvas : public QWidget {
public:
    explicit FigureCanvas(FigureWindow& window) : QWidget(nullptr), window_(window) {
        setObjectName(QStringLiteral("figureCanvas"));
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
    }

protected:
    // The white fill comes from the palette set in the constructor, so a null image leaves a white
    // canvas.
    void paintEvent(QPaintEvent*) override {
        const QImage& image = window_.image();
        if (image.isNull()) return;
        QPainter p(this);
        const QRect area = window_.figureArea();
        // A figure drawn at another size is smoothed, as a photograph or chart is best reduced.
        if (area.size() != image.size()) p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(area, image);
    }

private:
    FigureWindow& window_;
};

namespace {

// Converts between Qt rectangles and the layout functions' Box, field for field.
cases::Box boxOf(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}
QRect rectOf(const cases::Box& b) {
    return {b.x, b.y, b.width, b.height};
}

} // namespace

QImage figureImage(const FigureSlot& slot) {
    // An unloaded slot or one with a zero or negative side gives a null image, which the window
    // treats as "no figure".
    if (!slot.loaded() || slot.image.width <= 0 || slot.image.height <= 0) return {};
    QImage image(slot.image.width, slot.image.height, QImage::Format_RGB32);
    for (int y = 0; y < slot.image.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < slot.image.width; ++x) {
            const platform::Colour c = slot.image.at(x, y);
            // qRgb sets alpha to 255, so the Format_RGB32 image is opaque.
            row[x] = qRgb(c.r, c.g, c.b);
        }
    }
    return image;
}

FigureWindow::FigureWindow(CaseFigures& figures, const shell::PrnSetup& margins, FigureWindowPlace& place,
                           QWidget* mainWindow, platform::UserInterface* ui, QWidget* parent)
    : QWidget(parent, Qt::Window), figures_(figures), margins_(margins), place_(place),
      mainWindow_(mainWindow), ui_(ui) {
    setObjectName(QStringLiteral("figureWindow"));
    // Closing this window does not count toward quitting the application.
    setAttribute(Qt::WA_QuitOnClose, false);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("figureMenu"));
    // Each mode item is also added to the window itself, so its Ctrl shortcut works while the menu
    // is closed. The new mode comes from toggledFigureMode, given the current mode and the item's
    // own mode.
    auto modeItem = [this](const QString& text, const QKeySequence& key, int mode, const char* name) {
        QAction* a = menu_->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, mode] { setMode(toggledFigureMode(mode_, mode)); });
        return a;
    };
    fit_ = modeItem(tr("ウィンドウ全面"), QKeySequence(Qt::CTRL | Qt::Key_F), kFigureFit, "fitAction");
    full_ = modeItem(tr("画像原寸"), QKeySequence(Qt::CTRL | Qt::Key_I), kFigureFull, "fullAction");
    adjust_ = modeItem(tr("サイズ調整"), QKeySequence(Qt::CTRL | Qt::Key_J), kFigureAdjust, "adjustAction");
    menu_->addSeparator();
    QAction* copy = menu_->addAction(tr("コピー"));
    copy->setObjectName(QStringLiteral("copyAction"));
    connect(copy, &QAction::triggered, this, &FigureWindow::copyFigure);
    QAction* print = menu_->addAction(tr("印刷"));
    print->setObjectName(QStringLiteral("printAction"));
    connect(print, &QAction::triggered, this, &FigureWindow::printFigure);

    menuButton_ = new QToolButton(this);
    menuButton_->setObjectName(QStringLiteral("figureMenuButton"));
    menuButton_->setText(QStringLiteral("▼"));
    menuButton_->setAutoRaise(true);
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setMenu(menu_);

    // The canvas is made without a parent; setWidget reparents it, and the scroll area then owns
    // it.
    canvas_ = new FigureCanvas(*this);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("figureScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setWidget(canvas_);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch(1);
    top->addWidget(menuButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(scroll_, 1);

    // With no image yet, standard mode sizes the canvas to 1 x 1.
    applyMode();
    updateTitle();
}

QSize FigureWindow::clientSize() const {
    return scroll_->viewport()->size();
}

QRect FigureWindow::figureArea() const {
    if (image_.isNull()) return {};
    // In standard mode the canvas has already been sized to the image, so the figure fills it. The
    // other modes fit the figure into the visible viewport instead.
    const QSize client = mode_ == kFigureStandard ? canvas_->size() : clientSize();
    return rectOf(figureRect(mode_, image_.width(), image_.height(), client.width(), client.height()));
}

int FigureWindow::showFigure(int n) {
    // A non-positive n keeps the current selection. When there are no figures the index is -1, so
    // the image is null and the return value is 0.
    const int index = n > 0 ? figures_.select(n) : figures_.current();
    image_ = index >= 0 ? figureImage(figures_.slot(index)) : QImage();
    // The first placement happens only once, so a reopened window keeps where the user left it.
    if (!placed_) placeFirstTime();
    // applyMode runs after the new image is set, because the standard canvas size and the window
    // size for "画像原寸" both come from the image.
    applyMode();
    updateTitle();
    show();
    raise();
    canvas_->update();
    return index + 1;
}

void FigureWindow::figuresChanged() {
    // The window keeps its state: a hidden one is not shown by a new block.
    const int index = figures_.current();
    image_ = index >= 0 ? figureImage(figures_.slot(index)) : QImage();
    applyMode();
    updateTitle();
    canvas_->update();
}

void FigureWindow::setMode(int mode) {
    // Any value outside kFigureStandard..kFigureAdjust falls back to the standard mode.
    if (mode < kFigureStandard || mode > kFigureAdjust) mode = kFigureStandard;
    const bool changed = mode != mode_;
    mode_ = mode;
    // applyMode runs even when the mode is unchanged. Triggering a checkable item flips its own
    // check, and applyMode puts the three checks back in line with mode_.
    applyMode();
    if (changed) emit modeChanged(mode_);
}

void FigureWindow::applyMode() {
    fit_->setChecked(mode_ == kFigureFit);
    full_->setChecked(mode_ == kFigureFull);
    adjust_->setChecked(mode_ == kFigureAdjust);
    if (mode_ == kFigureStandard) {
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Standard mode: the canvas keeps the image's size inside a non-resizable scroll widget,
        // so scroll bars appear when the image is larger than the viewport.
        scroll_->setWidgetResizable(false);
        canvas_->resize(image_.isNull() ? QSize(1, 1) : image_.size());
    } else {
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // In the other modes the canvas follows the viewport, so figureArea scales the figure into
        // it.
        scroll_->setWidgetResizable(true);
        if (mode_ == kFigureFull && !image_.isNull()) {
            // The window is made the figure's size (its client area the figure), as far as the work
            // area allows; the figure is then scaled like "サイズ調整" in whatever area it got.
            layout()->activate();
            // extra is the space the menu row takes. For example, an 800 x 600 figure with a
            // 24-pixel row asks for 800 x 624. On a work area 600 pixels high this is cut to 800 x
            // 600.
            const QSize extra = size() - scroll_->size();
            QSize want = image_.size() + extra;
            if (const QScreen* s = screen()) want = want.boundedTo(s->availableGeometry().size());
            resize(want);
        }
    }
    canvas_->update();
}

void FigureWindow::updateTitle() {
    QString title = tr("事例参照図");
    if (figures_.count() > 0 && figures_.current() >= 0)
        title += QStringLiteral("(Fig.%1/%2)").arg(figures_.current() + 1).arg(figures_.count());
    setWindowTitle(title);
}

void FigureWindow::placeFirstTime() {
    placed_ = true;
    // The screen of the main window is used when there is one; otherwise the window's own screen.
    const QScreen* s = mainWindow_ ? mainWindow_->screen() : screen();
    const cases::Box work = s ? boxOf(s->availableGeometry()) : cases::Box{};
    cases::Box box;
    if (place_.known()) {
        // A remembered place is moved back onto the work area when it lies outside it.
        box = keepOnWorkArea(place_.box, work);
    } else {
        const QFontMetrics fm(font());
        const cases::Box main = mainWindow_ ? boxOf(mainWindow_->frameGeometry()) : work;
        // The character size is at least 1 pixel, so the placement never works with a zero-sized
        // character.
        box = firstFigurePlacement(main, work, std::max(1, fm.averageCharWidth()), std::max(1, fm.height()));
    }
    resize(box.width, box.height);
    // resize takes the client size and move the frame position. These are the same two measures
    // rememberPlace stores, so a saved place comes back unchanged.
    move(box.x, box.y);
}

void FigureWindow::rememberPlace() {
    // Moves before the first placement or while hidden do not overwrite the remembered place.
    if (!placed_ || !isVisible()) return;
    const QRect g = geometry();
    place_.box = {pos().x(), pos().y(), g.width(), g.height()};
}

void FigureWindow::copyFigure() {
    if (image_.isNull()) return;
    QGuiApplication::clipboard()->setImage(image_);
}

void FigureWindow::printFigure() {
    if (image_.isNull()) return;
    const QImage image = image_;
    // The printing callback prints the image scaled to fit the page within the printing margins.
    const int r = display::ui::printWithDialog(this, windowTitle(), [&](QPrinter& printer) {
        return display::ui::printImage(printer, image, display::output::PrintLayoutKind::Fitted, margins_);
    });
    // A negative result is a failure code; it is reported only when a user interface was given.
    if (r < 0 && ui_) ui_->reportError(r);
}

void FigureWindow::closeEvent(QCloseEvent* event) {
    // The place is stored before the base close hides the window, because rememberPlace ignores a
    // window that is not visible.
    rememberPlace();
    QWidget::closeEvent(event);
    emit closed();
}

void FigureWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    rememberPlace();
}

void FigureWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rememberPlace();
    // The canvas is repainted because figureArea depends on the viewport size.
    canvas_->update();
}

CaseFigureView::CaseFigureView(const CaseSession& session, const shell::PrnSetup& margins,
                               FigureWindowPlace& place, QWidget* mainWindow, platform::UserInterface* ui)
    : session_(session), margins_(margins), place_(place), mainWindow_(mainWindow), ui_(ui) {}

CaseFigureView::~CaseFigureView() {
    // closing_ keeps the closed handler from clearing the figures or calling closedByUser while
    // the view is destroyed. Deleting through a null QPointer does nothing.
    closing_ = true;
    delete window_.data();
}

int CaseFigureView::loadBlock(const TextBlock& block) {
    // The generation shows whether load actually read new figures. An open window is refreshed
    // only then, so an unchanged block does not reset the window.
    const int before = figures_.generation();
    const int n = figures_.load(session_, block, ui_);
    if (window_ && figures_.generation() != before) window_->figuresChanged();
    return n;
}

int CaseFigureView::showFigure(int n) {
    if (!window_) {
        window_ = new FigureWindow(figures_, margins_, place_, mainWindow_, ui_);
        // The mode remembered by the view is given to each new window. modeChanged keeps mode_ up
        // to date when the user switches modes from the menu.
        window_->setMode(mode_);
        QObject::connect(window_, &FigureWindow::modeChanged, window_, [this](int m) { mode_ = m; });
        // The window is the connection's context, so these lambdas are dropped when the window is
        // deleted.
        QObject::connect(window_, &FigureWindow::closed, window_, [this] {
            // A close the view makes itself (close, destructor) neither frees the figures here nor
            // reports a user close.
            if (closing_) return;
            figures_.clear();
            if (closedByUser) closedByUser();
        });
    }
    return window_->showFigure(n);
}

void CaseFigureView::close() {
    // closing_ is set only around the window's close, so the closed signal raised inside it is not
    // reported as the user's. The window is hidden, not deleted, and is reused by the next
    // showFigure.
    closing_ = true;
    if (window_) window_->close();
    closing_ = false;
    figures_.clear();
}

void CaseFigureView::setMode(int mode) {
    mode_ = mode;
    if (window_) window_->setMode(mode);
}

} // namespace nephow::cases::ui
