/*
 * Provides a line preview widget and two dialogs. MapLineStyleDialog keeps working copies of every
 * element's style (taken from maps.lineStyles) and width (taken from lineWidthOf). Each row button
 * opens a LineStyleDialog with that row's copy. Accepting that dialog updates only the copy and
 * the row's preview. OK runs store(), which writes the copies into maps_ and into the settings'
 * coastline and grid widths, discards the mask cache and emits applied(). Cancel leaves maps_ and
 * the settings untouched.
 */
#include "geo/ui/MapLineStyleDialog.h"

#include "shell/Settings.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace nephow::geo::ui {

namespace {

// Entry i labels the element static_cast<StyledElement>(i) in the constructor's loop.
const char* const kElementNames[kStyledElements] = {"海岸線", "湖岸線", "河川", "国境線", "区画線", "緯経線"};
// Entry i becomes radio button id i, and style() casts that id back to LineStyle.
const char* const kStyleNames[5] = {"実線", "破線", "点線", "一点鎖線", "二点鎖線"};

QColor qColour(const shell::Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

// Keeps a width inside the spin box range: 0 is shown as 1, and 15 as kMaxLineWidth.
int shownWidth(int w) {
    return std::clamp(w, 1, kMaxLineWidth);
}

} // namespace

Qt::PenStyle qtPenStyle(LineStyle s) {
    switch (s) {
    case LineStyle::Dash:
        return Qt::DashLine;
    case LineStyle::Dot:
        return Qt::DotLine;
    case LineStyle::DashDot:
        return Qt::DashDotLine;
    case LineStyle::DashDotDot:
        return Qt::DashDotDotLine;
    case LineStyle::Solid:
        break;
    }
    // Solid, and any value not listed above, draw as a solid line.
    return Qt::SolidLine;
}

LinePreview::LinePreview(QWidget* parent) : QWidget(parent) {}

void LinePreview::setLine(const QColor& colour, LineStyle style, int width) {
    colour_ = colour;
    style_ = style;
    width_ = width;
    update();
}

QSize LinePreview::sizeHint() const {
    return {80, 20};
}

void LinePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Wide lines have round ends and joins, as on the map.
    QPen pen(colour_, width_, qtPenStyle(style_), Qt::RoundCap, Qt::RoundJoin);
    // At width 1 or less the line is drawn with flat ends.
    if (width_ <= 1) pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    const int y = height() / 2;
    // The line leaves a 4-pixel margin at each end.
    p.drawLine(4, y, width() - 5, y);
}

LineStyleDialog::LineStyleDialog(LineStyle style, int width, QWidget* parent)
    : QDialog(parent), group_(new QButtonGroup(this)), width_(new QSpinBox(this)),
      ok_(new QPushButton(tr("OK"), this)), cancel_(new QPushButton(tr("ｷｬﾝｾﾙ"), this)) {
    setWindowTitle(tr("線スタイル設定"));
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(tr(kStyleNames[i]), this);
        styles_[static_cast<std::size_t>(i)] = b;
        // The button id equals the LineStyle value, which is how style() reads the choice back.
        group_->addButton(b, i);
        layout->addWidget(b);
    }
    width_->setRange(1, kMaxLineWidth);
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(new QLabel(tr("幅"), this));
    widthRow->addWidget(width_);
    layout->addLayout(widthRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] {
        // interpretText() commits text typed but not yet entered, so lineWidth() sees it after
        // accept().
        width_->interpretText();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    styleButton(style)->setChecked(true);
    width_->setValue(shownWidth(width));
}

LineStyle LineStyleDialog::style() const {
    const int id = group_->checkedId();
    // checkedId() is -1 when no button is checked, and that case gives Solid.
    return id < 0 ? LineStyle::Solid : static_cast<LineStyle>(id);
}

int LineStyleDialog::lineWidth() const {
    return width_->value();
}

MapLineStyleDialog::MapLineStyleDialog(shell::ShellSettings& settings, MapState& maps, QWidget* parent)
    : QDialog(parent), settings_(settings), maps_(maps), styles_(maps.lineStyles),
      ok_(new QPushButton(tr("OK"), this)), cancel_(new QPushButton(tr("ｷｬﾝｾﾙ"), this)) {
    setWindowTitle(tr("地図線スタイル"));
    auto* rows = new QGridLayout;
    for (int i = 0; i < kStyledElements; ++i) {
        const auto e = static_cast<StyledElement>(i);
        auto* b = new QPushButton(tr(kElementNames[i]), this);
        auto* line = new LinePreview(this);
        buttons_[index(e)] = b;
        previews_[index(e)] = line;
        // Every row starts from the width that lineWidthOf gives for the current map style.
        widths_[index(e)] = lineWidthOf(mapStyleOf(settings_, maps_), e);
        rows->addWidget(b, i, 0);
        rows->addWidget(line, i, 1);
        connect(b, &QPushButton::clicked, this, [this, e] { edit(e); });
        showRow(e);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    ok_->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] {
        store();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void MapLineStyleDialog::showRow(StyledElement e) {
    // The grid row is previewed in the grid colour; every other row uses the map colour.
    const QColor c = qColour(e == StyledElement::Grid ? settings_.col.grdCol : settings_.col.mapCol);
    previews_[index(e)]->setLine(c, styles_[index(e)], widths_[index(e)]);
}

void MapLineStyleDialog::edit(StyledElement e) {
    // open_ is a QPointer, which turns null when the style dialog deletes itself on close, and
    // that lets the next button open one.
    if (open_) return; // one line at a time
    auto* d = new LineStyleDialog(styles_[index(e)], widths_[index(e)], this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    open_ = d;
    // Only acceptance copies the result back; a rejected dialog leaves the row as it was.
    connect(d, &QDialog::accepted, this, [this, d, e] {
        styles_[index(e)] = d->style();
        widths_[index(e)] = d->lineWidth();
        showRow(e);
    });
    // open() shows the dialog window-modal and returns at once, so the results arrive through
    // accepted.
    d->open();
}

void MapLineStyleDialog::store() {
    maps_.lineStyles = styles_;
    // Every row keeps its own width: the coastline's and the grid's are saved with the settings, the
    // others live with the styles.
    maps_.lineWidths = widths_;
    settings_.col.mapWid = widths_[index(StyledElement::Coast)];
    settings_.col.grdWid = widths_[index(StyledElement::Grid)];
    // The cached mask is dropped so that the next draw uses the new styles and widths.
    maps_.maskCache.discard();
    emit applied();
}

} // namespace nephow::geo::ui
