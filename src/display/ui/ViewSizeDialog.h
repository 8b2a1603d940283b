// "画面サイズ": the view's width and height, the two switches "縦横比" ("AspRat") and "自動" ("Opt"), and,
// when Ctrl was held at opening, the monitor and its work area. OK stores the switches and the monitor;
// the caller then sizes the main window for `request()`.
#pragma once

#include "shell/Settings.h"

#include <QDialog>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace nephow::display::ui {

struct ViewSizeDialogHooks {
    // The work area of monitor `monitor` (0: the one holding the main window).
    std::function<QRect(int monitor)> workArea;
    // The optimal view size of the shown image for monitor `monitor`, fitted to its work area when
    // `fitWorkArea` ("自動" as checked now); nothing while no type is shown.
    std::function<std::optional<QSize>(int monitor, bool fitWorkArea)> optimal;
};

class ViewSizeDialog : public QDialog {
    Q_OBJECT
public:
    // `settings` must outlive the dialog; `view` is the view's present size; `withMonitor` shows the
    // monitor field (Ctrl held at opening) for monitors 0 .. `monitorCount`.
    ViewSizeDialog(shell::ShellSettings& settings, QSize view, int charWidth, int charHeight,
                   bool withMonitor, int monitorCount, ViewSizeDialogHooks hooks, QWidget* parent = nullptr);

    // After OK: the view size asked for (the settings' size when a field was below one character cell),
    // whether its proportion is to be kept, and the monitor chosen (0: the main window's).
    QSize request() const { return request_; }
    bool keepAspect() const;
    int monitor() const;

    QSpinBox* widthField() const { return width_; }
    QSpinBox* heightField() const { return height_; }
    QCheckBox* aspectBox() const { return aspect_; }
    QCheckBox* autoBox() const { return auto_; }
    QSpinBox* monitorField() const { return monitor_; }
    QLabel* workAreaLabel() const { return workText_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* initialButton() const { return initial_; }
    QPushButton* optimalButton() const { return optimal_; }

    void accept() override;

private:
    void showWorkArea();

    shell::ShellSettings& settings_;
    int charWidth_, charHeight_;
    int monitorCount_;
    ViewSizeDialogHooks hooks_;
    QSpinBox* width_;
    QSpinBox* height_;
    QCheckBox* aspect_;
    QCheckBox* auto_;
    QSpinBox* monitor_;
    QLabel* monitorLabel_;
    QLabel* workText_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* initial_;
    QPushButton* optimal_;
    QSize request_;
};

} // namespace nephow::display::ui
