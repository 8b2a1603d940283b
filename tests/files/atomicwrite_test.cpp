/*
 * These tests cover the save helpers. A backup copy writes the file to the name with its last
 * character replaced by "$", and a missing file counts as success. An atomic write replaces a
 * file's contents and mode bits without leaving a temporary file, and a failed write keeps the old
 * contents. A save with retry asks the user interface after each failure until the answer is No,
 * and makes a backup before a successful save. Write failures are forced with a file-size resource
 * limit.
 */
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "shell/files/AtomicWrite.h"

#include "support/FileFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace nephow::shell::files {
namespace {

using testing::TempFolder;

std::string readText(const std::string& path) {
    const auto b = testing::readBytes(path);
    return std::string(b.begin(), b.end());
}

void writeText(const std::string& path, const std::string& text) {
    testing::writeBytes(path, testing::Bytes(text.begin(), text.end()));
}

// Counts every directory entry, so a leftover temporary file would show.
std::size_t entriesIn(const TempFolder& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.folder()))
        ++n;
    return n;
}

// Files may not grow beyond `limit` bytes while it lives: a write past it fails (root ignores
// permissions, not this).
class FileSizeLimit {
public:
    // Lowers only the soft limit. SIGXFSZ is ignored so that a write past the limit fails with an
    // error instead of ending the test process; both the limit and the handler are restored on
    // destruction.
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// CASE.ATC is copied to CASE.AT$, and each backup replaces the previous one.
TEST(MakeBackupCopy, CopiesToTheNameEndingInDollar) {
    TempFolder dir;
    writeText(dir.file("CASE.ATC"), "version 1");
    ASSERT_TRUE(makeBackupCopy(dir.file("CASE.ATC")));
    EXPECT_EQ(readText(dir.file("CASE.AT$")), "version 1");
    writeText(dir.file("CASE.ATC"), "version 2, longer");
    ASSERT_TRUE(makeBackupCopy(dir.file("CASE.ATC")));
    EXPECT_EQ(readText(dir.file("CASE.AT$")), "version 2, longer") << "older copy overwritten";
    EXPECT_EQ(readText(dir.file("CASE.ATC")), "version 2, longer");
}

TEST(MakeBackupCopy, MissingFileIsNoFailureAndLeavesNothing) {
    TempFolder dir;
    EXPECT_TRUE(makeBackupCopy(dir.file("NONE.ATC")));
    EXPECT_EQ(entriesIn(dir), 0u);
    // An empty path is a failure, unlike a missing file.
    EXPECT_FALSE(makeBackupCopy(""));
}

TEST(WriteFileAtomically, ReplacesContentsAndKeepsTheMode) {
    TempFolder dir;
    const std::string path = dir.file("DRAWLINE");
    writeText(path, "old contents that are longer than the new");
    // 0600 differs from the usual default mode, so a replacement that dropped the mode would show.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(writeFileAtomically(path, "new"));
    EXPECT_EQ(readText(path), "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(entriesIn(dir), 1u) << "no temporary file left behind";
}

TEST(WriteFileAtomically, FailedWriteLeavesTheOldFileIntact) {
    TempFolder dir;
    const std::string path = dir.file("ORB.IDX");
    writeText(path, "good old index");
    {
        FileSizeLimit limit(64);
        // 4096 bytes against a 64-byte limit, so the write must fail.
        EXPECT_FALSE(writeFileAtomically(path, std::string(4096, 'n')));
    }
    EXPECT_EQ(readText(path), "good old index");
    EXPECT_EQ(entriesIn(dir), 1u) << "the temporary file is removed";

    // An impossible path fails without creating anything in the folder.
    EXPECT_FALSE(writeFileAtomically(dir.file("NO/SUCH/FOLDER/X"), "x"));
    EXPECT_EQ(entriesIn(dir), 1u);
}

TEST(SaveWithRetry, AsksUntilDeclinedAndKeepsBackup) {
    TempFolder dir;
    const std::string path = dir.file("CASE.ATC");
    writeText(path, "version 1");
    platform::BatchUserInterface ui;
    // The first save fails and is asked about; two Yes answers allow two retries, which also fail,
    // and No stops it, so three questions are asked.
    ui.scriptAnswers({platform::Answer::Yes, platform::Answer::Yes, platform::Answer::No});
    {
        FileSizeLimit limit(64);
        EXPECT_FALSE(saveWithRetry(path, std::string(4096, 'n'), &ui));
    }
    EXPECT_EQ(ui.questions(), std::vector<std::string>(3, platform::kRetrySaveQuestion));
    EXPECT_EQ(readText(path), "version 1");

    EXPECT_TRUE(saveWithRetry(path, "version 2", &ui));
    EXPECT_EQ(readText(path), "version 2");
    // A successful save first backs up the previous contents.
    EXPECT_EQ(readText(dir.file("CASE.AT$")), "version 1");
    EXPECT_EQ(ui.questions().size(), 3u) << "no question when the save works";
}

// Answers Yes once after making the missing folder, so the second attempt succeeds.
class FolderMakingInterface : public platform::BatchUserInterface {
public:
    explicit FolderMakingInterface(std::string folder) : folder_(std::move(folder)) {}
    // Records the question through the base class, then creates the missing folder before
    // answering Yes.
    platform::Answer askYesNo(const std::string& text) override {
        BatchUserInterface::askYesNo(text);
        std::filesystem::create_directory(folder_);
        return platform::Answer::Yes;
    }

private:
    std::string folder_;
};

TEST(SaveWithRetry, RetrySucceedsOnceTheCauseIsGone) {
    TempFolder dir;
    const std::string folder = dir.file("LATER");
    FolderMakingInterface ui(folder);
    EXPECT_TRUE(saveWithRetry(folder + "/DRAWLINE", "lines", &ui));
    EXPECT_EQ(ui.questions().size(), 1u);
    EXPECT_EQ(readText(folder + "/DRAWLINE"), "lines");
}

TEST(SaveWithRetry, WithoutInterfaceFailsAtOnce) {
    TempFolder dir;
    // With no interface there is nobody to ask, so the first failure is final.
    EXPECT_FALSE(saveWithRetry(dir.file("NO/X"), "x", nullptr));
}

} // namespace
} // namespace nephow::shell::files
