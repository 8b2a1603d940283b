/*
 * Implements the dummy-value dialog and its palette bar. The bar paints the form's colour for each
 * inner column and turns a mouse x into a bar position, emitting hovered and clicked; the dialog
 * passes those positions to the DummyValueForm to show the value under the pointer or to set it.
 * openForShown builds a fresh form for the image shown, and accept stores it through the
 * UserInterface and repaints the view. The bar holds a plain pointer to the dialog's form, so the
 * dialog detaches the bar before replacing the form.
 */
#include "display/ui/DummyImageDialog.h"

#include "display/ui/DisplayController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace nephow::display::ui {

namespace {
// Splits a packed Colour into the channels QColor takes.
QColor colourOf(Colour c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}
} // namespace

DummyPaletteBar::DummyPaletteBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dummyPaletteBar"));
    // 258 is an inner strip of 256 columns plus a one-pixel border on each side.
    setMinimumSize(258, 20);
    setMouseTracking(true);
}

int DummyPaletteBar::innerWidth() const {
    // Floored at 1, so position() always has a valid range and the form always gets a positive
    // width.
    return std::max(1, width() - 2);
}

int DummyPaletteBar::position(int x) const {
    // Removes the left border and clamps: with width 258, x = 0 gives 0, x = 300 gives 255.
    return std::clamp(x - 1, 0, innerWidth() - 1);
}

void DummyPaletteBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!form_) return;
    const int w = innerWidth();
    // One vertical line per inner column, leaving the one-pixel border in the window colour.
    for (int x = 0; x < w; ++x) {
        p.setPen(colourOf(form_->barColour(x, w)));
        p.drawLine(1 + x, 1, 1 + x, height() - 2);
    }
}

void DummyPaletteBar::mouseMoveEvent(QMouseEvent* event) {
    emit hovered(position(event->position().toPoint().x()));
}

void DummyPaletteBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked(position(event->position().toPoint().x()));
}

DummyImageDialog::DummyImageDialog(DisplayController& controller, platform::UserInterface& ui,
                                   QWidget* parent)
    : QDialog(parent), c_(controller), ui_(ui) {
    setObjectName(QStringLiteral("dummyImageDialog"));
    setWindowTitle(tr("ダミー画像設定"));
    setModal(false);
    swatch_ = new QLabel(this);
    swatch_->setObjectName(QStringLiteral("dummySwatch"));
    swatch_->setFixedSize(32, 20);
    swatch_->setAutoFillBackground(true);
    swatch_->setFrameShape(QFrame::Box);
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("dummyValue"));
    pointer_ = new QLabel(this);
    pointer_->setObjectName(QStringLiteral("dummyPointerValue"));
    bar_ = new DummyPaletteBar(this);
    initial_ = new QPushButton(tr("初期"), this);
    ok_ = new QPushButton(tr("OK"), this);
    cancel_ = new QPushButton(tr("ｷｬﾝｾﾙ"), this);
    ok_->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(swatch_, 0, 0);
    grid->addWidget(value_, 0, 1);
    grid->addWidget(pointer_, 0, 2);
    grid->addWidget(bar_, 1, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(initial_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    grid->addLayout(buttons, 2, 0, 1, 3);

    // Hovering only updates the pointer label; the value itself changes only on a click.
    connect(bar_, &DummyPaletteBar::hovered, this, [this](int x) {
        if (form_)
            pointer_->setText(
                QString::fromStdString(form_->valueText(form_->barValue(x, bar_->innerWidth()))));
    });
    // clickBar sets the value; showValue then brings the swatch and the value text up to date.
    connect(bar_, &DummyPaletteBar::clicked, this, [this](int x) {
        if (!form_) return;
        form_->clickBar(x, bar_->innerWidth());
        showValue();
    });
    connect(initial_, &QPushButton::clicked, this, [this] {
        if (!form_) return;
        form_->restoreInitial();
        showValue();
    });
    connect(ok_, &QPushButton::clicked, this, &DummyImageDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &DummyImageDialog::reject);
}

DummyImageDialog::~DummyImageDialog() = default;

bool DummyImageDialog::openForShown() {
    const DisplayStores& s = c_.stores();
    const int type = c_.shownType();
    const int index = s.display.index;
    // The index must lie inside the store, since store.at(index) is read next.
    if (type < 0 || index < 0 || index >= s.images.store.count()) return false;
    // Assigning form_ destroys the old form, so the bar is detached first and never points at a
    // deleted form in between.
    bar_->setForm(nullptr);
    form_ = std::make_unique<DummyValueForm>(s.images, s.enhancement, type, s.images.store.at(index));
    bar_->setForm(form_.get());
    // The pointer text belongs to the previous form; it stays empty until the mouse moves over the
    // bar.
    pointer_->clear();
    showValue();
    if (!placed_) {
        // The first time at the bottom-right corner of the main window; afterwards where it was left.
        adjustSize();
        // Without a parent window the dialog is only sized, not moved; placed_ is set anyway.
        if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
            const QRect frame = main->frameGeometry();
            // The dialog's bottom-right corner meets the main window frame's bottom-right corner.
            move(frame.right() - width(), frame.bottom() - height());
        }
        placed_ = true;
    }
    // show, raise and activateWindow also bring forward a dialog that is already open.
    show();
    raise();
    activateWindow();
    return true;
}

void DummyImageDialog::showValue() {
    if (!form_) return;
    value_->setText(QString::fromStdString(form_->valueText()));
    // The swatch colour goes through the label's Window role; autoFillBackground, set in the
    // constructor, makes the label paint it.
    QPalette p = swatch_->palette();
    p.setColor(QPalette::Window, colourOf(form_->swatch()));
    swatch_->setPalette(p);
}

void DummyImageDialog::accept() {
    if (form_) {
        // Only OK stores: "ｷｬﾝｾﾙ" goes through reject, which leaves the stored value as it was.
        form_->store(ui_);
        // The store's images changed under the view: the next paint reads the new rows.
        c_.refreshView();
    }
    // The dialog is only hidden, not deleted, so placed_ stays true and the next opening keeps its
    // place.
    QDialog::accept();
}

} // namespace nephow::display::ui
