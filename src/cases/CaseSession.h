// The case open at the moment: its file read, its folder, the folders searched for its images and for
// every other file it names, and the start state's LIMIT, TERM, ZOOM and FIG while it is open.
#pragma once

#include "cases/CaseFile.h"

#include <optional>
#include <string>
#include <vector>

namespace nephow::cases {

// The path of `name` in `folder`: the name as given when that file exists, else the one entry of the
// folder whose name equals it without regard to ASCII letter case (data written on other systems); nothing
// when neither exists. `name` may hold '\' separators, taken as folders.
std::optional<std::string> findInFolder(const std::string& folder, const std::string& name);

class CaseSession {
public:
    // Opens the case at `path`: read and parsed, the folder taken from the path and the user's search
    // path set to it. platform error codes: kErrFileNotFound when it cannot be read, kErrCommentary when
    // its image list is invalid or empty (the session is then closed).
    int open(const std::string& path);
    void close();
    bool isOpen() const { return open_; }

    const CaseFile& file() const { return file_; }
    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }

    // The user's search path (folders separated by ";"); the case folder after open.
    std::string searchPath;
    // The observation display limit: overlays show no observation later than this time. Set by the start
    // state's LIMIT and the LIMIT command, removed by a LIMIT without time and when the case closes.
    std::optional<CaseTime> limit;
    // The figure window's display mode of the start state's FIG (0 standard .. 3 size adjustment), -1 when
    // the case sets none.
    int figMode = -1;
    // The settings file of the start state's FILE is in force instead of the user's own.
    bool caseSettingsInForce = false;

    // The folders images are looked for in: the search path's, then the case's IMAGE folders under the
    // case folder.
    std::vector<std::string> imageSearchList() const;
    // The folders other files are looked for in: the case folder, then its DATA folders under it.
    std::vector<std::string> dataFolders() const;

    // Where each image and model-grid file of the case lies, in case order; `missing` receives the names
    // found nowhere (a name cut at its byte limit is named as written in the case).
    std::vector<std::string> resolveImages(std::vector<std::string>* missing = nullptr) const;
    // A file of the data folders ("" when none holds it).
    std::string findData(const std::string& name) const;

private:
    bool open_ = false;
    CaseFile file_;
    std::string path_, folder_;
};

} // namespace nephow::cases
