#include "support/FileFixtures.h"

#include "imagedata/ImageStore.h"
#include "imagedata/ImageTypes.h"
#include "shell/ProfileFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nephow::imagedata {
namespace {

// An ImageFile with just the fields the store looks at: type, start time, satellite, flags and a block
// of `size` bytes (at least the 256-byte header).
std::unique_ptr<ImageFile> image(int type, int hour, int minute, std::size_t size = 1000,
                                 bool placeholder = false, int day = 12) {
    auto f = std::make_unique<ImageFile>();
    f->block.assign(size, 0);
    storeInt(f->data(), type);
    const std::int32_t start[7] = {20, 26, 12, day, hour, minute, 5};
    for (int i = 0; i < 7; ++i)
        storeInt(f->data() + 24 + 4 * i, start[i]);
    std::memcpy(f->data() + kOffSatelliteName, "KESTR9", 6);
    storeInt(f->data() + kOffFlags, placeholder ? kFlagPlaceholder : 0);
    return f;
}

int hourOf(const ImageStore& s, int index) {
    return s.at(index).header().start.hour;
}

TEST(ImageStoreLookups, KthImageAndSameTime) {
    ImageStore s;
    // IR 03:32, VS 03:32, IR 04:32, WV 04:20, IR 05:32, VS 05:50 (nominal 06:30)
    s.append(image(kIR, 3, 32));
    s.append(image(kVS, 3, 32));
    s.append(image(kIR, 4, 32));
    s.append(image(kWV, 4, 20));
    s.append(image(kIR, 5, 32));
    s.append(image(kVS, 5, 50));
    EXPECT_EQ(s.kthImage(kIR, 1), 0);
    EXPECT_EQ(s.kthImage(kIR, 2), 2);
    EXPECT_EQ(s.kthImage(kIR, 3), 4);
    EXPECT_EQ(s.kthImage(kIR, 4), -1);
    EXPECT_EQ(s.kthImage(kIR, 0), -1);
    EXPECT_EQ(s.kthImage(kVS, 2), 5);
    EXPECT_EQ(s.kthImage(kI4, 1), -1);
    // WV 04:20 has the nominal time 05:00, as IR 04:32; VS 05:50 is 06:30 and has no IR partner.
    EXPECT_EQ(s.imageAtSameTime(kIR, s.at(3), 50, true), 2);
    EXPECT_EQ(s.imageAtSameTime(kVS, s.at(0), 50, true), 1);
    EXPECT_EQ(s.imageAtSameTime(kIR, s.at(5), 50, true), -1);
    // Without half hours 05:50 becomes 06:00, the nominal time of IR 05:32.
    EXPECT_EQ(s.imageAtSameTime(kIR, s.at(5), 50, false), 4);
}

TEST(ImageStoreErasing, RemoveKeepsCountsAndMemory) {
    ImageStore s;
    s.append(image(kIR, 3, 32, 1000));
    s.append(image(kVS, 3, 32, 300));
    s.append(image(kIR, 4, 32, 2000));
    ASSERT_EQ(s.memoryTotal(), 3300);
    const ImageStore::Removal r = s.removeImage(0);
    EXPECT_EQ(r.imageType, kIR);
    EXPECT_EQ(r.removed, 1);
    EXPECT_FALSE(r.typeEmptied);
    EXPECT_EQ(s.count(), 2);
    EXPECT_EQ(s.count(kIR), 1);
    EXPECT_EQ(s.memoryTotal(), 2300);
    EXPECT_EQ(hourOf(s, 1), 4); // the table closed up
    EXPECT_EQ(s.removeImage(7).imageType, -1);
    EXPECT_EQ(s.count(), 2);
}

TEST(ImageStoreErasing, PlaceholdersLeftAloneGoTooAndTheDisplayMovesOn) {
    ImageStore s;
    s.append(image(kVS, 3, 32));
    s.append(image(kIR, 3, 32));
    s.append(image(kIR, 4, 32, 500, true));
    s.append(image(kWV, 3, 32));
    s.append(image(kIR, 5, 32, 500, true));
    // The only real IR image goes: its placeholders go with it; the first type with images is WV (1).
    const ImageStore::Removal r = s.removeImage(1);
    EXPECT_EQ(r.removed, 3);
    EXPECT_TRUE(r.typeEmptied);
    EXPECT_EQ(r.nextType, kWV);
    EXPECT_EQ(s.count(kIR), 0);
    EXPECT_EQ(s.count(), 2);
    EXPECT_EQ(s.memoryTotal(), 2000);
    // Erasing the rest one by one ends with no type to show.
    EXPECT_EQ(s.removeImage(1).nextType, kVS);
    const ImageStore::Removal last = s.removeImage(0);
    EXPECT_TRUE(last.typeEmptied);
    EXPECT_EQ(last.nextType, -1);
    EXPECT_EQ(s.memoryTotal(), 0);
}

TEST(ImageStoreErasing, PlaceholdersStayWhileARealImageRemains) {
    ImageStore s;
    s.append(image(kIR, 3, 32));
    s.append(image(kIR, 4, 32, 500, true));
    s.append(image(kIR, 5, 32));
    const ImageStore::Removal r = s.removeImage(0);
    EXPECT_EQ(r.removed, 1);
    EXPECT_FALSE(r.typeEmptied);
    EXPECT_EQ(s.count(kIR), 2);
}

TEST(ImageStoreErasing, EraseAll) {
    ImageStore s;
    s.append(image(kIR, 3, 32, 4000));
    s.append(image(kVS, 3, 32, 300));
    EXPECT_EQ(s.eraseAll(), 2);
    EXPECT_EQ(s.count(), 0);
    EXPECT_EQ(s.count(kIR), 0);
    EXPECT_EQ(s.count(kVS), 0);
    EXPECT_EQ(s.memoryTotal(), 0);
    EXPECT_EQ(s.firstTypeWithImages(), -1);
    EXPECT_TRUE(s.append(image(kWV, 1, 32, 256)));
    EXPECT_EQ(s.memoryTotal(), 256);
}

TEST(ImageStoreTerm, PrunesOlderThanTheLimitExceptThisRegistration) {
    ImageStore s;
    // Nominal times (Amin 50, half hours): day 11 22:00, day 12 01:00, 02:00, 02:30, 03:00, 04:00.
    s.append(image(kIR, 21, 32, 700, false, 11));
    s.append(image(kIR, 0, 32));
    s.append(image(kIR, 1, 32));
    s.append(image(kVS, 1, 50));
    s.append(image(kIR, 2, 32));
    s.append(image(kIR, 3, 32));
    std::unordered_set<const ImageFile*> mine = {&s.at(1)};
    // Two hours before 04:00 is 02:00: 22:00 (previous day) and 01:00 are older, but 01:00 is kept as one
    // of this registration's; 02:00 lies exactly at the limit and stays.
    EXPECT_EQ(s.pruneOlderThan(2, mine, 50, true), 1);
    ASSERT_EQ(s.count(), 5);
    EXPECT_EQ(hourOf(s, 0), 0);
    EXPECT_EQ(hourOf(s, 1), 1);
    EXPECT_EQ(s.memoryTotal(), 5000);
    // Half hours off: VS 01:50 becomes 02:00 and goes with IR 00:32 and 01:32 (one hour before 04:00).
    EXPECT_EQ(s.pruneOlderThan(1, {}, 50, false), 3);
    EXPECT_EQ(s.count(), 2);
    EXPECT_EQ(s.count(kVS), 0);
    EXPECT_EQ(hourOf(s, 0), 2);
}

TEST(RegistrationSettings, DefaultsClampsAndPath) {
    ImageTypes types;
    const RegistrationSwitches& sw = types.switches();
    EXPECT_EQ(sw.term, 0);
    EXPECT_EQ(sw.tnum, 24);
    EXPECT_EQ(sw.rstr, 1);
    EXPECT_EQ(sw.drgh, 1);
    EXPECT_EQ(sw.sbit, 8);
    EXPECT_EQ(sw.tchk, 600);
    EXPECT_EQ(sw.path, "@:\\IMAGEJP");

    struct Case {
        const char *tnum, *drgh, *sbit;
        int wantTnum, wantDrgh, wantSbit;
    };
    const Case cases[] = {
        {"0", "-3", "15", 1, 0, 14},  {"6", "0", "7", 6, 0, 6},   {"-2", "4", "-1", 1, 4, 0},
        {"48", "2", "99", 48, 2, 14}, {"1", "1", "10", 1, 1, 10},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("[ENT_SETUP]\r\nTerm=ON\r\nRstr=OFF\r\nTnum=") + c.tnum +
                                 "\r\nDrgh=" + c.drgh + "\r\nSbit=" + c.sbit +
                                 "\r\nTchk=120\r\nPath=Q:\\IMAGEJP;C:\\DATA\\VOL2\r\n";
        shell::ProfileFile profile(text);
        ImageTypes t;
        t.exchangeEntSetup(profile, false);
        EXPECT_EQ(t.switches().term, 1);
        EXPECT_EQ(t.switches().rstr, 0);
        EXPECT_EQ(t.switches().tnum, c.wantTnum) << c.tnum;
        EXPECT_EQ(t.switches().drgh, c.wantDrgh) << c.drgh;
        EXPECT_EQ(t.switches().sbit, c.wantSbit) << c.sbit;
        EXPECT_EQ(t.switches().tchk, 120);
        EXPECT_EQ(t.switches().path, "Q:\\IMAGEJP;C:\\DATA\\VOL2");
    }

    // Written with the defaults' text forms.
    shell::ProfileFile out;
    types.exchangeEntSetup(out, true);
    EXPECT_EQ(out.value("ENT_SETUP", "Term").value_or(""), "OFF");
    EXPECT_EQ(out.value("ENT_SETUP", "Rstr").value_or(""), "ON");
    EXPECT_EQ(out.value("ENT_SETUP", "Tnum").value_or(""), "24");
    EXPECT_EQ(out.value("ENT_SETUP", "Tchk").value_or(""), "600");
    EXPECT_EQ(out.value("ENT_SETUP", "Path").value_or(""), "@:\\IMAGEJP");
}

} // namespace
} // namespace nephow::imagedata
