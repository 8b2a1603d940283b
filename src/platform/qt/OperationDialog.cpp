/*
 * A modal window that both shows and serves a long operation: it keeps the headline, file line and
 * gauge itself and hands questions, errors and the interrupt flag on to the program's interface
 * `base_`. A subclass builds its controls, calls placeControls once, then showAndWaitForStart;
 * started_ records that "続行" was pressed and done_ that the operation has ended or will not run.
 * closeEvent reads both to decide whether the close box interrupts or closes. Because the window
 * deletes itself on closing, it must not be used once a close has been accepted.
 */
#include "platform/qt/OperationDialog.h"

#include "platform/qt/QtUserInterface.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace nephow::platform {

OperationDialog::OperationDialog(QtUserInterface& base, const QString& objectName, const QString& title,
                                 const QString& headline, QWidget* owner)
    : QDialog(owner), base_(base) {
    setObjectName(objectName);
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    headline_ = new QLabel(headline, this);
    line_ = new QLabel(this);
    line_->setObjectName(QStringLiteral("fileLine"));
    line_->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 44);
    gauge_ = new Gauge(this, Qt::blue);
}

void OperationDialog::placeControls(std::initializer_list<QWidget*> controls) {
    // The buttons exist only from here on, so start, showOutcome and the button accessors need
    // placeControls to have run.
    continue_ = new QPushButton(tr("続行"), this);
    interrupt_ = new QPushButton(tr("中断"), this);
    continue_->setDefault(true);

    auto* row = new QHBoxLayout;
    for (QWidget* control : controls)
        row->addWidget(control);
    row->addStretch(1);
    row->addWidget(continue_);
    row->addWidget(interrupt_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headline_);
    layout->addWidget(line_);
    layout->addWidget(gauge_);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(continue_, &QPushButton::clicked, this, &OperationDialog::start);
    connect(interrupt_, &QPushButton::clicked, this, &OperationDialog::interrupt);
}

void OperationDialog::start() {
    started_ = true;
    continue_->setEnabled(false);
    starting();
}

bool OperationDialog::showAndWaitForStart(bool confirm) {
    show();
    raise();
    activateWindow();
    if (!confirm) {
        start();
        return true;
    }
    // Ends on "続行" (started_), on "中断" before the start (done_), or when the close box, which
    // before the start sets done_ and is accepted, has hidden the window.
    while (!started_ && !done_ && isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (started_) return true;
    done_ = true;
    // Accepted by closeEvent because done_ is now set.
    close();
    return false;
}

void OperationDialog::interrupt() {
    if (done_) return;
    if (!started_) {
        // Before "続行": the operation does not start.
        done_ = true;
        return;
    }
    base_.requestInterrupt();
}

void OperationDialog::closeEvent(QCloseEvent* event) {
    // The close box is "中断" while the operation runs; afterwards it closes.
    if (!done_ && started_) {
        interrupt();
        // Ignored so that the window stays up until the operation reports its outcome.
        event->ignore();
        return;
    }
    done_ = true;
    event->accept();
}

void OperationDialog::reject() {
    // Escape goes through close() so that, while the operation runs, it too becomes the interrupt
    // instead of hiding the window.
    close();
}

void OperationDialog::reportError(int code) {
    base_.reportError(code);
}
Answer OperationDialog::askYesNo(const std::string& text) {
    return base_.askYesNo(text);
}
Answer OperationDialog::askYesNoCancel(const std::string& text) {
    return base_.askYesNoCancel(text);
}
Answer OperationDialog::askOkCancel() {
    return base_.askOkCancel();
}
Answer OperationDialog::askAbortRetryIgnore(int code) {
    return base_.askAbortRetryIgnore(code);
}
void OperationDialog::beep() {
    base_.beep();
}

void OperationDialog::showProgress(const std::string& text) {
    if (text.empty()) {
        done_ = true;
        close();
        return;
    }
    if (!headlineShown_) {
        headlineShown_ = true;
        headline_->setText(QString::fromUtf8(text.c_str()));
    } else {
        line_->setText(QString::fromUtf8(text.c_str()));
    }
}

void OperationDialog::setProgress(int percent) {
    gauge_->setPercent(percent);
}

void OperationDialog::showOutcome(const std::string& text, int closeDelayMs) {
    // Set first so that the delayed close is accepted; a negative delay counts as 0.
    done_ = true;
    line_->setText(QString::fromUtf8(text.c_str()));
    continue_->setEnabled(false);
    interrupt_->setEnabled(false);
    QTimer::singleShot(std::max(0, closeDelayMs), this, &QDialog::close);
}

void OperationDialog::processEvents() {
    QCoreApplication::processEvents();
}

bool OperationDialog::interruptRequested() const {
    return base_.interruptRequested();
}

void OperationDialog::clearInterrupt() {
    base_.clearInterrupt();
}

} // namespace nephow::platform
