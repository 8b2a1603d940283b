// nephow: the windowed workbench.
#include "Program.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reports whether a graphical platform looks available. Any non-empty DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM counts, and so does a "-platform" argument. The check runs before QApplication
// is built, so a missing display ends with the message below and exit code 1.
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
    using namespace nephow;
    if (!haveDisplay(argc, argv)) {
        std::fprintf(stderr, "nephow: no graphical display (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                             "Start it from a desktop session, or under Xvfb: xvfb-run -a nephow\n");
        return 1;
    }
    QApplication app(argc, argv);
    // Qt may have taken its own options (-platform ...) out of argv; the rest are ours.
    const QStringList args = QCoreApplication::arguments();
    std::vector<std::string> words;
    // Index 0 is the program name, so it is skipped; each remaining word is converted to the local
    // 8-bit encoding.
    for (qsizetype i = 1; i < args.size(); ++i)
        words.push_back(args[i].toLocal8Bit().toStdString());

    app::Program program;
    const int rc = program.start(words);
    // A non-negative code from start becomes the exit status without entering run; a negative one
    // hands control to program.run, whose result is returned instead.
    return rc >= 0 ? rc : program.run();
}
