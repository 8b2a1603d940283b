#include "display/ui/SeriesOutputDialog.h"

#include "display/output/SeriesOutput.h"
#include "platform/qt/QtUserInterface.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace nephow::display::ui {

SeriesOutputDialog::SeriesOutputDialog(platform::QtUserInterface& base, int frames, int extension,
                                       QWidget* owner)
    : QDialog(owner), base_(base) {
    setObjectName(QStringLiteral("seriesOutputDialog"));
    setWindowTitle(tr("ﾋﾞｯﾄﾏｯﾌﾟ出力"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The series is modal: the rest of the program only paints meanwhile.
    setWindowModality(Qt::ApplicationModal);

    headline_ = new QLabel(tr("%1 件のＯＲＢデータをﾋﾞｯﾄﾏｯﾌﾟ出力します.").arg(frames), this);
    line_ = new QLabel(this);
    line_->setObjectName(QStringLiteral("fileLine"));
    line_->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 44);
    gauge_ = new platform::Gauge(this, Qt::blue);
    // The overview window's picture; this build has no overview window, so the box only says so.
    overview_ = new QCheckBox(tr("&Bird"), this);
    overview_->setObjectName(QStringLiteral("overview"));
    extensions_ = new QComboBox(this);
    extensions_->setObjectName(QStringLiteral("extensions"));
    for (const char* e : output::kSeriesExtensions)
        extensions_->addItem(QString::fromLatin1(e));
    extensions_->setCurrentIndex(std::clamp(extension, 0, extensions_->count() - 1));
    continue_ = new QPushButton(tr("続行"), this);
    interrupt_ = new QPushButton(tr("中断"), this);
    continue_->setDefault(true);

    auto* controls = new QHBoxLayout;
    controls->addWidget(overview_);
    controls->addWidget(extensions_);
    controls->addStretch(1);
    controls->addWidget(continue_);
    controls->addWidget(interrupt_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headline_);
    layout->addWidget(line_);
    layout->addWidget(gauge_);
    layout->addLayout(controls);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(continue_, &QPushButton::clicked, this, [this] {
        started_ = true;
        continue_->setEnabled(false);
        overview_->setEnabled(false);
        extensions_->setEnabled(false);
    });
    connect(interrupt_, &QPushButton::clicked, this, &SeriesOutputDialog::interrupt);
}

bool SeriesOutputDialog::waitForStart() {
    show();
    raise();
    activateWindow();
    while (!started_ && !done_ && isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (started_) return true;
    done_ = true;
    close();
    return false;
}

int SeriesOutputDialog::extensionIndex() const {
    return extensions_->currentIndex();
}

std::string SeriesOutputDialog::extension() const {
    return extensions_->currentText().toStdString();
}

bool SeriesOutputDialog::overviewChecked() const {
    return overview_->isChecked();
}

void SeriesOutputDialog::interrupt() {
    if (done_) return;
    if (!started_) {
        // Before "続行": nothing is written.
        done_ = true;
        return;
    }
    base_.requestInterrupt();
}

void SeriesOutputDialog::closeEvent(QCloseEvent* event) {
    // The close box is "中断" while the series runs; afterwards it closes.
    if (!done_ && started_) {
        interrupt();
        event->ignore();
        return;
    }
    done_ = true;
    event->accept();
}

void SeriesOutputDialog::reject() {
    close();
}

void SeriesOutputDialog::reportError(int code) {
    base_.reportError(code);
}
platform::Answer SeriesOutputDialog::askYesNo(const std::string& text) {
    return base_.askYesNo(text);
}
platform::Answer SeriesOutputDialog::askYesNoCancel(const std::string& text) {
    return base_.askYesNoCancel(text);
}
platform::Answer SeriesOutputDialog::askOkCancel() {
    return base_.askOkCancel();
}
platform::Answer SeriesOutputDialog::askAbortRetryIgnore(int code) {
    return base_.askAbortRetryIgnore(code);
}
void SeriesOutputDialog::beep() {
    base_.beep();
}

void SeriesOutputDialog::showProgress(const std::string& text) {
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

void SeriesOutputDialog::setProgress(int percent) {
    gauge_->setPercent(percent);
}

void SeriesOutputDialog::showOutcome(const std::string& text, int closeDelayMs) {
    done_ = true;
    line_->setText(QString::fromUtf8(text.c_str()));
    continue_->setEnabled(false);
    interrupt_->setEnabled(false);
    QTimer::singleShot(std::max(0, closeDelayMs), this, &QDialog::close);
}

void SeriesOutputDialog::processEvents() {
    QCoreApplication::processEvents();
}

bool SeriesOutputDialog::interruptRequested() const {
    return base_.interruptRequested();
}

void SeriesOutputDialog::clearInterrupt() {
    base_.clearInterrupt();
}

} // namespace nephow::display::ui
