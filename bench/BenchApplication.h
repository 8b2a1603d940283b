// The one Qt application a benchmark that paints through the view's own code needs: made on first use, on
// the off-screen platform unless QT_QPA_PLATFORM names another, and kept until the program ends.
#pragma once

#include <QGuiApplication>

#include <memory>

namespace nephow::bench {

inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "nephow-bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

} // namespace nephow::bench
