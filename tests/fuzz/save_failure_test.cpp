// Saves on a full file system and saves killed part way. A small tmpfs is mounted for each test (the tests
// run as root) and filled, then the settings file, an image file, a drawing file and the case files are
// saved into it: each save fails with its message, the file that was there is unchanged, and the "$"
// backup is never the only copy left. A child process killed by a signal while it saves, again and again,
// never leaves a cut-off file under the real name.
#include "support/FileFixtures.h"
#include "support/ImageFileBytes.h"
#include "support/TempFolder.h"

#include "cases/CaseIndex.h"
#include "cases/IndexEditing.h"
#include "drawing/DrawingStore.h"
#include "imagedata/ImageFileWriter.h"
#include "imagedata/ImageReader.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "shell/files/AtomicWrite.h"
#include "shell/files/FileTable.h"
#include "workbench/Workbench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace nephow {
namespace {

using platform::Answer;
using testing::Bytes;

std::string readText(const std::string& path) {
    const Bytes b = testing::readBytes(path);
    return std::string(b.begin(), b.end());
}

bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::string backupOf(std::string path) {
    path.back() = '$';
    return path;
}

// A tmpfs of `bytes` mounted on a fresh folder, unmounted and removed with the object.
class SmallFileSystem {
public:
    explicit SmallFileSystem(std::size_t bytes) {
        if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    ("size=" + std::to_string(bytes)).c_str()) != 0) {
            ADD_FAILURE() << "cannot mount a tmpfs on " << dir_.path()
                          << " (the test runs as root): " << std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    std::string file(const std::string& name) const { return dir_.file(name); }

    std::int64_t freeBytes() const {
        struct statvfs s {};
        if (::statvfs(dir_.path().c_str(), &s) != 0) return -1;
        return static_cast<std::int64_t>(s.f_bavail) * static_cast<std::int64_t>(s.f_frsize);
    }
    // Takes all the free space but `leave` bytes with a filler file (written until the file system
    // refuses more when `leave` is 0).
    void fill(std::int64_t leave = 0) {
        const int fd = ::open(file("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ASSERT_GE(fd, 0);
        std::vector<char> block(4096, 'F');
        while (freeBytes() > leave) {
            const std::int64_t want = std::min<std::int64_t>(4096, freeBytes() - leave);
            if (::write(fd, block.data(), static_cast<std::size_t>(want)) <= 0) break;
        }
        ::close(fd);
        if (leave == 0) {
            // Nothing more may go in, not even one byte.
            const int probe = ::open(file("probe").c_str(), O_WRONLY | O_CREAT, 0644);
            if (probe >= 0) {
                EXPECT_LT(::write(probe, "x", 1), 1) << "the file system is not full";
                ::close(probe);
                ::unlink(file("probe").c_str());
            }
        }
    }

private:
    testing::TempFolder dir_;
    bool mounted_ = false;
};

// What the file was and what the failed save must leave: the file itself unchanged, and no "$" backup
// that differs from it standing alone.
void expectPreviousKept(const std::string& path, const std::string& previous) {
    ASSERT_TRUE(exists(path)) << "the previous file is gone: only "
                              << (exists(backupOf(path)) ? "the $ backup" : "nothing") << " is left";
    EXPECT_EQ(readText(path), previous) << "the previous file was changed by a failed save";
    if (exists(backupOf(path))) {
        EXPECT_EQ(readText(backupOf(path)), previous);
    }
    // No temporary file of the failed save is left taking space.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "filler" || e.path() == path || e.path() == backupOf(path))
            << "left behind by the failed save: " << name;
    }
}

// An image read from a fixture of `width` x `height` as the registration reads it.
std::unique_ptr<imagedata::ImageFile> fixtureImage(const testing::TempFolder& dir, int width, int height) {
    testing::ImageSpec spec;
    spec.width = width;
    spec.height = height;
    spec.recordsPerLine = (width + 8 + 255) / 256; // one byte a pixel and the two length words
    spec.pixel = [](int x, int y) { return static_cast<std::uint32_t>((x * 7 + y * 13) % 251); };
    const std::string path = dir.file("IR20261212.z0300");
    testing::writeBytes(path, testing::buildImageFile(spec));
    shell::files::FileTable files;
    imagedata::ImageTypes types;
    imagedata::ImageStore store;
    platform::BatchUserInterface ui;
    imagedata::ReadContext ctx{files, ui, types, store};
    ctx.keepInStore = false;
    const int n = files.openDataFile(path);
    if (n < 0) return nullptr;
    std::uint8_t header[256] = {};
    files.readDataFile(n, header, 256);
    imagedata::storeInt(
        header, types.recogniseChannel(std::string_view(reinterpret_cast<const char*>(header + 4), 8)));
    const int rc = imagedata::readImageFile(ctx, n, header, path);
    files.closeDataFile(n);
    if (rc != imagedata::kReadAdded) return nullptr;
    return std::move(ctx.lastImage);
}

// The four writers, each saving a new version over `path` and saying whether it was written.
struct Saver {
    const char* what;
    // Writes the first version (small) or the second one (several times larger) over `path`.
    std::function<bool(const std::string& path, bool second, platform::BatchUserInterface& ui)> save;
    // The message a failed save gives: the retry question, or an error code reported.
    bool questionAsked;
};

std::vector<Saver> savers(const testing::TempFolder& scratch) {
    std::vector<Saver> s;
    s.push_back({"settings file",
                 [](const std::string& path, bool second, platform::BatchUserInterface& ui) {
                     workbench::Workbench wb;
                     // The second version carries a long data path, so it is larger than the first.
                     if (second) wb.images.types.switches().path = std::string(20000, 'P');
                     return wb.settingsFile.saveSettings(path, true, &ui);
                 },
                 true});
    auto small = std::shared_ptr<imagedata::ImageFile>(fixtureImage(scratch, 64, 32));
    auto large = std::shared_ptr<imagedata::ImageFile>(fixtureImage(scratch, 256, 160));
    s.push_back({"image file",
                 [small, large](const std::string& path, bool second, platform::BatchUserInterface& ui) {
                     const imagedata::ImageFile& image = second ? *large : *small;
                     return imagedata::saveImageFile(image, image.data() + image.rowsOffset(), path, false,
                                                     &ui) == 1;
                 },
                 true});
    s.push_back({"drawing file",
                 [](const std::string& path, bool second, platform::BatchUserInterface& ui) {
                     const bool raster = false;
                     drawing::DrawingStore store(raster);
                     for (int i = 0; i < (second ? 400 : 20); ++i)
                         store.addObject("//LINE -C2 35.5,135.25 36.0," + std::to_string(136 + i % 10), &ui);
                     return store.saveDrawingFile(path, &ui) == 1;
                 },
                 true});
    s.push_back(
        {"case index",
         [](const std::string& path, bool second, platform::BatchUserInterface& ui) {
             if (!second) {
                 // The index there before: 200 cases with short titles.
                 std::vector<cases::IndexEntry> entries;
                 for (int i = 0; i < 200; ++i)
                     entries.push_back({"CASE" + std::to_string(i) + ".ATC", "T" + std::to_string(i)});
                 const std::string text = cases::writeCaseIndex(entries);
                 testing::writeBytes(path, Bytes(text.begin(), text.end()));
                 return true;
             }
             // The index editor reads it, every title is made long, and "OK" writes it.
             cases::IndexEditing editing(ui);
             if (editing.open(path) != 1 || editing.entryCount() != 200) return false;
             for (int row = 0; row < editing.entryCount(); ++row)
                 editing.setTitle(row, std::string(120, 'L'));
             return editing.save() == 1;
         },
         false});
    return s;
}

TEST(SaveOnFullDisk, EachSaveFailsWithItsMessageAndKeepsThePreviousFile) {
    testing::TempFolder scratch;
    for (const Saver& saver : savers(scratch)) {
        SCOPED_TRACE(saver.what);
        SmallFileSystem fs(1 << 20);
        ASSERT_TRUE(fs.mounted());
        const std::string path = fs.file("SAVED.DAT");
        platform::BatchUserInterface first;
        ASSERT_TRUE(saver.save(path, false, first)) << "the first version cannot be written";
        const std::string previous = readText(path);
        ASSERT_FALSE(previous.empty());

        fs.fill();
        platform::BatchUserInterface ui;
        ui.scriptAnswers({Answer::Yes, Answer::No}); // retry once, then give up
        EXPECT_FALSE(saver.save(path, true, ui)) << "a save on a full disk reported success";
        if (saver.questionAsked) {
            EXPECT_EQ(std::count(ui.questions().begin(), ui.questions().end(), platform::kRetrySaveQuestion),
                      2)
                << "the retry question is asked after each failure";
        } else {
            EXPECT_EQ(ui.reportedCodes(), std::vector<int>{platform::kErrCannotSave});
        }
        expectPreviousKept(path, previous);
    }
}

TEST(SaveOnFullDisk, RoomForTheBackupButNotTheNewFileLeavesBoth) {
    testing::TempFolder scratch;
    for (const Saver& saver : savers(scratch)) {
        SCOPED_TRACE(saver.what);
        SmallFileSystem fs(1 << 20);
        ASSERT_TRUE(fs.mounted());
        const std::string path = fs.file("SAVED.DAT");
        platform::BatchUserInterface first;
        ASSERT_TRUE(saver.save(path, false, first));
        const std::string previous = readText(path);
        // Room for a copy of the old file (in whole pages) and a little more, not for the new one.
        const std::int64_t page = 4096;
        fs.fill((static_cast<std::int64_t>(previous.size()) + page - 1) / page * page + page);
        platform::BatchUserInterface ui;
        EXPECT_FALSE(saver.save(path, true, ui)) << "a save that did not fit reported success";
        expectPreviousKept(path, previous);
    }
}

// The new-case writer of nephow-cli: a case written onto a full disk fails with its message and leaves the
// case that was there.
TEST(SaveOnFullDisk, NewCaseWriterKeepsThePreviousCase) {
    SmallFileSystem fs(1 << 20);
    ASSERT_TRUE(fs.mounted());
    const std::string path = fs.file("NEW.ATC");
    const std::string previous = "[TITLE]\r\nold case\r\n";
    testing::writeBytes(path, Bytes(previous.begin(), previous.end()));
    fs.fill();
    const std::string cli = std::string(NEPHOW_BINARY_DIR) + "/nephow-cli";
    const std::string demo = std::string(NEPHOW_SOURCE_DIR) + "/data/demo/day12";
    ASSERT_TRUE(exists(demo)) << "the demo volume is missing: " << demo;
    const std::string command = "'" + cli + "' case --write-new '" + path + "' '" + demo + "' 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p))
        output += buf;
    const int status = ::pclose(p);
    EXPECT_NE(status, 0) << "a new case written onto a full disk reported success";
    EXPECT_NE(output.find("保存"), std::string::npos) << "no message about the save: " << output;
    expectPreviousKept(path, previous);
}

// Two versions that tell themselves apart and carry their own length, so that any cut shows.
std::string version(char fill, std::size_t size) {
    std::string s = std::to_string(size) + ":";
    s.resize(size, fill);
    s.back() = '#';
    return s;
}

// A child process saves versions A and B in turn over the same file until it is killed; after every
// kill the real name and the "$" backup each hold a whole version.
void killDuringSaves(const std::function<bool(const std::string&, const std::string&)>& save,
                     bool withBackup) {
    testing::TempFolder dir;
    const std::string path = dir.file("KILLED.DAT");
    const std::string a = version('A', 3 << 20), b = version('B', 2 << 20);
    ASSERT_TRUE(save(path, a));
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delay(0, 40000);
    int cutInside = 0;
    for (int round = 0; round < 30; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                save(path, i % 2 ? a : b);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string now = readText(path);
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": the file under its real name holds "
                                          << now.size() << " bytes, no whole version";
        if (withBackup && exists(backupOf(path))) {
            const std::string backup = readText(backupOf(path));
            ASSERT_TRUE(backup == a || backup == b) << "round " << round << ": a cut-off $ backup";
        }
        // Temporary files of killed saves may stay beside it; they never take the real name.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path() != path && e.path() != backupOf(path)) ++cutInside;
    }
    // The kills did land inside saves (a leftover temporary file shows one was cut).
    EXPECT_GT(cutInside, 0) << "no kill fell inside a write: the delays are too short to test anything";
}

TEST(SaveKilled, TheAtomicSaveNeverLeavesACutOffFile) {
    killDuringSaves(
        [](const std::string& path, const std::string& bytes) {
            return shell::files::saveWithRetry(path, bytes, nullptr);
        },
        true);
}

} // namespace
} // namespace nephow
