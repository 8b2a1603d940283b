#include "imagedata/Registration.h"

#include "imagedata/DifferenceImages.h"
#include "imagedata/LineBands.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "platform/SystemInfo.h"
#include "platform/UserInterface.h"
#include "shell/LongOperation.h"
#include "shell/Settings.h"
#include "shell/files/FileTable.h"
#include "shell/files/PathText.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_set>

namespace nephow::imagedata {

int RegistrationResult::skippedFor(SkipReason reason) const {
    return static_cast<int>(std::count_if(skipped.begin(), skipped.end(),
                                          [reason](const SkippedFile& s) { return s.reason == reason; }));
}

namespace {

bool isFolder(const std::string& nativePath) {
    struct stat st {};
    return !nativePath.empty() && ::stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool hasSeparator(const std::string& name) {
    return name.find('/') != std::string::npos || name.find('\\') != std::string::npos;
}

// The files of a folder sorted by name (hidden entries and sub-folders left out).
std::string joined(const std::string& folder, const char* name) {
    std::string path = folder;
    if (path.back() != '/') path += '/';
    return path + name;
}

// A day folder of a data volume: "jp" and the two-digit day, in any letter case.
bool isDayFolderName(const char* name) {
    return std::strlen(name) == 4 && std::tolower(static_cast<unsigned char>(name[0])) == 'j' &&
           std::tolower(static_cast<unsigned char>(name[1])) == 'p' &&
           std::isdigit(static_cast<unsigned char>(name[2])) &&
           std::isdigit(static_cast<unsigned char>(name[3]));
}

std::vector<std::string> filesIn(const std::string& folder, std::vector<std::string>* dayFolders) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            std::string path = joined(folder, e->d_name);
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0) continue;
            if (S_ISREG(st.st_mode))
                names.push_back(std::move(path));
            else if (S_ISDIR(st.st_mode) && dayFolders != nullptr && isDayFolderName(e->d_name))
                dayFolders->push_back(std::move(path));
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The files of a folder sorted by name; a data volume's folder also gives the files of its day folders
// ("jp01" to "jp31"), day by day, so that a volume given whole registers its days.
std::vector<std::string> folderFiles(const std::string& folder) {
    std::vector<std::string> days;
    std::vector<std::string> names = filesIn(folder, &days);
    std::sort(days.begin(), days.end(), [](const std::string& a, const std::string& b) {
        return a.substr(a.size() - 2) < b.substr(b.size() - 2);
    });
    for (const std::string& day : days) {
        std::vector<std::string> files = filesIn(day, nullptr);
        names.insert(names.end(), files.begin(), files.end());
    }
    return names;
}

// A model-grid file is recognised by the tag its name begins with.
bool looksLikeGpvFile(const std::string& name) {
    if (name.size() < 2) return false;
    for (const char* tag : kGpvModelTags)
        if (std::toupper(static_cast<unsigned char>(name[0])) == tag[0] &&
            std::toupper(static_cast<unsigned char>(name[1])) == tag[1])
            return true;
    return false;
}

// Text shown for a file name: names from settings and case files are CP932, names from the disk UTF-8.
std::string shownName(const std::string& path, const std::string& name) {
    if (path.find('\\') == std::string::npos) return name;
    bool ok = true;
    std::string utf8 = platform::cp932ToUtf8(name, &ok);
    return ok ? utf8 : name;
}

enum class Choice { Stop, Skip, Retry };

Choice askAbout(const RegistrationSwitches& sw, platform::UserInterface& ui, int code) {
    if (sw.ignr) return Choice::Skip;
    switch (ui.askAbortRetryIgnore(code)) {
    case platform::Answer::Retry:
        return Choice::Retry;
    case platform::Answer::Ignore:
        return Choice::Skip;
    default:
        return Choice::Stop;
    }
}

// Opens `path` and reads its header. Returns the open file number (>= 0), or a negative code; `gpv` is set
// for a file that is no image but carries a model-grid name.
int openImageHeader(shell::files::FileTable& files, const std::string& path, const std::string& name,
                    std::uint8_t* header, bool& gpv) {
    gpv = false;
    const int n = files.openDataFile(path);
    if (n < 0) return platform::kErrFileNotFound;
    if (files.readDataFile(n, header, kHeaderSize) == static_cast<std::int64_t>(kHeaderSize) &&
        loadInt(header) == static_cast<std::int32_t>(kHeaderSize))
        return n;
    files.closeDataFile(n);
    gpv = looksLikeGpvFile(name);
    return platform::kErrHeader;
}

// Loads the files of a list on worker threads ahead of the interface thread, which takes them in list
// order (it may pass some by). Workers touch only the file table and their own buffers; whatever needs
// the interface or the store is left to the interface thread, so the store comes out the same as when
// the files are read one by one. At most `window` files beyond the one taken last are loaded.
class LoadAhead {
public:
    LoadAhead(shell::files::FileTable& files, const std::vector<std::string>& list, int workers,
              bool compress, RowCompression method)
        : files_(files), list_(list), compress_(compress), method_(method),
          slots_(static_cast<std::size_t>(workers) + 1) {
        try {
            for (int i = 0; i < workers; ++i)
                threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // Fewer workers than asked; with none every file is read the ordinary way.
        }
    }
    ~LoadAhead() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    LoadAhead(const LoadAhead&) = delete;
    LoadAhead& operator=(const LoadAhead&) = delete;

    // File `index` as loaded (waits for it); not ready when it must be read the ordinary way. Indices
    // never go down from call to call.
    LoadedImage take(std::size_t index) {
        if (threads_.empty()) return {};
        std::unique_lock lock(mutex_);
        base_ = index;
        nextJob_ = std::max(nextJob_, index); // files passed by are not loaded any more
        changed_.notify_all();
        Slot& slot = slots_[index % slots_.size()];
        changed_.wait(lock, [&] { return slot.index == index; });
        LoadedImage out = std::move(slot.loaded);
        slot.index = kNone;
        return out;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    struct Slot {
        std::size_t index = kNone; // the file whose load it holds
        LoadedImage loaded;
    };

    void work() {
        ImageLoader loader;
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(
                lock, [&] { return stop_ || nextJob_ >= list_.size() || nextJob_ < base_ + slots_.size(); });
            if (stop_ || nextJob_ >= list_.size()) return;
            const std::size_t job = nextJob_++;
            lock.unlock();
            LoadedImage loaded = loader.load(files_, list_[job], compress_, method_);
            lock.lock();
            Slot& slot = slots_[job % slots_.size()];
            slot.index = job;
            slot.loaded = std::move(loaded);
            changed_.notify_all();
        }
    }

    shell::files::FileTable& files_;
    const std::vector<std::string>& list_;
    const bool compress_;
    const RowCompression method_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    std::size_t base_ = 0;    // the file taken last
    std::size_t nextJob_ = 0; // the next file to load
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

} // namespace

std::vector<std::string> splitNulList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from < text.size() && text[from] != '\0') {
        std::size_t to = text.find('\0', from);
        if (to == std::string::npos) to = text.size();
        out.push_back(text.substr(from, to - from));
        from = to + 1;
    }
    return out;
}

std::vector<std::string> expandFileList(const std::vector<std::string>& given) {
    std::vector<std::string> out;
    if (given.size() > 1 && isFolder(given[0])) {
        const bool names = std::none_of(given.begin() + 1, given.end(),
                                        [](const std::string& s) { return hasSeparator(s) || isFolder(s); });
        if (names) {
            out.push_back(given[0]);
            std::string folder = given[0];
            if (folder.back() != '/') folder += '/';
            for (std::size_t i = 1; i < given.size(); ++i)
                out.push_back(folder + given[i]);
            return out;
        }
    }
    for (const std::string& entry : given) {
        if (isFolder(entry)) {
            std::vector<std::string> files = folderFiles(entry);
            out.insert(out.end(), files.begin(), files.end());
        } else {
            out.push_back(entry);
        }
    }
    return out;
}

std::vector<std::string> filesToRegister(const shell::files::FileTable& files, RegistrationMode mode,
                                         const std::vector<std::string>& given,
                                         std::vector<std::string>* folders) {
    // A hand-over, the file command and a drop may name folders; a period list and a case's pictures
    // name files only, and a folder among them is skipped.
    const bool expand = mode == RegistrationMode::FileList || mode == RegistrationMode::Dropped;
    std::vector<std::string> out;
    std::vector<std::string> all = expand ? expandFileList(given) : given;
    for (std::string& path : all) {
        if (isFolder(files.resolvePath(path))) {
            if (folders) folders->push_back(std::move(path));
        } else {
            out.push_back(std::move(path));
        }
    }
    return out;
}

void registerFiles(RegistrationScope& scope, RegistrationMode mode, const std::vector<std::string>& given,
                   RegistrationResult& result) {
    result = RegistrationResult{};
    // 1. A folder in the list (the head of a folder-and-names list) is no file: it is passed over before
    // the count is shown, so the count is that of the files to be registered.
    std::vector<std::string> folders;
    const std::vector<std::string> list = filesToRegister(scope.files, mode, given, &folders);
    for (const std::string& folder : folders)
        result.skipped.push_back({folder, SkipReason::Folder});
    result.total = static_cast<int>(list.size());
    ImageStore& store = scope.images.store;
    const RegistrationSwitches& sw = scope.images.types.switches();
    platform::UserInterface& ui = scope.ui;

    ReadContext ctx = registrationContext(scope.images, scope.files, ui, scope.settings, scope.satellite);
    if (scope.prepareContext) scope.prepareContext(ctx);
    const int amin = ctx.amin;
    const bool halfHours = sw.e30m;
    // With "Dif" every image read is offered to the difference definitions before it joins the store.
    DifferenceParameters difference;
    difference.sbit = sw.sbit;
    difference.tchk = sw.tchk;
    difference.workers = workerCount(scope.settings.orb.cpu, platform::processorCount());
    difference.cmpr = sw.cmpr;
    difference.method = sw.lzcm ? RowCompression::Lzss : RowCompression::RunLength;
    difference.amin = amin;
    difference.halfHours = halfHours;
    DifferenceMaker differences(store, scope.images.types, difference, ui);
    if (ctx.dif && !ctx.deriveDifferences)
        ctx.deriveDifferences = [&differences](ImageFile& image) { differences(image); };

    shell::LongOperation op(ui, kInterruptQuestion);
    char line[160];
    std::snprintf(line, sizeof line, "%d 件のＯＲＢ画像データを登録します.", result.total);
    op.begin(line);

    // A machine that cannot give the work buffer now cannot hold the images either: register nothing
    // rather than fail part-way.
    const std::unique_ptr<std::uint8_t[]> work =
        scope.allocateWork
            ? scope.allocateWork(kRegistrationWorkBytes)
            : std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[kRegistrationWorkBytes]);
    if (!work) {
        ui.reportError(platform::kErrNoMemory);
        result.code = platform::kErrNoMemory;
        result.stopped = true;
        result.outcome = shell::LongOperation::outcomeText(kRegistrationOutcome, true);
        op.finish(result.outcome, shell::kOutcomeCloseDelayMs);
        return;
    }

    // With more than one worker the files are loaded ahead on worker threads. The loaders compress too,
    // unless the visible correction must see the rows first.
    std::optional<LoadAhead> ahead;
    if (const int workers = workerCount(scope.settings.orb.cpu, platform::processorCount());
        workers > 1 && list.size() > 1) {
        const bool loaderCompresses = sw.cmpr && !(sw.vadj && ctx.visibleCorrection);
        // Each loader holds a slot of the file table while it reads; enough stay free for the rest.
        constexpr int kMostLoaders = 4;
        ahead.emplace(scope.files, list, std::min(workers, kMostLoaders), loaderCompresses,
                      sw.lzcm ? RowCompression::Lzss : RowCompression::RunLength);
    }

    std::unordered_set<const ImageFile*> mine;
    const long long total = static_cast<long long>(list.size());
    std::size_t done = 0;
    for (; done < list.size() && !result.stopped; ++done) {
        const std::string& path = list[done];
        // 2, 3.
        const std::string name(shell::files::fileNamePart(path));
        if (!op.step(static_cast<long long>(done), total, shownName(path, name) + " を登録しています...")) {
            result.interrupted = true;
            break;
        }
        // 4. The full name kept beside the block: two names sharing their first 32 bytes are two files.
        if (sw.date && sw.nchk) {
            bool same = false;
            for (int i = 0; i < store.count() && !same; ++i)
                same = store.at(i).fullName == name;
            if (same) {
                result.skipped.push_back({path, SkipReason::SameName});
                continue;
            }
        }
        if (store.full()) {
            ui.reportError(platform::kErrStoreFull);
            result.failed.push_back({path, platform::kErrStoreFull});
            result.stopped = true;
            break;
        }
        // 5. The header decides which reader the file goes to. A file loaded ahead gives its header; a
        // retry reads the file again.
        LoadedImage loaded;
        if (ahead) loaded = ahead->take(done);
        bool fromLoaded = loaded.ready;
        std::uint8_t header[kHeaderSize];
        int n = -1;
        int type = kUnknownType;
        bool skip = false;
        while (true) {
            bool gpv = false;
            if (fromLoaded)
                std::memcpy(header, loaded.header.data(), kHeaderSize);
            else
                n = openImageHeader(scope.files, path, name, header, gpv);
            int code = n < 0 && !fromLoaded ? n : 0;
            if (gpv && !scope.readModelGrid) {
                result.skipped.push_back({path, SkipReason::GpvFile});
                skip = true;
                break;
            }
            if (gpv) {
                // A header not starting with 256 under a model-grid name: the model-grid store reads it.
                code = scope.readModelGrid(scope.files, ui, path, name, sw.date, sw.date && sw.nchk);
                if (code == kReadAdded || code == kReadSkipped || code == kModelGridSameName ||
                    code == kReadStop) {
                    if (code == kReadAdded) result.modelGrids.push_back(path);
                    if (code == kReadSkipped) result.skipped.push_back({path, SkipReason::SameTime});
                    if (code == kModelGridSameName) result.skipped.push_back({path, SkipReason::SameName});
                    if (code == kReadStop) result.interrupted = true;
                    skip = true;
                    break;
                }
                if (sw.ignr) ui.beep(); // "無視": a bad model-grid file gives only the warning sound
            }
            if (code == 0) {
                type = isRadarArchive(header)
                           ? kRadarType
                           : scope.images.types.recogniseChannel(std::string_view(
                                 reinterpret_cast<const char*>(header + kOffIdentification), 8));
                if (type == kRadarType) {
                    if (!fromLoaded) scope.files.closeDataFile(n);
                    result.skipped.push_back({path, SkipReason::RadarFile});
                    skip = true;
                    break;
                }
                if (type >= 0 && type < kSlotCount) break;
                if (!fromLoaded) scope.files.closeDataFile(n);
                code = platform::kErrHeader;
            }
            fromLoaded = false;
            const Choice c = askAbout(sw, ui, code);
            if (c == Choice::Retry) continue;
            result.failed.push_back({path, code});
            if (c == Choice::Stop) result.stopped = true;
            skip = true;
            break;
        }
        if (result.interrupted) break; // asked while a model-grid file was read
        if (skip) continue;

        // 6. The reader's answer.
        storeInt(header + kOffImageType, type);
        ctx.lastError = 0;
        int read = 0;
        if (fromLoaded) {
            read = finishLoadedImage(ctx, loaded, type, path);
        } else {
            read = readImageFile(ctx, n, header, path);
            scope.files.closeDataFile(n);
        }
        for (const ImageFile* derived : differences.takeMade()) {
            const ImageHeader h = derived->header();
            RegisteredImage made{{},
                                 ImageKind::Difference,
                                 derived->imageType(),
                                 h.start,
                                 nominalTime(h.start, amin, halfHours),
                                 static_cast<std::int64_t>(derived->block.size()),
                                 (derived->flags() & kFlagCompressed) != 0};
            result.registered.push_back(made);
            mine.insert(derived);
        }
        if (read == kReadAdded) {
            const ImageFile& image = store.at(store.count() - 1);
            const ImageHeader h = image.header();
            result.registered.push_back(
                {path, ImageKind::Read, image.imageType(), h.start, nominalTime(h.start, amin, halfHours),
                 static_cast<std::int64_t>(image.block.size()), (image.flags() & kFlagCompressed) != 0});
            mine.insert(&image);
        } else if (read == kReadSkipped) {
            if (ctx.lastError != 0)
                result.failed.push_back({path, ctx.lastError});
            else
                result.skipped.push_back({path, SkipReason::SameTime});
        } else if (ctx.lastError != 0) {
            result.failed.push_back({path, ctx.lastError});
            result.stopped = true;
        } else {
            result.interrupted = true; // the question asked while its lines were read
            break;
        }
        if (differences.stopped()) {
            // The difference image was dropped; the image read stays.
            if (differences.storeFull()) {
                // The image read found the store full too; this reports it once if it did not.
                if (result.stopped) break;
                ui.reportError(platform::kErrStoreFull);
                result.failed.push_back({path, platform::kErrStoreFull});
                result.stopped = true;
            } else {
                result.interrupted = true;
                ++done; // the image read stays registered
                break;
            }
        }
    }

    ahead.reset(); // files loaded beyond where the registration ended are dropped

    // 7. The outcome, then what follows a registration.
    ui.setProgress(platform::percentOf(static_cast<long long>(done), total));
    result.outcome =
        shell::LongOperation::outcomeText(kRegistrationOutcome, result.interrupted || result.stopped);
    op.finish(result.outcome, shell::kOutcomeCloseDelayMs);
    if (!result.interrupted && scope.settings.orb.dmy && scope.makePlaceholders) {
        // What the step appends are the placeholders; they count as this registration's own.
        const int before = store.count();
        scope.makePlaceholders();
        for (int i = before; i < store.count(); ++i) {
            const ImageFile& made = store.at(i);
            const ImageHeader h = made.header();
            result.registered.push_back({{},
                                         ImageKind::Placeholder,
                                         made.imageType(),
                                         h.start,
                                         nominalTime(h.start, amin, halfHours),
                                         static_cast<std::int64_t>(made.block.size()),
                                         (made.flags() & kFlagCompressed) != 0});
            mine.insert(&made);
        }
    }
    if (sw.term) result.pruned = store.pruneOlderThan(sw.tnum, mine, amin, halfHours);
    if (sw.term && scope.readModelGrid.prune) {
        std::optional<std::int64_t> newest;
        for (int i = 0; i < store.count(); ++i) {
            const std::int64_t t =
                headerTimeToSeconds(nominalTime(store.at(i).header().start, amin, halfHours));
            if (!newest || t > *newest) newest = t;
        }
        result.prunedModelGrids = scope.readModelGrid.prune(sw.tnum, newest, result.modelGrids);
    }
}

ImageStore::Removal eraseShownImage(ImageStore& store, platform::UserInterface& ui, int index) {
    if (index < 0 || index >= store.count()) return {};
    if (ui.askYesNo(kEraseShownQuestion) != platform::Answer::Yes) return {};
    return store.removeImage(index);
}

int eraseAllImages(ImageStore& store, platform::UserInterface& ui, bool confirmed) {
    if (!confirmed && ui.askYesNo(kEraseAllQuestion) != platform::Answer::Yes) return -1;
    return store.eraseAll();
}

int eraseAllImages(ImageData& images, platform::UserInterface& ui, bool confirmed) {
    const int removed = eraseAllImages(images.store, ui, confirmed);
    if (removed >= 0) restoreDefaultDisplayRanges(images);
    return removed;
}

void restoreDefaultDisplayRanges(ImageData& images) {
    // The renames in force, made again on fresh slots (with the extra slots' names, which can refuse one).
    ImageTypes built;
    for (int i = 0; i < 4; ++i)
        built.extra(i) = images.types.extra(i);
    built.applyExtras();
    built.applyStartupOptions(images.options.vs3, images.options.sp3);
    const ImageTypes plain; // an extra slot's range by its kind, where the user gave it none
    for (int t = 0; t <= kRadarType; ++t) {
        ImageTypeSlot& s = images.types.slot(t);
        if (t >= kEXT1 && t <= kEXT4) {
            const ExtraSlotSetting& e = images.types.extra(t - kEXT1);
            const ImageTypeSlot& kind = plain.slot(s.temperature ? kEXT1 : kEXT2);
            s.displayMin = e.rangeSet ? e.rangeMin : kind.displayMin;
            s.displayMax = e.rangeSet ? e.rangeMax : kind.displayMax;
            continue;
        }
        s.displayMin = built.slot(t).displayMin;
        s.displayMax = built.slot(t).displayMax;
    }
    // The analysis ranges follow a range the user gave; the other extra slots keep their defaults.
    unsigned given = 0;
    for (int i = 0; i < 4; ++i)
        if (images.types.extra(i).rangeSet) given |= 1u << i;
    images.types.applyExtras(given);
}

void registerPeriod(RegistrationScope& scope, const RegistrationPeriod& period, const FileLocator& locate,
                    RegistrationResult& result) {
    result = RegistrationResult{};
    std::vector<std::string> list;
    const int code = buildPeriodList(period, scope.images.types, locate, list, &scope.ui);
    if (code != kPeriodListBuilt) {
        result.code = code;
        // In ignore mode an empty period only sounds.
        const bool quiet = code == platform::kErrNoSuchImage && scope.images.types.switches().ignr;
        if (quiet)
            scope.ui.beep();
        else if (code < 0)
            scope.ui.reportError(code);
        return;
    }
    registerFiles(scope, RegistrationMode::Period, list, result);
}

} // namespace nephow::imagedata
