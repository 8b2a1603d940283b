// "ページ設定" as a person uses it: the labels with their access letters, the unit switch converting what
// the fields show, the spin buttons, "初期", OK refusing a margin beyond the limit (and staying open) and
// storing hundredths of a millimetre.
#include "display/ui/PageSetupDialog.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace nephow::display::ui {
namespace {

using Field = output::PageSetupValues::Field;

// Returns what the field displays in the current unit; this is rounded, so it can differ from the
// hundredths the dialog stores.
QString shownText(PageSetupDialog& d, Field f) {
    return d.field(f)->text();
}

// Types `text` into a field as a person does: select all, type, leave the field.
void type(PageSetupDialog& d, Field f, const QString& text) {
    // Selecting all first makes the typed keys replace the field's old text instead of being
    // inserted beside it.
    MarginField* w = d.field(f);
    w->setFocus();
    w->selectAll();
    QTest::keyClicks(w, text);
}

} // namespace

TEST(PageSetupDialog, LabelsCarryTheirAccessLetters) {
    shell::PrnSetup m;
    output::MarginUnit unit = output::MarginUnit::Millimetre;
    platform::BatchUserInterface ui;
    // The dialog takes the margins, the unit and the interface it reports errors to; the tests
    // below show that it writes back into both the margins and the unit.
    PageSetupDialog d(m, unit, ui);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("ページ設定"));
    QStringList labels;
    for (const QLabel* l : d.findChildren<QLabel*>())
        labels << l->text();
    // findChildren returns the labels in creation order, so both lists are sorted to make the
    // check independent of the layout.
    labels.sort();
    QStringList expected = {QStringLiteral("上(&Tｳ)"), QStringLiteral("下(&Bﾀ)"), QStringLiteral("右(&Rﾐ)"),
                            QStringLiteral("左(&Lﾋ)")};
    expected.sort();
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(d.initialButton()->text(), QStringLiteral("初期(&Iｼ)"));
    EXPECT_EQ(d.mmButton()->text(), QStringLiteral("&mm"));
    EXPECT_EQ(d.inchButton()->text(), QStringLiteral("i&nch"));
    EXPECT_EQ(d.cancelButton()->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    // Each label takes the focus to its own field.
    for (const QLabel* l : d.findChildren<QLabel*>())
        EXPECT_NE(qobject_cast<MarginField*>(l->buddy()), nullptr) << l->text().toStdString();
}

TEST(PageSetupDialog, UnitSwitchConvertsTheFieldsAndIsKept) {
    // The expectations below show the aggregate order is top, left, right, bottom: 2540 hundredths
    // is 25.4 mm, shown as 25, and 1250 is 12.5 mm, shown as 13.
    shell::PrnSetup m = shell::PrnSetup{1200, 2540, 1250, 0};
    output::MarginUnit unit = output::MarginUnit::Millimetre;
    platform::BatchUserInterface ui;
    {
        PageSetupDialog d(m, unit, ui);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_TRUE(d.mmButton()->isChecked());
        EXPECT_EQ(shownText(d, Field::Left), QStringLiteral("25"));
        EXPECT_EQ(shownText(d, Field::Top), QStringLiteral("12"));
        EXPECT_EQ(shownText(d, Field::Right), QStringLiteral("13"));
        EXPECT_EQ(shownText(d, Field::Bottom), QStringLiteral("0"));
        QTest::mouseClick(d.inchButton(), Qt::LeftButton);
        // In inches, 2540 hundredths of a millimetre is 1.0 and 1200 is 0.47, shown to one decimal
        // as 0.5.
        EXPECT_EQ(shownText(d, Field::Left), QStringLiteral("1.0"));
        EXPECT_EQ(shownText(d, Field::Top), QStringLiteral("0.5"));
        // The unit passed in changes as soon as the radio button is clicked, before OK.
        EXPECT_EQ(unit, output::MarginUnit::Inch);
        QTest::mouseClick(d.mmButton(), Qt::LeftButton);
        EXPECT_EQ(shownText(d, Field::Left), QStringLiteral("25"));
        QTest::mouseClick(d.inchButton(), Qt::LeftButton);
        d.okButton()->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // Unchanged fields go back exactly, though the inch fields showed them rounded.
    EXPECT_EQ(m.left, 2540);
    // The field showed 0.5 inch, which would be 1270, yet 1200 comes back, so an untouched field
    // keeps its original value.
    EXPECT_EQ(m.top, 1200);
    EXPECT_EQ(m.right, 1250);
    // The next dialog opens in the unit last chosen.
    PageSetupDialog again(m, unit, ui);
    EXPECT_TRUE(again.inchButton()->isChecked());
    // 1250 / 2540 is 0.49 inch, shown as 0.5.
    EXPECT_EQ(shownText(again, Field::Right), QStringLiteral("0.5"));
    EXPECT_TRUE(ui.reportedCodes().empty());
}

TEST(PageSetupDialog, SpinButtonsAndInitialValues) {
    shell::PrnSetup m = shell::PrnSetup{0, 0, 0, 0};
    output::MarginUnit unit = output::MarginUnit::Millimetre;
    platform::BatchUserInterface ui;
    PageSetupDialog d(m, unit, ui);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.field(Field::Top)->stepUp();
    d.field(Field::Top)->stepUp();
    // Two steps from 0 give 4, so in millimetres each spin step is 2.
    EXPECT_EQ(shownText(d, Field::Top), QStringLiteral("4"));
    d.field(Field::Left)->stepDown();
    EXPECT_EQ(shownText(d, Field::Left), QStringLiteral("0")) << "the spin buttons stop at 0";
    QTest::mouseClick(d.initialButton(), Qt::LeftButton);
    for (Field f : {Field::Left, Field::Top, Field::Right, Field::Bottom})
        EXPECT_EQ(shownText(d, f), QStringLiteral("12"));
    QTest::mouseClick(d.inchButton(), Qt::LeftButton);
    QTest::mouseClick(d.initialButton(), Qt::LeftButton);
    // In inches 初期 shows 0.5 rather than a converted 12 mm.
    EXPECT_EQ(shownText(d, Field::Bottom), QStringLiteral("0.5"));
    d.field(Field::Bottom)->stepUp();
    // In inches each spin step is 0.1.
    EXPECT_EQ(shownText(d, Field::Bottom), QStringLiteral("0.6"));
    d.okButton()->click();
    // Though 0.5 inch was shown, 1200 is stored, not 1270.
    EXPECT_EQ(m.left, 1200) << "初期 in inches is 12 mm";
    // 0.6 × 2540 = 1524.
    EXPECT_EQ(m.bottom, 1524) << "0.6 inch";
}

TEST(PageSetupDialog, OkRefusesAMarginBeyondTheLimitAndStaysOpen) {
    shell::PrnSetup m = shell::PrnSetup{1200, 1200, 1200, 1200};
    output::MarginUnit unit = output::MarginUnit::Millimetre;
    platform::BatchUserInterface ui;
    PageSetupDialog d(m, unit, ui);
    d.show();
    QSignalSpy accepted(&d, &QDialog::accepted);
    type(d, Field::Right, QStringLiteral("400"));
    d.okButton()->click();
    // The refusal is reported through the interface as a single kErrUnsuitable, and nothing is
    // accepted or stored.
    ASSERT_EQ(ui.reportedCodes(), std::vector<int>{platform::kErrUnsuitable});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(m.right, 1200) << "nothing stored";

    // A negative value is refused the same way and adds a second report.
    type(d, Field::Right, QStringLiteral("-2"));
    d.okButton()->click();
    EXPECT_EQ(ui.reportedCodes().size(), 2u);
    EXPECT_EQ(m.right, 1200);

    // 300 mm passes where 400 mm failed, so the limit lies at or above 300 and below 400 mm.
    type(d, Field::Right, QStringLiteral("300"));
    type(d, Field::Top, QStringLiteral("7"));
    d.okButton()->click();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_FALSE(d.isVisible());
    // 300 mm is stored as 30000 hundredths and 7 mm as 700; the untouched left margin keeps 1200.
    EXPECT_EQ(m.right, 30000);
    EXPECT_EQ(m.top, 700);
    EXPECT_EQ(m.left, 1200);
}

// Cancel works without the dialog ever being shown.
TEST(PageSetupDialog, CancelStoresNothing) {
    shell::PrnSetup m = shell::PrnSetup{1200, 1200, 1200, 1200};
    output::MarginUnit unit = output::MarginUnit::Millimetre;
    platform::BatchUserInterface ui;
    PageSetupDialog d(m, unit, ui);
    type(d, Field::Left, QStringLiteral("30"));
    d.cancelButton()->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(m.left, 1200);
}

} // namespace nephow::display::ui
