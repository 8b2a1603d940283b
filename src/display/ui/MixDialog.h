// The mix settings "画像合成設定" of the slot shown: its channel set, the partner slot and its channel set,
// and with "画像３：" a third slot and its channels. Channel sets are listed as colour swatches.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace nephow::display::ui {

class DisplayController;

class MixDialog : public QDialog {
    Q_OBJECT
public:
    explicit MixDialog(DisplayController& controller, QWidget* parent = nullptr);

    int slot() const { return slot_; }
    QListWidget* ownChannels() const { return own_; }
    QComboBox* partnerSlots() const { return partner_; }
    QListWidget* partnerChannels() const { return partnerChannels_; }
    QCheckBox* thirdBox() const { return thirdBox_; }
    QComboBox* thirdSlots() const { return third_; }
    QListWidget* thirdChannels() const { return thirdChannels_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The swatch colour of channel code 1..7 (blue, red, magenta, green, cyan, yellow, white).
    static QColor swatch(int code);

    void accept() override;

private:
    void showValues(int mixWord, int mix3);

    DisplayController& c_;
    int slot_ = 0;
    QListWidget* own_ = nullptr;
    QComboBox* partner_ = nullptr;
    QListWidget* partnerChannels_ = nullptr;
    QCheckBox* thirdBox_ = nullptr;
    QComboBox* third_ = nullptr;
    QListWidget* thirdChannels_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace nephow::display::ui
