/*
 * Shows the process's memory regions in a three-column list that refreshes on demand. refresh asks
 * maps_ for the maps text, by default /proc/self/maps, and passes it through parseAddressSpace and
 * addressSpaceLines. It keeps the formatted lines in lines_ and splits each one at its tabs into
 * the columns. clipboardText reads the same lines_, so a copy holds what the list last showed.
 * refresh runs at construction, on "Refresh" and each time setMapsSource replaces the source.
 */
#include "shell/ui/VirtualMemoryWindow.h"

#include "platform/MessageKinds.h"
#include "shell/MemoryInfo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace nephow::shell::ui {
namespace {

// The copy item of the data window's menu, without its key text.
constexpr const char* kCopyLabel = "コピー(\x1eO\x1fｺ)";

// The headings start at 0, 10 and 20 character widths.
constexpr int kColumnChars = 10;

} // namespace

VirtualMemoryWindow::VirtualMemoryWindow(QWidget* parent)
    : QDialog(parent), maps_([] { return readSystemText("/proc/self/maps"); }), list_(new QTreeWidget(this)),
      refresh_(new QPushButton(QStringLiteral("Refresh"), this)), copy_(new QAction(this)) {
    setWindowTitle(tr("仮想メモリ情報"));
    setObjectName(windowTitle());
    setModal(false);
    // Closing only hides the window, so the same object, with its source, can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setSizeGripEnabled(true);

    list_->setObjectName(QStringLiteral("regionList"));
    list_->setColumnCount(3);
    list_->setHeaderLabels(
        {QStringLiteral(" Address"), QStringLiteral("Size(KB)"), QStringLiteral(" Status")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->header()->setStretchLastSection(true);
    list_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The average width of a digit; the window opens 84 such characters wide and 30 lines high.
    const int charWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000")) / 4;
    refresh_->setObjectName(QStringLiteral("refreshButton"));

    copy_->setObjectName(QStringLiteral("copyAction"));
    copy_->setText(QString::fromUtf8(platform::mnemonicLabel(tr(kCopyLabel).toStdString()).c_str()));
    connect(copy_, &QAction::triggered, this, &VirtualMemoryWindow::copyToClipboard);
    addAction(copy_);
    // The copy item is put on both the window and the list, so a right-click on either offers it.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    list_->addAction(copy_);
    list_->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(refresh_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(84 * charWidth, 30 * fontMetrics().lineSpacing());

    connect(refresh_, &QPushButton::clicked, this, &VirtualMemoryWindow::refresh);
    refresh();
}

void VirtualMemoryWindow::setMapsSource(std::function<std::string()> source) {
    maps_ = std::move(source);
    refresh();
}

void VirtualMemoryWindow::refresh() {
    // Without a source, an empty text is parsed.
    lines_ = addressSpaceLines(parseAddressSpace(maps_ ? maps_() : std::string()));
    // clear deletes the previous items before the new ones are added.
    list_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(lines_.size()));
    for (const std::string& line : lines_) {
        const QStringList columns = QString::fromUtf8(line.c_str()).split(QLatin1Char('\t'));
        items.append(new QTreeWidgetItem(columns));
    }
    list_->addTopLevelItems(items);
    // The columns start at 0, 10 and 20 character widths; an address or size wider than that (above
    // 32 bits) widens its column so that it shows in full.
    const QFontMetrics fm = list_->fontMetrics();
    const int charWidth = fm.horizontalAdvance(QStringLiteral("0000")) / 4;
    // Each side gets the focus frame margin plus one pixel, and half a character is added in all,
    // so the widest text is not cut off.
    const int margins =
        2 * (list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1) + charWidth / 2;
    // Only the address and size columns are measured; the status column stretches over the rest.
    // E.g. with 8-pixel digits the minimum is 80 pixels, and a 16-digit address of 128 pixels plus
    // margins widens its column.
    for (int column = 0; column < 2; ++column) {
        int widest = 0;
        for (const QTreeWidgetItem* item : items)
            widest = std::max(widest, fm.horizontalAdvance(item->text(column)) + margins);
        list_->setColumnWidth(column, std::max(kColumnChars * charWidth, widest));
    }
}

std::string VirtualMemoryWindow::clipboardText() const {
    return addressSpaceClipboardText(lines_);
}

void VirtualMemoryWindow::copyToClipboard() {
    QApplication::clipboard()->setText(QString::fromUtf8(clipboardText().c_str()));
}

} // namespace nephow::shell::ui
