/*
 * Builds the modeless list dialog over an Animation. Each line keeps its store index under
 * kImageRole, so every button reads the caret or selection back as store indices and calls the
 * matching Animation operation. Operations that change the marks, the order or the store are
 * followed by refill, which rebuilds the lines from listLines(), and by framesChanged; erasing
 * also emits storeChanged. showEvent and hideEvent pair hold(true) with hold(false), so AUTO stays
 * paused while the window is shown or minimised, and the destructor releases a hold still taken.
 */
#include "display/ui/AnimationListWindow.h"

#include "display/Animation.h"
#include "platform/qt/Text.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace nephow::display::ui {

namespace {

// The item data role that holds each line's store index. The caret and the selection are tracked
// by this index rather than by row, since rows shift when the list is sorted or refilled.
constexpr int kImageRole = Qt::UserRole;

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false); // Enter is for OK
    return b;
}

} // namespace

AnimationListWindow::AnimationListWindow(Animation& animation, platform::UserInterface& ui, QWidget* owner)
    : QDialog(owner), animation_(animation), ui_(ui), list_(new QListWidget(this)),
      del_(button(tr("&Del"), "del", this)), view_(button(tr("&View"), "view", this)),
      start_(button(tr("&Start"), "start", this)), end_(button(tr("&End"), "end", this)),
      initial_(button(tr("&Initial"), "initial", this)), sort_(button(tr("S&ort"), "sort", this)),
      ok_(button(tr("OK"), "ok", this)), radar_(new QAction(tr("&Radar"), this)) {
    setObjectName(QStringLiteral("animationListWindow"));
    setWindowTitle(tr("動画リスト"));
    setModal(false);
    setSizeGripEnabled(true);

    list_->setObjectName(QStringLiteral("animationList"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setUniformItemSizes(true);
    QFont fixed(QStringLiteral("IPAGothic")); // fixed pitch: the lines are aligned in columns
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFixedPitch(true);
    list_->setFont(fixed);
    // The minimum size is 64 digit widths by 12 line spacings of the fixed-pitch font.
    list_->setMinimumSize(list_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 64,
                          list_->fontMetrics().lineSpacing() * 12);

    sort_->setCheckable(true);
    // button() cleared autoDefault on every button, ok_ included; setting both flags again here
    // makes OK the only button that Enter reaches.
    ok_->setDefault(true);
    ok_->setAutoDefault(true);

    // The window has no system menu here: "&Radar" sits in the window's context menu instead.
    radar_->setObjectName(QStringLiteral("radar"));
    radar_->setCheckable(true);
    addAction(radar_);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {del_, view_, start_, end_, initial_, sort_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    connect(del_, &QPushButton::clicked, this, &AnimationListWindow::erase);
    connect(view_, &QPushButton::clicked, this, &AnimationListWindow::viewAtCaret);
    connect(start_, &QPushButton::clicked, this, [this] { markAtCaret(true); });
    connect(end_, &QPushButton::clicked, this, [this] { markAtCaret(false); });
    connect(initial_, &QPushButton::clicked, this, &AnimationListWindow::initial);
    connect(sort_, &QPushButton::clicked, this, &AnimationListWindow::toggleSort);
    connect(ok_, &QPushButton::clicked, this, &AnimationListWindow::close);
    // Toggling "&Radar" lists the lines again straight away.
    connect(radar_, &QAction::toggled, this, &AnimationListWindow::refill);

    refill();
    // The caret starts on the image the view shows.
    const int shown = animation_.currentImage();
    // If no line carries the shown image, no row becomes current and caretImage() returns -1.
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->data(kImageRole).toInt() == shown) list_->setCurrentRow(row);
}

AnimationListWindow::~AnimationListWindow() {
    // This releases a hold still taken, so each pauseForModal is matched by a resumeAfterModal
    // even when the window is destroyed while it is shown.
    hold(false);
}

bool AnimationListWindow::radarShown() const {
    return radar_->isChecked();
}

std::vector<int> AnimationListWindow::lineImages() const {
    std::vector<int> out;
    for (int row = 0; row < list_->count(); ++row)
        out.push_back(list_->item(row)->data(kImageRole).toInt());
    return out;
}

int AnimationListWindow::caretImage() const {
    const QListWidgetItem* item = list_->currentItem();
    return item != nullptr ? item->data(kImageRole).toInt() : -1;
}

void AnimationListWindow::refill() {
    // The caret and the selection are saved as store indices before clear() deletes the items they
    // sit on.
    const int caret = caretImage();
    const int caretRow = list_->currentRow();
    std::vector<int> selected;
    for (const QListWidgetItem* item : list_->selectedItems())
        selected.push_back(item->data(kImageRole).toInt());

    sort_->setChecked(animation_.listSorted());
    // Blocking the list's signals keeps clearing and refilling from emitting selection and
    // current-row changes while the lines are rebuilt.
    const QSignalBlocker quiet(list_);
    list_->clear();
    // Radar images join the lines once the radar archive is registered in the store; until then the
    // switch only decides whether they would.
    int newCaretRow = -1;
    for (const Animation::ListEntry& e : animation_.listLines()) {
        auto* item = new QListWidgetItem(platform::fromCp932(e.text), list_);
        item->setData(kImageRole, e.storeIndex);
        if (std::find(selected.begin(), selected.end(), e.storeIndex) != selected.end())
            item->setSelected(true);
        if (e.storeIndex == caret) newCaretRow = list_->count() - 1;
    }
    // When the caret's image is no longer listed, the caret keeps its row number, clamped to the
    // last line. For example, a caret on row 7 of a list that shrinks to 5 lines lands on row 4.
    if (newCaretRow < 0 && caretRow >= 0 && list_->count() > 0)
        newCaretRow = std::min(caretRow, list_->count() - 1);
    // NoUpdate moves the caret without touching the selection restored in the loop.
    if (newCaretRow >= 0) list_->setCurrentRow(newCaretRow, QItemSelectionModel::NoUpdate);
}

void AnimationListWindow::erase() {
    std::vector<int> doomed;
    for (const QListWidgetItem* item : list_->selectedItems())
        doomed.push_back(item->data(kImageRole).toInt());
    if (doomed.empty()) return;
    const int row = list_->currentRow();
    // A zero from eraseImages means nothing was erased, for instance when the question through ui_
    // is declined. The lines and the selection then stay as they are, and no signal is emitted.
    if (animation_.eraseImages(doomed, ui_) == 0) return;
    // The store indices moved: start the new list without a selection, the caret on the same row.
    list_->clearSelection();
    list_->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    refill();
    if (list_->count() > 0 && row >= 0)
        list_->setCurrentRow(std::min(row, list_->count() - 1), QItemSelectionModel::NoUpdate);
    emit storeChanged();
    emit framesChanged();
}

void AnimationListWindow::viewAtCaret() {
    const int index = caretImage();
    // With no caret, or when the Animation refuses the image, the window only beeps and emits
    // nothing.
    if (index < 0 || !animation_.viewImage(index)) {
        QApplication::beep();
        return;
    }
    emit framesChanged();
}

void AnimationListWindow::markAtCaret(bool start) {
    const int index = caretImage();
    // A mark the Animation refuses only beeps; an accepted one is refilled so the line's mark
    // column shows the change.
    if (index < 0 || !animation_.markImage(index, start ? Mark::Start : Mark::End)) {
        QApplication::beep();
        return;
    }
    refill();
    emit framesChanged();
}

void AnimationListWindow::initial() {
    animation_.initialMarks();
    refill();
    emit framesChanged();
}

void AnimationListWindow::toggleSort() {
    // Only the Animation's flag is flipped here. refill then sets the button's checked state from
    // listSorted(), so the button ends up matching the animation whatever state Qt's own toggle
    // left it in.
    animation_.setListSorted(!animation_.listSorted());
    refill();
}

void AnimationListWindow::hold(bool on) {
    // A repeated call with the same state does nothing, so pauses and resumes stay paired one to
    // one.
    if (on == holding_) return;
    holding_ = on;
    if (on)
        animation_.pauseForModal();
    else
        animation_.resumeAfterModal();
    emit autoHoldChanged();
}

void AnimationListWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window shown again after being minimised still holds AUTO and is not refilled; only a
    // window that was really hidden rebuilds its lines.
    if (!holding_) refill(); // the store or the marks may have changed while the window was hidden
    hold(true);
}

void AnimationListWindow::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    // Minimising hides the window too (a spontaneous hide): it stays open and keeps its hold.
    if (!e->spontaneous()) hold(false);
}

} // namespace nephow::display::ui
