#include "display/ui/ToneEditor.h"

#include "display/Enhancement.h"
#include "display/EnhancementSettings.h"
#include "display/ui/DisplayController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nephow::display::ui {

ToneCurve::ToneCurve(ToneEditing& editing, std::function<QString(double)> valueText, QWidget* parent)
    : QWidget(parent), editing_(editing), valueText_(std::move(valueText)) {
    setObjectName(QStringLiteral("toneCurve"));
    setMinimumSize(220, 180);
}

TonePlot ToneCurve::plot() const {
    const QFontMetrics fm(font());
    return tonePlotIn(width(), height(), fm.horizontalAdvance(QStringLiteral("000")), fm.height());
}

void ToneCurve::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetrics fm(font());
    const TonePlot area = plot();
    const int labelWidth = fm.horizontalAdvance(QStringLiteral("000"));
    QPen grid(Qt::gray);
    grid.setStyle(Qt::DotLine);
    // Levels: a dotted line and a label centred on it every 20 levels, 0 included.
    for (int level = 0; level <= 255; level += 20) {
        const int y = toneRowOf(area, level);
        p.setPen(grid);
        p.drawLine(area.left, y, area.right(), y);
        p.setPen(Qt::black);
        p.drawText(QRect(0, y - fm.height() / 2, labelWidth, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::asprintf("%3d", level));
    }
    // Values: dotted verticals with the value under each, the outer labels kept inside the widget.
    const int labelTop = area.bottom() + (fm.height() + 1) / 2 + 1;
    for (const int k : kToneAxisColumns) {
        const int x = toneColumnOf(area, k);
        p.setPen(grid);
        p.drawLine(x, area.top, x, area.bottom());
        const QString text = valueText_(editing_.valueOfColumn(k));
        const int w = fm.horizontalAdvance(text);
        const int left = std::clamp(x - w / 2, area.left - labelWidth / 2, width() - w - 1);
        p.setPen(Qt::black);
        p.drawText(QRect(left, labelTop, w + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, text);
    }
    p.setPen(Qt::black);
    p.drawRect(area.left, area.top, area.width - 1, area.height - 1);
    const Qt::GlobalColor colours[3] = {Qt::red, Qt::green, Qt::blue};
    for (int c = 0; c < 3; ++c) {
        // One width for every curve: where the curves coincide the last one drawn covers the others, so
        // a curve shows apart only where its table differs. The chosen channel is marked by its points.
        p.setPen(QPen(colours[c], 1));
        QPoint last;
        for (int k = 0; k < 256; ++k) {
            const QPoint at(toneColumnOf(area, k), toneRowOf(area, levelAt(c, k)));
            if (k > 0) p.drawLine(last, at);
            last = at;
        }
        // The points of the chosen channel as small squares, to grab them.
        if (c != editing_.channel()) continue;
        const double v1 = editing_.valueLevel1(), v2 = editing_.valueLevel2();
        if (!(v2 > v1)) continue;
        for (const TonePoint& pt : editing_.shown()[static_cast<std::size_t>(c)]) {
            const double k = (pt.value - v1) * 255 / (v2 - v1);
            if (k < 0 || k > 255) continue;
            const int x = area.left + static_cast<int>(std::lround(k * (area.width - 1) / 255));
            p.drawRect(x - 2, toneRowOf(area, pt.level) - 2, 4, 4);
        }
    }
}

void ToneCurve::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    if (editing_.press(plot(), at.x(), at.y())) emit edited();
}

void ToneCurve::mouseMoveEvent(QMouseEvent* event) {
    // The editing knows whether a drag is under way (the press started it).
    const QPoint at = event->position().toPoint();
    if (editing_.drag(plot(), at.x(), at.y())) emit edited();
}

void ToneCurve::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) editing_.release();
}

ToneEditor::ToneEditor(DisplayController& controller, int table, QWidget* parent)
    : QDialog(parent), c_(controller) {
    setObjectName(QStringLiteral("toneEditor"));
    setWindowTitle(QStringLiteral("階調編集"));
    slot_ = c_.shownType() >= 0 ? c_.shownType() : 0;
    SlotEnhancement& e = c_.stores().enhancement.slot(slot_);
    editing_ = std::make_unique<ToneEditing>(e.ext, table);
    lastMode_ = e.mode;

    const char* names[3] = {"&R", "&G", "&B"};
    auto* radios = new QHBoxLayout;
    for (int c = 0; c < 3; ++c) {
        auto* b = new QRadioButton(QString::fromLatin1(names[c]), this);
        // Managed here: clicking the chosen channel deselects it.
        b->setAutoExclusive(false);
        channels_[static_cast<std::size_t>(c)] = b;
        radios->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this, c] {
            editing_->clickChannel(c);
            for (int k = 0; k < 3; ++k)
                channels_[static_cast<std::size_t>(k)]->setChecked(k == editing_->channel());
            curve_->update();
        });
    }
    channels_[0]->setChecked(editing_->channel() == 0);
    tableLabel_ = new QLabel(this);
    tableLabel_->setObjectName(QStringLiteral("toneTableLabel"));
    radios->addStretch();
    radios->addWidget(tableLabel_);
    curve_ = new ToneCurve(
        *editing_,
        [this](double v) {
            const imagedata::ImageTypeSlot& s = c_.stores().images.types.slot(slot_);
            return QString::fromStdString(formatSlotValue(slot_, s, v));
        },
        this);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("pointField"));
    set_ = new QPushButton(QStringLiteral("&S"), this);
    reset_ = new QPushButton(QStringLiteral("初期"), this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    // Return is OK, as in every dialog; OK first sets a point still standing in the field, so that what
    // was typed is not lost when the editor closes.
    ok_->setDefault(true);
    set_->setAutoDefault(false);
    reset_->setAutoDefault(false);
    cancel_->setAutoDefault(false);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(field_);
    fieldRow->addWidget(set_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(radios);
    column->addWidget(curve_, 1);
    column->addLayout(fieldRow);
    column->addLayout(buttons);
    field_->setFocus();

    connect(curve_, &ToneCurve::edited, this, &ToneEditor::changed);
    connect(set_, &QPushButton::clicked, this, [this] {
        if (editing_->setTyped(field_->text().toStdString())) changed();
    });
    connect(reset_, &QPushButton::clicked, this, [this] {
        if (editing_->resetChannel()) changed();
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (editing_->setTyped(field_->text().toStdString())) changed();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &ToneEditor::reject);
    connect(&c_, &DisplayController::viewRefreshed, this, &ToneEditor::followState);
    followState();
}

ToneEditor::~ToneEditor() = default;

void ToneEditor::followState() {
    // Choosing another "Ext" mode for the slot shows that table here.
    const int mode = c_.stores().enhancement.slot(slot_).mode;
    if (mode != lastMode_) editing_->followMode(mode);
    lastMode_ = mode;
    const imagedata::ImageTypeSlot& s = c_.stores().images.types.slot(slot_);
    CountScale scale;
    if (c_.shownType() == slot_ && c_.shownScale(scale))
        editing_->setRange(scale.countToValue(scale.level1), scale.countToValue(scale.level2), s.temperature);
    else
        editing_->setRange(s.displayMin, s.displayMax, s.temperature);
    tableLabel_->setText(QStringLiteral("Ext%1").arg(editing_->table()));
    curve_->update();
}

void ToneEditor::changed() {
    curve_->update();
    // The view follows when it shows this table.
    if (c_.shownType() == slot_ && c_.stores().enhancement.slot(slot_).mode == kModeExt0 + editing_->table())
        c_.enhancementChanged();
}

void ToneEditor::reject() {
    editing_->restore();
    curve_->update();
    // Any of the four tables may have been edited: the view follows when it shows one of them.
    if (c_.shownType() == slot_ && isExtMode(c_.stores().enhancement.slot(slot_).mode))
        c_.enhancementChanged();
    QDialog::reject();
}

} // namespace nephow::display::ui
