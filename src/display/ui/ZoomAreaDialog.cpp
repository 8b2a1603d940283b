/*
 * Edits the zoom area as four degree fields, north and south within ±90 and west and east within
 * ±180, plus the "等倍率" switch, loaded from the settings when the dialog opens. "適用" and OK write
 * the fields into the geometry's stored area and the settings, then emit applyRequested so the
 * owner applies that area; "取得" copies the area of the present zoom into the fields. "初期" refills
 * the fields with the values the dialog opened with but stores nothing, and Cancel only closes, so
 * an earlier "適用" stays stored.
 */
#include "display/ui/ZoomAreaDialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace nephow::display::ui {

namespace {

// Three decimals in 0.1 steps; values beyond ±limit are clamped by the spin box, so 95 in a
// latitude field becomes 90.
QDoubleSpinBox* degreeField(double limit, const char* name, QWidget* parent) {
    auto* f = new QDoubleSpinBox(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setDecimals(3);
    f->setSingleStep(0.1);
    f->setRange(-limit, limit);
    return f;
}

} // namespace

ZoomAreaDialog::ZoomAreaDialog(shell::ShellSettings& settings, ViewGeometry& geometry,
                               const geo::ImageFrame& frame, QWidget* parent)
    : QDialog(parent), settings_(settings), geometry_(geometry), frame_(frame),
      north_(degreeField(90, "zoomNorth", this)), south_(degreeField(90, "zoomSouth", this)),
      west_(degreeField(180, "zoomWest", this)), east_(degreeField(180, "zoomEast", this)),
      rate_(new QCheckBox(tr("等倍率(&Rﾊ)"), this)), get_(new QPushButton(tr("取得(&Gﾄ)"), this)) {
    setObjectName(QStringLiteral("zoomAreaDialog"));
    setWindowTitle(tr("拡大領域設定"));
    rate_->setObjectName(QStringLiteral("zoomRate"));
    get_->setObjectName(QStringLiteral("zoomGet"));
    auto* apply = new QPushButton(tr("適用(&Aﾃ)"), this);
    apply->setObjectName(QStringLiteral("zoomApply"));
    auto* initial = new QPushButton(tr("初期(&Iｼ)"), this);
    initial->setObjectName(QStringLiteral("zoomInitial"));
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("zoomOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("ｷｬﾝｾﾙ"), this);

    auto* grid = new QGridLayout(this);
    const auto field = [&](const QString& label, QDoubleSpinBox* f, int row, int column) {
        auto* l = new QLabel(label, this);
        l->setBuddy(f);
        grid->addWidget(l, row, column);
        grid->addWidget(f, row, column + 1);
    };
    field(tr("北端(&Nｷ)"), north_, 0, 0);
    field(tr("南端(&Sﾐ)"), south_, 1, 0);
    field(tr("西端(&Wﾆ)"), west_, 0, 2);
    field(tr("東端(&Eﾋ)"), east_, 1, 2);
    grid->addWidget(rate_, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {get_, apply, initial, ok, cancel})
        buttons->addWidget(b);
    grid->addLayout(buttons, 3, 0, 1, 4);

    // The area and switch read here are kept in initial_ and initialRate_ for "初期".
    geometry_.storedArea = readZoomArea(settings_.cst.zoom, geometry_.storedArea);
    initial_ = geometry_.storedArea;
    initialRate_ = settings_.orb.rate;
    showArea(initial_);
    rate_->setChecked(initialRate_);
    // "取得" is enabled only while the view is zoomed, and checked again after each apply, which may
    // start or end a zoom.
    get_->setEnabled(geometry_.zoomed());

    connect(get_, &QPushButton::clicked, this, [this] {
        if (geometry_.zoomed()) showArea(geometry_.currentArea(frame_));
    });
    connect(apply, &QPushButton::clicked, this, [this] {
        store();
        emit applyRequested();
        get_->setEnabled(geometry_.zoomed());
    });
    connect(initial, &QPushButton::clicked, this, [this] {
        showArea(initial_);
        rate_->setChecked(initialRate_);
    });
    // OK stores and applies, then closes whatever the apply's result; a failure is reported by the
    // owner, not here.
    connect(ok, &QPushButton::clicked, this, [this] {
        store();
        emit applyRequested();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// zoomAreaFromDegrees takes the fields in the order north, west, south, east.
StoredZoomArea ZoomAreaDialog::fieldArea() const {
    return zoomAreaFromDegrees(north_->value(), west_->value(), south_->value(), east_->value());
}

// Each stored edge goes through geo::fromGeoE4 into degrees; the spin boxes round to three
// decimals and clamp to their ranges.
void ZoomAreaDialog::showArea(const StoredZoomArea& a) {
    north_->setValue(geo::fromGeoE4(a.north));
    south_->setValue(geo::fromGeoE4(a.south));
    west_->setValue(geo::fromGeoE4(a.west));
    east_->setValue(geo::fromGeoE4(a.east));
}

void ZoomAreaDialog::showObtained() {
    if (geometry_.zoomed()) showArea(geometry_.currentArea(frame_));
}

// The stored area and the settings' "Zoom" text are written from the same converted value, and the
// fields are refilled from it so they show the area as stored.
void ZoomAreaDialog::store() {
    const StoredZoomArea a = fieldArea();
    geometry_.storedArea = a;
    settings_.cst.zoom = formatZoomArea(a);
    settings_.orb.rate = rate_->isChecked();
    showArea(a);
}

} // namespace nephow::display::ui
