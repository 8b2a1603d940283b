/*
 * Shows the runs of one model slot of a GpvStore at a time and lets the user choose one, or delete
 * several. The slot radio buttons carry their slot number as button id, so a click goes straight
 * to showSlot, which rebuilds the lines from the store and selects the slot's chosen run. refill
 * re-reads which slots hold runs and keeps the shown slot where it can. In Select mode OK records
 * the current run in store_.chosenRun and emits runChosen. In Delete mode the second button
 * removes the selected runs after a yes/no question and then calls refill.
 */
#include "gpv/ui/GpvListDialog.h"

#include "gpv/GpvStore.h"
#include "platform/UserInterface.h"

#include <QButtonGroup>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace nephow::gpv::ui {

namespace {

// Each line keeps its index into the slot's runs under this role in column 0, so selection maps
// back to the store whatever order the view shows.
constexpr int kRunRole = Qt::UserRole;
// Index order matches slot numbers 0..3, and "&" marks each button's keyboard mnemonic.
constexpr const char* kSlotButtonTexts[kModelSlotCount] = {"RGM&UP", "RGM&SF", "&GLM", "&MDM"};
constexpr const char* kSlotButtonNames[kModelSlotCount] = {"slotUP", "slotSF", "slotGL", "slotMD"};

} // namespace

GpvListDialog::GpvListDialog(GpvStore& store, platform::UserInterface& ui, Mode mode, const TimeDisplay& time,
                             QWidget* owner)
    : QDialog(owner), store_(store), ui_(ui), mode_(mode), time_(time), slotGroup_(new QButtonGroup(this)),
      list_(new QTreeWidget(this)), ok_(new QPushButton(tr("OK"), this)),
      cancel_(new QPushButton(mode == Mode::Delete ? tr("&Del") : tr("キャンセル"), this)) {
    setObjectName(QStringLiteral("gpvListDialog"));
    setWindowTitle(tr("GPVリスト"));

    auto* slotRow = new QHBoxLayout;
    for (int s = 0; s < kModelSlotCount; ++s) {
        auto* b = new QRadioButton(tr(kSlotButtonTexts[s]), this);
        b->setObjectName(QString::fromLatin1(kSlotButtonNames[s]));
        slotButtons_[static_cast<std::size_t>(s)] = b;
        // The id is the slot number, which idClicked hands to showSlot.
        slotGroup_->addButton(b, s);
        slotRow->addWidget(b);
    }
    slotRow->addStretch(1);
    connect(slotGroup_, &QButtonGroup::idClicked, this, &GpvListDialog::showSlot);

    list_->setObjectName(QStringLiteral("gpvRunList"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    // Several runs go at once with "&Del"; OK chooses one.
    list_->setSelectionMode(mode == Mode::Delete ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::SingleSelection);
    QFont fixed(QStringLiteral("IPAGothic")); // fixed pitch: the corners line up from run to run
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFixedPitch(true);
    list_->setFont(fixed);
    list_->setHeaderLabels({tr("No."), tr("初期値日時"), tr("間隔"), tr("数"), tr("北西端"), tr("南東端")});
    QHeaderView* head = list_->header();
    head->setFont(fixed);
    head->setStretchLastSection(false);
    head->setSectionsMovable(false);
    // Widths follow the gaps between kColumnStops, e.g. column 1 gets (16 - 6) = 10 average
    // character widths.
    const int charWidth = list_->fontMetrics().averageCharWidth();
    for (int c = 0; c < 6; ++c)
        list_->setColumnWidth(c, (kColumnStops[c + 1] - kColumnStops[c]) * charWidth);
    // Wide enough for the whole 51-character line plus both frame edges and 24 px more; tall
    // enough for 12 lines.
    list_->setMinimumSize(kColumnStops[6] * charWidth + 2 * list_->frameWidth() + 24,
                          list_->fontMetrics().lineSpacing() * 12);
    // A double click accepts the clicked line as if OK were pressed.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });

    ok_->setObjectName(QStringLiteral("ok"));
    // Enter triggers OK; the second button is kept from ever becoming the default, so Enter never
    // deletes.
    ok_->setDefault(true);
    cancel_->setObjectName(mode == Mode::Delete ? QStringLiteral("del") : QStringLiteral("cancel"));
    cancel_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &GpvListDialog::accept);
    // In Delete mode the second button deletes and leaves the dialog open instead of rejecting it.
    if (mode == Mode::Delete)
        connect(cancel_, &QPushButton::clicked, this, &GpvListDialog::deleteSelected);
    else
        connect(cancel_, &QPushButton::clicked, this, &GpvListDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(slotRow);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    // slot_ is still -1 here, so refill shows the first slot that holds runs.
    refill();
}

void GpvListDialog::showSlot(int slot) {
    // An out-of-range or empty slot is ignored, leaving the list and slot_ as they were.
    if (slot < 0 || slot >= kModelSlotCount || store_.runs[static_cast<std::size_t>(slot)].empty()) return;
    slot_ = slot;
    slotButtons_[static_cast<std::size_t>(slot)]->setChecked(true);
    list_->clear();
    const std::vector<GpvFile>& runs = store_.runs[static_cast<std::size_t>(slot)];
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < static_cast<int>(runs.size()); ++i) {
        const RunListRow r = runListRow(runs[static_cast<std::size_t>(i)], i, time_);
        auto* item = new QTreeWidgetItem(
            QStringList{QString::fromStdString(r.number), QString::fromStdString(r.initial),
                        QString::fromStdString(r.interval), QString::fromStdString(r.count),
                        QString::fromStdString(r.northWest), QString::fromStdString(r.southEast)});
        for (int c : {0, 2, 3})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, kRunRole, i);
        items.append(item);
    }
    list_->addTopLevelItems(items);
    // The run the slot shows is the one selected on opening; else the latest registered.
    const int chosen = store_.chosenRun[static_cast<std::size_t>(slot)];
    // A chosen index of -1 selects the last line; an index past the end gets a null item, so
    // nothing is selected.
    QTreeWidgetItem* current = list_->topLevelItem(chosen >= 0 ? chosen : list_->topLevelItemCount() - 1);
    if (current) {
        list_->setCurrentItem(current);
        current->setSelected(true);
    }
}

void GpvListDialog::refill() {
    int first = -1;
    for (int s = 0; s < kModelSlotCount; ++s) {
        const bool held = !store_.runs[static_cast<std::size_t>(s)].empty();
        slotButtons_[static_cast<std::size_t>(s)]->setEnabled(held);
        if (held && first < 0) first = s;
    }
    // slot_ is cleared first, so it stays -1 when no slot can be shown, and that disables OK and
    // "&Del" below.
    const int keep = slot_;
    slot_ = -1;
    list_->clear();
    if (keep >= 0 && !store_.runs[static_cast<std::size_t>(keep)].empty())
        showSlot(keep);
    else if (first >= 0)
        showSlot(first);
    else {
        // Nothing left: no slot is checked (the group is exclusive, so lift that for a moment).
        slotGroup_->setExclusive(false);
        for (QRadioButton* b : slotButtons_)
            b->setChecked(false);
        slotGroup_->setExclusive(true);
    }
    ok_->setEnabled(slot_ >= 0);
    if (mode_ == Mode::Delete) cancel_->setEnabled(slot_ >= 0);
}

std::vector<int> GpvListDialog::selectedRuns() const {
    std::vector<int> out;
    for (const QTreeWidgetItem* item : list_->selectedItems())
        out.push_back(item->data(0, kRunRole).toInt());
    // selectedItems follows the order of selection, not of the rows, so sorting gives ascending
    // run indexes.
    std::sort(out.begin(), out.end());
    return out;
}

void GpvListDialog::deleteSelected() {
    const std::vector<int> chosen = selectedRuns();
    // Nothing happens with no slot shown or no line selected, and no question is asked.
    if (slot_ < 0 || chosen.empty()) return;
    if (ui_.askYesNo(kDeleteRunsQuestion) != platform::Answer::Yes) return;
    if (pauseAnimation) pauseAnimation();
    // From the last so that the indexes still to go stay where they are.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it)
        store_.removeRun(slot_, *it);
    refill();
    if (resumeAnimation) resumeAnimation();
    emit runsRemoved();
}

void GpvListDialog::accept() {
    const std::vector<int> chosen = selectedRuns();
    if (slot_ >= 0 && !chosen.empty()) {
        // The current line wins when it is selected; otherwise the lowest selected index is used.
        const int index = list_->currentItem() && list_->currentItem()->isSelected()
                              ? list_->currentItem()->data(0, kRunRole).toInt()
                              : chosen.front();
        store_.chosenRun[static_cast<std::size_t>(slot_)] = index;
        emit runChosen(slot_, index);
    }
    // The dialog closes even when no run was chosen; the store and signals are then left
    // untouched.
    QDialog::accept();
}

} // namespace nephow::gpv::ui
