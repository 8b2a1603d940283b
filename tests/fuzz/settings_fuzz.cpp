// The settings file: the profile's lines kept byte for byte, its look-ups and edits, and the whole
// workbench's sections read from it; then one write/read round trip: what the workbench writes after
// reading any file reads back to the same settings (the written file is written again unchanged).
#include "FuzzSupport.h"

#include "shell/ProfileFile.h"
#include "workbench/Workbench.h"

using namespace nephow;

namespace {

std::string readAndWrite(const std::string& path) {
    workbench::Workbench wb;
    wb.settingsFile.readSettings(path, false, 8, 16);
    return wb.settingsFile.wholeProfile().bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    shell::ProfileFile profile(text);
    if (profile.bytes() != text) fuzz::fail("the profile does not keep the file's bytes");
    const auto sections = profile.sections();
    if (!sections.empty() && !sections.front().entries.empty()) {
        const auto& [key, value] = sections.front().entries.front();
        profile.readString(sections.front().name, key, "", 16);
        profile.readInt(sections.front().name, key, 0);
        profile.writeString(sections.front().name, key, value + "x");
    }
    profile.writeString("NEW_SETUP", "Key", "value");
    if (profile.value("new_setup", "KEY") != std::optional<std::string>("value"))
        fuzz::fail("a key written is not read back");

    const std::string first = readAndWrite(fuzz::writeScratch("NEPHOW.INI", data, size));
    const std::string second = readAndWrite(
        fuzz::writeScratch("NEPHOW.INI", reinterpret_cast<const std::uint8_t*>(first.data()), first.size()));
    if (first != second) fuzz::fail("settings written and read back differ");
    return 0;
}
