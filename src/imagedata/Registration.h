// Registration ("登録"): a list of files read one by one into the ImageStore, with progress, the
// interrupt question, duplicate tests and the error questions; then "Term" pruning.
#pragma once

#include "geo/ViewingGeometry.h"
#include "imagedata/ImageData.h"
#include "imagedata/PeriodList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nephow::shell::files {
class FileTable;
}
namespace nephow::shell {
struct ShellSettings;
} // namespace nephow::shell
namespace nephow::platform {
class DriveMap;
class UserInterface;
} // namespace nephow::platform

namespace nephow::imagedata {

// Where a registration's list comes from.
enum class RegistrationMode : int {
    FileList = 0,     // a hand-over or the "ﾌｧｲﾙ" command (also a folder: its files by name)
    Period = 1,       // the period list built from the data volume
    CasePictures = 2, // the pictures of a case
    Dropped = 3,      // files dropped on the main window
};

// Reads a file that is no image data file but whose name carries a model-grid tag into the model-grid
// store, which lives above this folder; the workbench fills it. `sameRun`: "制限" ("Date") is on, a run
// already held is passed over; `sameName`: "Date" and "Nchk" are on, a file name already held is passed
// over. Returns kReadAdded, kReadSkipped (same run), kModelGridSameName, kReadStop (the user
// interrupted) or a negative code of the error table, which the registration asks about.
//
// `prune` is the model-grid part of "Term": runs all of whose valid times lie more than `hours` before the
// newest data (the newest image's nominal time, given in seconds since 1970 when there are images, or the
// newest run's initial time) are removed, except the files of `registeredNow`; it answers how many went.
struct ModelGridReader {
    using Read =
        std::function<int(shell::files::FileTable& files, platform::UserInterface& ui,
                          const std::string& path, const std::string& name, bool sameRun, bool sameName)>;
    using Prune = std::function<int(int hours, std::optional<std::int64_t> newestImageSeconds,
                                    const std::vector<std::string>& registeredNow)>;
    Read read;
    Prune prune;

    explicit operator bool() const { return static_cast<bool>(read); }
    int operator()(shell::files::FileTable& files, platform::UserInterface& ui, const std::string& path,
                   const std::string& name, bool sameRun, bool sameName) const {
        return read(files, ui, path, name, sameRun, sameName);
    }
};
inline constexpr int kModelGridSameName = 6;

// The pieces of the workbench a registration works on.
struct RegistrationScope {
    ImageData& images;
    shell::files::FileTable& files;
    const shell::ShellSettings& settings; // "Amin", "Dmy", options ELP and DIF
    platform::UserInterface& ui;
    const geo::SatellitePosition& satellite; // the sun and satellite geometry of the visible correction
    // Later subsystems: the calibration corrections and the other hooks of the reader.
    std::function<void(ReadContext&)> prepareContext;
    // Placeholder images, made after a registration that was not interrupted when "Dmy" is ON.
    std::function<void()> makePlaceholders;
    // Gives the work buffer a registration holds while it runs (kRegistrationWorkBytes); null when the
    // memory is not there. Empty: from the heap.
    std::function<std::unique_ptr<std::uint8_t[]>(std::size_t bytes)> allocateWork = {};
    // Model-grid files; empty: they are passed over (SkipReason::GpvFile).
    ModelGridReader readModelGrid = {};
};

// The work buffer taken when a registration starts: without it the registration reports -1 and
// registers nothing.
inline constexpr std::size_t kRegistrationWorkBytes = std::size_t{1} << 20;

inline constexpr const char* kRegistrationTitle = "ＯＲＢデータ登録";
inline constexpr const char* kRegistrationOutcome = "データ登録を%sしました.";

// How an image came into the store.
enum class ImageKind {
    Read,        // read from a file
    Difference,  // computed from two images of other slots
    Placeholder, // a stand-in for a forecast hour without an image
};

struct RegisteredImage {
    std::string path; // empty for an image made by the program
    ImageKind kind = ImageKind::Read;
    int imageType = 0;
    HeaderTime start, nominal;
    std::int64_t blockSize = 0;
    bool compressed = false;
};

enum class SkipReason {
    Folder,    // a folder in the list
    SameName,  // "Date" and "Nchk": a registered image has this file name
    SameTime,  // "Date": same type, nominal time and satellite as a registered image; or a model-grid run
               // with the initial time and first forecast time of one held
    GpvFile,   // a model-grid file with no model-grid store to take it
    RadarFile, // a radar file: likewise
};

struct SkippedFile {
    std::string path;
    SkipReason reason;
};

struct FailedFile {
    std::string path;
    int code = 0; // the error table's code
};

struct RegistrationResult {
    int total = 0;                           // names in the list
    std::vector<RegisteredImage> registered; // in registration order
    std::vector<std::string> modelGrids;     // model-grid files read into their store, in order
    std::vector<SkippedFile> skipped;
    std::vector<FailedFile>
        failed;               // skipped after an error (ignore mode or "無視"), or the one that stopped it
    bool interrupted = false; // "中断" answered yes
    bool stopped = false;     // an error ended it (abort, store full)
    int pruned = 0;           // images removed by "Term"
    int prunedModelGrids = 0; // model-grid runs removed by "Term"
    int code = 1;             // 1, or the code that kept the registration from starting (-1, -8, -11, -14)
    std::string outcome; // "データ登録を完了しました." / "データ登録を中断しました."

    int skippedFor(SkipReason reason) const;
};

// The names of a list given in mode 0 or 3: a folder followed by names joins them to it (the folder itself
// stays first and is skipped when read); a folder given alone becomes its files sorted by name, followed,
// for a data volume, by the files of its day folders ("jp01" to "jp31") day by day.
std::vector<std::string> expandFileList(const std::vector<std::string>& given);
// The entries of a double-NUL-ended list.
std::vector<std::string> splitNulList(const std::string& text);

// The files a registration in `mode` reads, in order: the list expanded as registerFiles expands it, with
// its folders (which are passed over) taken out and put into `folders` when given. Its size is the count
// the registration window announces.
std::vector<std::string> filesToRegister(const shell::files::FileTable& files, RegistrationMode mode,
                                         const std::vector<std::string>& given,
                                         std::vector<std::string>* folders = nullptr);

// Registers the files of `list` in `mode` and reports what happened in `result`. In modes 0 and 3 the list
// goes through expandFileList first; in modes 1 and 2 a folder in it is skipped. Runs on the interface
// thread: events are pumped between files and the interrupt question "データ登録を中断しますか" is asked
// when an interrupt was requested.
void registerFiles(RegistrationScope& scope, RegistrationMode mode, const std::vector<std::string>& list,
                   RegistrationResult& result);

inline constexpr const char* kEraseShownQuestion = "画像データを消去しますか";
inline constexpr const char* kEraseAllQuestion = "登録データを全消去しますか";

// "表示データ": asks kEraseShownQuestion and on yes removes image `index` (see ImageStore::removeImage);
// a refusal or an index out of range removes nothing (imageType -1).
ImageStore::Removal eraseShownImage(ImageStore& store, platform::UserInterface& ui, int index);
// "全データ": asks kEraseAllQuestion unless `confirmed` (the load bracket erases without asking when "Cnf"
// is OFF) and on yes removes every image. Returns how many were removed, -1 when the user declined.
int eraseAllImages(ImageStore& store, platform::UserInterface& ui, bool confirmed);
// "全データ" as the command and the load bracket's erase give it: eraseAllImages, and unless the user
// declined, every slot's display range back to its default (restoreDefaultDisplayRanges).
int eraseAllImages(ImageData& images, platform::UserInterface& ui, bool confirmed);
// The display range of every slot back to what the slot starts with: the built-in ranges, with the
// start-up renames in force (`images.options`) applied; an extra slot takes the range of its kind
// (temperatures or reflectances) as its settings now give it.
void restoreDefaultDisplayRanges(ImageData& images);

// Period registration: builds the list of `period` and registers it (mode 1). A list that cannot be built
// reports its code (-8, -11, -14; -14 without a word in ignore mode) and registers nothing.
void registerPeriod(RegistrationScope& scope, const RegistrationPeriod& period, const FileLocator& locate,
                    RegistrationResult& result);

} // namespace nephow::imagedata
