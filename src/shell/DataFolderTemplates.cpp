/*
 * Swaps the DataDrive letter into a data-directory template that still begins with "@", walking
 * CP932 characters so that trail bytes stay untouched.
 */
#include "shell/DataFolderTemplates.h"

#include "platform/Sjis.h"

namespace nephow::shell {

void resolveDataDriveTemplate(std::string& tmpl, char drive, bool imageTemplate) {
    // A drive of '\0' leaves the template as it is.
    if (tmpl.empty() || tmpl[0] != '@' || drive == '\0') return;
    if (!imageTemplate) {
        tmpl[0] = drive;
        return;
    }
    const char* end = tmpl.data() + tmpl.size();
    for (std::size_t i = 0; i < tmpl.size();) {
        const std::size_t n = platform::charLength(tmpl.data() + i, end);
        if (n == 1 && tmpl[i] == '@') tmpl[i] = drive;
        i += n;
    }
}

} // namespace nephow::shell
