// A new case from registered images: the golden file (CP932, CR LF, written by hand) byte for byte, the
// text read back to the same images and start state, the old label form, and a case of more times than
// the old 20 480-byte limit held, whose count matches its lines.
#include "cases/CaseFile.h"
#include "cases/NewCase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace nephow::cases {
namespace {

CaseTime at(int hour, int minute) {
    return {2026, 12, 12, hour, minute};
}

// IR and WV run at different steps, and IR has a dummy frame at 1:00. The GPV entry names a file
// per time. The current type, time, animation and mark settings end up in the start state.
NewCaseInput sample() {
    NewCaseInput in;
    in.halfHours = true;
    in.types.push_back({0,
                        {{at(0, 0), "IR0000.IR", false},
                         {at(0, 30), "IR0030.IR", false},
                         {at(1, 0), "", true},
                         {at(1, 30), "IR 0130.IR", false},
                         {at(2, 0), "IR0200.IR", false}}});
    in.types.push_back(
        {1,
         {{at(0, 0), "WV0000.WV", false}, {at(1, 0), "WV0100.WV", false}, {at(3, 0), "WV0300.WV", false}}});
    in.types.push_back(
        {3, {{at(0, 0), "", true}, {at(1, 0), "VS0100.VS", false}}}); // first frame a dummy: left out
    // Times before 2:00 map to GL00 and later times to GL06. The read-back list holds each of them
    // once, at 0:00 and 2:00.
    in.gpv.push_back({"&GLM", [](const CaseTime& t) { return std::string(t.hour < 2 ? "GL00" : "GL06"); }});
    in.currentType = 1;
    in.currentTime = at(1, 0);
    in.anim = true;
    in.mark = true;
    return in;
}

std::string golden() {
    std::ifstream f(NEPHOW_SOURCE_DIR "/tests/cases/golden/new_case.ATC", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(NewCase, GoldenFileAndReadBack) {
    const std::string text = writeNewCase(sample());
    const std::string want = golden();
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(text, want);

    const CaseFile c = parseCaseFile(text);
    ASSERT_TRUE(c.images.valid) << c.images.error;
    // Six times are the union of the frames' times: 0:00, 0:30, 1:00, 1:30, 2:00 and 3:00.
    // blocks[3] is therefore 1:30.
    EXPECT_EQ(c.images.count, 6);
    EXPECT_EQ(c.images.files(),
              (std::vector<std::string>{"IR0000.IR", "WV0000.WV", "GL00", "IR0030.IR", "WV0100.WV",
                                        "IR 0130.IR", "IR0200.IR", "GL06", "WV0300.WV"}));
    EXPECT_EQ(c.init.imageType, 1);
    EXPECT_EQ(c.init.time, at(1, 0));
    EXPECT_EQ(c.init.anim, true);
    EXPECT_EQ(c.init.text, false);
    ASSERT_EQ(c.blocks.size(), 6u);
    EXPECT_EQ(c.blocks[3].time, at(1, 30));
    EXPECT_TRUE(c.textEnded);
    EXPECT_TRUE(c.rejected.empty());
}

// In the old form, the half hour after 00 is written "01W" and read back as 0:30. "02W" names the
// 1:30 block. Without a current type the first type, IR, is written, and no TIME= line appears.
TEST(NewCase, OldLabelsAndTheTypeChosenWithoutOne) {
    NewCaseInput in = sample();
    in.oldLabels = true;
    in.currentType.reset();
    in.currentTime.reset();
    const std::string text = writeNewCase(in);
    EXPECT_NE(text.find("2026.12.12.01W IR0030.IR\r\n"), std::string::npos);
    EXPECT_NE(text.find("<<2026.12.12.02W>>\r\n"), std::string::npos);
    EXPECT_NE(text.find("IMAGE=IR\r\n"), std::string::npos);
    EXPECT_EQ(text.find("TIME="), std::string::npos);
    const CaseFile c = parseCaseFile(text);
    ASSERT_TRUE(c.images.valid);
    EXPECT_EQ(c.images.times[1].time, at(0, 30));
    EXPECT_EQ(c.blockFor(at(1, 30)), &c.blocks[3]);
}

// 720 hourly frames (30 days of 24) are stepped through seconds, so they cross day, month and year
// boundaries. Their long names take the text past 20 480 bytes. The count, file list and blocks
// must all still be 720.
TEST(NewCase, EveryTimeIsWrittenHoweverLongTheCase) {
    NewCaseInput in;
    NewCaseType ir{0, {}};
    for (int k = 0; k < 24 * 30; ++k) {
        const CaseTime t = caseTimeFromSeconds(caseTimeSeconds(at(0, 0)) + k * 3600);
        ir.frames.push_back({t, "IR_LONG_FILE_NAME_" + std::to_string(k) + ".IR", false});
    }
    in.types.push_back(ir);
    const std::string text = writeNewCase(in);
    EXPECT_GT(text.size(), 20480u);
    const CaseFile c = parseCaseFile(text);
    ASSERT_TRUE(c.images.valid) << c.images.error;
    EXPECT_EQ(c.images.count, 720);
    EXPECT_EQ(c.images.files().size(), 720u);
    EXPECT_EQ(c.blocks.size(), 720u);
    EXPECT_TRUE(c.textEnded);
    // Nothing registered: an empty case, still readable.
    EXPECT_TRUE(newCaseTimes(NewCaseInput{}).empty());
}

} // namespace
} // namespace nephow::cases
