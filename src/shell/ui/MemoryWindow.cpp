/*
 * Shows the memory figures in a dialog that stays open beside the main window. refresh asks the
 * store callback for its byte total and image count, reads the system text, turns both into
 * MemoryFigures, translates each line's label and hands the lines to TabbedText. TabbedText draws
 * every label at the left and every value at one tab stop past the widest label. While auto
 * refresh is on, the timer calls refresh every kRefreshMs and the "更新" button is hidden. The gauge
 * takes the used percentage of each refresh.
 */
#include "shell/ui/MemoryWindow.h"

#include "platform/qt/QtUserInterface.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace nephow::shell::ui {
namespace {

// Windows' static text expands a tab to the next multiple of eight average characters.
constexpr int kTabChars = 8;

// The average character is a quarter of the advance of "0000". It is held at 1 or more because
// valueColumn divides by a multiple of it.
int averageChar(const QFontMetrics& fm) {
    return std::max(fm.horizontalAdvance(QStringLiteral("0000")) / 4, 1);
}

} // namespace

TabbedText::TabbedText(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("memoryText"));
}

void TabbedText::setText(const QString& text) {
    // An unchanged text skips both steps. updateGeometry is needed because sizeHint depends on the
    // text, so the fixed-size dialog resizes to it.
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

// Rounds the widest label (the text before the first tab) up to the next tab stop strictly past
// it. With an average character of 6 a tab is 48 px: a widest label of 100 gives (2+1)*48 = 144,
// and one of 96 also gives 144, so a full tab of gap is kept.
int TabbedText::valueColumn() const {
    const QFontMetrics fm = fontMetrics();
    int widest = 0;
    for (const QString& line : text_.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line.section(QLatin1Char('\t'), 0, 0)));
    const int tab = kTabChars * averageChar(fm);
    return (widest / tab + 1) * tab;
}

QSize TabbedText::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    // Empty lines are skipped, so a trailing newline adds no row. The width is the value column,
    // plus the widest value (the text after the last tab), plus one average character of margin.
    const QStringList lines = text_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int valueWidth = 0;
    for (const QString& line : lines)
        valueWidth = std::max(valueWidth, fm.horizontalAdvance(line.section(QLatin1Char('\t'), -1)));
    return {valueColumn() + valueWidth + averageChar(fm), static_cast<int>(lines.size()) * fm.lineSpacing()};
}

void TabbedText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm = fontMetrics();
    const int column = valueColumn();
    // The first baseline sits one ascent below the top; each later line is one lineSpacing lower,
    // matching the height in sizeHint.
    int y = fm.ascent();
    for (const QString& line : text_.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A line with a tab draws its label at 0 and the text after its last tab at the value
        // column. Any text between tabs is not drawn.
        const int tab = static_cast<int>(line.indexOf(QLatin1Char('\t')));
        if (tab < 0) {
            p.drawText(0, y, line);
        } else {
            p.drawText(0, y, line.left(tab));
            p.drawText(column, y, line.section(QLatin1Char('\t'), -1));
        }
        y += fm.lineSpacing();
    }
}

// The default system-text source reads /proc/meminfo. The constructor connects the timer, then
// calls setAutoRefresh(true) to start it and hide the button, then calls refresh, so the first
// showing already has figures.
MemoryWindow::MemoryWindow(std::function<ImageStoreUse()> storeUse, QWidget* parent)
    : QDialog(parent), storeUse_(std::move(storeUse)),
      memInfo_([] { return readSystemText("/proc/meminfo"); }), text_(new TabbedText(this)),
      gauge_(new platform::Gauge(this, Qt::red)), refresh_(new QPushButton(tr("更新"), this)),
      timer_(new QTimer(this)) {
    setWindowTitle(tr("メモリ情報"));
    setObjectName(windowTitle());
    setModal(false);
    // Closing only hides the dialog, so the same object and its timer can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    refresh_->setObjectName(QStringLiteral("refreshButton"));

    auto* icon = new QLabel(this);
    // The icon is the style's information icon, drawn at message-box icon size.
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);

    auto* gaugeRow = new QHBoxLayout;
    gaugeRow->addWidget(new QLabel(tr("ﾒﾓﾘ:"), this));
    gaugeRow->addWidget(gauge_, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(text_);
    right->addLayout(gaugeRow);
    right->addWidget(refresh_, 0, Qt::AlignRight);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addLayout(right, 1);
    // SetFixedSize makes the dialog follow its content's size hint, so it grows or shrinks with
    // the text and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &MemoryWindow::refresh);
    connect(refresh_, &QPushButton::clicked, this, &MemoryWindow::refresh);
    setAutoRefresh(true);
    refresh();
}

void MemoryWindow::setMemInfoSource(std::function<std::string()> source) {
    memInfo_ = std::move(source);
    // The text is refreshed at once, so it comes from the new source right away rather than after
    // the next timer tick.
    refresh();
}

void MemoryWindow::setAutoRefresh(bool on) {
    if (on)
        timer_->start();
    else
        timer_->stop();
    // The manual button is visible exactly while the timer is stopped.
    refresh_->setVisible(!on);
}

bool MemoryWindow::autoRefresh() const {
    // The state is read from the timer itself, so there is no separate flag to keep in step.
    return timer_->isActive();
}

void MemoryWindow::refresh() {
    MemoryFigures f;
    // Without a store callback, a default ImageStoreUse is used.
    const ImageStoreUse use = storeUse_ ? storeUse_() : ImageStoreUse{};
    if (!memoryFigures(memInfo_ ? memInfo_() : std::string(), use.bytes, use.images, f)) {
        // Without the system's figures the store's own lines still hold.
        f = MemoryFigures{};
        f.imageStoreKb = bytesToKb(use.bytes);
        f.imageCount = use.images;
    }
    figures_ = f;
    // Each line's label goes through the translation; the figures stay as formatted.
    QString text;
    for (const QString& line : QString::fromUtf8(memoryWindowText(f).c_str()).split(QLatin1Char('\n'))) {
        if (line.isEmpty()) continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QString label = line.left(tab);
        // Only the label, used as the source text in context "nephow::MemoryWindow", is
        // translated. The tab and the value are appended as they were, so TabbedText still finds
        // the column split.
        text += QCoreApplication::translate("nephow::MemoryWindow", label.toUtf8().constData()) +
                line.mid(tab) + QLatin1Char('\n');
    }
    text_->setText(text);
    gauge_->setPercent(f.usedPercent);
}

} // namespace nephow::shell::ui
