// The composition of the main window's command set: which subsystem carries out each command of the
// menu bar, the state the menus and the message panel read, and the keys the control panel takes.
#pragma once

namespace nephow::platform {
class QtUserInterface;
}
namespace nephow::workbench {
struct Workbench;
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

namespace nephow::analysis::ui {
class MeasureTool;
}

namespace nephow::app {

struct MainParts {
    workbench::Workbench& wb;
    shell::ui::Application& app;
    shell::ui::MainWindow& window;
    platform::QtUserInterface& ui;
    imagedata::ui::Registrar& registrar;
    display::ui::DisplayWindows& display;
    analysis::ui::MeasureTool* measure = nullptr; // "測定" (null in a program without it)
};

// Builds the menu bar on the main window and connects every command; the menu lives as long as the window.
shell::ui::MainMenu& installMainCommands(const MainParts& parts);

} // namespace nephow::app
