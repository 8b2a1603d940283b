// The modeless enhancement dialog "強調設定": the mode buttons, "&Blue", the VIS hour group, the display
// range labels and the count bar where ranges of counts are marked.
#pragma once

#include "display/ui/MixDialog.h"
#include "display/ui/ToneEditor.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace nephow::display::ui {

class DisplayController;

// The 256 counts of the slot shown in their palette colours, the marked counts outlined. Two clicks mark
// the counts between them (with Shift: unmark).
class CountBar : public QWidget {
    Q_OBJECT
public:
    explicit CountBar(DisplayController& controller, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {256 + 2, 24}; }
    // The count under x (0..255).
    int countAt(int x) const;
    // The first of two clicks, -1 when none is pending.
    int pendingCount() const { return first_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    DisplayController& c_;
    int first_ = -1;
};

class EnhancementDialog : public QDialog {
    Q_OBJECT
public:
    explicit EnhancementDialog(DisplayController& controller, QWidget* parent = nullptr);

    // The mode button of `mode` (0 "&6bit" .. 7 "Ext&3").
    QPushButton* modeButton(int mode) const { return modes_.at(static_cast<std::size_t>(mode)); }
    QPushButton* okButton() const { return ok_; }
    QPushButton* clearButton() const { return clear_; }
    QCheckBox* blueBox() const { return blue_; }
    QCheckBox* hourBox() const { return hour_; }
    QPushButton* setHourButton() const { return setHour_; }
    QPushButton* resetHourButton() const { return resetHour_; }
    QLabel* minLabel() const { return min_; }
    QLabel* maxLabel() const { return max_; }
    CountBar* countBar() const { return bar_; }

    // Ctrl + "Ext&0".."Ext&3": the tone editor of that table; Ctrl + "&Mix": the mix settings.
    ToneEditor* openToneEditor(int table);
    MixDialog* openMixDialog();
    ToneEditor* toneEditor() const { return tone_; }
    MixDialog* mixDialog() const { return mix_; }

    // Buttons, labels and the bar from the state of the slot shown.
    void followState();

private:
    void modeClicked(int mode);

    DisplayController& c_;
    std::array<QPushButton*, 8> modes_{};
    QPushButton* ok_ = nullptr;
    QPushButton* clear_ = nullptr;
    QCheckBox* blue_ = nullptr;
    QCheckBox* hour_ = nullptr;
    QPushButton* setHour_ = nullptr;
    QPushButton* resetHour_ = nullptr;
    QLabel* min_ = nullptr;
    QLabel* max_ = nullptr;
    CountBar* bar_ = nullptr;
    QPointer<ToneEditor> tone_;
    QPointer<MixDialog> mix_;
};

} // namespace nephow::display::ui
