#include "platform/qt/QtUserInterface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace nephow::platform {
namespace {

QString trMsg(const char* text) {
    return QCoreApplication::translate("nephow::Messages", text);
}

QString trText(const std::string& text) {
    return QCoreApplication::translate("nephow::Messages", text.c_str());
}

} // namespace

Gauge::Gauge(QWidget* parent, QColor colour) : QWidget(parent), colour_(colour) {
    setObjectName(QStringLiteral("gauge"));
}

void Gauge::setPercent(int percent) {
    if (percent == percent_) return;
    percent_ = percent;
    update();
}

QSize Gauge::sizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("0000")) * 8, fontMetrics().height() + 6};
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.drawRect(outer);
    p.setPen(colour_);
    p.drawText(rect(), Qt::AlignCenter, QString::fromStdString(shell::gaugeText(percent_)));
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    const int bar = shell::gaugeBarWidth(percent_, inner.width());
    if (bar > 0) {
        // Pen merged with the inverted background: the figure stays readable under the bar.
        p.setCompositionMode(QPainter::RasterOp_SourceOrNotDestination);
        p.fillRect(QRect(inner.left(), inner.top(), bar, inner.height()), colour_);
    }
}

ProgressWindow::ProgressWindow(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("progressWindow"));
    setWindowTitle(trMsg("進行状況"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(this);
    gauge_ = new Gauge(this);
    interrupt_ = new QPushButton(trMsg("中断"), this);
    interrupt_->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(gauge_, 1);
    row->addWidget(interrupt_);
    layout->addWidget(text_);
    layout->addLayout(row);
    text_->setMinimumWidth(gauge_->sizeHint().width());
    setFixedSize(sizeHint());
    connect(interrupt_, &QPushButton::clicked, this, &ProgressWindow::interruptPressed);
}

void ProgressWindow::setText(const QString& text) {
    text_->setText(text);
}

QtUserInterface::QtUserInterface(QWidget* owner) : owner_(owner) {}

QtUserInterface::~QtUserInterface() {
    delete progress_.data();
}

Answer QtUserInterface::ask(shell::MessageKind kind, const QString& text) {
    const shell::MessageSpec& spec = shell::messageSpec(kind);
    QMessageBox box(owner_);
    box.setObjectName(QStringLiteral("messageDialog"));
    box.setWindowTitle(trMsg(spec.title));
    box.setText(text);
    box.setIcon(spec.icon == shell::MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Question);
    if (!owner_) box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    QAbstractButton* buttons[3] = {};
    QAbstractButton* closeButton = nullptr;
    for (int i = 0; i < spec.buttonCount; ++i) {
        const QString label = trMsg(shell::mnemonicLabel(spec.buttons[i].label).c_str());
        buttons[i] = box.addButton(label, QMessageBox::ActionRole);
        if (spec.buttons[i].answer == spec.closeAnswer) closeButton = buttons[i];
    }
    box.setDefaultButton(static_cast<QPushButton*>(buttons[0]));
    // The close box (and Esc) gives the kind's close answer.
    box.setEscapeButton(closeButton);
    if (spec.beep) QApplication::beep();
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    for (int i = 0; i < spec.buttonCount; ++i)
        if (clicked == buttons[i]) return spec.buttons[i].answer;
    return spec.closeAnswer;
}

void QtUserInterface::reportError(int code) {
    ask(shell::MessageKind::Error, trText(shell::messageText(shell::MessageKind::Error, code, {})));
}

Answer QtUserInterface::askYesNo(const std::string& text) {
    return ask(shell::MessageKind::YesNo, trText(text));
}

Answer QtUserInterface::askYesNoCancel(const std::string& text) {
    return ask(shell::MessageKind::YesNoCancel, trText(text));
}

Answer QtUserInterface::askOkCancel() {
    return ask(shell::MessageKind::OkCancel, trText(shell::messageText(shell::MessageKind::OkCancel, 0, {})));
}

Answer QtUserInterface::askAbortRetryIgnore(int code) {
    return ask(shell::MessageKind::AbortRetryIgnore,
               trText(shell::messageText(shell::MessageKind::AbortRetryIgnore, code, {})));
}

void QtUserInterface::showProgress(const std::string& text) {
    if (text.empty()) {
        if (progress_) {
            progress_->close();
            delete progress_.data();
        }
        return;
    }
    if (!progress_) {
        interrupt_ = false;
        progress_ = new ProgressWindow(owner_);
        connect(progress_, &ProgressWindow::interruptPressed, this, [this] { interrupt_ = true; });
        progress_->show();
    }
    progress_->setText(trText(text));
    progress_->gauge()->update();
}

void QtUserInterface::setProgress(int percent) {
    if (progress_) progress_->gauge()->setPercent(percent);
}

void QtUserInterface::processEvents() {
    QCoreApplication::processEvents();
}

} // namespace nephow::platform
