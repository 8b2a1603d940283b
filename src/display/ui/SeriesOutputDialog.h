// "ﾋﾞｯﾄﾏｯﾌﾟ出力": the window a series output runs in: the headline, the check box of the overview
// picture, the list of extensions, the line of the file being written, the gauge and "続行"/"中断".
// While the series runs it is the interface the loop talks to (platform::OperationDialog).
#pragma once

#include "platform/qt/OperationDialog.h"

#include <string>

class QCheckBox;
class QComboBox;

namespace nephow::display::ui {

class SeriesOutputDialog : public platform::OperationDialog {
    Q_OBJECT
public:
    // `frames`: the frames between the marks; `extension`: the index of the extension offered first.
    SeriesOutputDialog(platform::QtUserInterface& base, int frames, int extension, QWidget* owner);

    // Shows the window and waits for "続行" (true; the check box and the list are then disabled) or
    // "中断" / the close box (false, the window closes).
    bool waitForStart() { return showAndWaitForStart(true); }
    // The extension chosen (index into the list, and its text).
    int extensionIndex() const;
    std::string extension() const;
    // "&Bird": the overview picture instead of the image at its natural size.
    bool overviewChecked() const;

    QCheckBox* overviewBox() const { return overview_; }
    QComboBox* extensionList() const { return extensions_; }

protected:
    void starting() override;

private:
    QCheckBox* overview_;
    QComboBox* extensions_;
};

} // namespace nephow::display::ui
