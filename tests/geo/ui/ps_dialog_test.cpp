// The PS projection settings dialog, driven through its fields and buttons.
#include "geo/ui/PsSettingsDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using nephow::geo::PsSettings;
using nephow::geo::ui::PsSettingsDialog;
using nephow::geo::ui::StepSpinBox;

namespace {

// Stores the three centre and ratio fields as integers scaled by 100, so -4250, 17999 and 250 show
// as -42.5, 179.99 and 2.5, while stdLon stays a float shown as is.
PsSettings sample() {
    PsSettings s;
    s.stdLon = -75.5f;
    s.cntLat = -4250;
    s.cntLon = 17999;
    s.prjRat = 250;
    s.prjBln = true;
    return s;
}

TEST(PsSettingsDialog, ShowsTheSettingsWithItsTexts) {
    PsSettings s = sample();
    PsSettingsDialog dialog(s);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("ＰＳ投影設定"));
    EXPECT_DOUBLE_EQ(dialog.stdLonField()->value(), -75.5);
    EXPECT_DOUBLE_EQ(dialog.cntLatField()->value(), -42.5);
    EXPECT_DOUBLE_EQ(dialog.cntLonField()->value(), 179.99);
    EXPECT_DOUBLE_EQ(dialog.prjRatField()->value(), 2.5);
    EXPECT_TRUE(dialog.bilinearBox()->isChecked());
    EXPECT_EQ(dialog.bilinearBox()->text(), QString::fromUtf8("バイリニア"));
    EXPECT_EQ(dialog.okButton()->text(), "OK");
    EXPECT_EQ(dialog.cancelButton()->text(), QString::fromUtf8("ｷｬﾝｾﾙ"));
    EXPECT_EQ(dialog.applyButton()->text(), QString::fromUtf8("適用"));
    EXPECT_EQ(dialog.initialButton()->text(), QString::fromUtf8("初期"));
    QStringList labels;
    // Collects every QLabel under the dialog and checks only containment, so label order and extra
    // labels do not affect the result.
    for (QLabel* l : dialog.findChildren<QLabel*>())
        labels << l->text();
    for (const char* want : {"基準経度", "中心緯度", "中心経度", "投影倍率"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(want))) << want;
}

// Steps of 0.1, of 1.0 with Shift, and every field held inside its range.
TEST(PsSettingsDialog, SpinStepsAndLimits) {
    PsSettings s;
    PsSettingsDialog dialog(s);
    // The dialog is shown before the key clicks below are sent to its fields.
    dialog.show();
    struct Case {
        StepSpinBox* field;
        double start;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        double want;
    };
    // Up and Down step by 0.1, or by 1.0 with Shift, and the result is held at the field's limit:
    // 179.95 plus 1.0 stops at 180.0, 1.05 minus 0.1 reaches the ratio minimum of 1.0, and 29.5
    // plus 1.0 stops at 30.0.
    const Case cases[] = {
        {dialog.stdLonField(), 140.0, Qt::Key_Up, Qt::NoModifier, 140.1},
        {dialog.stdLonField(), 140.0, Qt::Key_Down, Qt::ShiftModifier, 139.0},
        {dialog.stdLonField(), 179.95, Qt::Key_Up, Qt::ShiftModifier, 180.0},
        {dialog.cntLatField(), 89.5, Qt::Key_Up, Qt::ShiftModifier, 90.0},
        {dialog.cntLatField(), -89.95, Qt::Key_Down, Qt::NoModifier, -90.0},
        {dialog.cntLonField(), -179.5, Qt::Key_Down, Qt::ShiftModifier, -180.0},
        {dialog.prjRatField(), 1.05, Qt::Key_Down, Qt::NoModifier, 1.0},
        {dialog.prjRatField(), 29.5, Qt::Key_Up, Qt::ShiftModifier, 30.0},
        {dialog.prjRatField(), 2.0, Qt::Key_Up, Qt::ShiftModifier, 3.0},
    };
    for (const Case& c : cases) {
        c.field->setValue(c.start);
        QTest::keyClick(c.field, c.key, c.mods);
        // A tolerance is used because sums such as 140.0 + 0.1 are not exact in double; the start
        // value names the failing case.
        EXPECT_NEAR(c.field->value(), c.want, 1e-9) << c.start;
    }
    // A value typed beyond the range never reaches the settings.
    QLineEdit* edit = dialog.prjRatField()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // Selecting all first makes the typed "45" replace the text rather than append to it; 45 lies
    // above the 30.0 limit, so 4500 must not be stored.
    edit->selectAll();
    QTest::keyClicks(edit, "45");
    dialog.applyButton()->click();
    EXPECT_GE(s.prjRat, 100);
    EXPECT_LE(s.prjRat, 3000);
    EXPECT_NE(s.prjRat, 4500);
}

// OK and apply store (the three x100 fields rounded), apply keeps the dialog open, cancel stores nothing.
TEST(PsSettingsDialog, OkApplyCancel) {
    PsSettings s;
    PsSettingsDialog dialog(s);
    // Counts each emission of applied, so the checks below can tell apply, OK and cancel apart.
    QSignalSpy applied(&dialog, &PsSettingsDialog::applied);
    dialog.show();
    dialog.stdLonField()->setValue(135.25);
    // -12.35 times 100 is not exact in double, so it must round to -1235; likewise -0.01 gives -1
    // and 4.5 gives 450.
    dialog.cntLatField()->setValue(-12.35);
    dialog.cntLonField()->setValue(-0.01);
    dialog.prjRatField()->setValue(4.5);
    dialog.bilinearBox()->setChecked(true);
    dialog.applyButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(applied.count(), 1);
    EXPECT_FLOAT_EQ(s.stdLon, 135.25f);
    EXPECT_EQ(s.cntLat, -1235);
    EXPECT_EQ(s.cntLon, -1);
    EXPECT_EQ(s.prjRat, 450);
    EXPECT_TRUE(s.prjBln);

    // The field changes but cancel follows, so the stored -1235 and the single applied emission
    // must both remain.
    dialog.cntLatField()->setValue(10);
    dialog.cancelButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(s.cntLat, -1235);
    EXPECT_EQ(applied.count(), 1);

    // A second dialog opened on the same settings shows the stored values; OK stores 120.5 as
    // 12050 and emits applied once.
    PsSettingsDialog again(s);
    QSignalSpy appliedAgain(&again, &PsSettingsDialog::applied);
    again.show();
    again.cntLonField()->setValue(120.5);
    again.okButton()->click();
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(s.cntLon, 12050);
    EXPECT_EQ(appliedAgain.count(), 1);
}

// Initial fills the defaults without storing them.
TEST(PsSettingsDialog, InitialFillsDefaultsWithoutStoring) {
    // Initial is clicked without showing the dialog; the fields take the defaults while the
    // settings keep the sample values.
    PsSettings s = sample();
    PsSettingsDialog dialog(s);
    dialog.initialButton()->click();
    EXPECT_DOUBLE_EQ(dialog.stdLonField()->value(), 140.0);
    EXPECT_DOUBLE_EQ(dialog.cntLatField()->value(), 30.0);
    EXPECT_DOUBLE_EQ(dialog.cntLonField()->value(), 130.0);
    EXPECT_DOUBLE_EQ(dialog.prjRatField()->value(), 1.0);
    EXPECT_FALSE(dialog.bilinearBox()->isChecked());
    EXPECT_FLOAT_EQ(s.stdLon, -75.5f);
    EXPECT_EQ(s.cntLat, -4250);
    EXPECT_TRUE(s.prjBln);
}

} // namespace
