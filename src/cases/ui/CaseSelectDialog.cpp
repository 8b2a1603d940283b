/*
 * Lets the user pick a case from a CaseSelection, which owns the index entries, search hits and
 * search path; the dialog mirrors that state and passes each action back to it. fill rebuilds the
 * list from the selection, search asks the selection for hits, and showMarks repaints the dots.
 * browse, chooseIndex and accept first store the path field's text, so hand edits to it are kept.
 * Closing goes through done, which signals `closing` on every path out.
 */
#include "cases/ui/CaseSelectDialog.h"

#include "platform/Encoding.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace nephow::cases::ui {
namespace {

QString fromCp932(const std::string& s) {
    return QString::fromStdString(platform::cp932ToUtf8(s));
}

// Both sides of the square pixmap; markIcon paints its dot into it and rowMarked reads its centre
// back.
constexpr int kMarkSize = 10;

// The mark left of a title: a coloured dot for a hit, an empty cell otherwise, so that titles stay aligned.
QIcon markIcon(bool hit) {
    QPixmap pm(kMarkSize, kMarkSize);
    pm.fill(Qt::transparent);
    if (hit) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(CaseSelectDialog::hitColour());
        p.drawEllipse(QRectF(1, 1, kMarkSize - 2, kMarkSize - 2));
    }
    return QIcon(pm);
}

// Holds the hit state last drawn on an item; an item without it has never been marked.
constexpr int kHitRole = Qt::UserRole + 1;

} // namespace

CaseSelectDialog::CaseSelectDialog(CaseSelection& selection, CaseSelectHooks hooks, QWidget* parent)
    : QDialog(parent), sel_(selection), hooks_(std::move(hooks)), list_(new QListWidget(this)),
      title_(new QLineEdit(this)), ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(tr("ｷｬﾝｾﾙ"), this)), summary_(new QPushButton(tr("概要"), this)),
      index_(new QPushButton(tr("目次"), this)), query_(new QLineEdit(this)),
      go_(new QPushButton(tr("&GO"), this)), counter_(new QLabel(this)), path_(new QLineEdit(this)),
      browse_(new QPushButton(tr("参照"), this)) {
    setObjectName(QStringLiteral("caseSelectDialog"));
    setWindowTitle(tr("事例選択"));
    list_->setObjectName(QStringLiteral("caseList"));
    list_->setIconSize(QSize(kMarkSize, kMarkSize));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    title_->setObjectName(QStringLiteral("caseTitle"));
    title_->setReadOnly(true);
    query_->setObjectName(QStringLiteral("caseSearch"));
    counter_->setObjectName(QStringLiteral("caseHits"));
    path_->setObjectName(QStringLiteral("caseSearchPath"));
    ok_->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(list_, 0, 0, 1, 4);
    grid->addWidget(title_, 1, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ok_, cancel_, summary_, index_})
        buttons->addWidget(b);
    grid->addLayout(buttons, 2, 0, 1, 4);
    grid->addWidget(new QLabel(tr("検索"), this), 3, 0);
    grid->addWidget(query_, 3, 1);
    grid->addWidget(go_, 3, 2);
    grid->addWidget(counter_, 3, 3);
    grid->addWidget(new QLabel(tr("パス"), this), 4, 0);
    grid->addWidget(path_, 4, 1, 1, 2);
    grid->addWidget(browse_, 4, 3);

    connect(ok_, &QPushButton::clicked, this, &CaseSelectDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &CaseSelectDialog::reject);
    connect(summary_, &QPushButton::clicked, this, &CaseSelectDialog::summary);
    connect(index_, &QPushButton::clicked, this, &CaseSelectDialog::chooseIndex);
    connect(go_, &QPushButton::clicked, this, &CaseSelectDialog::search);
    connect(browse_, &QPushButton::clicked, this, &CaseSelectDialog::browse);
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const int row = selectedRow();
        // The full title goes into the read-only field below the list; no selection or an
        // out-of-range row clears it.
        title_->setText(row >= 0 && row < sel_.size()
                            ? fromCp932(sel_.entries()[static_cast<std::size_t>(row)].title)
                            : QString());
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { accept(); });
    fill();
}

void CaseSelectDialog::fill() {
    list_->clear();
    for (const IndexEntry& e : sel_.entries())
        list_->addItem(new QListWidgetItem(markIcon(false), fromCp932(e.title)));
    showMarks();
    title_->clear();
    path_->setText(QString::fromStdString(sel_.searchPath()));
    // The list grows with the index up to 16 rows; beyond that it scrolls.
    const int rows = std::clamp(sel_.size(), 1, kMaxVisibleRows);
    // An empty index still leaves room for one row, measured by the font since there is no row to
    // ask; the frame counts twice, for top and bottom.
    const int rowHeight = sel_.size() > 0 ? list_->sizeHintForRow(0) : list_->fontMetrics().height();
    list_->setFixedHeight(rows * rowHeight + 2 * list_->frameWidth());
    adjustSize();
}

void CaseSelectDialog::showMarks() {
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        const bool hit = sel_.isHit(row);
        // Only items whose hit state changed get a new icon, so a repeated search does not repaint
        // every row.
        if (item->data(kHitRole).toBool() == hit && !item->data(kHitRole).isNull()) continue;
        item->setIcon(markIcon(hit));
        item->setData(kHitRole, hit);
    }
}

int CaseSelectDialog::selectedRow() const {
    // The selected title, not the current one: the list makes its first row current when it takes the
    // focus, which is no choice of the user's.
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

bool CaseSelectDialog::rowMarked(int row) const {
    const QListWidgetItem* item = list_->item(row);
    if (!item) return false;
    const QPixmap pm = item->icon().pixmap(kMarkSize, kMarkSize);
    if (pm.isNull()) return false;
    // Reads the mark from the drawn icon itself, so it reports what the user sees rather than the
    // selection's hit list.
    return pm.toImage().pixelColor(kMarkSize / 2, kMarkSize / 2) == hitColour();
}

void CaseSelectDialog::search() {
    // The query is converted to CP932 before it reaches the selection.
    const std::string query = platform::utf8ToCp932(query_->text().toStdString());
    const int hits = sel_.search(query);
    showMarks();
    counter_->setText(tr("%1 件").arg(hits));
}

void CaseSelectDialog::browse() {
    const QString folder = hooks_.chooseFolder
                               ? hooks_.chooseFolder()
                               : QFileDialog::getExistingDirectory(
                                     this, tr("参照"), QString::fromStdString(sel_.indexDirectory()));
    // An empty result, such as a cancelled folder dialog, leaves the path untouched.
    if (folder.isEmpty()) return;
    // The field's text is stored first, so the folder is added to what the user has typed there.
    sel_.setSearchPath(path_->text().toStdString());
    sel_.addSearchFolder(folder.toStdString());
    path_->setText(QString::fromStdString(sel_.searchPath()));
}

void CaseSelectDialog::chooseIndex() {
    const QString file =
        hooks_.chooseFile
            ? hooks_.chooseFile()
            : QFileDialog::getOpenFileName(this, tr("目次"), QString::fromStdString(sel_.indexDirectory()),
                                           tr("事例 (*.IDX *.ATC);;すべて (*.*)"));
    if (file.isEmpty()) return;
    sel_.setSearchPath(path_->text().toStdString());
    const std::string path = file.toStdString();
    const int r = sel_.pick(path);
    // A result of 1 ends the dialog as accepted without going through accept, so the list
    // selection plays no part.
    if (r == 1) {
        QDialog::accept();
        return;
    }
    // Another index replaces the list; an unusable one leaves it as it was.
    if (r == 0 && casePathKind(path) == CasePathKind::Index) fill();
}

void CaseSelectDialog::summary() {
    std::string path;
    // Nothing is emitted unless the selection gives a path for the selected row; with no selection
    // the row is -1.
    if (sel_.summaryPath(selectedRow(), path) == 1) emit summaryRequested(QString::fromStdString(path));
}

void CaseSelectDialog::accept() {
    sel_.setSearchPath(path_->text().toStdString());
    // The dialog stays open unless the selection accepts the row; -1 is passed when nothing is
    // selected.
    if (sel_.choose(selectedRow()) == 1) QDialog::accept();
}

void CaseSelectDialog::done(int result) {
    // QDialog::accept and reject both end here, as does the direct QDialog::accept in chooseIndex,
    // so listeners hear of every close.
    emit closing();
    QDialog::done(result);
}

bool selectCase(CaseSelection& selection, const std::string& indexPath, QWidget* parent,
                std::function<void(const QString& casePath)> summary, std::function<void()> closing) {
    // An index that cannot be loaded returns false without showing the dialog.
    if (selection.loadIndex(indexPath) != 1) return false;
    CaseSelectDialog d(selection, {}, parent);
    // The dialog is the context object, so the callbacks are disconnected when it is destroyed at
    // return.
    if (summary) QObject::connect(&d, &CaseSelectDialog::summaryRequested, &d, summary);
    if (closing) QObject::connect(&d, &CaseSelectDialog::closing, &d, closing);
    return d.exec() == QDialog::Accepted;
}

} // namespace nephow::cases::ui
