// "地図線スタイル": a button per map element and the grid, each with a preview line, opening
// "線スタイル設定" (the style and width of one line). OK stores the six styles and each row's width
// ("MapWid" from the coastline row, "GrdWid" from the grid row, the others' into the map state), drops
// the cached map mask and emits applied().
#pragma once

#include "geo/MapOverlay.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <array>

class QButtonGroup;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace nephow::shell {
struct ShellSettings;
}

namespace nephow::geo::ui {

// Widest line the style dialog offers.
inline constexpr int kMaxLineWidth = 10;

// Qt's pen style of a line style.
Qt::PenStyle qtPenStyle(LineStyle s);

// A short horizontal line in a colour, style and width.
class LinePreview : public QWidget {
    Q_OBJECT
public:
    explicit LinePreview(QWidget* parent = nullptr);
    void setLine(const QColor& colour, LineStyle style, int width);
    QColor colour() const { return colour_; }
    LineStyle style() const { return style_; }
    int lineWidth() const { return width_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor colour_;
    LineStyle style_ = LineStyle::Solid;
    int width_ = 1;
};

// "線スタイル設定": one line's style ("実線" .. "二点鎖線") and width ("幅", 1..kMaxLineWidth).
class LineStyleDialog : public QDialog {
    Q_OBJECT
public:
    LineStyleDialog(LineStyle style, int width, QWidget* parent = nullptr);
    LineStyle style() const;
    int lineWidth() const;

    QRadioButton* styleButton(LineStyle s) const { return styles_[static_cast<std::size_t>(s)]; }
    QSpinBox* widthField() const { return width_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    std::array<QRadioButton*, 5> styles_{};
    QButtonGroup* group_;
    QSpinBox* width_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

class MapLineStyleDialog : public QDialog {
    Q_OBJECT
public:
    // `settings` and `maps` must outlive the dialog.
    MapLineStyleDialog(shell::ShellSettings& settings, MapState& maps, QWidget* parent = nullptr);

    QPushButton* elementButton(StyledElement e) const { return buttons_[index(e)]; }
    LinePreview* preview(StyledElement e) const { return previews_[index(e)]; }
    // The style dialog opened by an element button, while it is open.
    LineStyleDialog* openStyleDialog() const { return open_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

signals:
    void applied();

private:
    static std::size_t index(StyledElement e) { return static_cast<std::size_t>(e); }
    void edit(StyledElement e);
    void showRow(StyledElement e);
    void store();

    shell::ShellSettings& settings_;
    MapState& maps_;
    LineStyles styles_;
    std::array<int, kStyledElements> widths_{};
    std::array<QPushButton*, kStyledElements> buttons_{};
    std::array<LinePreview*, kStyledElements> previews_{};
    QPointer<LineStyleDialog> open_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace nephow::geo::ui
