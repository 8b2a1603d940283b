// Two settings dialogs of the options menu: "線色設定" (the colours and widths of the grid, map, drawing,
// measurement, commentary and special lines) and "日時表示" (the corner, size, colour and contents of the
// date/time stamp). Both edit a copy and store it on "適用" or OK.
#pragma once

#include "shell/Settings.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace nephow::shell::ui {

class LineColourDialog : public QDialog {
    Q_OBJECT
public:
    LineColourDialog(ShellSettings& settings, QWidget* parent = nullptr);

    static constexpr int kLines = 6; // 緯経線, 海岸線, 描画線, 測定線, 解説線, 特殊線
    QPushButton* colourButton(int line) const { return colourButtons_[static_cast<std::size_t>(line)]; }
    QComboBox* widthList(int line) const { return widthLists_[static_cast<std::size_t>(line)]; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* initialButton() const { return initial_; }
    const ColSetup& edited() const { return edited_; }
    // A colour chooser stands between a colour button and the colour; tests set the colour directly.
    void setColour(int line, Rgb colour);

    void accept() override;

signals:
    // The settings changed ("適用" or OK): the view redraws its lines.
    void applied();

private:
    void store();
    void showValues(const ColSetup& values);

    ShellSettings& settings_;
    ColSetup edited_;
    std::array<QPushButton*, kLines> colourButtons_{};
    std::array<QComboBox*, kLines> widthLists_{};
    QPushButton* apply_ = nullptr;
    QPushButton* initial_ = nullptr;
};

class DateStampDialog : public QDialog {
    Q_OBJECT
public:
    DateStampDialog(ShellSettings& settings, QWidget* parent = nullptr);

    // The corner buttons in the order of "Dtm": 0 左上, 1 左下, 2 右上, 3 右下.
    QRadioButton* cornerButton(int corner) const { return corners_[static_cast<std::size_t>(corner)]; }
    QComboBox* sizeList() const { return size_; }
    QCheckBox* satelliteBox() const { return satellite_; }
    QCheckBox* observationBox() const { return observation_; }
    QPushButton* colourButton() const { return colour_; }
    void setColour(Rgb colour);

    void accept() override;

signals:
    void applied();

private:
    ShellSettings& settings_;
    Rgb colourValue_;
    std::array<QRadioButton*, 4> corners_{};
    QComboBox* size_ = nullptr;
    QCheckBox* satellite_ = nullptr;
    QCheckBox* observation_ = nullptr;
    QPushButton* colour_ = nullptr;
};

// The choices of the lists: line widths 1 to 9 pixels, stamp sizes in points.
inline constexpr std::array<int, 13> kStampSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36};
inline constexpr int kMaxLineWidth = 9;

} // namespace nephow::shell::ui
