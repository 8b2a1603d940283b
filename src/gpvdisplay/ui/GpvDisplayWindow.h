// The GPV display window: the five slot buttons (a click on the selected one deselects it), "実行",
// "▲"/"▼" (the two pages of the level rows), "閉じる", the menu button standing in for the title bar's
// menu (the derived-element switches, the options and the small dialogs), and per model slot the grid of
// level switches and element switches with the run label of the time on screen. "設定" turns a click on an
// element into the choice of its colour, "調整" opens the display adjustment, "初期" restores the slot.
#pragma once

#include "gpv/GpvStore.h"
#include "gpvdisplay/GpvDisplaySettings.h"
#include "gpvdisplay/GpvOutput.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class QAction;

namespace nephow::platform {
class UserInterface;
}

namespace nephow::gpvdisplay::ui {

class GpvDisplayWindow : public QWidget {
    Q_OBJECT
public:
    GpvDisplayWindow(const gpv::GpvStore& store, GpvDisplaySettings& settings, platform::UserInterface& ui,
                     QWidget* parent = nullptr);
    ~GpvDisplayWindow() override;

    // Rows shown on one page of the slot panel.
    static constexpr int kRowsPerPage = 7;

    // The run label ("yyyy/mm/dd hhUTC FT=nn" of the run drawn, or "----").
    void setRunLabel(const std::string& text);
    // Makes the widgets follow the settings (after a restore or a change from outside).
    void syncFromSettings();
    // The external slot's status line: the file of the time on screen and what became of it.
    void setExternalStatus(const std::string& text);

    // Asked for the data output's file name; empty: cancelled. The default opens a save dialog.
    std::function<std::string()> askOutputName;
    // The time on screen (minutes since 1970) and the area shown, for the data output (the whole grid when
    // the area is unset or gives none).
    std::function<std::int64_t()> currentMinute;
    std::function<std::optional<OutputArea>()> currentArea;
    // The external slot's grid of the time on screen; null when none was read.
    std::function<const gpv::ExternalGrid*()> currentExternal;

    QMenu* systemMenu() const { return menu_; }
    // Builds the system menu as it opens (with Ctrl held the three extra switches appear).
    void prepareMenu(bool ctrlHeld);
    // The page of rows shown (0: 100..600 hPa, 1: 700 hPa .. the isentropic row).
    int page() const { return page_; }

signals:
    // The overlay must be drawn afresh ("実行", a switch changed).
    void redrawRequested();

private:
    void build();
    void pressSlot(int slot);
    void showPage(int page);
    void cellClicked(int row, int column, bool checked);
    void rowClicked(int row, bool checked);
    void toggleDerived(unsigned bit);
    void writeOutput();
    void openAdjustment();
    void openSsi();
    void openSpecial();
    void openBarbSpacing();
    void openHatch();
    void restoreDefaults();
    void refreshCaptions();
    void refreshAvailability();
    QWidget* buildExternalPanel();
    void syncExternal();
    void externalEdited();

    const gpv::GpvStore& store_;
    GpvDisplaySettings& settings_;
    platform::UserInterface& ui_;
    std::array<QRadioButton*, gpv::kSlotCount> slotButtons_{};
    QToolButton* menuButton_ = nullptr;
    QMenu* menu_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QPushButton* colours_ = nullptr; // "設定": a checked button
    QLabel* header_ = nullptr;
    QLabel* runLabel_ = nullptr;
    QWidget* grid_ = nullptr;
    QWidget* external_ = nullptr; // "［External］": the layout, style and file-name pattern
    struct ExternalFields;
    ExternalFields* ext_ = nullptr;
    bool syncing_ = false;
    std::array<QLabel*, kColumns> captions_{};
    std::array<QLabel*, kColumns> units_{};
    std::array<QCheckBox*, kRows> rowBoxes_{};
    std::array<std::array<QCheckBox*, kColumns>, kRows> cellBoxes_{};
    int page_ = 0;
};

} // namespace nephow::gpvdisplay::ui
