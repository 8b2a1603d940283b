// "ＯＲＢデータ登録": the window a registration runs in.
#pragma once

#include "imagedata/ImageTypes.h"
#include "platform/qt/OperationDialog.h"

class QCheckBox;

namespace nephow::imagedata::ui {

// While a registration runs this window is the interface the engine talks to (platform::OperationDialog).
// "制限" and "無視" change "Date" and "Ignr" at once, also in the middle of a registration.
class RegistrationDialog : public platform::OperationDialog {
    Q_OBJECT
public:
    // The headline announces `fileCount` files ("%d 件のＯＲＢ画像データを登録します.").
    RegistrationDialog(platform::QtUserInterface& base, RegistrationSwitches& switches, int fileCount,
                       QWidget* owner);

    // Shows the window. With `confirm` ("Cnf" ON) it waits for "続行" (true) or "中断" (false, the window
    // then closes); without, it returns true at once.
    bool waitForStart(bool confirm) { return showAndWaitForStart(confirm); }

    QCheckBox* dateBox() const { return date_; }
    QCheckBox* ignoreBox() const { return ignore_; }

private:
    RegistrationSwitches& switches_;
    QCheckBox* date_;
    QCheckBox* ignore_;
};

} // namespace nephow::imagedata::ui
