// "地図要素": which map elements are drawn ("Elem"), the map level ("MapDat": "&H", "&M", "&L", the
// chosen one clicked again for automatic), the place-name colour ("StrCol"), and the items that load
// other map and place-name files (Ctrl+H, Ctrl+M, Ctrl+L, Ctrl+N; also on the dialog's context menu).
// OK and "適用" store, drop the cached map mask and emit applied(); a loaded file takes effect at once
// and emits mapsReplaced().
#pragma once

#include "shell/Settings.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QPushButton;

namespace nephow::platform {
class UserInterface;
}
namespace nephow::shell {
struct ShellState;
}

namespace nephow::geo {
struct MapState;
}

namespace nephow::geo::ui {

class ModifierCheckBox;

// The element check boxes in the dialog's order, with their "Elem" bits.
inline constexpr int kElementBoxes = 6;
inline constexpr std::array<int, kElementBoxes> kElementBoxBits = {0x01, 0x04, 0x08, 0x10, 0x20, 0x40};

class MapElementsDialog : public QDialog {
    Q_OBJECT
public:
    // Asks for a file of a file-dialog kind (7 maps, 8 place names); the chosen path as file-system
    // bytes, or none when cancelled.
    using FileChooser = std::function<std::optional<std::string>(int kind)>;
    // Asks for a colour starting from the current one; none when cancelled.
    using ColourChooser = std::function<std::optional<shell::Rgb>(const shell::Rgb& current)>;

    // `shell`, `maps` and `ui` must outlive the dialog. While a case is presented the place names cannot be
    // changed or loaded.
    MapElementsDialog(shell::ShellState& shell, MapState& maps, platform::UserInterface& ui,
                      bool casePresented, QWidget* parent = nullptr);

    // Replace the standard file and colour dialogs (tests, scripted use).
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    void setColourChooser(ColourChooser chooser) { chooseColour_ = std::move(chooser); }

    // Asks for a file and replaces map level 0..2 or the place names with it. A file that does not load
    // keeps the previous data and is reported (maps -6, place names -23). True when replaced.
    bool loadMapLevel(int level);
    bool loadPlaceNames();

    ModifierCheckBox* elementBox(int i) const { return boxes_[static_cast<std::size_t>(i)]; }
    QPushButton* levelButton(int level) const { return levels_[static_cast<std::size_t>(level)]; }
    QPushButton* colourButton() const { return colour_; }
    QLabel* colourSwatch() const { return swatch_; }
    // The load items: 0..2 the map levels (high, medium, low), 3 the place names (null while a case is
    // presented).
    QAction* loadAction(int i) const { return actions_[static_cast<std::size_t>(i)]; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* initialButton() const { return initial_; }
    // The level the dialog would store (-1 automatic).
    int chosenLevel() const { return mapDat_; }

signals:
    void applied();
    void mapsReplaced();

private:
    void elementClicked(int i);
    void levelClicked(int level);
    void pickColour();
    void fillInitial();
    void store();
    void updateEnabled();
    void showLevel();
    void showColour();
    std::optional<std::string> askFile(int kind);

    shell::ShellState& shell_;
    MapState& maps_;
    platform::UserInterface& ui_;
    bool casePresented_;
    int mapDat_;
    shell::Rgb strCol_;
    FileChooser chooseFile_;
    ColourChooser chooseColour_;
    std::array<ModifierCheckBox*, kElementBoxes> boxes_{};
    std::array<QPushButton*, 3> levels_{};
    QPushButton* colour_;
    QLabel* swatch_;
    std::array<QAction*, 4> actions_{};
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* apply_;
    QPushButton* initial_;
};

} // namespace nephow::geo::ui
