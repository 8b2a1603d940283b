#include "shell/ui/MainWindow.h"

#include "Version.h"
#include "platform/UserInterface.h"
#include "shell/WindowRules.h"
#include "shell/ui/MessagePanel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

namespace nephow::shell::ui {
namespace {

QString trMsg(const char* text) {
    return QCoreApplication::translate("nephow::MainWindow", text);
}

QString firstLocalFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

} // namespace

ImageView::ImageView(int width, int height, QWidget* parent) : QWidget(parent), viewSize_(width, height) {
    setObjectName(QStringLiteral("imageView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
}

void ImageView::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void ImageView::setFrame(const QImage& frame) {
    frame_ = frame;
    update();
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!frame_.isNull()) {
        p.drawImage(QPoint(0, 0), frame_);
        return;
    }
    if (picture_.isNull()) return;
    // At its own size, centred: a picture larger than the view shows its middle.
    p.drawImage(QPoint((width() - picture_.width()) / 2, (height() - picture_.height()) / 2), picture_);
}

void ImageView::resizeEvent(QResizeEvent*) {
    emit resized();
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (zoomAreaSetting_)
            emit zoomAreaPressed(event->position().toPoint());
        else
            emit leftDrag(event->position().toPoint(), true);
    }
    QWidget::mousePressEvent(event);
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && !zoomAreaSetting_)
        emit leftDrag(event->position().toPoint(), false);
    emit pointerMoved(event->position().toPoint(), true);
    QWidget::mouseMoveEvent(event);
}

void ImageView::leaveEvent(QEvent* event) {
    emit pointerMoved(QPoint(), false);
    QWidget::leaveEvent(event);
}

void ImageView::wheelEvent(QWheelEvent* event) {
    // Only rotations count; a touchpad's small deltas are added up until they make a notch.
    wheelRest_ += event->angleDelta().y();
    while (wheelRest_ >= QWheelEvent::DefaultDeltasPerStep) {
        wheelRest_ -= QWheelEvent::DefaultDeltasPerStep;
        emit wheelNotch(-1);
    }
    while (wheelRest_ <= -QWheelEvent::DefaultDeltasPerStep) {
        wheelRest_ += QWheelEvent::DefaultDeltasPerStep;
        emit wheelNotch(1);
    }
    event->accept();
}

MainWindow::MainWindow(ShellState& state, platform::UserInterface& ui, QWidget* parent)
    : QMainWindow(parent), state_(state), ui_(ui), font_(QStringLiteral("IPAPGothic"), 9) {
    setObjectName(QStringLiteral("NEPHOW"));
    setWindowTitle(QString::fromUtf8(version::kProductName));
    setFont(font_);
    const QFontMetrics fm(font_);
    charWidth_ = fm.horizontalAdvance(QStringLiteral("0000")) / 4;
    charHeight_ = fm.height() + fm.leading();

    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const OrbSetup& orb = state_.settings.orb;
    view_ = new ImageView(orb.width, orb.height, central);
    // The control panel scrolls when the window is lower than the panel needs.
    auto* scroll = new QScrollArea(central);
    scroll->setObjectName(QStringLiteral("controlPanelScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    controlPanel_ = new QWidget;
    controlPanel_->setObjectName(QStringLiteral("controlPanel"));
    controlPanel_->setMinimumWidth(charWidth_ * 24);
    scroll->setWidget(controlPanel_);
    scroll->setMinimumWidth(charWidth_ * 24 + scroll->verticalScrollBar()->sizeHint().width());
    scroll->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    panelScroll_ = scroll;
    messages_ = new MessagePanel(central);
    messagePanel_ = messages_;
    messagePanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    grid->addWidget(view_, 0, 0);
    grid->addWidget(panelScroll_, 0, 1, 2, 1);
    grid->addWidget(messagePanel_, 1, 0);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    setCentralWidget(central);
    setAcceptDrops(true);
    // The window is made around a view of exactly "Width" x "Height"; once shown the view follows the window.
    view_->setFixedSize(orb.width, orb.height);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (windowState() != Qt::WindowNoState || !isVisible()) return;
    normalOverhead_ = frameGeometry().size() - view_->size();
    // The layout has already given the view its share of the new size. With "Rate" and an image shown a
    // size the user dragged to is corrected so that the view keeps the image's proportions: the dragged
    // side leads. Fitting the window around a chosen view size is left alone until it is done.
    const QSize now = view_->size();
    const QSize shape = viewProportion ? viewProportion() : QSize();
    const bool keep = keepViewProportions && keepViewProportions() && shape.isValid() && !shape.isEmpty();
    if (!keep || fitTarget_.isValid() ||
        hasProportion({now.width(), now.height()}, {shape.width(), shape.height()})) {
        lastView_ = now;
        return;
    }
    const QSize before = lastView_.isValid() ? lastView_ : now;
    const ViewAllowance a = viewAllowance(workArea(state_.settings.orb.monit));
    const ViewExtent target =
        proportionalResize({before.width(), before.height()}, {now.width(), now.height()},
                           {shape.width(), shape.height()}, largestViewFor(now.height(), a));
    lastView_ = QSize(target.width, target.height);
    QTimer::singleShot(0, this, [this, target] {
        if (windowState() == Qt::WindowNoState) fitAroundView(QSize(target.width, target.height));
    });
}

void MainWindow::keepProportionNow() {
    const QSize shape = viewProportion ? viewProportion() : QSize();
    if (!shape.isValid() || shape.isEmpty() || windowState() != Qt::WindowNoState) return;
    const QSize now = view_->size();
    if (hasProportion({now.width(), now.height()}, {shape.width(), shape.height()})) return;
    const ViewExtent v = proportionalView({now.width(), now.height()}, {shape.width(), shape.height()});
    fitAroundView(QSize(v.width, v.height));
}

QRect MainWindow::workArea(int monitor) const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (monitor >= 1 && monitor <= screens.size()) return screens.at(monitor - 1)->availableGeometry();
    if (QScreen* own = screen(); own != nullptr) return own->availableGeometry();
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary != nullptr)
        return primary->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

QSize MainWindow::overhead() const {
    if (windowState() != Qt::WindowNoState && normalOverhead_.isValid()) return normalOverhead_;
    if (isVisible()) return frameGeometry().size() - view_->size();
    // Not on the screen yet: what the layout adds around the view, without a frame.
    const QSize hint = sizeHint().expandedTo(minimumSizeHint());
    return hint - view_->sizeHint();
}

ViewAllowance MainWindow::viewAllowance(const QRect& work) const {
    ViewAllowance a;
    a.workWidth = work.width();
    a.workHeight = work.height();
    const QSize around = overhead();
    a.overheadX = std::max(around.width(), 0);
    a.overheadY = std::max(around.height(), 0);
    // The control panel's column always keeps the room of its scroll bar, so the window is as wide with
    // the bar as without it.
    a.scrollBarWidth = 0;
    a.scrollBelowViewHeight = 0;
    return a;
}

void MainWindow::setViewSize(QSize size, const QRect& work) {
    const QSize view(std::max(size.width(), 1), std::max(size.height(), 1));
    const QSize around = overhead();
    fitAroundView(view);
    const QSize outer = view + around;
    const QRect frame = frameGeometry();
    const int x = std::max(work.x(), std::min(frame.x(), work.x() + work.width() - outer.width()));
    const int y = std::max(work.y(), std::min(frame.y(), work.y() + work.height() - outer.height()));
    if (x != frame.x() || y != frame.y()) move(x, y);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMaximized() || !keepViewProportions ||
        !keepViewProportions() || !normalOverhead_.isValid() || screen() == nullptr)
        return;
    // With "Rate" the maximised window is the largest that keeps the view's proportions (the image's,
    // when one is shown), centred in the work area: the window leaves the maximised state and takes that
    // rectangle.
    const QRect work = screen()->availableGeometry();
    MaximiseInput in;
    in.workArea = {work.x(), work.y(), work.width(), work.height()};
    in.overheadX = normalOverhead_.width();
    in.overheadY = normalOverhead_.height();
    const QSize shape = viewProportion ? viewProportion() : QSize();
    const QSize proportion = shape.isValid() && !shape.isEmpty() ? shape : view_->size();
    in.viewWidth = proportion.width();
    in.viewHeight = proportion.height();
    in.rate = true;
    const WindowRect r = maximisedRect(in);
    const QSize frame = frameGeometry().size() - size();
    QTimer::singleShot(0, this, [this, r, frame] {
        setWindowState(Qt::WindowNoState);
        setGeometry(r.x + frame.width() / 2, r.y + frame.height() - frame.width() / 2,
                    r.width - frame.width(), r.height - frame.height());
    });
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (view_->minimumSize() == view_->maximumSize()) {
        view_->setMinimumSize(1, 1);
        view_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    lastView_ = view_->size();
}

QSize MainWindow::viewSize() const {
    return view_->size();
}

void MainWindow::fitAroundView(QSize size) {
    // The view is held at its size while the window is fitted around it; it follows the window again once
    // the window system has given the window its new size (see resizeEvent).
    if (isMaximized()) showNormal();
    view_->setFixedSize(size);
    fitTarget_ = size;
    fitWaits_ = 0;
    centralWidget()->layout()->invalidate();
    layout()->invalidate();
    layout()->activate();
    resize(sizeHint().expandedTo(minimumSizeHint()));
    QTimer::singleShot(0, this, &MainWindow::releaseView);
}

void MainWindow::releaseView() {
    if (!fitTarget_.isValid()) return;
    // Not yet at the fitted size: the layout had not caught up, or the resize is still on its way.
    const QSize fitted = sizeHint().expandedTo(minimumSizeHint());
    if (isVisible() && size() != fitted && ++fitWaits_ < 50) {
        resize(fitted);
        QTimer::singleShot(20, this, &MainWindow::releaseView);
        return;
    }
    fitTarget_ = QSize();
    fitWaits_ = 0;
    lastView_ = view_->size();
    view_->setMinimumSize(1, 1);
    view_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    applyMinimumSize();
}

void MainWindow::applyMinimumSize() {
    // The smallest window: the panels plus eight character cells of view each way (and the menu bar).
    const int panel = panelShown_ ? panelScroll_->width() : 0;
    const int message = messageShown_ ? messagePanel_->height() : 0;
    const TrackingSize least = minimumTrackingSize(panel, message, charWidth_, charHeight_);
    const int bar = menuWidget() != nullptr ? menuWidget()->sizeHint().height() : 0;
    setMinimumSize(least.width, least.height + bar);
}

void MainWindow::setControlPanelShown(bool on) {
    if (on == panelShown_) return;
    const QSize keep = view_->size();
    panelShown_ = on;
    panelScroll_->setVisible(on);
    fitAroundView(keep);
}

void MainWindow::setMessagePanelShown(bool on) {
    if (on == messageShown_) return;
    const QSize keep = view_->size();
    messageShown_ = on;
    messagePanel_->setVisible(on);
    fitAroundView(keep);
}

void MainWindow::setZoomAreaSetting(bool on) {
    if (on == zoomAreaSetting_) return;
    zoomAreaSetting_ = on;
    view_->setZoomAreaSetting(on);
    updateCursor();
    emit zoomAreaSettingChanged(on);
}

void MainWindow::updateCursor() {
    const Qt::CursorShape shape = viewCursorRule ? viewCursorRule() : Qt::ArrowCursor;
    if (view_->cursor().shape() != shape) view_->setCursor(shape);
}

bool MainWindow::confirmClose() {
    const bool force = forceQuestion_ && forceQuestion_();
    if (!force && (closingForRestart_ || !state_.settings.orb.cnf)) return true;
    const QString question = trMsg("%1 を終了しますか").arg(windowTitle());
    return ui_.askYesNo(question.toStdString()) == platform::Answer::Yes;
}

void MainWindow::bringToFront() {
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

QPoint MainWindow::pointerStartPoint() const {
    const QWidget* client = centralWidget() != nullptr ? centralWidget() : this;
    return client->mapToGlobal(QPoint(3 * charWidth_, 2 * charHeight_));
}

void MainWindow::placePointerAtStart() {
    pointerWaits_ = 0;
    placePointerWhenLaidOut();
}

void MainWindow::placePointerWhenLaidOut() {
    // Only once the window is on the screen with its menu bar laid out above the client area (the bar
    // comes after the window is shown, and a window manager may still move the window): else the point
    // would miss by the bar's height or the window's move. A bar that never shows (a desktop's global
    // menu) only delays the placing.
    const bool exposed = windowHandle() != nullptr && windowHandle()->isExposed();
    const bool barReady = menuWidget() == nullptr || menuWidget()->isVisible();
    if ((!exposed || !barReady || fitTarget_.isValid()) && ++pointerWaits_ < 100) {
        QTimer::singleShot(20, this, &MainWindow::placePointerWhenLaidOut);
        return;
    }
    if (!isVisible()) return;
    if (layout() != nullptr) layout()->activate();
    QCursor::setPos(screen(), pointerStartPoint());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (confirmClose())
        event->accept();
    else
        event->ignore();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!firstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString file = firstLocalFile(event->mimeData());
    if (file.isEmpty()) return;
    event->acceptProposedAction();
    // No further drops while this one is handled.
    setAcceptDrops(false);
    bringToFront();
    emit fileDropped(file);
    setAcceptDrops(true);
}

} // namespace nephow::shell::ui
