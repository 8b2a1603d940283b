#include "shell/ui/VersionDialog.h"

#include "Version.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <sys/utsname.h>

namespace nephow::shell::ui {
namespace {

// What the spin button lets one type; OK clamps to the processors.
constexpr int kCpuFieldMax = 999;

// Tabs drawn as Windows' static text draws them: to the next multiple of eight characters.
QString expandTabs(const QString& text) {
    QString out;
    int column = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t')) {
            // The next stop after the current column: at column 5, (5 / 8 + 1) * 8 = 8 gives three
            // spaces; at column 8 a tab adds a full eight.
            const int next = (column / 8 + 1) * 8;
            out += QString(next - column, QLatin1Char(' '));
            column = next;
        } else if (c == QLatin1Char('\n')) {
            out += c;
            column = 0;
        } else {
            out += c;
            ++column;
        }
    }
    return out;
}

} // namespace

QString versionLine(bool fourNumbers, bool debugBuild) {
    const QString description = QString::fromUtf8(version::kFileDescription);
    if (!fourNumbers)
        return description + QStringLiteral(" Version ") + QString::fromUtf8(version::kFileVersion);
    QString line =
        description + QStringLiteral(" Version ") +
        QStringLiteral("%1.%2.%3.%4").arg(version::kMajor).arg(version::kMinor).arg(version::kPatch).arg(0);
    if (debugBuild) line += QStringLiteral(" debug");
    return line;
}

QString copyrightLine() {
    return QString::fromUtf8(version::kLegalCopyright);
}

QString systemLine() {
    utsname names{};
    // A failing uname gives an empty line, which leaves the system label blank.
    if (::uname(&names) != 0) return {};
    return QString::fromLocal8Bit(names.sysname) + QStringLiteral("\t: Version ") +
           QString::fromLocal8Bit(names.release) + QLatin1Char('\n');
}

VersionDialog::VersionDialog(bool withCpu, int& cpu, int processors, QWidget* parent)
    : QDialog(parent), cpu_(cpu), processors_(std::max(processors, 1)) {
    setWindowTitle(tr("バージョン情報"));
    setObjectName(windowTitle());
    setModal(true);

#ifdef NDEBUG
    constexpr bool kDebugBuild = false;
#else
    constexpr bool kDebugBuild = true;
#endif
    version_ = new QLabel(versionLine(withCpu, kDebugBuild), this);
    version_->setObjectName(QStringLiteral("versionLine"));
    copyright_ = new QLabel(copyrightLine(), this);
    copyright_->setObjectName(QStringLiteral("copyrightLine"));
    // The tab is expanded into spaces before display, and trimmed drops the newline that
    // systemLine ends with.
    system_ = new QLabel(expandTabs(systemLine()).trimmed(), this);
    system_->setObjectName(QStringLiteral("systemLine"));
    system_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    system_->setTextFormat(Qt::PlainText);

    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    QIcon programIcon = QApplication::windowIcon();
    // A program without a window icon shows the style's computer icon instead.
    if (programIcon.isNull()) programIcon = style()->standardIcon(QStyle::SP_ComputerIcon, nullptr, this);
    icon->setPixmap(programIcon.pixmap(side, side));

    auto* texts = new QVBoxLayout;
    texts->addWidget(version_);
    texts->addWidget(copyright_);
    texts->addWidget(system_);
    if (withCpu) {
        cpuField_ = new QSpinBox(this);
        cpuField_->setObjectName(QStringLiteral("cpuField"));
        cpuField_->setRange(0, kCpuFieldMax);
        // A stored value outside 0..999 shows at the nearest end of the field's range; the field
        // may go above the processor count, which accept corrects.
        cpuField_->setValue(std::clamp(cpu_, 0, kCpuFieldMax));
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("CPU"), this));
        row->addWidget(cpuField_);
        row->addStretch(1);
        texts->addLayout(row);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &VersionDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void VersionDialog::accept() {
    if (cpuField_ != nullptr) {
        // Takes in text still being typed, so a number entered and confirmed with OK without
        // leaving the field is the one stored.
        cpuField_->interpretText();
        // E.g. with 4 processors, 12 typed stores 4, while 0 is kept as 0.
        cpu_ = std::clamp(cpuField_->value(), 0, processors_);
    }
    QDialog::accept();
}

} // namespace nephow::shell::ui
