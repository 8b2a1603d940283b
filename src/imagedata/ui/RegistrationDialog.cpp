/*
 * Builds the registration window on the operation dialog and adds two check boxes that open with
 * the switches' Date and Ignr values.
 */
#include "imagedata/ui/RegistrationDialog.h"

#include <QCheckBox>
#include <QCoreApplication>

namespace nephow::imagedata::ui {
namespace {

QString trUi(const char* text) {
    return QCoreApplication::translate("nephow::RegistrationDialog", text);
}

} // namespace

RegistrationDialog::RegistrationDialog(platform::QtUserInterface& base, RegistrationSwitches& switches,
                                       int fileCount, QWidget* owner)
    : OperationDialog(base, QStringLiteral("registrationDialog"), trUi("ＯＲＢデータ登録"),
                      trUi("%1 件のＯＲＢ画像データを登録します.").arg(fileCount), owner),
      switches_(switches) {
    date_ = new QCheckBox(trUi("制限"), this);
    date_->setChecked(switches_.date != 0);
    ignore_ = new QCheckBox(trUi("無視"), this);
    ignore_->setChecked(switches_.ignr != 0);
    placeControls({date_, ignore_});

    // switches_ refers to the caller's RegistrationSwitches and is not a copy, so every toggle is
    // written straight into the switches the registration uses.
    connect(date_, &QCheckBox::toggled, this, [this](bool on) { switches_.date = on ? 1 : 0; });
    connect(ignore_, &QCheckBox::toggled, this, [this](bool on) { switches_.ignr = on ? 1 : 0; });
}

} // namespace nephow::imagedata::ui
