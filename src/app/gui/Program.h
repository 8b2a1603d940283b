// The whole windowed program: the workbench, the application shell, registration, the display windows
// and the command set, put together in the order start-up needs. main() runs one; a GUI test builds one
// in its own process to look at the menus and windows directly.
#pragma once

#include "shell/LoadBracket.h"
#include "workbench/Workbench.h"

#include <memory>
#include <string>
#include <vector>

namespace nephow::platform {
class TerminationSignals;
}
namespace nephow::shell::ui {
class Application;
class MainMenu;
class MainWindow;
} // namespace nephow::shell::ui
namespace nephow::imagedata::ui {
class Registrar;
}
namespace nephow::display::ui {
class DisplayWindows;
}
namespace nephow::drawing::ui {
class ViewDrawing;
}
namespace nephow::gpvdisplay::ui {
class GpvDisplayWindow;
class GpvLayer;
} // namespace nephow::gpvdisplay::ui
namespace nephow::analysis::ui {
class MeasureTool;
}
namespace nephow::workbench {
class CaseCommandRunner;
}
namespace nephow::shell::ui {
class StartupSoundPlayer;
}
namespace nephow::cases::ui {
class CaseFigureView;
class ExplanationWindow;
} // namespace nephow::cases::ui

namespace nephow::app {

class Program {
public:
    // A QApplication must exist.
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Start-up up to the shown main window. Returns -1 when the program goes on into its event loop,
    // otherwise the exit code (0: a running copy took the file over; 1: usage shown, too few colours, no
    // map).
    int start(const std::vector<std::string>& words);
    // The event loop, then the end of the program (settings written when "Save" is ON).
    int run();
    // The end without the event loop (tests).
    void finish();

    workbench::Workbench& workbench() { return workbench_; }
    shell::ui::Application& application() { return *app_; }
    shell::ui::MainWindow* mainWindow() const;
    shell::ui::MainMenu* menu() const { return menu_; }
    imagedata::ui::Registrar& registrar() { return *registrar_; }
    display::ui::DisplayWindows* displayWindows() const { return display_; }
    analysis::ui::MeasureTool* measureTool() const { return measure_.get(); }
    // The GPV display window (null before the program has started).
    gpvdisplay::ui::GpvDisplayWindow* gpvWindow() const;
    // The case commands on the display: what the explanation window's note pop-up runs a terms entry's
    // commands through (null before the program has started).
    workbench::CaseCommandRunner* caseCommands() const { return caseCommands_.get(); }
    // "画像解説", the open case's explanation (null before the program has started).
    cases::ui::ExplanationWindow* explanationWindow() const { return explanation_; }
    // The GPV overlay layer of the view (what it drew last).
    gpvdisplay::ui::GpvLayer* gpvLayer() const { return gpvLayer_.get(); }

private:
    workbench::Workbench workbench_;
    shell::LoadBracket loads_{workbench_};
    shell::LoadSnapshot snapshot_;
    std::unique_ptr<shell::ui::Application> app_;
    std::unique_ptr<imagedata::ui::Registrar> registrar_;
    std::unique_ptr<platform::TerminationSignals> termination_;
    std::unique_ptr<drawing::ui::ViewDrawing> drawing_;  // the drawing as a layer of the view's picture
    std::unique_ptr<gpvdisplay::ui::GpvLayer> gpvLayer_; // the GPV overlay, under the drawing
    gpvdisplay::ui::GpvDisplayWindow* gpvWindow_ =
        nullptr; // the GPV display window (the main window's child)
    void installGpvDisplay();
    // "画像解説": opens with a case (its TEXT on) and follows the frame on screen.
    cases::ui::ExplanationWindow* explanation_ = nullptr;
    // "概要" of the case selection dialog: the previewed case, apart from the open one, and its window.
    std::unique_ptr<cases::CaseSession> previewSession_;
    cases::ui::ExplanationWindow* preview_ = nullptr;
    std::unique_ptr<cases::ui::CaseFigureView> figures_; // "事例参照図" and the figures of the block shown
    int explainedIndex_ = -2;
    bool explainedAnimating_ = false;
    void installExplanation();
    void explainFrame(bool force);
    display::ui::DisplayWindows* display_ = nullptr;
    std::unique_ptr<analysis::ui::MeasureTool> measure_; // "測定": its panel, the marks, the result window
    shell::ui::MainMenu* menu_ = nullptr;
    std::unique_ptr<workbench::CaseCommandRunner> caseCommands_;
    std::unique_ptr<shell::ui::StartupSoundPlayer> caseSound_; // the sound of the last WAVE command
    void installCaseCommands();
    bool finished_ = false;
};

} // namespace nephow::app
