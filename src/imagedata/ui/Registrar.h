// The registration commands of the main window: "ﾌｧｲﾙ", "月報", "登録設定", "全データ", and the
// registration of handed-over, dropped and start-up files, each in the "ＯＲＢデータ登録" window.
#pragma once

#include "imagedata/Registration.h"
#include "imagedata/StoreFollower.h"
#include "shell/ShellState.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QMainWindow;
class QWidget;

namespace nephow::platform {
class QtUserInterface;
}
namespace nephow::geo {
struct SatellitePosition;
}
namespace nephow::shell {
class LoadBracket;
}

namespace nephow::imagedata::ui {

class Registrar : public QObject {
    Q_OBJECT
public:
    // `follower` (the animation) is told about every change of the store before storeChanged; null: none.
    Registrar(shell::ShellState& shell, ImageData& images, const geo::SatellitePosition& satellite,
              StoreFollower* follower, platform::QtUserInterface& ui, shell::LoadBracket& loads,
              QWidget* owner = nullptr);
    // The erase of a new load ("Edel") is this registrar's "全データ": the constructor fills the load
    // bracket's hooks anyImageRegistered and eraseAllData, the destructor empties them.
    ~Registrar() override;
    void setOwner(QWidget* owner) { owner_ = owner; }

    // What the program adds to the reader's context (calibration corrections and the like).
    std::function<void(ReadContext&)> prepareContext;
    // Placeholder images after a registration ("Dmy"); unset until they exist.
    std::function<void()> makePlaceholders;
    // Reads the model-grid files of a list (the workbench's model-grid store); empty: they are passed over.
    ModelGridReader readModelGrid;
    // Erases what other stores hold beside the images when everything is erased ("全データ", "Edel"): the
    // model runs. Not called when the question is declined.
    std::function<void()> eraseOtherData;
    // The program's local zone (local time minus UTC, minutes): the first "月報" offers the local day
    // before; unset: UTC+9.
    std::function<int()> localOffsetMinutes;
    static constexpr int kDefaultLocalOffsetMinutes = 9 * 60;

    // Registers `list` (file-system paths) in `mode` in the "ＯＲＢデータ登録" window: with "Cnf" ON the
    // window waits for "続行"; "中断" there registers nothing. The caller holds the load bracket.
    RegistrationResult registerList(RegistrationMode mode, const std::vector<std::string>& list);

    // "ﾌｧｲﾙ": the multiple-selection open dialog, then file-list registration, inside a load bracket.
    void fileCommand();
    // "月報": the volume's year and month into the period, the dialog "画像登録", then period
    // registration, inside a load bracket.
    void periodCommand();
    // "登録設定": the dialog "データ登録設定"; `extended` when Ctrl was held.
    void settingsCommand(bool extended);
    // "全データ": asks unless `confirmed`, then removes every image. False when the user declined.
    bool eraseAll(bool confirmed);

    // "表示データ": asks, then removes the image the follower shows. False when nothing was removed.
    bool eraseShown();

    RegistrationPeriod& period() { return period_; }
    const RegistrationResult& lastResult() const { return last_; }

signals:
    // Images were added or removed.
    void storeChanged();
    // A registration ran to its end (after storeChanged); `lastResult()` tells what it read.
    void registrationEnded();
    // The "ＯＲＢデータ登録" window of a registration that is about to run (tests drive it).
    void registrationWindowOpened(QWidget* window);

private:
    RegistrationScope scopeFor(platform::UserInterface& ui);

    shell::ShellState& shell_;
    ImageData& images_;
    const geo::SatellitePosition& satellite_;
    StoreFollower* follower_;
    platform::QtUserInterface& ui_;
    shell::LoadBracket& loads_;
    QPointer<QWidget> owner_;
    RegistrationPeriod period_;
    bool periodOffered_ = false; // the first "月報" has filled the period's times
    RegistrationResult last_;
};

} // namespace nephow::imagedata::ui
