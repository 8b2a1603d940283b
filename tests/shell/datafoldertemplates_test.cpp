#include "shell/DataFolderTemplates.h"
#include "shell/SettingsRegistry.h"

#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace nephow::shell {
namespace {

TEST(DataDriveTemplate, ResolvesOnlyWhileTheTemplateBeginsWithAt) {
    struct Case {
        std::string tmpl;
        bool image;
        std::string expected;
    };
    const Case cases[] = {
        {"@:\\SFCNET", false, "E:\\SFCNET"},
        {"@:\\IMAGEJP", true, "E:\\IMAGEJP"},
        {"@:\\IMG@\\@X", true, "E:\\IMGE\\EX"},
        {"@:\\DATA@", false, "E:\\DATA@"},
        {"D:\\IMAGEJP\\@", true, "D:\\IMAGEJP\\@"},
        {"", true, ""},
        // "ァ" (0x83 0x40) has "@" as its trail byte: it stays whole.
        {"@:\\\x83\x40@", true,
         "E:\\\x83\x40"
         "E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        std::string t = c.tmpl;
        resolveDataDriveTemplate(t, 'E', c.image);
        EXPECT_EQ(t, c.expected);
    }
    EXPECT_EQ(kDataDirTemplates.size(), 8u);
}

// A first run on a machine whose data drive is E: writes resolved paths; a later run on a machine whose
// data drive is F: keeps them, because they no longer begin with "@".
TEST(DataDriveTemplate, FirstRunWritesResolvedPathsAndLaterRunsKeepThem) {
    testing::TempFolder dir;
    const std::string path = dir.file("NEPHOW.INI");

    const auto run = [&](char drive, std::string& sfcnet, std::string& image) {
        sfcnet = kSfcnetDirTemplate;
        image = kImageDirTemplate;
        ShellSettings s;
        SettingsFile file(s);
        file.setDataDrive(drive);
        file.addDataTemplate(&sfcnet, false);
        file.addDataTemplate(&image, true);
        file.registry().registerOwner("SFN_SETUP", [&](ProfileFile& p, bool writing, bool) {
            const SettingEntry e[] = {{"Path", &sfcnet, SettingKind::Text}};
            exchangeSection(p, "SFN_SETUP", e, writing);
        });
        return file.loadSettings(path, false, 0, 0);
    };

    std::string sfcnet, image;
    ASSERT_EQ(run('E', sfcnet, image), LoadResult::Created);
    EXPECT_EQ(sfcnet, "E:\\SFCNET");
    EXPECT_EQ(ProfileFile(testing::readBytes(path)).value("SFN_SETUP", "Path"), "E:\\SFCNET");

    ASSERT_EQ(run('F', sfcnet, image), LoadResult::Read);
    EXPECT_EQ(sfcnet, "E:\\SFCNET") << "read from the file, never changed";
    EXPECT_EQ(image, "F:\\IMAGEJP") << "not in the file: its template is resolved";
}

} // namespace
} // namespace nephow::shell
