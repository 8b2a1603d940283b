#include "imagedata/ui/Registrar.h"

#include "imagedata/ui/PeriodDialog.h"
#include "imagedata/ui/RegistrationDialog.h"
#include "imagedata/ui/RegistrationSettingsDialog.h"
#include "platform/ErrorCodes.h"
#include "platform/MessageKinds.h"
#include "platform/qt/QtUserInterface.h"
#include "shell/LoadBracket.h"
#include "shell/ui/FileDialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>

#include <ctime>

namespace nephow::imagedata::ui {
namespace {

// What a first "月報" ticks: every hour of infrared from the "Path" folders (the times are filled when the
// command first runs, offerFirstPeriod).
RegistrationPeriod initialPeriod(const RegistrationSwitches& sw) {
    RegistrationPeriod p;
    p.intervalHours = 1;
    p.imageSlots[kIR] = true;
    p.path = sw.path;
    return p;
}

// The file-list buffer of "ﾌｧｲﾙ" (folder, names, each NUL-ended, and a final NUL).
constexpr std::size_t kFileListBytes = 8192;

} // namespace

Registrar::Registrar(shell::ShellState& shell, ImageData& images, const geo::SatellitePosition& satellite,
                     StoreFollower* follower, platform::QtUserInterface& ui, shell::LoadBracket& loads,
                     QWidget* owner)
    : shell_(shell), images_(images), satellite_(satellite), follower_(follower), ui_(ui), loads_(loads),
      owner_(owner), period_(initialPeriod(images.types.switches())) {
    // "Edel": a new load erases what is registered through "全データ" (asking first only when the bracket
    // says so), so that the display ranges go back to their defaults as with the command.
    loads_.hooks.anyImageRegistered = [this] { return images_.store.count() > 0; };
    loads_.hooks.eraseAllData = [this](bool confirm) { eraseAll(!confirm); };
}

Registrar::~Registrar() {
    loads_.hooks.anyImageRegistered = {};
    loads_.hooks.eraseAllData = {};
}

RegistrationScope Registrar::scopeFor(platform::UserInterface& ui) {
    return RegistrationScope{images_,          shell_.files, shell_.settings, ui, satellite_, prepareContext,
                             makePlaceholders, {},           readModelGrid};
}

RegistrationResult Registrar::registerList(RegistrationMode mode, const std::vector<std::string>& given) {
    last_ = RegistrationResult{};
    // The count of the files that will be read, not of the list's entries: the folder at the head of the
    // file dialog's folder-and-names list is no file.
    const int count = static_cast<int>(filesToRegister(shell_.files, mode, given).size());
    QPointer<RegistrationDialog> window =
        new RegistrationDialog(ui_, images_.types.switches(), count, owner_ ? owner_.data() : nullptr);
    emit registrationWindowOpened(window);
    if (!window->waitForStart(shell_.settings.orb.cnf)) {
        last_.total = count;
        last_.interrupted = true;
        return last_;
    }
    RegistrationScope scope = scopeFor(*window);
    registerFiles(scope, mode, given, last_);
    if (!last_.registered.empty() || last_.pruned > 0) {
        // The frame lists follow the store before anything is shown from it; which type is shown is the
        // program's choice once the registration has ended (registrationEnded).
        if (follower_) follower_->imagesChanged(ui_);
        emit storeChanged();
    }
    emit registrationEnded();
    return last_;
}

void Registrar::fileCommand() {
    if (!loads_.beginLoad(false)) return;
    const shell::ui::ChooseResult chosen = shell::ui::chooseFile(0, owner_, kFileListBytes, shell_);
    if (chosen.status == shell::ui::ChooseStatus::TooSmall) {
        ui_.reportError(platform::kErrTooManySelected);
    } else if (chosen.status == shell::ui::ChooseStatus::Chosen) {
        registerList(RegistrationMode::FileList, splitNulList(chosen.buffer));
    }
    loads_.endLoad({});
}

void Registrar::periodCommand() {
    if (!loads_.beginLoad(false)) return;
    RegistrationSwitches& sw = images_.types.switches();
    if (!periodOffered_) {
        offerFirstPeriod(period_, static_cast<std::int64_t>(std::time(nullptr)),
                         localOffsetMinutes ? localOffsetMinutes() : kDefaultLocalOffsetMinutes);
        periodOffered_ = true;
    }
    period_.path = sw.path;
    detectVolumeMonth(period_.path, shell_.drives, period_);
    PeriodDialog dialog(period_, images_.types, ui_, owner_, &shell_);
    if (dialog.exec() == QDialog::Accepted) {
        period_ = dialog.period();
        sw.path = period_.path;
        std::vector<std::string> list;
        const int code = buildPeriodList(period_, images_.types, volumeLocator(shell_.drives), list, &ui_);
        if (code == kPeriodListBuilt) {
            registerList(RegistrationMode::Period, list);
        } else if (code < 0) {
            // In ignore mode an empty period only beeps.
            if (code == platform::kErrNoSuchImage && sw.ignr)
                ui_.beep();
            else
                ui_.reportError(code);
        }
    }
    loads_.endLoad({});
}

void Registrar::settingsCommand(bool extended) {
    RegistrationSettingsDialog dialog(images_.types, shell_.settings, extended, ui_, owner_);
    dialog.exec();
}

bool Registrar::eraseAll(bool confirmed) {
    const int removed = eraseAllImages(images_, ui_, confirmed);
    if (removed < 0) return false;
    if (eraseOtherData) eraseOtherData();
    if (removed > 0) {
        if (follower_) follower_->imagesChanged(ui_);
        emit storeChanged();
    }
    return true;
}

bool Registrar::eraseShown() {
    const int index = follower_ ? follower_->currentImage() : -1;
    if (index < 0) return false;
    const ImageStore::Removal removed = eraseShownImage(images_.store, ui_, index);
    if (removed.removed == 0) return false;
    if (follower_) follower_->imagesChanged(ui_);
    follower_->shownImageErased(ui_);
    emit storeChanged();
    return true;
}

} // namespace nephow::imagedata::ui
