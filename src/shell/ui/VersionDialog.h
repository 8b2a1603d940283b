// "バージョン情報": the program icon, the description and version, the copyright and the system's
// kernel release; opened with Ctrl it shows the four-number version and the "CPU" field for "Cpu".
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QSpinBox;

namespace nephow::shell::ui {

// The first line: "<description> Version <version>", or with `fourNumbers` "%d.%d.%d.%d" of the binary
// version followed by " debug" in a debug build.
QString versionLine(bool fourNumbers, bool debugBuild);
// The copyright line.
QString copyrightLine();
// The system line standing in for the Windows and MS-DOS versions: "<system>\t: Version <release>\n"
// from uname; "" when uname fails.
QString systemLine();

class VersionDialog : public QDialog {
    Q_OBJECT
public:
    // `cpu` is the setting "Cpu", changed by OK when `withCpu`; `processors` caps what OK stores.
    VersionDialog(bool withCpu, int& cpu, int processors, QWidget* parent = nullptr);

    QLabel* versionLabel() const { return version_; }
    QLabel* copyrightLabel() const { return copyright_; }
    QLabel* systemLabel() const { return system_; }
    QSpinBox* cpuField() const { return cpuField_; } // nullptr without the CPU field

    void accept() override;

private:
    int& cpu_;
    int processors_;
    QLabel* version_;
    QLabel* copyright_;
    QLabel* system_;
    QSpinBox* cpuField_ = nullptr;
};

} // namespace nephow::shell::ui
