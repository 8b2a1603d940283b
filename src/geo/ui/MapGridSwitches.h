// The control panel's map and grid switches: "海岸線" ("Map"), "緯経線" ("Grid"; Ctrl and Shift on the
// click choose the label font and opaque labels) and the grid spacing list ("Intv"). The panel hosts the
// widget; redrawNeeded() asks the view to draw again.
#pragma once

#include <QWidget>

class QComboBox;

namespace nephow::shell {
struct ShellSettings;
}

namespace nephow::geo {
struct MapState;
}

namespace nephow::geo::ui {

class ModifierCheckBox;

class MapGridSwitches : public QWidget {
    Q_OBJECT
public:
    // `settings` and `maps` must outlive the widget.
    MapGridSwitches(shell::ShellSettings& settings, MapState& maps, QWidget* parent = nullptr);

    // Shows the settings again (after they changed elsewhere, e.g. in the display settings).
    void reload();

    ModifierCheckBox* mapBox() const { return map_; }
    ModifierCheckBox* gridBox() const { return grid_; }
    QComboBox* spacingList() const { return spacing_; }

signals:
    void redrawNeeded();

private:
    shell::ShellSettings& settings_;
    MapState& maps_;
    ModifierCheckBox* map_;
    ModifierCheckBox* grid_;
    QComboBox* spacing_;
};

} // namespace nephow::geo::ui
