// A case as the case editor holds it while it is edited (its fields), the writer that saves it and the
// editor's settings ("EDT_SETUP"). The writer puts the sections in a fixed order: the title, the presenter,
// the folder lines, the terms file, the image list under a header rebuilt from its file names, the start
// state, and the text. The text and the image and folder lines are kept as written, byte for byte (CP932).
#pragma once

#include "cases/TimeLabel.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::platform {
class UserInterface;
}
namespace nephow::shell {
class SettingsRegistry;
}

namespace nephow::cases {

// "EDT_SETUP".
struct EditorSettings {
    int atcOld = 0; // "AtcOld": 1 writes time labels in the old form (hours, "Z"/"W")
    int tedBup = 0; // "TedBup": 1 keeps a "$" backup when a case file is overwritten
    int tntBup = 0; // "TntBup": 1 keeps a "$" backup when a terms file is overwritten
};
inline constexpr const char* kEditorSection = "EDT_SETUP";
void registerEditorSettings(EditorSettings& s, shell::SettingsRegistry& registry);

struct CaseForm {
    std::string title;
    std::string exec;
    std::vector<std::string> folderLines; // the "[SUBDIR]" lines as written
    std::string note;                     // the terms file as written ("" when the line is empty)
    std::vector<std::string> imageLines;  // the lines after the "[IMAGE]" header, as written

    // The start state.
    std::optional<int> imageType; // slot
    std::optional<CaseTime> time; // minute 0 or 30 (the editor's "30m" check)
    std::optional<CaseTime> limit;
    std::optional<CaseTime> termStart, termEnd;
    // The zoom area in degrees (lat0, lon0, lat1, lon1). Whether one is set is its own flag, so that an area
    // touching the equator or the 0° meridian is kept.
    bool hasZoom = false;
    std::array<double, 4> zoom{};
    int fig = -1; // -1: none
    bool anim = false, text = false, mark = false, bmp = false, talk = false, summary = false, mini = false;
    int font = 12;
    std::string settingsFile;

    // The explanation text between "[TEXT]" and "<<TEXT_END>>": the summary and the time blocks.
    std::vector<std::string> textLines;
};

// The fields of a case file's text.
CaseForm caseFormFromText(std::string_view caseText);

// The "[IMAGE]" header the writer puts above the image lines: the count of lines that are not blank, then
// the names of the image types and model slots whose file tags occur among the file names.
std::string imageHeader(const std::vector<std::string>& imageLines);

// Whether the braces of the text's spans balance ("\{" and "\}" are literal; a trail byte is never one).
bool bracesBalance(const std::vector<std::string>& lines);

// The case file (CP932, CR LF). Time labels in the old form with `oldLabels` ("AtcOld").
std::string writeCaseForm(const CaseForm& form, bool oldLabels);

// Saves the form at `path`: nothing written and kErrUnsuitable when the braces do not balance; otherwise
// written whole through a temporary file, with a "$" backup of the old file when `backup` ("TedBup"), and
// the retry question "データ保存ができません\n再実行しますか" on failure. 1, kErrUnsuitable, or
// kErrCannotSave when the user declined the retry.
int saveCaseForm(const std::string& path, const CaseForm& form, const EditorSettings& settings,
                 platform::UserInterface* ui);

} // namespace nephow::cases
