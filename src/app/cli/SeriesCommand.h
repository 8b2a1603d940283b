// The series of `nephow-cli render --all --format EXT`: the frames between the marks of the type shown
// written as the window's series output writes them (kind 2 pictures, the series names).
#pragma once

#include <string>

namespace nephow::platform {
class UserInterface;
}
namespace nephow::workbench {
struct Workbench;
}

namespace nephow::cli {

// Writes the series of the shown type into `folder` with the extension `format` (upper-cased), printing
// each file written and then the outcome line. Returns the exit status: 0 when every frame was written.
int writeSeriesFiles(workbench::Workbench& wb, const std::string& folder, const std::string& format,
                     platform::UserInterface& ui);

// Whether `format` is one of the series extensions (any letter case).
bool isSeriesFormat(const std::string& format);

} // namespace nephow::cli
