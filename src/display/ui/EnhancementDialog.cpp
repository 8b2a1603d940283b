/*
 * Implements the "強調設定" dialog and its count bar. Every control writes into the shown slot's
 * enhancement or into the settings and then calls the controller's enhancementChanged, which drops
 * the slot's built tables and repaints; the controller's viewRefreshed signal then runs
 * followState, which sets each control from the state again, so the controls keep no state of
 * their own. The count bar paints the shown slot's 256 palette entries with a light strip under
 * marked ones, and marks or unmarks a range of them with two clicks. Ctrl-clicks on "Mix" or an
 * Ext button open the mix dialog or a tone editor instead of changing the mode.
 */
#include "display/ui/EnhancementDialog.h"

#include "display/Enhancement.h"
#include "display/EnhancementSettings.h"
#include "display/ui/DisplayController.h"
#include "display/ui/MixDialog.h"
#include "display/ui/ToneEditor.h"
#include "imagedata/ImageFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace nephow::display::ui {

namespace {

// Two-byte images have more counts than palette entries; their marks are kept per count and reach
// the bar through countToIndex.
bool shownIsTwoByte(DisplayController& c) {
    const imagedata::ImageFile* image = shownImage(c.state(), c.stores().images);
    return image != nullptr && image->bytesPerPixel() == 2;
}

} // namespace

CountBar::CountBar(DisplayController& controller, QWidget* parent) : QWidget(parent), c_(controller) {
    setObjectName(QStringLiteral("countBar"));
    setMinimumSize(256 + 2, 16);
}

// Maps a widget x to a palette index: with an inner width of 256, x = 1 gives 0 and x = 257 is
// clamped to 255; with 512, x = 101 gives 50.
int CountBar::countAt(int x) const {
    const int inner = std::max(1, width() - 2);
    return std::clamp((x - 1) * 256 / inner, 0, 255);
}

void CountBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const int type = c_.shownType();
    if (type < 0) return;
    const SlotEnhancement& e = c_.stores().enhancement.slot(type);
    // Until the slot's tables are built, only the background is painted.
    if (!e.tablesBuilt) return;
    // Which palette entries hold a marked count (2-byte images: the indices their counts map to).
    std::array<bool, 256> marked{};
    // One-byte images: a count is its own palette index, so the marks map straight across.
    if (!shownIsTwoByte(c_)) {
        for (std::size_t k = 0; k < 256; ++k)
            marked[k] = e.marks[k] != 0;
    } else {
        // Any marked count marks the index it maps to, so one entry may stand for many counts.
        for (std::size_t n = 0; n < kCountTableSize; ++n)
            if (e.marks[n] != 0) marked[e.countToIndex[n]] = true;
    }
    const int inner = std::max(1, width() - 2);
    const int h = height();
    // Entry k spans x0 to x1: with an inner width of 512, k = 3 covers x 7 and 8; the max(1, …)
    // keeps each entry at least one pixel wide when the inner width is under 256.
    for (int k = 0; k < 256; ++k) {
        const int x0 = 1 + k * inner / 256;
        const int x1 = 1 + (k + 1) * inner / 256;
        p.fillRect(x0, 1, std::max(1, x1 - x0), h - 2,
                   QColor::fromRgb(e.palette[static_cast<std::size_t>(k)]));
        if (marked[static_cast<std::size_t>(k)])
            p.fillRect(x0, h - 5, std::max(1, x1 - x0), 4, QColor::fromRgb(kMarkedLight));
    }
    // first_ is the first click of a pending range, drawn as a red line until the second click.
    if (first_ >= 0) {
        p.setPen(Qt::red);
        const int x = 1 + first_ * inner / 256;
        p.drawLine(x, 0, x, h - 1);
    }
}

void CountBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || c_.shownType() < 0) return;
    const int count = countAt(event->position().toPoint().x());
    // The first click only remembers its index; nothing is marked yet.
    if (first_ < 0) {
        first_ = count;
        update();
        return;
    }
    // Shift-click unmarks the range, a plain click marks it.
    const bool mark = !(event->modifiers() & Qt::ShiftModifier);
    SlotEnhancement& e = c_.stores().enhancement.slot(c_.shownType());
    if (!shownIsTwoByte(c_)) {
        markCounts(e, first_, count, mark);
    } else {
        // The bar shows palette indices: every count mapped into the range is (un)marked.
        const int lo = std::min(first_, count), hi = std::max(first_, count);
        // Every count whose palette index lies within lo..hi, both ends included, is set, so one
        // range can cover many counts.
        for (std::size_t n = 0; n < kCountTableSize; ++n)
            if (e.countToIndex[n] >= lo && e.countToIndex[n] <= hi) e.marks[n] = mark ? 1 : 0;
    }
    // The pending click is cleared before the repaint; its viewRefreshed runs followState, which
    // repaints the bar without the red line.
    first_ = -1;
    c_.enhancementChanged();
}

EnhancementDialog::EnhancementDialog(DisplayController& controller, QWidget* parent)
    : QDialog(parent), c_(controller) {
    setObjectName(QStringLiteral("enhancementDialog"));
    setWindowTitle(QStringLiteral("強調設定"));
    setModal(false);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    clear_ = new QPushButton(QStringLiteral("C&lear"), this);
    // The order of names matches mode numbers 0 to 7, which modeClicked receives and followState
    // compares with the slot's mode.
    const char* names[8] = {"&6bit", "&4bit", "&Cols", "&Mix", "Ext&0", "Ext&1", "Ext&2", "Ext&3"};
    auto* modeRow = new QHBoxLayout;
    // Checkable buttons toggle themselves on a click; followState sets every one back from the
    // slot's mode afterwards.
    for (int m = 0; m < 8; ++m) {
        auto* b = new QPushButton(QString::fromLatin1(names[m]), this);
        b->setCheckable(true);
        modes_[static_cast<std::size_t>(m)] = b;
        modeRow->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, m] { modeClicked(m); });
    }
    blue_ = new QCheckBox(QStringLiteral("&Blue"), this);
    auto* vis = new QGroupBox(QStringLiteral("VIS"), this);
    hour_ = new QCheckBox(QStringLiteral("&hour"), vis);
    setHour_ = new QPushButton(QStringLiteral("Se&t"), vis);
    resetHour_ = new QPushButton(QStringLiteral("&Reset"), vis);
    auto* visRow = new QHBoxLayout(vis);
    visRow->addWidget(hour_);
    visRow->addWidget(setHour_);
    visRow->addWidget(resetHour_);
    min_ = new QLabel(this);
    min_->setObjectName(QStringLiteral("minLabel"));
    max_ = new QLabel(this);
    max_->setObjectName(QStringLiteral("maxLabel"));
    bar_ = new CountBar(c_, this);

    auto* top = new QHBoxLayout;
    top->addWidget(ok_);
    top->addWidget(clear_);
    top->addWidget(blue_);
    top->addWidget(vis);
    auto* labels = new QHBoxLayout;
    labels->addWidget(min_);
    labels->addWidget(max_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(modeRow);
    column->addLayout(labels);
    column->addWidget(bar_);

    // The window menu's "&Flex": rebuild the palette for every image shown.
    auto* flex = new QAction(QStringLiteral("&Flex\tCtrl+F"), this);
    flex->setObjectName(QStringLiteral("flexAction"));
    flex->setCheckable(true);
    flex->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction(flex);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Flex is a setting of the whole enhancement, not of the slot shown.
    connect(flex, &QAction::toggled, this, [this](bool on) {
        c_.stores().enhancement.flex = on;
        c_.enhancementChanged();
    });

    connect(ok_, &QPushButton::clicked, this, &QDialog::close);
    connect(clear_, &QPushButton::clicked, this, [this] {
        if (c_.shownType() < 0) return;
        clearMarks(c_.stores().enhancement.slot(c_.shownType()));
        c_.enhancementChanged();
    });
    connect(blue_, &QCheckBox::clicked, this, [this](bool on) {
        c_.stores().settings.orb.blue = on;
        // Blue changes a setting that isn't tied to one slot, so the built tables of all slots are
        // dropped, not only the shown slot's.
        c_.stores().enhancement.clearBuilt();
        c_.enhancementChanged();
    });
    connect(hour_, &QCheckBox::clicked, this, [this](bool on) {
        setVisHourSwitch(c_.stores().enhancement, on);
        c_.enhancementChanged();
    });
    // The hour table belongs to the visible slot shown: "Se&t" and "&Reset" do nothing for another slot
    // (they are disabled then), so an infrared range never lands in a visible slot's table.
    connect(setHour_, &QPushButton::clicked, this, [this] {
        // -1 when nothing is shown; the button then does nothing.
        const int hour = c_.shownLocalHour();
        if (hour < 0) return;
        if (storeVisHour(c_.stores().enhancement, c_.stores().images.types, c_.shownType(), hour))
            c_.enhancementChanged();
    });
    connect(resetHour_, &QPushButton::clicked, this, [this] {
        Enhancement& en = c_.stores().enhancement;
        const imagedata::ImageTypes& types = c_.stores().images.types;
        const int type = c_.shownType();
        bool done = false;
        // Ctrl + "&Reset" resets every hour of the slot; a plain click resets only the shown
        // image's hour.
        if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
            done = resetAllVisHours(en, types, type);
        } else {
            const int hour = c_.shownLocalHour();
            done = hour >= 0 && resetVisHour(en, types, type, hour);
        }
        // Repaints only when something was reset.
        if (done) c_.enhancementChanged();
    });
    connect(&c_, &DisplayController::viewRefreshed, this, &EnhancementDialog::followState);
    // Sets the controls once from the current state before any repaint has happened.
    followState();
}

void EnhancementDialog::modeClicked(int mode) {
    // Ctrl is read at the time of the click, not from the button's event.
    const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
    if (ctrl && mode == kModeMix) {
        // The mode itself does not change, so followState undoes the check state the click just
        // toggled.
        followState(); // the button keeps the mode's state
        openMixDialog();
        return;
    }
    if (ctrl && isExtMode(mode)) {
        followState();
        openToneEditor(mode - kModeExt0);
        return;
    }
    // With nothing shown there is no slot to change; the buttons only follow the state again.
    if (c_.shownType() < 0) {
        followState();
        return;
    }
    // clickMode decides the slot's new mode from its current one and the button clicked.
    clickMode(c_.stores().enhancement.slot(c_.shownType()), mode);
    c_.enhancementChanged();
}

void EnhancementDialog::followState() {
    const int type = c_.shownType();
    const Enhancement& en = c_.stores().enhancement;
    const int mode = type >= 0 ? en.slot(type).mode : kModeGrey;
    for (int m = 0; m < 8; ++m)
        modes_[static_cast<std::size_t>(m)]->setChecked(m == mode);
    // Clearing marks is offered only in the grey mode.
    clear_->setEnabled(mode == kModeGrey);
    blue_->setChecked(c_.stores().settings.orb.blue);
    hour_->setChecked(en.visHour);
    const bool visible = hasVisHours(c_.stores().images.types, type);
    setHour_->setEnabled(visible);
    resetHour_->setEnabled(visible);
    QString lo, hi;
    if (type >= 0) {
        // The range the slot is shown with: with VIS hour on, the hour's range.
        const imagedata::ImageTypeSlot& s = c_.stores().images.types.slot(type);
        // shownRange gives the range the slot is painted with, so the labels follow the VIS hour
        // when it is on.
        const DisplayRange r = shownRange(en, c_.stores().images.types, type);
        lo = QString::fromStdString(formatSlotValue(type, s, r.min));
        hi = QString::fromStdString(formatSlotValue(type, s, r.max));
    }
    min_->setText(QStringLiteral("下限：") + lo);
    max_->setText(QStringLiteral("上限：") + hi);
    bar_->update();
}

ToneEditor* EnhancementDialog::openToneEditor(int table) {
    // Only one tone editor is kept: any open one is closed first, and WA_DeleteOnClose has each
    // editor deleted once closed.
    if (tone_ != nullptr) tone_->close();
    tone_ = new ToneEditor(c_, table, this);
    tone_->setAttribute(Qt::WA_DeleteOnClose);
    tone_->show();
    return tone_;
}

MixDialog* EnhancementDialog::openMixDialog() {
    // Unlike the tone editor, the mix dialog opens only while something is shown; the caller gets
    // nullptr otherwise.
    if (c_.shownType() < 0) return nullptr;
    if (mix_ != nullptr) mix_->close();
    mix_ = new MixDialog(c_, this);
    mix_->setAttribute(Qt::WA_DeleteOnClose);
    mix_->show();
    return mix_;
}

} // namespace nephow::display::ui
