// The work buffer a registration takes when it starts: without it nothing is registered (-1), and what
// was registered before stays.
#include "support/ImageFileBytes.h"

#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "shell/Settings.h"
#include "shell/files/FileTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace nephow::imagedata {
namespace {

using testing::TempFolder;

std::string infraredFile(const TempFolder& dir, const char* name, int hour) {
    testing::ImageSpec s;
    s.identification = "MTS-IR1";
    s.start[4] = s.end[4] = hour;
    s.start[5] = s.end[5] = 30;
    testing::writeBytes(dir.file(name), testing::buildImageFile(s));
    return dir.file(name);
}

struct Bench {
    ImageData images;
    shell::files::FileTable files;
    shell::ShellSettings settings;
    platform::BatchUserInterface ui;
    geo::SatellitePosition satellite;
    std::vector<std::size_t> asked; // sizes the allocation hook was asked for
    int placeholderRuns = 0;
    bool memory = true;

    RegistrationResult run(const std::vector<std::string>& list) {
        RegistrationScope scope{images, files, settings, ui, satellite, {}, [this] { ++placeholderRuns; }};
        scope.allocateWork = [this](std::size_t bytes) {
            asked.push_back(bytes);
            return memory ? std::make_unique<std::uint8_t[]>(bytes) : std::unique_ptr<std::uint8_t[]>();
        };
        RegistrationResult r;
        registerFiles(scope, RegistrationMode::FileList, list, r);
        return r;
    }
};

TEST(RegistrationWorkBuffer, NoMemoryRegistersNothingAndKeepsTheStore) {
    TempFolder dir;
    Bench b;
    b.settings.orb.dmy = 1; // placeholders would follow a registration that ran
    const RegistrationResult first = b.run({infraredFile(dir, "A.DAT", 3), infraredFile(dir, "B.DAT", 9)});
    ASSERT_EQ(first.code, 1);
    ASSERT_EQ(b.images.store.count(), 2);
    EXPECT_EQ(b.placeholderRuns, 1);
    EXPECT_EQ(b.asked, (std::vector<std::size_t>{std::size_t{1} << 20}));
    EXPECT_TRUE(b.ui.reportedCodes().empty());

    b.memory = false;
    // "Term" would now drop A, six hours older than B.
    b.images.types.switches().term = 1;
    b.images.types.switches().tnum = 1;
    const RegistrationResult r = b.run({infraredFile(dir, "C.DAT", 10), infraredFile(dir, "D.DAT", 11)});
    EXPECT_EQ(r.code, platform::kErrNoMemory);
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(r.registered.empty());
    EXPECT_TRUE(r.skipped.empty());
    EXPECT_EQ(r.pruned, 0);
    EXPECT_EQ(b.ui.reportedCodes(), (std::vector<int>{platform::kErrNoMemory}));
    EXPECT_EQ(b.images.store.count(), 2); // the images of the first registration stay
    EXPECT_EQ(b.placeholderRuns, 1);
    EXPECT_EQ(b.asked.size(), 2u);
    // The progress window shows the outcome and closes as after any registration that ended early.
    ASSERT_FALSE(b.ui.outcomes().empty());
    EXPECT_EQ(b.ui.outcomes().back().text, "データ登録を中断しました.");
    EXPECT_EQ(r.outcome, "データ登録を中断しました.");

    // With the memory back the same list registers.
    b.memory = true;
    const RegistrationResult again = b.run({dir.file("C.DAT"), dir.file("D.DAT")});
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.registered.size(), 2u);
    EXPECT_EQ(again.pruned, 2); // A and B, older than an hour before D
}

// Without a hook the buffer comes from the heap and the registration runs.
TEST(RegistrationWorkBuffer, HeapByDefault) {
    TempFolder dir;
    ImageData images;
    shell::files::FileTable files;
    shell::ShellSettings settings;
    platform::BatchUserInterface ui;
    geo::SatellitePosition satellite;
    RegistrationScope scope{images, files, settings, ui, satellite, {}, {}};
    RegistrationResult r;
    registerFiles(scope, RegistrationMode::FileList, {infraredFile(dir, "A.DAT", 3)}, r);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(images.store.count(), 1);
}

} // namespace
} // namespace nephow::imagedata
