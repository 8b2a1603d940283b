/*
 * Converts the program and each argument from std::string and hands them to
 * QProcess::startDetached, returning its success.
 */
#include "shell/ui/ProgramStart.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace nephow::shell::ui {

bool startDetachedProgram(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList words;
    for (const std::string& a : arguments)
        words << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), words);
}

} // namespace nephow::shell::ui
