// The lower groups of "データ登録設定": the difference slots and the GPV model labels, shown from the
// settings, stored on OK only, untouched by "初期", and bad input refused without losing anything.
#include "imagedata/ui/RegistrationSettingsDialog.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "shell/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <functional>

namespace nephow::imagedata::ui {
namespace {

// Looks up the combo entry by its item data, the slot number, not by its position, so -1 selects
// the empty choice. When the slot is not offered, findData gives -1 and the assertion fails; that
// ASSERT returns only from this helper, not from the calling test.
void chooseSource(QComboBox* box, int slot) {
    const int i = box->findData(slot);
    ASSERT_GE(i, 0) << slot;
    box->setCurrentIndex(i);
}

// The image types with settings different from the defaults everywhere the groups look.
ImageTypes changedTypes() {
    // Every value the lower groups show is moved off its default here, so a dialog that merely
    // showed defaults would fail ShowTheSettings.
    ImageTypes t;
    DifferenceDefinition& sp = t.difference(0);
    sp.sources = DifferenceDefinition::pair(kWV, kEXT3);
    sp.cA = 0.25f;
    sp.cB = -1.5f;
    sp.min = -3.5f;
    sp.max = 4.25f;
    // Clearing the sources leaves the second definition undefined, which the dialog shows as the
    // empty choice (-1) in both source boxes.
    t.difference(1).sources = 0;
    t.switches().sbit = 10;
    t.gpvLabel(1) = {"S9", "SFC"};
    return t;
}

TEST(RegistrationSettingsGroups, ShowTheSettings) {
    ImageTypes types = changedTypes();
    shell::ShellSettings settings;
    platform::BatchUserInterface ui;
    RegistrationSettingsDialog d(types, settings, false, ui, nullptr);
    EXPECT_EQ(d.differenceSource(0, 0)->currentData().toInt(), kWV);
    EXPECT_EQ(d.differenceSource(0, 1)->currentData().toInt(), kEXT3);
    EXPECT_EQ(d.differenceSource(0, 1)->currentText(), "X3"); // the extra slot under its name
    EXPECT_EQ(d.differenceCoefficient(0, 0)->text(), "0.25");
    EXPECT_EQ(d.differenceCoefficient(0, 1)->text(), "-1.5");
    EXPECT_DOUBLE_EQ(d.differenceMin(0)->value(), -3.5);
    EXPECT_DOUBLE_EQ(d.differenceMax(0)->value(), 4.25);
    EXPECT_EQ(d.differenceSource(1, 0)->currentData().toInt(), -1); // no second difference
    EXPECT_EQ(d.differenceSource(1, 1)->currentData().toInt(), -1);
    // Only the sources of the second definition were cleared, so its upper limit is still the
    // untouched value.
    EXPECT_DOUBLE_EQ(d.differenceMax(1)->value(), 51.1);
    EXPECT_EQ(d.bitDepth()->value(), 10);
    EXPECT_EQ(d.gpvMark(1)->text(), "S9");
    EXPECT_EQ(d.gpvShortName(1)->text(), "SFC");
    // GPV label 3 was not changed, so its tag and short name are still the unedited ones.
    EXPECT_EQ(d.gpvMark(3)->text(), "MD");
    EXPECT_EQ(d.gpvShortName(3)->text(), "MDM");
    // Only the temperature-valued slots are offered as sources, after the empty choice.
    QStringList offered;
    for (int i = 0; i < d.differenceSource(0, 0)->count(); ++i)
        offered << d.differenceSource(0, 0)->itemText(i);
    EXPECT_EQ(offered, (QStringList{"", "IR", "WV", "I4", "I2", "W2", "X3"}));
    // The third definition has its row only while option SP3 gives it a slot.
    EXPECT_EQ(d.differenceSource(2, 0), nullptr);
    EXPECT_EQ(d.differenceMin(2), nullptr);
    // The rows are built when a dialog is made, so a new dialog is needed to see the third row
    // that this option adds.
    types.applyStartupOptions(false, true);
    RegistrationSettingsDialog withS3(types, settings, false, ui, nullptr);
    ASSERT_NE(withS3.differenceSource(2, 0), nullptr);
    EXPECT_EQ(withS3.differenceSource(2, 0)->currentData().toInt(), -1);
    EXPECT_TRUE(ui.reportedCodes().empty());
}

TEST(RegistrationSettingsGroups, OkStoresCancelKeepsInitialLeavesThemAlone) {
    ImageTypes types;
    shell::ShellSettings settings;
    platform::BatchUserInterface ui;
    // The edits touch every lower group; the coefficients carry a leading blank and an exponent,
    // so the checks after accept also cover how that text is parsed.
    auto edit = [](RegistrationSettingsDialog& d) {
        chooseSource(d.differenceSource(0, 0), kI4);
        chooseSource(d.differenceSource(0, 1), kEXT1);
        d.differenceCoefficient(0, 0)->setText(" 0.5");
        d.differenceCoefficient(0, 1)->setText("2e-1");
        d.differenceMin(0)->setValue(-6);
        d.differenceMax(0)->setValue(10);
        chooseSource(d.differenceSource(1, 0), -1);
        chooseSource(d.differenceSource(1, 1), -1);
        d.bitDepth()->setValue(12);
        d.gpvMark(2)->setText("gx");
        d.gpvShortName(2)->setText(QStringLiteral("ｸﾞﾛｰﾊﾞﾙ"));
    };
    {
        // The dialog is destroyed at the end of this block, so the checks below see only what
        // reject left in the types.
        RegistrationSettingsDialog cancelled(types, settings, false, ui, nullptr);
        edit(cancelled);
        cancelled.reject();
    }
    const ImageTypes untouched;
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(types.difference(d).sources, untouched.difference(d).sources);
        // The first coefficient of both definitions is still 1 after the rejected edit.
        EXPECT_FLOAT_EQ(types.difference(d).cA, 1);
        EXPECT_FLOAT_EQ(types.difference(d).max, untouched.difference(d).max);
    }
    EXPECT_EQ(types.switches().sbit, 8);
    EXPECT_EQ(types.gpvLabel(2).mark, "GL");

    RegistrationSettingsDialog d(types, settings, false, ui, nullptr);
    edit(d);
    // Only the check boxes return to their defaults; the checks below show that the sources,
    // coefficients, limits, bit depth and tags keep the edits.
    d.restoreDefaults(); // the check boxes only
    EXPECT_EQ(d.differenceSource(0, 0)->currentData().toInt(), kI4);
    EXPECT_EQ(d.differenceCoefficient(0, 0)->text(), " 0.5");
    EXPECT_DOUBLE_EQ(d.differenceMax(0)->value(), 10);
    EXPECT_EQ(d.bitDepth()->value(), 12);
    EXPECT_EQ(d.gpvMark(2)->text(), "gx");
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(ui.reportedCodes().empty());

    const DifferenceDefinition& sp = types.difference(0);
    EXPECT_EQ(sp.first(), kI4);
    EXPECT_EQ(sp.second(), kEXT1);
    // " 0.5" is stored as 0.5 despite the blank, and "2e-1" as 0.2.
    EXPECT_FLOAT_EQ(sp.cA, 0.5f);
    EXPECT_FLOAT_EQ(sp.cB, 0.2f);
    EXPECT_FLOAT_EQ(sp.min, -6);
    EXPECT_FLOAT_EQ(sp.max, 10);
    EXPECT_FALSE(types.difference(1).defined());
    EXPECT_EQ(types.switches().sbit, 12);
    // The slot takes the new range and the analysis ranges derived from it (half = 8).
    EXPECT_FLOAT_EQ(types.slot(kSP).differenceMax, 10);
    // From the range -6 to 10: half = (10 - (-6)) / 2 = 8, so the graph runs from -6 - 8 = -14 to
    // 10 + 8 = 18.
    EXPECT_FLOAT_EQ(types.slot(kSP).graphMin, -14);
    EXPECT_FLOAT_EQ(types.slot(kSP).graphMax, 18);
    EXPECT_EQ(types.gpvLabel(2).mark, "gx");
    // Seven half-width kana typed into the box become seven single CP932 bytes in the stored short
    // name.
    EXPECT_EQ(types.gpvLabel(2).shortName, "\xB8\xDE\xDB\xB0\xCA\xDE\xD9"); // CP932 half-width kana
}

// Each bad edit is refused with -11 and nothing is stored; the other edits stay in the dialog, and once
// the bad field is put right OK stores them all.
TEST(RegistrationSettingsGroups, BadInputRefusedAndNothingLost) {
    // Each case pairs an edit that makes accept refuse with the edit that puts the same field
    // right again.
    struct Case {
        const char* what;
        std::function<void(RegistrationSettingsDialog&)> spoil, mend;
    };
    const Case cases[] = {
        {"difference lower limit above upper", [](auto& d) { d.differenceMin(0)->setValue(20); },
         [](auto& d) { d.differenceMin(0)->setValue(-20); }},
        {"difference limits equal", [](auto& d) { d.differenceMin(1)->setValue(51.1); },
         [](auto& d) { d.differenceMin(1)->setValue(0); }},
        {"extra slot lower limit above upper", [](auto& d) { d.extraMin(2)->setValue(9); },
         [](auto& d) { d.extraMin(2)->setValue(-9); }},
        {"coefficient no number", [](auto& d) { d.differenceCoefficient(0, 1)->setText("1.0x"); },
         [](auto& d) { d.differenceCoefficient(0, 1)->setText("1.0"); }},
        {"coefficient empty", [](auto& d) { d.differenceCoefficient(1, 0)->setText(""); },
         [](auto& d) { d.differenceCoefficient(1, 0)->setText("3"); }},
        {"one source only", [](auto& d) { chooseSource(d.differenceSource(0, 1), -1); },
         [](auto& d) { chooseSource(d.differenceSource(0, 1), kI2); }},
        {"the same source twice", [](auto& d) { chooseSource(d.differenceSource(1, 1), kI4); },
         [](auto& d) { chooseSource(d.differenceSource(1, 1), kWV); }},
        {"extra slot name with '='", [](auto& d) { d.extraName(0)->setText("B=13"); },
         [](auto& d) { d.extraName(0)->setText(" B13 "); }},
        {"extra slot name opening like a header", [](auto& d) { d.extraName(2)->setText("[X3"); },
         [](auto& d) { d.extraName(2)->setText("X[3"); }},
        {"extra slot name with a control character", [](auto& d) { d.extraName(3)->setText("X\t4"); },
         [](auto& d) { d.extraName(3)->setText("X 4"); }},
        {"tag with a blank", [](auto& d) { d.gpvMark(0)->setText("U P"); },
         [](auto& d) { d.gpvMark(0)->setText("UP"); }},
        {"tag empty", [](auto& d) { d.gpvMark(3)->setText(""); },
         [](auto& d) { d.gpvMark(3)->setText("M"); }},
        {"tag of another model", [](auto& d) { d.gpvMark(3)->setText("up"); },
         [](auto& d) { d.gpvMark(3)->setText("MD"); }},
    };
    for (const Case& c : cases) {
        ImageTypes types;
        shell::ShellSettings settings;
        platform::BatchUserInterface ui;
        RegistrationSettingsDialog d(types, settings, false, ui, nullptr);
        // These three valid edits go in before the bad one. The checks after the refused accept
        // show none of them reached the types, and the checks after the mend show they were kept
        // in the dialog and stored.
        d.box("Ignr")->setChecked(true);
        d.bitDepth()->setValue(4);
        d.gpvShortName(1)->setText("SURF");
        c.spoil(d);
        d.accept();
        // A refused accept reports exactly one code and leaves the dialog open, not Accepted.
        EXPECT_EQ(ui.reportedCodes(), (std::vector<int>{platform::kErrUnsuitable})) << c.what;
        EXPECT_NE(d.result(), QDialog::Accepted) << c.what;
        EXPECT_EQ(types.switches().ignr, 0) << c.what;
        EXPECT_EQ(types.switches().sbit, 8) << c.what;
        EXPECT_EQ(types.gpvLabel(1).shortName, "RGM-S") << c.what;
        // A refused accept stores nothing, so even the source fields the case did not touch keep
        // the unedited defaults.
        EXPECT_EQ(types.difference(0).sources, ImageTypes().difference(0).sources) << c.what;

        c.mend(d);
        d.accept();
        // The count is still one, so the successful accept after the mend reported nothing new.
        EXPECT_EQ(ui.reportedCodes().size(), 1u) << c.what;
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.what;
        EXPECT_EQ(types.switches().ignr, 1) << c.what;
        EXPECT_EQ(types.switches().sbit, 4) << c.what;
        EXPECT_EQ(types.gpvLabel(1).shortName, "SURF") << c.what;
        // The stored names are compared with the trimmed box text, so " B13 " is stored as "B13".
        // Cases that leave the names alone check that the shown names are stored unchanged.
        for (int i = 0; i < 4; ++i) // the names stored without the blanks around them
            EXPECT_EQ(types.extra(i).name, d.extraName(i)->text().trimmed().toStdString()) << c.what;
    }
}

} // namespace
} // namespace nephow::imagedata::ui
