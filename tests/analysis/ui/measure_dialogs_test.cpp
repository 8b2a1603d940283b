// The measurement window's settings dialogs as a person uses them: the spin arrows step by the form's
// step (and keep value classes in order), "初期" refills without storing, "OK" with an upper below the
// lower shows the -11 text and reports nothing, the contour switches are written back; the hatch dialog's
// pattern buttons show their patterns and write the choice and band (in Celsius from kelvin), and the
// extended dialog its second type and band; the wind-speed classes step and round in whole knots.
#include "analysis/ui/HatchDialog.h"
#include "analysis/ui/LevelDialog.h"

#include "analysis/Hatch.h"
#include "imagedata/ImageTypes.h"
#include "platform/ErrorCodes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace nephow;
using namespace nephow::analysis;
using namespace nephow::analysis::ui;

namespace {

// Builds the level setting a form starts from, in Celsius; the parameters are interval, lower and
// upper, in that order.
ContourLevelSetting levels(float interval, float lower, float upper) {
    ContourLevelSetting s;
    s.interval = interval;
    s.lower = lower;
    s.upper = upper;
    return s;
}

// Clicks the push button with this object name; a failed ASSERT here ends only this helper, so the
// calling test keeps running.
void press(QWidget& dialog, const char* name) {
    auto* b = dialog.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

} // namespace

TEST(LevelDialog, ContourLevelsAndSwitches) {
    const imagedata::ImageTypes types;
    ContourSettings cs;
    // This is an IR contour-level form in Celsius with interval 5 from -100 to 30, and it writes
    // its switches into cs.
    LevelDialog d(LevelForm(LevelFormKind::ContourLevels, types, imagedata::kIR, false, levels(5, -100, 30)),
                  &cs);
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("等値線設定 (℃)"));
    // The spies record every emitted applied and refused signal together with its arguments.
    QSignalSpy applied(&d, &LevelDialog::applied);
    QSignalSpy refused(&d, &LevelDialog::refused);
    EXPECT_DOUBLE_EQ(d.spin(LevelField::Upper)->value(), 30);
    d.spin(LevelField::Lower)->stepBy(5); // five steps of 1 ℃
    EXPECT_DOUBLE_EQ(d.spin(LevelField::Lower)->value(), -95);
    d.findChild<QCheckBox*>("dashedCheck")->setChecked(false);
    d.findChild<QCheckBox*>("reverseCheck")->setChecked(true);
    // Apply reports the levels once and writes both switches into cs.
    press(d, "applyButton");
    ASSERT_EQ(applied.count(), 1);
    // value<> reads the signal's ContourLevelSetting argument out of its QVariant.
    const auto v = applied.at(0).at(0).value<ContourLevelSetting>();
    EXPECT_FLOAT_EQ(v.lower, -95);
    EXPECT_FLOAT_EQ(v.upper, 30);
    EXPECT_FALSE(cs.dashedNegatives);
    EXPECT_TRUE(cs.reverseNegatives);

    // An upper below the lower: the -11 text, nothing reported, the switches left as they were.
    d.spin(LevelField::Upper)->setValue(-99);
    // The switch is changed before OK so the test can show that the refusal leaves cs untouched.
    d.findChild<QCheckBox*>("dashedCheck")->setChecked(true);
    press(d, "okButton");
    EXPECT_EQ(applied.count(), 1);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toInt(), platform::kErrUnsuitable);
    // The error label carries the shared text for the refusal code.
    EXPECT_EQ(d.findChild<QLabel*>("errorLabel")->text(),
              QString::fromUtf8(platform::errorText(platform::kErrUnsuitable)));
    EXPECT_FALSE(cs.dashedNegatives);

    // "初期" refills the type's defaults without reporting them.
    press(d, "initialButton");
    // The expected values equal those the form was built with, and applied still holds a single
    // record.
    EXPECT_DOUBLE_EQ(d.spin(LevelField::Upper)->value(), 30);
    EXPECT_DOUBLE_EQ(d.spin(LevelField::Lower)->value(), -100);
    EXPECT_DOUBLE_EQ(d.spin(LevelField::Interval)->value(), 5);
    EXPECT_EQ(applied.count(), 1);
}

TEST(LevelDialog, GraphRangeHidesTheIntervalAndTheSwitches) {
    const imagedata::ImageTypes types;
    // With kelvin on, the same -90 to 30 range is shown in kelvin.
    LevelDialog d(LevelForm(LevelFormKind::GraphRange, types, imagedata::kIR, true, levels(0, -90, 30)),
                  nullptr);
    // The dialog is shown so that isVisible reflects the hidden interval spin; a widget that has
    // not been shown is never visible.
    d.show();
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("目盛設定 ( K)"));
    EXPECT_FALSE(d.spin(LevelField::Interval)->isVisible());
    EXPECT_EQ(d.findChild<QCheckBox*>("dashedCheck"), nullptr);
    // 30 ℃ appears as 30 + 273.15 = 303.15 K.
    EXPECT_NEAR(d.spin(LevelField::Upper)->value(), 303.15, 1e-9);
    QSignalSpy applied(&d, &LevelDialog::applied);
    d.spin(LevelField::Upper)->setValue(293.15);
    press(d, "okButton");
    ASSERT_EQ(applied.count(), 1);
    // The entered 293.15 K is reported in Celsius: 293.15 − 273.15 = 20.
    EXPECT_NEAR(applied.at(0).at(0).value<ContourLevelSetting>().upper, 20, 1e-4);
    // When the levels pass, OK also accepts the dialog.
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(LevelDialog, ValueClassSpinsKeepTheClassesInOrder) {
    const imagedata::ImageTypes types;
    LevelDialog d(
        LevelForm(LevelFormKind::FrequencyClasses, types, imagedata::kIR, false, levels(0.5f, 0, 10)),
        nullptr);
    // One step down from 0.5 stops at 0, so the interval cannot go below zero.
    d.spin(LevelField::Interval)->stepBy(-1);
    EXPECT_DOUBLE_EQ(d.spin(LevelField::Interval)->value(), 0);
    // Twenty steps down from 10 would pass the lower of 0, so the upper stops at the lower
    // instead.
    d.spin(LevelField::Upper)->stepBy(-20); // far below the lower
    EXPECT_DOUBLE_EQ(d.spin(LevelField::Upper)->value(), 0);
}

TEST(LevelDialog, SpeedClassesInKnots) {
    const imagedata::ImageTypes types;
    LevelDialog d(LevelForm(LevelFormKind::SpeedClasses, types, imagedata::kIR, true, levels(5, 0, 100)),
                  nullptr);
    // Knot forms ignore the kelvin flag: the title says kt and the values are not shifted.
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("度数設定 (kt)"));
    EXPECT_DOUBLE_EQ(d.spin(LevelField::Upper)->value(), 100); // no kelvin offset on knots
    // Three steps down from 0 stay at 0.
    d.spin(LevelField::Lower)->stepBy(-3);
    EXPECT_DOUBLE_EQ(d.spin(LevelField::Lower)->value(), 0);
    // Two steps from 5 give 7, so the step is one knot.
    d.spin(LevelField::Interval)->stepBy(2);
    EXPECT_DOUBLE_EQ(d.spin(LevelField::Interval)->value(), 7);
    QSignalSpy applied(&d, &LevelDialog::applied);
    // 60.4 is reported as 60 (whole knots only), while interval and lower keep their stepped
    // values.
    d.spin(LevelField::Upper)->setValue(60.4);
    press(d, "okButton");
    ASSERT_EQ(applied.count(), 1);
    const auto v = applied.at(0).at(0).value<ContourLevelSetting>();
    EXPECT_FLOAT_EQ(v.interval, 7);
    EXPECT_FLOAT_EQ(v.lower, 0);
    EXPECT_FLOAT_EQ(v.upper, 60);
}

TEST(HatchDialog, PatternButtonsShowTheirPatterns) {
    // There are eight choices; a negative pattern index means no pattern, and then no pixel may be
    // black.
    for (int choice = 0; choice < 8; ++choice) {
        const QImage p = hatchButtonPicture(choice);
        const int pattern = hatchPatternOfChoice(choice);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Bit 7 of a row byte is the leftmost pixel.
                const bool set =
                    pattern >= 0 &&
                    (kHatchPatterns[static_cast<std::size_t>(pattern)][static_cast<std::size_t>(y)] >>
                     (7 - x)) &
                        1;
                // The pattern sits 8 pixels right and 16 down in the button picture, and a pixel
                // is black exactly where the row byte has its bit set.
                ASSERT_EQ(p.pixel(x + 8, y + 16) == qRgb(0, 0, 0), set) << choice << " " << x << "," << y;
            }
    }
}

TEST(HatchDialog, WritesTheChoiceAndBand) {
    const imagedata::ImageTypes types;
    ContourSettings cs;
    // Kelvin is on and this is not the extended form, so there is no second-type combo and the
    // title is the hatch one.
    HatchDialog d(cs, types, imagedata::kIR, true, false);
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("ハッチパターン設定"));
    EXPECT_EQ(d.findChild<QComboBox*>("secondTypeCombo"), nullptr);
    // The first pattern button starts checked.
    EXPECT_TRUE(d.patternButton(0)->isChecked());
    d.patternButton(3)->click();
    // The band is entered in kelvin: 233.15 and 213.15 are stored as -40 and -60 ℃.
    d.findChild<QDoubleSpinBox*>("bandUpperSpin")->setValue(233.15);
    d.findChild<QDoubleSpinBox*>("bandLowerSpin")->setValue(213.15);
    QSignalSpy applied(&d, &HatchDialog::applied);
    press(d, "applyButton");
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(cs.hatch[imagedata::kIR].choice, 3);
    EXPECT_NEAR(cs.hatch[imagedata::kIR].upper, -40, 1e-4);
    EXPECT_NEAR(cs.hatch[imagedata::kIR].lower, -60, 1e-4);
    // Only the IR entry changes; the WV entry still equals a default-constructed one.
    EXPECT_EQ(cs.hatch[imagedata::kWV], ContourSettings().hatch[imagedata::kWV]);
}

TEST(HatchDialog, ExtendedContourSecondTypeAndBand) {
    const imagedata::ImageTypes types;
    ContourSettings cs;
    // This is the extended form in Celsius, with a second-type combo.
    HatchDialog d(cs, types, imagedata::kIR, false, true);
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("拡張等値線設定 (℃)"));
    auto* second = d.findChild<QComboBox*>("secondTypeCombo");
    ASSERT_NE(second, nullptr);
    // The combo's index is taken as the type value itself.
    second->setCurrentIndex(imagedata::kWV);
    d.findChild<QDoubleSpinBox*>("secondMinSpin")->setValue(-70);
    d.findChild<QDoubleSpinBox*>("secondMaxSpin")->setValue(-40);
    d.findChild<QCheckBox*>("linesCheck")->setChecked(false);
    // apply() returns 1 when it stores the second type, its band and the line switch.
    EXPECT_EQ(d.apply(), 1);
    EXPECT_EQ(cs.extendedType, imagedata::kWV);
    EXPECT_FLOAT_EQ(cs.extendedMin, -70);
    EXPECT_FLOAT_EQ(cs.extendedMax, -40);
    EXPECT_FALSE(cs.extendedLines);
    // An inverted band is refused and stores nothing.
    d.findChild<QDoubleSpinBox*>("secondMinSpin")->setValue(0);
    // A min of 0 above the max of -40 returns kErrUnsuitable and leaves the stored band at -70.
    EXPECT_EQ(d.apply(), platform::kErrUnsuitable);
    EXPECT_FLOAT_EQ(cs.extendedMin, -70);
}
