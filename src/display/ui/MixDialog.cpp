/*
 * Builds the mix settings dialog for the slot shown, or for slot 0 when no slot is shown. It has
 * three swatch lists of channel codes, two combo boxes for the partner and third slots, and a
 * check box that enables the third. The constructor lists every named slot except this one, then
 * showValues selects the stored mix word and mix3. "初期" shows the defaults from defaultMix but
 * stores nothing. accept reads the choices back and writes a composed mix word, plus mix3 when the
 * third is checked, to the slot's enhancement, then calls enhancementChanged.
 */
#include "display/ui/MixDialog.h"

#include "display/Enhancement.h"
#include "display/ui/DisplayController.h"
#include "platform/qt/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

namespace nephow::display::ui {

namespace {

// Adds one text-less item per code 1..7 in order, so row = code - 1 and the code sits in
// Qt::UserRole; the height limit fits seven 18-pixel rows plus 4.
QListWidget* channelList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    for (int code = 1; code <= 7; ++code) {
        QPixmap swatch(32, 12);
        swatch.fill(MixDialog::swatch(code));
        auto* item = new QListWidgetItem(QIcon(swatch), QString(), list);
        item->setData(Qt::UserRole, code);
    }
    list->setIconSize(QSize(32, 12));
    list->setMaximumHeight(7 * 18 + 4);
    return list;
}

void selectCode(QListWidget* list, int code) {
    // A code outside 1..7, such as 0, gives row -1, which leaves no current item; codeOf then
    // reads 0 and accept refuses it.
    list->setCurrentRow(code >= 1 && code <= 7 ? code - 1 : -1);
}

int codeOf(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    // With no current item the result is 0, the same value selectCode uses for "no channel set".
    return item != nullptr ? item->data(Qt::UserRole).toInt() : 0;
}

void selectSlot(QComboBox* box, int slot) {
    // findData gives -1 for a slot not listed, which clears the selection; showValues adds a
    // missing slot first.
    box->setCurrentIndex(box->findData(slot));
}

} // namespace

// Each channel bit sets one component to 255. For example, code 3 (blue and red) gives (255, 0,
// 255), magenta, and code 7 gives white.
QColor MixDialog::swatch(int code) {
    // Channel bits: 1 blue, 2 red, 4 green.
    return QColor((code & kChannelRed) ? 255 : 0, (code & kChannelGreen) ? 255 : 0,
                  (code & kChannelBlue) ? 255 : 0);
}

MixDialog::MixDialog(DisplayController& controller, QWidget* parent) : QDialog(parent), c_(controller) {
    setObjectName(QStringLiteral("mixDialog"));
    setWindowTitle(QStringLiteral("画像合成設定"));
    // A negative shownType means no slot is shown; slot 0 is used then.
    slot_ = c_.shownType() >= 0 ? c_.shownType() : 0;
    const DisplayStores& wb = c_.stores();
    const imagedata::ImageTypes& types = wb.images.types;

    own_ = channelList(this, "ownChannels");
    partner_ = new QComboBox(this);
    partner_->setObjectName(QStringLiteral("partnerSlots"));
    third_ = new QComboBox(this);
    third_->setObjectName(QStringLiteral("thirdSlots"));
    const SlotEnhancement& e = wb.enhancement.slot(slot_);
    for (int t = 0; t < kEnhancementSlots; ++t) {
        // The slot's own entry and slots without a name are never offered as partner or third.
        if (t == slot_ || types.slot(t).name.empty()) continue;
        const QString name = platform::fromCp932(types.slot(t).name);
        // Partners that have images; the current ones stay listed so that OK keeps them.
        const bool hasImages = wb.images.store.count(t) > 0;
        if (hasImages || t == mixPartnerSlot(e.mixWord)) partner_->addItem(name, t);
        if (hasImages || t == mix3Slot(e.mix3)) third_->addItem(name, t);
    }
    partnerChannels_ = channelList(this, "partnerChannels");
    thirdBox_ = new QCheckBox(QStringLiteral("画像３："), this);
    thirdChannels_ = channelList(this, "thirdChannels");
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    reset_ = new QPushButton(QStringLiteral("初期"), this);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    ok_->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("画像１："), this), 0, 0);
    grid->addWidget(new QLabel(platform::fromCp932(types.slot(slot_).name), this), 1, 0);
    grid->addWidget(own_, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("画像２："), this), 0, 1);
    grid->addWidget(partner_, 1, 1);
    grid->addWidget(partnerChannels_, 2, 1);
    grid->addWidget(thirdBox_, 0, 2);
    grid->addWidget(third_, 1, 2);
    grid->addWidget(thirdChannels_, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(reset_);
    buttons->addWidget(cancel_);
    grid->addLayout(buttons, 3, 0, 1, 3);

    // The third slot's widgets are usable only while "画像３：" is ticked; accept ignores them
    // otherwise.
    connect(thirdBox_, &QCheckBox::toggled, this, [this](bool on) {
        third_->setEnabled(on);
        thirdChannels_->setEnabled(on);
    });
    connect(ok_, &QPushButton::clicked, this, &MixDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &MixDialog::reject);
    // Only the widgets change here; the stored values change only through OK.
    connect(reset_, &QPushButton::clicked, this, [this] {
        int word = 0, m3 = 0;
        defaultMix(slot_, word, m3);
        showValues(word, m3);
    });
    showValues(e.mixWord, e.mix3);
}

void MixDialog::showValues(int mixWord, int mix3) {
    selectCode(own_, mixOwnChannels(mixWord));
    // A slot that is not in the list, for example a default partner without images, is added under
    // its name so that it can be selected.
    if (partner_->findData(mixPartnerSlot(mixWord)) < 0)
        partner_->addItem(platform::fromCp932(c_.stores().images.types.slot(mixPartnerSlot(mixWord)).name),
                          mixPartnerSlot(mixWord));
    selectSlot(partner_, mixPartnerSlot(mixWord));
    selectCode(partnerChannels_, mixPartnerChannels(mixWord));
    if (third_->findData(mix3Slot(mix3)) < 0)
        third_->addItem(platform::fromCp932(c_.stores().images.types.slot(mix3Slot(mix3)).name),
                        mix3Slot(mix3));
    selectSlot(third_, mix3Slot(mix3));
    selectCode(thirdChannels_, mix3Channels(mix3));
    // setChecked emits toggled only when the state changes, so the enabled states are set
    // explicitly below.
    thirdBox_->setChecked(mixHasThird(mixWord));
    third_->setEnabled(thirdBox_->isChecked());
    thirdChannels_->setEnabled(thirdBox_->isChecked());
}

void MixDialog::accept() {
    const int own = codeOf(own_), partnerCh = codeOf(partnerChannels_);
    const int partner = partner_->currentData().isValid() ? partner_->currentData().toInt() : -1;
    // Returning without QDialog::accept keeps the dialog open and leaves the stored values
    // untouched.
    if (own == 0 || partnerCh == 0 || partner < 0) return; // a choice is missing: the dialog stays
    const bool third = thirdBox_->isChecked();
    const int thirdCh = codeOf(thirdChannels_);
    const int thirdSlot = third_->currentData().isValid() ? third_->currentData().toInt() : -1;
    if (third && (thirdCh == 0 || thirdSlot < 0)) return;
    SlotEnhancement& e = c_.stores().enhancement.slot(slot_);
    e.mixWord = composeMixWord(own, partner, partnerCh, third);
    // With the third unticked, mix3 keeps its old value; the mix word records that there is no
    // third.
    if (third) e.mix3 = composeMix3(thirdSlot, thirdCh);
    c_.enhancementChanged();
    QDialog::accept();
}

} // namespace nephow::display::ui
