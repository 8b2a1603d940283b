/*
 * Builds a small panel of a map check box, a grid check box and a grid spacing list. Each user
 * change is written straight into settings_.orb (map, grid, intv) and then redrawNeeded() is
 * emitted. A grid click also passes its Ctrl and Shift state, with the map state, to
 * gridCheckClicked. reload() copies the settings back into the three widgets with their signals
 * blocked. The constructor calls it last, so the widgets start out showing the settings.
 */
#include "geo/ui/MapGridSwitches.h"

#include "geo/MapOverlay.h"
#include "geo/ui/ModifierCheckBox.h"
#include "shell/Settings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace nephow::geo::ui {

MapGridSwitches::MapGridSwitches(shell::ShellSettings& settings, MapState& maps, QWidget* parent)
    : QWidget(parent), settings_(settings), maps_(maps), map_(new ModifierCheckBox(tr("海岸線"), this)),
      grid_(new ModifierCheckBox(tr("緯経線"), this)), spacing_(new QComboBox(this)) {
    // The list index is the value stored in orb.intv, so entry i shows kGridSpacings[i], padded to
    // two characters.
    for (int degrees : kGridSpacings)
        spacing_->addItem(QString::asprintf("%2d", degrees));
    auto* gridRow = new QHBoxLayout;
    gridRow->setContentsMargins(0, 0, 0, 0);
    gridRow->addWidget(grid_);
    gridRow->addWidget(spacing_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(map_);
    layout->addLayout(gridRow);

    connect(map_, &QCheckBox::clicked, this, [this](bool on) {
        settings_.orb.map = on ? 1 : 0;
        emit redrawNeeded();
    });
    connect(grid_, &QCheckBox::clicked, this, [this](bool on) {
        // The modifiers must be read here: ModifierCheckBox holds them only while its release
        // handler is running, and resets them afterwards.
        const Qt::KeyboardModifiers mods = grid_->clickModifiers();
        settings_.orb.grid = on ? 1 : 0;
        gridCheckClicked(maps_, mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::ShiftModifier));
        emit redrawNeeded();
    });
    connect(spacing_, &QComboBox::activated, this, [this](int index) {
        // The check skips a redraw when the entry already chosen is picked again.
        if (index < 0 || index == settings_.orb.intv) return;
        settings_.orb.intv = index;
        emit redrawNeeded();
    });
    reload();
}

void MapGridSwitches::reload() {
    // While these blockers live, no signal leaves the three widgets, so pushing the settings in
    // never writes them back or asks for a redraw.
    const QSignalBlocker b1(map_), b2(grid_), b3(spacing_);
    map_->setChecked(settings_.orb.map != 0);
    grid_->setChecked(settings_.orb.grid != 0);
    const int intv = settings_.orb.intv;
    // A value outside the table (settings are clamped on reading, so only from other callers) shows the
    // default entry.
    spacing_->setCurrentIndex(intv >= 0 && intv < static_cast<int>(kGridSpacings.size()) ? intv : 3);
}

} // namespace nephow::geo::ui
