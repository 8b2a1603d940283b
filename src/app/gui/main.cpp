// nephow: the windowed workbench.
#include "shell/Workbench.h"
#include "shell/ui/Application.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool haveDisplay(int argc, char** argv) {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* v = std::getenv(var);
        if (v != nullptr && *v != '\0') return true;
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (!haveDisplay(argc, argv)) {
        std::fprintf(stderr, "nephow: no graphical display (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                             "Start it from a desktop session, or under Xvfb: xvfb-run -a nephow\n");
        return 1;
    }
    QApplication app(argc, argv);
    nephow::shell::Workbench workbench;

    // Until the command-line parser is wired in: the last word that is not an option is the file.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') workbench.givenFile = argv[i];

    nephow::shell::ui::ApplicationHooks hooks;
    nephow::shell::ui::Application nephow(workbench, std::move(hooks));
    if (nephow.handOverToRunningInstance()) return 0;
    nephow.start();
    const int rc = QApplication::exec();
    nephow.finish();
    return rc;
}
