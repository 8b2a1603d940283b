// "地理位置微調整" over registered images: which images it works on, the frame shift and the resampling
// mode applied and undone, the refusals, the title, and one save dialog per image.
#include "support/ImageFileBytes.h"

#include "display/ui/FineAdjustmentDialog.h"
#include "imagedata/FineAdjustment.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "workbench/Workbench.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nephow::display::ui {
namespace {

using namespace imagedata;
using testing::TempFolder;

// Transformed 5 x 4 images (60 .. 0 N, 100 .. 180 E: 20 degrees a step) registered as files F1.DAT ..;
// each given as identification and nominal hour (12 December 2026).
struct Bench {
    TempFolder dir;
    workbench::Workbench wb;
    platform::BatchUserInterface ui;
    int written = 0;

    explicit Bench(const std::vector<std::pair<const char*, int>>& shots, bool transformed = true) {
        // 540 minutes is nine hours east of UTC, so the scan end 03:34 UTC reads 12:34 once
        // settings.orb.jst is set.
        wb.animation.zone = {540, "JST"};
        std::vector<std::string> list;
        // Hour 4 gives 4 * 60 - 28 = 212 minutes, so the scan starts at 03:32. It ends at 03:34,
        // the time the title test expects.
        for (const auto& [ident, hour] : shots) {
            testing::ImageSpec spec;
            spec.identification = ident;
            spec.transformed = transformed;
            const int minutes = hour * 60 - 28; // nominal time: that hour ("Amin" 50)
            spec.start[4] = spec.end[4] = minutes / 60;
            spec.start[5] = minutes % 60;
            // The end is two minutes after the start; the dialog title shows this end time, not
            // the start.
            spec.end[5] = minutes % 60 + 2;
            // `written` numbers the files F1.DAT, F2.DAT, ... in the order of `shots`; the save
            // test expects exactly these names to be offered.
            list.push_back(dir.file("F" + std::to_string(++written) + ".DAT"));
            testing::writeBytes(list.back(), testing::buildImageFile(spec));
        }
        RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
        RegistrationResult result;
        registerFiles(scope, RegistrationMode::FileList, list, result);
        // Every shot must register, because the tests address images by store index in shot order.
        EXPECT_EQ(result.registered.size(), shots.size());
        // Called after registration and before any show(), so the animation knows the new images
        // when showType runs.
        wb.animation.imagesChanged(ui);
    }
    // Shows `type` at the frame of store image `index`.
    void show(int type, int index) {
        ASSERT_EQ(wb.animation.showType(type, false, ui), 1);
        // ASSERT_NE stops the loop if a step returns 0, so a missing index fails the test instead
        // of spinning forever.
        while (wb.animation.currentImage() != index)
            ASSERT_NE(wb.animation.stepFrame(1), 0);
    }
    ImageHeader header(int index) const { return wb.images.store.at(index).header(); }
    // Field i takes the i-th argument: 0 north, 1 south, 2 west, 3 east.
    void setFields(FineAdjustmentDialog& d, double n, double s, double w, double e) {
        const double v[4] = {n, s, w, e};
        for (int i = 0; i < 4; ++i)
            d.field(i)->setValue(v[i]);
    }
};

TEST(FineAdjustmentDialog, ClosesAtOnceWithoutATransformedImageShown) {
    {
        Bench b({{"MTS-IR1", 3}});
        FineAdjustmentDialog d(b.wb.displayStores(), b.ui, false);
        EXPECT_FALSE(d.usable()) << "nothing shown";
        // The timer shows that exec() returns at once and does not wait for a user.
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(d.exec(), QDialog::Rejected);
        EXPECT_LT(t.elapsed(), 5000);
    }
    {
        // Untransformed, so a shown image is still only a raw scan.
        Bench b({{"MTS-IR1", 3}}, false);
        b.show(kIR, 0);
        FineAdjustmentDialog d(b.wb.displayStores(), b.ui, false);
        EXPECT_FALSE(d.usable()) << "a raw scan image";
        EXPECT_EQ(d.exec(), QDialog::Rejected);
    }
}

TEST(FineAdjustmentDialog, TitleGivesTheShownImagesEndTimeInTheZoneInUse) {
    Bench b({{"MTS-IR1", 4}});
    b.show(kIR, 0);
    {
        FineAdjustmentDialog d(b.wb.displayStores(), b.ui, false);
        ASSERT_TRUE(d.usable());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("地理位置微調整 _ 2026-12-12 03:34 UTC"));
    }
    b.wb.settings.orb.jst = true;
    FineAdjustmentDialog d(b.wb.displayStores(), b.ui, false);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("地理位置微調整 _ 2026-12-12 12:34 JST"));
}

TEST(FineAdjustmentDialog, AppliesToTheShownImageOrEveryTypeAtItsTimeAndInitialUndoes) {
    Bench b({{"MTS-IR1", 3}, {"MTS-IR1", 4}, {"MTS-VS1", 4}, {"MTS-WV", 4}});
    b.show(kIR, 1);
    FineAdjustmentDialog d(b.wb.displayStores(), b.ui, false);
    ASSERT_TRUE(d.usable());
    // The three types present at 04:00, in the order the dialog lists them.
    EXPECT_EQ(d.listedTypes(), (std::vector<int>{kIR, kWV, kVS}));
    QSignalSpy applied(&d, &FineAdjustmentDialog::applied);

    // North and south each +0.1: image 1's 60 N edge becomes 60.1 and its 0 edge becomes 0.1,
    // while the others stay at 60.
    b.setFields(d, 0.1, 0.1, 0, 0);
    QTest::mouseClick(d.applyButton(), Qt::LeftButton);
    EXPECT_EQ(applied.count(), 1);
    EXPECT_NEAR(b.header(1).cutOut[0], 60.1, 1e-5);
    EXPECT_NEAR(b.header(1).cutOut[6], 0.1, 1e-5);
    for (const int other : {0, 2, 3})
        EXPECT_EQ(b.header(other).cutOut[0], 60.0f) << other;

    d.allTypesBox()->setChecked(true);
    // The shown image comes first, then the others in listed type order: WV is index 3 and VS is
    // index 2.
    EXPECT_EQ(d.targets(), (std::vector<int>{1, 3, 2}));
    // West -0.5 moves 100 to 99.5; east +0.5 moves 180 to 180.5, which wraps to -179.5.
    b.setFields(d, 0.25, 0.25, -0.5, 0.5);
    QTest::mouseClick(d.applyButton(), Qt::LeftButton);
    for (const int index : {1, 2, 3}) {
        EXPECT_NEAR(b.header(index).cutOut[0], 60.25, 1e-5) << index;
        EXPECT_NEAR(b.header(index).cutOut[1], 99.5, 1e-5) << index;
        EXPECT_NEAR(b.header(index).cutOut[3], -179.5, 1e-5) << index;
    }
    EXPECT_EQ(b.header(0).cutOut[0], 60.0f) << "another time is left alone";
    // Checking the box is also stored in the settings.
    EXPECT_TRUE(b.wb.settings.cst.adjAll);

    // "初期" restores the original frame of every target and clears their stored shifts.
    QTest::mouseClick(d.initialButton(), Qt::LeftButton);
    for (const int index : {1, 2, 3}) {
        EXPECT_NEAR(b.header(index).cutOut[0], 60, 1e-5) << index;
        EXPECT_NEAR(b.header(index).cutOut[1], 100, 1e-5) << index;
        EXPECT_EQ(fineShiftsOf(b.wb.images.store.at(index)), FineShifts{}) << index;
    }
    // No step of the test reported an error code.
    EXPECT_TRUE(b.ui.reportedCodes().empty());
}

TEST(FineAdjustmentDialog, ShiftsThatInvertTheFrameAreReportedAndChangeNothing) {
    Bench b({{"MTS-IR1", 3}});
    b.show(kIR, 0);
    FineAdjustmentDialog d(b.wb.displayStores(), b.ui, false);
    const Block before = b.wb.images.store.at(0).block;
    // North -60 brings the 60 N edge down to 0, onto the south edge, so the frame no longer has a
    // north side above its south side.
    b.setFields(d, -60, 0, 0, 0);
    QSignalSpy applied(&d, &FineAdjustmentDialog::applied);
    // Shown so that OK's effect on visibility can be checked.
    d.show();
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_EQ(b.ui.reportedCodes(), std::vector<int>{platform::kErrUnsuitable});
    EXPECT_EQ(b.wb.images.store.at(0).block, before);
    EXPECT_EQ(applied.count(), 0);
    EXPECT_TRUE(d.isVisible()) << "OK stays open on a refusal";
}

TEST(FineAdjustmentDialog, ResamplingMovesThePixelsInsideTheFrameAndInitialPutsThemBack) {
    Bench b({{"MTS-IR1", 3}, {"MTS-IR1", 4}});
    b.show(kIR, 0);
    // The third argument selects resampling; it sets adjImg and adds the previous and next frame
    // buttons.
    FineAdjustmentDialog d(b.wb.displayStores(), b.ui, true);
    ASSERT_TRUE(d.usable());
    EXPECT_TRUE(b.wb.settings.cst.adjImg);
    ASSERT_NE(d.previousFrameButton(), nullptr);
    std::vector<int> steps;
    // The hook records each step request instead of moving the animation.
    d.stepFrame = [&](int delta) { steps.push_back(delta); };
    QTest::mouseClick(d.nextFrameButton(), Qt::LeftButton);
    QTest::mouseClick(d.previousFrameButton(), Qt::LeftButton);
    EXPECT_EQ(steps, (std::vector<int>{1, -1}));

    ImageFile& image = b.wb.images.store.at(0);
    const Block before = image.block;
    const ImageHeader frame = image.header();
    b.setFields(d, 20, 20, 0, 0); // one line north
    ASSERT_EQ(d.apply(), 1);
    // In this mode the frame stays put and only the pixels move.
    EXPECT_EQ(image.header().cutOut, frame.cutOut);
    // Rows are bottom-up: file line L is row 3 - L. Line L now shows what line L + 1 showed.
    const std::int64_t rb = image.rowBytes();
    const std::uint8_t* rows = image.data() + image.rowsOffset();
    const std::uint8_t* old = before.data() + image.rowsOffset();
    for (int line = 0; line < 4; ++line)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(rows[(3 - line) * rb + x], line < 3 ? old[(2 - line) * rb + x] : 255)
                << line << "," << x;

    QTest::mouseClick(d.initialButton(), Qt::LeftButton);
    // "初期" brings back the exact bytes from before.
    EXPECT_EQ(image.block, before);
}

TEST(FineAdjustmentDialog, SaveOffersEachImageItsOwnNameAndWritesEachFile) {
    Bench b({{"MTS-IR1", 4}, {"MTS-VS1", 4}});
    b.show(kIR, 0);
    FineAdjustmentDialog d(b.wb.displayStores(), b.ui, false);
    d.allTypesBox()->setChecked(true);
    b.setFields(d, 0.1, 0.1, 0, 0);
    ASSERT_EQ(d.apply(), 1);
    std::vector<std::string> offered;
    // Gets each image's own file name and returns the path to write; here each file goes to "out-"
    // plus that name.
    d.chooseSavePath = [&](const std::string& name) {
        offered.push_back(name);
        return b.dir.file("out-" + name);
    };
    // Both images (IR and VS at 04:00) are saved, so two files are written.
    EXPECT_EQ(d.save(false), 2);
    EXPECT_EQ(offered, (std::vector<std::string>{"F1.DAT", "F2.DAT"}));
    for (const char* name : {"out-F1.DAT", "out-F2.DAT"}) {
        const testing::Bytes saved = testing::readBytes(b.dir.file(name));
        ASSERT_GT(saved.size(), 256u) << name;
        EXPECT_EQ(testing::getInt(saved.data()), 256);
        // Each saved file holds the shifted north edge 60.1 at byte 124.
        EXPECT_NEAR(testing::getReal(saved.data() + 124), 60.1, 1e-5) << name;
    }
    // The two files come from different images, so their contents differ.
    EXPECT_NE(testing::readBytes(b.dir.file("out-F1.DAT")), testing::readBytes(b.dir.file("out-F2.DAT")));

    offered.clear();
    // With packing, the same path is rewritten and begins with the SZDD signature.
    EXPECT_EQ(d.save(true), 2);
    const testing::Bytes packed = testing::readBytes(b.dir.file("out-F1.DAT"));
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 4), "SZDD");

    // An empty path counts as cancelled: nothing is written, save returns 0, and no error is
    // reported.
    d.chooseSavePath = [](const std::string&) { return std::string(); }; // cancelled
    EXPECT_EQ(d.save(false), 0);
    EXPECT_TRUE(b.ui.reportedCodes().empty());
}

} // namespace
} // namespace nephow::display::ui
