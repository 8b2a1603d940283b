// The tone-table editor "階調編集" of one "Ext" table of the slot shown: the three channel curves, a
// point field "value,level" set with "&S", "初期" for the chosen channel, OK and "ｷｬﾝｾﾙ".
#pragma once

#include "display/Palette.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace nephow::display::ui {

class DisplayController;

// Levels 0..255 upwards over the counts of the scale, dotted grid lines every 20 levels.
class ToneCurve : public QWidget {
    Q_OBJECT
public:
    ToneCurve(DisplayController& controller, int slot, const ToneTable* table, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {300, 280}; }
    // The level of the channel at count index k (0..255 over level1..level2) as drawn.
    int levelAt(int channel, int k) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DisplayController& c_;
    int slot_;
    const ToneTable* table_;
};

class ToneEditor : public QDialog {
    Q_OBJECT
public:
    ToneEditor(DisplayController& controller, int table, QWidget* parent = nullptr);

    int slot() const { return slot_; }
    int table() const { return table_; }
    // The channel being edited (0 red, 1 green, 2 blue), -1 when none is chosen.
    int channel() const { return channel_; }
    QRadioButton* channelButton(int c) const { return channels_.at(static_cast<std::size_t>(c)); }
    QLineEdit* pointField() const { return field_; }
    QPushButton* setButton() const { return set_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    ToneCurve* curve() const { return curve_; }

    void reject() override;

private:
    ToneTable& tableRef();
    void changed();

    DisplayController& c_;
    int slot_ = 0;
    int table_ = 0;
    int channel_ = 0;
    ToneTable saved_;
    std::array<QRadioButton*, 3> channels_{};
    QLineEdit* field_ = nullptr;
    QPushButton* set_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    ToneCurve* curve_ = nullptr;
};

} // namespace nephow::display::ui
