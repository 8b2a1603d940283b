// The decision of what a file named on the command line, handed over or dropped is.
#include "workbench/Startup.h"

#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"

#include <gtest/gtest.h>

namespace nephow::workbench {
namespace {

TEST(Startup, GivenFilesAreCasesByTheirExtension) {
    struct Case {
        const char* path;
        bool opened;
    };
    const Case cases[] = {
        {"/data/CASE.ATC", true},  {"/data/case.atc", true},    {"/data/ORB.IDX", true},
        {"C:\\X\\ORB.IDX", true},  {"/data/IR0101.DAT", false}, {"/data/folder", false},
        {"/data.atc/file", false}, {"/data/X.A", false},
    };
    for (const Case& c : cases) {
        Workbench wb;
        platform::BatchUserInterface ui;
        EXPECT_EQ(openGivenFile(wb, c.path, &ui), c.opened) << c.path;
        // A case file that is not there is reported as such; an index waits for the selection dialog of the
        // program; anything else is not a case and nothing is said.
        const std::string p = c.path;
        const bool index = p.ends_with("IDX");
        EXPECT_EQ(ui.reportedCodes(), !c.opened ? std::vector<int>{}
                                      : index   ? std::vector<int>{platform::kErrNotSupported}
                                                : std::vector<int>{platform::kErrFileNotFound})
            << c.path;
    }
}

} // namespace
} // namespace nephow::workbench
