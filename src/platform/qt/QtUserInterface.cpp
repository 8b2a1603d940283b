/*
 * Implements the message dialogs and the progress window of the windowed program. drawGauge paints
 * one gauge on any painter; Gauge renders it into an RGB32 QImage and copies that to the widget,
 * because the merging raster operation needs 32-bit pixels. ProgressWindow holds a label, a Gauge
 * and the interrupt button, and refuses every close until closeAfterOutcome sets closing_.
 * QtUserInterface builds each QMessageBox from the kind's MessageSpec and keeps at most one
 * current progress window in progress_. A finished window moves to closing_, where its timer
 * closes and deletes it while a new operation can open another; the destructor deletes whatever is
 * left in either place.
 */
#include "platform/qt/QtUserInterface.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace nephow::platform {
namespace {

// Both helpers look the text up in the "nephow::Messages" translation context; when no translation
// is installed, Qt returns the source text unchanged.
QString trMsg(const char* text) {
    return QCoreApplication::translate("nephow::Messages", text);
}

QString trText(const std::string& text) {
    return QCoreApplication::translate("nephow::Messages", text.c_str());
}

} // namespace

void drawGauge(QPainter& painter, const QRect& area, int percent, const QColor& colour) {
    if (area.isEmpty()) return;
    // save() and restore() leave the caller's pen, font and composition mode as they were.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(area, Qt::white);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one pixel because a stroked QRect covers its size plus the pen
    // width; without this the frame's right and bottom lines would fall outside area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    // A crisp figure: the merge below turns each of its pixels light, which needs no half tones.
    QFont font = painter.font();
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(area, Qt::AlignCenter, QString::fromStdString(platform::gaugeText(percent)));
    // The inner rectangle leaves out the one-pixel frame, so the bar never covers it.
    const QRect inner = area.adjusted(1, 1, -1, -1);
    const int bar = platform::gaugeBarWidth(percent, inner.width());
    // At a bar width of 0 nothing is merged, and the figure keeps its plain colour.
    if (bar > 0) {
        // Pen merged with the inverted background: the figure turns light where the bar covers it.
        painter.setCompositionMode(QPainter::RasterOp_SourceOrNotDestination);
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            painter.fillRect(QRect(inner.left(), y, bar, 1), colour);
    }
    painter.restore();
}

Gauge::Gauge(QWidget* parent, QColor colour) : QWidget(parent), colour_(colour) {
    setObjectName(QStringLiteral("gauge"));
}

void Gauge::setPercent(int percent) {
    // Setting the same percent again schedules no repaint.
    if (percent == percent_) return;
    percent_ = percent;
    update();
}

QSize Gauge::sizeHint() const {
    // Eight times the width of four digits, and one text line plus 6 pixels for the frame and a
    // margin.
    return {fontMetrics().horizontalAdvance(QStringLiteral("0000")) * 8, fontMetrics().height() + 6};
}

QImage Gauge::render() const {
    // The format is the RGB32 that drawGauge requires; a widget of zero size gives a null image,
    // which is returned without drawing.
    QImage image(size(), QImage::Format_RGB32);
    if (image.isNull()) return image;
    QPainter p(&image);
    p.setFont(font());
    drawGauge(p, image.rect(), percent_, colour_);
    return image;
}

void Gauge::paintEvent(QPaintEvent*) {
    // Drawn off screen first: the merge needs pixels it can read back.
    const QImage image = render();
    QPainter p(this);
    p.drawImage(0, 0, image);
}

ProgressWindow::ProgressWindow(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("progressWindow"));
    setWindowTitle(trMsg("進行状況"));
    setModal(false);
    // The close button is removed; closeEvent and reject below also refuse any close that comes
    // another way.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    // Deletion on close stays off until closeAfterOutcome turns it on, so the closing that follows
    // the outcome also frees the window.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("progressText"));
    gauge_ = new Gauge(this);
    interrupt_ = new QPushButton(trMsg("中断"), this);
    interrupt_->setObjectName(QStringLiteral("interruptButton"));
    // Without auto-default, Enter pressed in the dialog does not trigger the interrupt button as
    // the default.
    interrupt_->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(gauge_, 1);
    row->addWidget(interrupt_);
    layout->addWidget(text_);
    layout->addLayout(row);
    text_->setMinimumWidth(gauge_->sizeHint().width());
    // The size is fixed once, from the layout at construction; later, longer text does not grow
    // the window.
    setFixedSize(sizeHint());
    connect(interrupt_, &QPushButton::clicked, this, &ProgressWindow::interruptPressed);
}

void ProgressWindow::setText(const QString& text) {
    text_->setText(text);
}

void ProgressWindow::closeAfterOutcome(const QString& outcome, int delayMs) {
    setText(outcome);
    interrupt_->setEnabled(false);
    // closing_ is set before close() or the timer runs, so that closeEvent accepts the close.
    closing_ = true;
    setAttribute(Qt::WA_DeleteOnClose, true);
    if (delayMs <= 0)
        close();
    else
        QTimer::singleShot(delayMs, this, &QWidget::close);
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    // Only the operation closes its window.
    if (closing_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

// Esc calls reject(); it is ignored until the window is closing.
void ProgressWindow::reject() {
    if (closing_) QDialog::reject();
}

QtUserInterface::QtUserInterface(QWidget* owner) : owner_(owner), beep_([] { QApplication::beep(); }) {}

QtUserInterface::~QtUserInterface() {
    // QPointer::data() is null once a window has deleted itself, and deleting null does nothing.
    delete progress_.data();
    for (const auto& w : closing_)
        delete w.data();
}

// The buttons all take ActionRole, so they keep the spec's order. The first one is the default,
// and the answer comes from which button object was clicked. For a spec of Yes and No with close
// answer No, Esc clicks No and returns No.
Answer QtUserInterface::ask(platform::MessageKind kind, const QString& text) {
    const platform::MessageSpec& spec = platform::messageSpec(kind);
    QMessageBox box(owner_);
    box.setObjectName(QStringLiteral("messageDialog"));
    box.setWindowTitle(trMsg(spec.title));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(spec.icon == platform::MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Question);
    if (!owner_) box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    // This holds at most three buttons; spec.buttonCount is taken to be within that.
    QAbstractButton* buttons[3] = {};
    QAbstractButton* closeButton = nullptr;
    for (int i = 0; i < spec.buttonCount; ++i) {
        const QString label = trMsg(platform::mnemonicLabel(spec.buttons[i].label).c_str());
        buttons[i] = box.addButton(label, QMessageBox::ActionRole);
        if (spec.buttons[i].answer == spec.closeAnswer) closeButton = buttons[i];
    }
    box.setDefaultButton(static_cast<QPushButton*>(buttons[0]));
    // The close box (and Esc) gives the kind's close answer.
    box.setEscapeButton(closeButton);
    if (spec.beep && beep_) beep_();
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    for (int i = 0; i < spec.buttonCount; ++i)
        if (clicked == buttons[i]) return spec.buttons[i].answer;
    // This is reached when clickedButton() matches none of the added buttons.
    return spec.closeAnswer;
}

void QtUserInterface::reportError(int code) {
    ask(platform::MessageKind::Error, trText(platform::messageText(platform::MessageKind::Error, code, {})));
}

Answer QtUserInterface::askYesNo(const std::string& text) {
    return ask(platform::MessageKind::YesNo, trText(text));
}

Answer QtUserInterface::askYesNoCancel(const std::string& text) {
    return ask(platform::MessageKind::YesNoCancel, trText(text));
}

Answer QtUserInterface::askOkCancel() {
    return ask(platform::MessageKind::OkCancel,
               trText(platform::messageText(platform::MessageKind::OkCancel, 0, {})));
}

Answer QtUserInterface::askAbortRetryIgnore(int code) {
    return ask(platform::MessageKind::AbortRetryIgnore,
               trText(platform::messageText(platform::MessageKind::AbortRetryIgnore, code, {})));
}

void QtUserInterface::showProgress(const std::string& text) {
    // Empty text discards the current window without an outcome; the QPointer then reads null.
    if (text.empty()) {
        delete progress_.data();
        return;
    }
    // Only a new window clears the interrupt flag and wires its button to requestInterrupt.
    if (!progress_) {
        interrupt_ = false;
        progress_ = new ProgressWindow(owner_);
        connect(progress_, &ProgressWindow::interruptPressed, this, &QtUserInterface::requestInterrupt);
        progress_->show();
    }
    progress_->setText(trText(text));
    progress_->gauge()->update();
}

void QtUserInterface::setProgress(int percent) {
    if (progress_) progress_->gauge()->setPercent(percent);
}

void QtUserInterface::showOutcome(const std::string& text, int closeDelayMs) {
    if (!progress_) return;
    ProgressWindow* window = progress_;
    // From now on the window belongs to its timer; a new operation gets a window of its own.
    progress_ = nullptr;
    // Dropping the null entries of windows that have already deleted themselves keeps the list
    // from growing across operations.
    closing_.removeAll(nullptr);
    closing_.append(window);
    window->closeAfterOutcome(trText(text), closeDelayMs);
}

void QtUserInterface::processEvents() {
    QCoreApplication::processEvents();
}

} // namespace nephow::platform
