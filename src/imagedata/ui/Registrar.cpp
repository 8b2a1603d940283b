#include "imagedata/ui/Registrar.h"

#include "imagedata/ui/PeriodDialog.h"
#include "imagedata/ui/RegistrationDialog.h"
#include "imagedata/ui/RegistrationSettingsDialog.h"
#include "platform/qt/QtUserInterface.h"
#include "shell/ErrorCodes.h"
#include "shell/LoadBracket.h"
#include "shell/MessageKinds.h"
#include "shell/ui/FileDialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>

#include <ctime>

namespace nephow::imagedata::ui {
namespace {

// The period a first "月報" offers: today (UTC), every hour, infrared.
RegistrationPeriod initialPeriod(const RegistrationSwitches& sw) {
    RegistrationPeriod p;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    p.start = {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, 0, 0};
    p.end = {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, 23, 0};
    p.intervalHours = 1;
    p.imageSlots[kIR] = true;
    p.path = sw.path;
    return p;
}

// The file-list buffer of "ﾌｧｲﾙ" (folder, names, each NUL-ended, and a final NUL).
constexpr std::size_t kFileListBytes = 8192;

} // namespace

Registrar::Registrar(shell::Workbench& workbench, platform::QtUserInterface& ui, shell::LoadBracket& loads,
                     QWidget* owner)
    : wb_(workbench), ui_(ui), loads_(loads), owner_(owner),
      period_(initialPeriod(workbench.images.types.switches())) {}

RegistrationScope Registrar::scopeFor(platform::UserInterface& ui) {
    return RegistrationScope{wb_.images,    wb_.files,      wb_.settings,    ui,
                             wb_.satellite, prepareContext, makePlaceholders};
}

RegistrationResult Registrar::registerList(RegistrationMode mode, const std::vector<std::string>& given) {
    last_ = RegistrationResult{};
    const bool expand = mode == RegistrationMode::FileList || mode == RegistrationMode::Dropped;
    const int count = static_cast<int>(expand ? expandFileList(given).size() : given.size());
    QPointer<RegistrationDialog> window =
        new RegistrationDialog(ui_, wb_.images.types.switches(), count, owner_ ? owner_.data() : nullptr);
    emit registrationWindowOpened(window);
    if (!window->waitForStart(wb_.settings.orb.cnf != 0)) {
        last_.total = count;
        last_.interrupted = true;
        return last_;
    }
    RegistrationScope scope = scopeFor(*window);
    registerFiles(scope, mode, given, last_);
    if (!last_.registered.empty() || last_.pruned > 0) {
        // The frame lists follow the store before anything is shown from it; the forecaster picks the
        // type to show on the control panel.
        wb_.animation.imagesChanged(ui_);
        emit storeChanged();
    }
    return last_;
}

void Registrar::fileCommand() {
    if (!loads_.beginLoad(false)) return;
    const shell::ui::ChooseResult chosen = shell::ui::chooseFile(0, owner_, kFileListBytes);
    if (chosen.status == shell::ui::ChooseStatus::TooSmall) {
        ui_.reportError(shell::kErrTooManySelected);
    } else if (chosen.status == shell::ui::ChooseStatus::Chosen) {
        registerList(RegistrationMode::FileList, splitNulList(chosen.buffer));
    }
    loads_.endLoad({});
}

void Registrar::periodCommand() {
    if (!loads_.beginLoad(false)) return;
    RegistrationSwitches& sw = wb_.images.types.switches();
    period_.path = sw.path;
    detectVolumeMonth(period_.path, wb_.drives, period_);
    PeriodDialog dialog(period_, wb_.images.types, ui_, owner_);
    if (dialog.exec() == QDialog::Accepted) {
        period_ = dialog.period();
        sw.path = period_.path;
        std::vector<std::string> list;
        const int code = buildPeriodList(period_, wb_.images.types, volumeLocator(wb_.drives), list, &ui_);
        if (code == kPeriodListBuilt) {
            registerList(RegistrationMode::Period, list);
        } else if (code < 0) {
            // In ignore mode an empty period only beeps.
            if (code == shell::kErrNoSuchImage && sw.ignr != 0)
                QApplication::beep();
            else
                ui_.reportError(code);
        }
    }
    loads_.endLoad({});
}

void Registrar::settingsCommand(bool extended) {
    RegistrationSettingsDialog dialog(wb_.images.types, wb_.settings, extended, owner_);
    dialog.exec();
}

bool Registrar::eraseAll(bool confirmed) {
    const int removed = eraseAllImages(wb_.images.store, ui_, confirmed);
    if (removed < 0) return false;
    if (removed > 0) {
        wb_.animation.imagesChanged(ui_);
        emit storeChanged();
    }
    return true;
}

bool Registrar::eraseShown() {
    const int type = wb_.animation.shownType();
    const int index = wb_.animation.currentImage();
    if (type == display::kNoType || index < 0) return false;
    const ImageStore::Removal removed = eraseShownImage(wb_.images.store, ui_, index);
    if (removed.removed == 0) return false;
    wb_.animation.imagesChanged(ui_);
    // The type's last image went: the display moves to the first type that still has images.
    if (wb_.animation.shownType() == display::kNoType && wb_.images.store.count() > 0)
        wb_.animation.showType(wb_.images.store.firstTypeWithImages(), false, ui_);
    emit storeChanged();
    return true;
}

} // namespace nephow::imagedata::ui
