#include "imagedata/ui/RegistrationDialog.h"

#include "platform/qt/QtUserInterface.h"
#include "platform/qt/Text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace nephow::imagedata::ui {
namespace {

QString trUi(const char* text) {
    return QCoreApplication::translate("nephow::RegistrationDialog", text);
}

} // namespace

RegistrationDialog::RegistrationDialog(platform::QtUserInterface& base, RegistrationSwitches& switches,
                                       int fileCount, QWidget* owner)
    : QDialog(owner), base_(base), switches_(switches) {
    setObjectName(QStringLiteral("registrationDialog"));
    setWindowTitle(trUi("ＯＲＢデータ登録"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The registration is modal: the rest of the program only paints meanwhile.
    setWindowModality(Qt::ApplicationModal);

    headline_ = new QLabel(trUi("%1 件のＯＲＢ画像データを登録します.").arg(fileCount), this);
    line_ = new QLabel(this);
    line_->setObjectName(QStringLiteral("fileLine"));
    line_->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 44);
    gauge_ = new platform::Gauge(this, Qt::blue);
    date_ = new QCheckBox(trUi("制限"), this);
    date_->setChecked(switches_.date != 0);
    ignore_ = new QCheckBox(trUi("無視"), this);
    ignore_->setChecked(switches_.ignr != 0);
    continue_ = new QPushButton(trUi("続行"), this);
    interrupt_ = new QPushButton(trUi("中断"), this);
    continue_->setDefault(true);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(date_);
    boxes->addWidget(ignore_);
    boxes->addStretch(1);
    boxes->addWidget(continue_);
    boxes->addWidget(interrupt_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headline_);
    layout->addWidget(line_);
    layout->addWidget(gauge_);
    layout->addLayout(boxes);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(date_, &QCheckBox::toggled, this, [this](bool on) { switches_.date = on ? 1 : 0; });
    connect(ignore_, &QCheckBox::toggled, this, [this](bool on) { switches_.ignr = on ? 1 : 0; });
    connect(continue_, &QPushButton::clicked, this, [this] {
        started_ = true;
        continue_->setEnabled(false);
    });
    connect(interrupt_, &QPushButton::clicked, this, &RegistrationDialog::interrupt);
}

bool RegistrationDialog::waitForStart(bool confirm) {
    show();
    raise();
    activateWindow();
    if (!confirm) {
        started_ = true;
        continue_->setEnabled(false);
        return true;
    }
    waiting_ = true;
    while (!started_ && !done_ && isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    waiting_ = false;
    if (started_) return true;
    done_ = true;
    close();
    return false;
}

void RegistrationDialog::interrupt() {
    if (done_) return;
    if (!started_) {
        // Before "続行": the registration does not start.
        done_ = true;
        return;
    }
    base_.requestInterrupt();
}

void RegistrationDialog::closeEvent(QCloseEvent* event) {
    // The close box is "中断" while the registration runs; afterwards it closes.
    if (!done_ && started_) {
        interrupt();
        event->ignore();
        return;
    }
    done_ = true;
    event->accept();
}

void RegistrationDialog::reject() {
    close();
}

void RegistrationDialog::reportError(int code) {
    base_.reportError(code);
}
platform::Answer RegistrationDialog::askYesNo(const std::string& text) {
    return base_.askYesNo(text);
}
platform::Answer RegistrationDialog::askYesNoCancel(const std::string& text) {
    return base_.askYesNoCancel(text);
}
platform::Answer RegistrationDialog::askOkCancel() {
    return base_.askOkCancel();
}
platform::Answer RegistrationDialog::askAbortRetryIgnore(int code) {
    return base_.askAbortRetryIgnore(code);
}
void RegistrationDialog::beep() {
    base_.beep();
}

void RegistrationDialog::showProgress(const std::string& text) {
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

void RegistrationDialog::setProgress(int percent) {
    gauge_->setPercent(percent);
}

void RegistrationDialog::showOutcome(const std::string& text, int closeDelayMs) {
    done_ = true;
    line_->setText(QString::fromUtf8(text.c_str()));
    continue_->setEnabled(false);
    interrupt_->setEnabled(false);
    QTimer::singleShot(std::max(0, closeDelayMs), this, &QDialog::close);
}

void RegistrationDialog::processEvents() {
    QCoreApplication::processEvents();
}

bool RegistrationDialog::interruptRequested() const {
    return base_.interruptRequested();
}

void RegistrationDialog::clearInterrupt() {
    base_.clearInterrupt();
}

} // namespace nephow::imagedata::ui
