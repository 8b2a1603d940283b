// The tone-table editor "階調編集" of the "Ext" tables of the slot shown: the three channel curves, where
// a press sets or takes a point of the chosen channel and a drag moves it, a point field "value,level"
// set with "&S", "初期" for the chosen channel, OK and "ｷｬﾝｾﾙ". The editing itself is ToneEditing's.
#pragma once

#include "display/Palette.h"
#include "display/ToneEditing.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace nephow::display::ui {

class DisplayController;

// Levels 0..255 upwards over the values of level1..level2, dotted grid lines and "%3d" labels every 20
// levels, value labels under the plot.
class ToneCurve : public QWidget {
    Q_OBJECT
public:
    // `valueText` writes a value as the slot's values are written.
    ToneCurve(ToneEditing& editing, std::function<QString(double)> valueText, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {320, 300}; }
    // The plot area at the widget's present size.
    TonePlot plot() const;
    // The level of the channel at count index k (0..255 over level1..level2) as drawn.
    int levelAt(int channel, int k) const { return editing_.levelAt(channel, k); }

signals:
    // A press or drag changed the chosen channel.
    void edited();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ToneEditing& editing_;
    std::function<QString(double)> valueText_;
};

class ToneEditor : public QDialog {
    Q_OBJECT
public:
    ToneEditor(DisplayController& controller, int table, QWidget* parent = nullptr);
    ~ToneEditor() override;

    int slot() const { return slot_; }
    int table() const { return editing_->table(); }
    // The channel being edited (0 red, 1 green, 2 blue), -1 when none is chosen.
    int channel() const { return editing_->channel(); }
    QRadioButton* channelButton(int c) const { return channels_.at(static_cast<std::size_t>(c)); }
    QLineEdit* pointField() const { return field_; }
    QPushButton* setButton() const { return set_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* tableLabel() const { return tableLabel_; }
    ToneCurve* curve() const { return curve_; }

    void reject() override;

private:
    // The value range across the plot, and the table of a newly chosen "Ext" mode.
    void followState();
    void changed();

    DisplayController& c_;
    int slot_ = 0;
    int lastMode_ = 0;
    std::unique_ptr<ToneEditing> editing_;
    std::array<QRadioButton*, 3> channels_{};
    QLabel* tableLabel_ = nullptr;
    QLineEdit* field_ = nullptr;
    QPushButton* set_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    ToneCurve* curve_ = nullptr;
};

} // namespace nephow::display::ui
