/*
 * Shows an index being edited and forwards each button to IndexEditing, which holds the entries;
 * after every change fillEntries rebuilds the entry list from IndexEditing, so the list widget is
 * only a view plus the current row. The candidate list is filled once at construction, and its
 * rows are passed to IndexEditing by position. Texts are CP932 in IndexEditing and are converted
 * at the widget boundary.
 */
#include "cases/ui/CaseIndexEditor.h"

#include "platform/Encoding.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace nephow::cases::ui {
namespace {

QString fromCp932(const std::string& s) {
    return QString::fromStdString(platform::cp932ToUtf8(s));
}

QString rowText(const IndexEntry& e) {
    // File name and title on one row, two spaces apart.
    return fromCp932(e.file) + QStringLiteral("  ") + fromCp932(e.title);
}

} // namespace

ItemEditDialog::ItemEditDialog(const QString& label, const QString& text, QWidget* parent)
    : QDialog(parent), field_(new QLineEdit(text, this)) {
    setObjectName(QStringLiteral("itemEditDialog"));
    setWindowTitle(tr("項目編集"));
    field_->setObjectName(QStringLiteral("itemText"));
    field_->setMinimumWidth(field_->fontMetrics().averageCharWidth() * 64);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(tr("ｷｬﾝｾﾙ"), this);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    // An empty label leaves out the label line.
    if (!label.isEmpty()) layout->addWidget(new QLabel(label, this));
    layout->addWidget(field_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString ItemEditDialog::text() const {
    return field_->text();
}

CaseIndexEditor::CaseIndexEditor(IndexEditing& editing, EditTitle editTitle, QWidget* parent)
    : QDialog(parent), ed_(editing), editTitle_(std::move(editTitle)), entries_(new QListWidget(this)),
      candidates_(new QListWidget(this)), insert_(new QPushButton(tr("挿入"), this)),
      delete_(new QPushButton(tr("削除"), this)), change_(new QPushButton(tr("変更"), this)),
      up_(new QToolButton(this)), down_(new QToolButton(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)), cancel_(new QPushButton(tr("ｷｬﾝｾﾙ"), this)) {
    setObjectName(QStringLiteral("caseIndexEditor"));
    setWindowTitle(tr("事例目次設定"));
    entries_->setObjectName(QStringLiteral("indexEntries"));
    candidates_->setObjectName(QStringLiteral("indexCandidates"));
    entries_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Several candidates can be inserted at once, but only one entry is edited at a time.
    candidates_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setObjectName(QStringLiteral("moveUp"));
    down_->setObjectName(QStringLiteral("moveDown"));
    const int wide = fontMetrics().averageCharWidth() * 60;
    entries_->setMinimumWidth(wide);
    candidates_->setMinimumWidth(wide);
    ok_->setDefault(true);

    for (const IndexEntry& c : ed_.candidates())
        candidates_->addItem(rowText(c));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("設定事例"), this), 0, 0);
    grid->addWidget(entries_, 1, 0);
    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    arrows->addStretch();
    grid->addLayout(arrows, 1, 1);
    auto* edit = new QHBoxLayout;
    for (QPushButton* b : {insert_, delete_, change_})
        edit->addWidget(b);
    edit->addStretch();
    grid->addLayout(edit, 2, 0, 1, 2);
    grid->addWidget(new QLabel(tr("設定候補"), this), 3, 0);
    grid->addWidget(candidates_, 4, 0, 1, 2);
    auto* close = new QHBoxLayout;
    close->addStretch();
    close->addWidget(ok_);
    close->addWidget(cancel_);
    grid->addLayout(close, 5, 0, 1, 2);

    connect(insert_, &QPushButton::clicked, this, &CaseIndexEditor::insertSelected);
    connect(delete_, &QPushButton::clicked, this, &CaseIndexEditor::deleteSelected);
    connect(change_, &QPushButton::clicked, this, &CaseIndexEditor::changeSelected);
    connect(up_, &QToolButton::clicked, this, [this] { move(-1); });
    connect(down_, &QToolButton::clicked, this, [this] { move(1); });
    connect(ok_, &QPushButton::clicked, this, &CaseIndexEditor::accept);
    connect(cancel_, &QPushButton::clicked, this, &CaseIndexEditor::reject);
    connect(candidates_, &QListWidget::itemDoubleClicked, this, [this] { insertSelected(); });
    // Starts on the blank last line, whose row equals the entry count.
    fillEntries(ed_.entryCount());
}

void CaseIndexEditor::fillEntries(int current) {
    entries_->clear();
    for (const IndexEntry& e : ed_.entries())
        entries_->addItem(rowText(e));
    // The blank last line: where an insertion appends.
    entries_->addItem(QString());
    // Row entryCount is the blank line; the clamp turns -1 into the first row and a row past the
    // end into the blank line.
    entries_->setCurrentRow(std::clamp(current, 0, ed_.entryCount()));
}

void CaseIndexEditor::insertSelected() {
    std::vector<int> rows;
    for (const QModelIndex& i : candidates_->selectionModel()->selectedRows())
        rows.push_back(i.row());
    // selectedRows gives no guaranteed order, so the rows are put in list order before insertion.
    std::sort(rows.begin(), rows.end());
    const int countBefore = ed_.entryCount();
    const int first = ed_.insert(rows, entries_->currentRow());
    // A negative result means nothing was inserted, and the list is left as it was.
    if (first < 0) return;
    // The selection stays on the entry (or the blank line) the candidates went in front of.
    fillEntries(first + ed_.entryCount() - countBefore);
}

void CaseIndexEditor::deleteSelected() {
    const int row = entries_->currentRow();
    // After a deletion the same row is selected, which is now the following entry or the blank
    // line.
    if (ed_.remove(row)) fillEntries(row);
}

void CaseIndexEditor::changeSelected() {
    const int row = entries_->currentRow();
    // The blank line and no selection have no title to change.
    if (row < 0 || row >= ed_.entryCount()) return;
    const QString current = fromCp932(ed_.entries()[static_cast<std::size_t>(row)].title);
    std::optional<QString> title;
    if (editTitle_) {
        title = editTitle_(current);
    } else {
        ItemEditDialog d(QString(), current, this);
        if (d.exec() == QDialog::Accepted) title = d.text();
    }
    // A cancelled edit changes nothing; an accepted one, even unchanged, is stored back in CP932.
    if (!title) return;
    ed_.setTitle(row, platform::utf8ToCp932(title->toStdString()));
    fillEntries(row);
}

void CaseIndexEditor::move(int step) {
    const int row = entries_->currentRow();
    // The row that moveUp or moveDown returns becomes current.
    fillEntries(step < 0 ? ed_.moveUp(row) : ed_.moveDown(row));
}

void CaseIndexEditor::accept() {
    // Only a save returning 1 closes the dialog; otherwise it stays open with the edits intact.
    if (ed_.save() == 1) QDialog::accept();
}

int editCaseIndex(const std::string& indexPath, platform::UserInterface& ui, QWidget* parent) {
    // The editing state lives on this stack frame and so outlives the modal editor, as the
    // editor's constructor requires.
    IndexEditing editing(ui);
    editing.open(indexPath);
    CaseIndexEditor editor(editing, {}, parent);
    return editor.exec() == QDialog::Accepted ? 1 : 0;
}

} // namespace nephow::cases::ui
