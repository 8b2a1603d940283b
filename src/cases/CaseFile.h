// A case study file (".ATC") as the reader makes it out: its title, presenter, folders, terms file, the
// image and model-grid files by time, the start state and the explanation text in time blocks. Every
// section is found on its own, so their order is free; what a section holds that cannot be used is kept
// as a rejected line with its reason.
#pragma once

#include "cases/CaseText.h"
#include "cases/TimeLabel.h"
#include "drawing/DrawingLanguage.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::cases {

// Byte limits of the copies the reader keeps.
inline constexpr std::size_t kTitleBytes = 126;
inline constexpr std::size_t kExecBytes = 38;
inline constexpr std::size_t kNoteBytes = 30;
inline constexpr std::size_t kFileNameBytes = 31;
inline constexpr int kNamesPerLine = 22;
inline constexpr const char* kDefaultTermsFile = "ATCNOTE.DAT";

// The 13 image type names of case files, in the order of the type list, and their image slots.
struct CaseTypeName {
    const char* name;
    int slot; // imagedata slot (0..11) or 16 for radar
};
inline constexpr CaseTypeName kCaseTypeNames[] = {
    {"IR", 0},  {"WV", 1},  {"SP", 2},  {"VIS", 3},  {"S2", 4},   {"IR4", 5},    {"IR2", 6},
    {"VS2", 7}, {"EX1", 8}, {"EX2", 9}, {"EX3", 10}, {"EX4", 11}, {"RADAR", 16},
};
// The slot of a type name (exact, any letter case); nothing for another word.
std::optional<int> caseTypeSlot(std::string_view name);
const char* caseTypeName(int slot); // "" for a slot without a case name

struct Rejected {
    int line = 0;
    std::string reason;
};

struct ImageTime {
    int line = 0;
    std::string label;              // as written ("" on a blank line)
    std::optional<CaseTime> time;   // nothing when the label is not a time
    std::vector<std::string> files; // bare names, quotes removed, at most 22
};

struct ImageSection {
    bool present = false;
    bool valid = false;
    int count = 0;                       // N of the header line
    std::vector<std::string> headerList; // the informational type and slot names
    std::vector<ImageTime> times;
    std::string error; // why the section is invalid
    // Every file name over all lines, in order (the k-th image file of the case is files()[k - 1]).
    std::vector<std::string> files() const;
};

// The start state. Absent keys and values that cannot be used leave the current state unchanged.
struct CaseInit {
    std::optional<int> imageType; // slot
    std::optional<CaseTime> time;
    std::optional<bool> anim, text, mark, bmp, talk, summary, mini;
    int font = 12;            // 8..40, else 12
    bool fontGiven = false;   // the case says FONT (else the user's last size may be used)
    std::string settingsFile; // FILE
    std::optional<CaseTime> limit;
    std::optional<CaseTime> termStart, termEnd;
    bool hasZoom = false;
    int zoom[4] = {0, 0, 0, 0}; // lat0, lon0, lat1, lon1 in 1/10 000 degree
    int fig = -1;               // 0..3, -1 when none
};

// One line of explanation text: shown text, a command, or a mark-group switch "//#n".
struct TextItem {
    int line = 0;
    std::string text;                          // the line as written (CP932)
    bool command = false;                      // its first non-blank characters are "//"
    int group = 0;                             // the mark group in force (0 before any "//#n")
    std::optional<drawing::ParsedLine> parsed; // commands only
};

struct TextBlock {
    int line = 0;                 // of its "<<label>>" line; 0 for the summary
    std::string label;            // as written between "<<" and ">>"
    std::optional<CaseTime> time; // nothing for the summary and for labels that are not times
    std::vector<TextItem> items;
};

struct CaseFile {
    std::string title;
    std::string exec;
    std::string note = kDefaultTermsFile;
    std::vector<std::string> imageFolders; // "[SUBDIR]" IMAGE, in order
    std::vector<std::string> dataFolders;  // "[SUBDIR]" DATA, in order
    ImageSection images;
    bool hasInit = false;
    CaseInit init;
    bool hasText = false;
    TextBlock summary;
    std::vector<TextBlock> blocks;
    bool textEnded = false; // "<<TEXT_END>>" seen
    std::vector<Rejected> rejected;

    // The block of a nominal time (the first whose label equals it), or nothing.
    const TextBlock* blockFor(const CaseTime& t) const;
};

// Reads a case text (CP932, the whole file).
CaseFile parseCaseFile(std::string_view text);

// The visible words of explanation text: spans' braces and options removed, "\{" and "\}" made braces,
// command lines left out. Used for speech, the clipboard and the search.
std::string strippedText(const TextBlock& block);

} // namespace nephow::cases
