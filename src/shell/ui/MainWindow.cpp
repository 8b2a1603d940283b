#include "shell/ui/MainWindow.h"

#include "Version.h"
#include "platform/UserInterface.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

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
    const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    p.drawImage(target, picture_);
}

void ImageView::resizeEvent(QResizeEvent*) {
    emit resized();
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit leftDrag(event->position().toPoint(), true);
    QWidget::mousePressEvent(event);
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) emit leftDrag(event->position().toPoint(), false);
    QWidget::mouseMoveEvent(event);
}

MainWindow::MainWindow(Workbench& workbench, platform::UserInterface& ui, QWidget* parent)
    : QMainWindow(parent), workbench_(workbench), ui_(ui), font_(QStringLiteral("IPAPGothic"), 9) {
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
    const OrbSetup& orb = workbench_.settings.orb;
    view_ = new ImageView(orb.width, orb.height, central);
    controlPanel_ = new QWidget(central);
    controlPanel_->setObjectName(QStringLiteral("controlPanel"));
    controlPanel_->setMinimumWidth(charWidth_ * 24);
    messagePanel_ = new QWidget(central);
    messagePanel_->setObjectName(QStringLiteral("messagePanel"));
    messagePanel_->setMinimumHeight(charHeight_ * 2);
    grid->addWidget(view_, 0, 0);
    grid->addWidget(controlPanel_, 0, 1, 2, 1);
    grid->addWidget(messagePanel_, 1, 0);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    setCentralWidget(central);
    setAcceptDrops(true);
}

bool MainWindow::confirmClose() {
    const bool force = forceQuestion_ && forceQuestion_();
    if (!force && (closingForRestart_ || workbench_.settings.orb.cnf == 0)) return true;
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
