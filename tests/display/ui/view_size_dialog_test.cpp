// "画面サイズ" as a person uses it: the fields open with the view's size, labels without the access-letter
// markers, the monitor part only with Ctrl, "初期", "最適" (only while a type is shown), OK storing the
// two switches and the monitor.
#include "display/ui/ViewSizeDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace nephow::display::ui {
namespace {

// Records each call of the optimal hook as a (monitor, fit) pair, so a test can check which
// monitor and which "自動" state "最適" asked about.
struct Calls {
    std::vector<std::pair<int, bool>> optimal; // monitor, fit
};

// The fake work area of monitor m starts 100 m pixels across at top 24 and is 1920 x 1016. "最適"
// gets 900 x 899 with fit and 1000 x 999 without, so the filled fields show which was asked, or
// nothing when no type is shown.
ViewSizeDialogHooks hooks(Calls& calls, bool typeShown) {
    ViewSizeDialogHooks h;
    h.workArea = [](int monitor) { return QRect(100 * monitor, 24, 1920, 1016); };
    // Captures calls by reference, so the Calls must outlive the dialog. The call is recorded
    // before the typeShown check, so an unanswered request still counts.
    h.optimal = [&calls, typeShown](int monitor, bool fit) -> std::optional<QSize> {
        calls.optimal.emplace_back(monitor, fit);
        if (!typeShown) return std::nullopt;
        return fit ? QSize(900, 899) : QSize(1000, 999);
    };
    return h;
}

// True when any label or button text still holds a 0x1e or 0x1f marker character.
bool anyTextHasMarkers(const QWidget& w) {
    for (const QLabel* l : w.findChildren<QLabel*>())
        if (l->text().contains(QChar(0x1e)) || l->text().contains(QChar(0x1f))) return true;
    for (const QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (b->text().contains(QChar(0x1e)) || b->text().contains(QChar(0x1f))) return true;
    return false;
}

} // namespace

TEST(ViewSizeDialog, OpensWithTheViewsSizeAndTheSwitches) {
    shell::ShellSettings s;
    s.cst.aspRat = false;
    s.orb.opt = true;
    Calls calls;
    // The false is the Ctrl state, which keeps the monitor part hidden. The 7 and 15 become the
    // fields' minimums, and 2 is the monitor count.
    ViewSizeDialog d(s, QSize(640, 480), 7, 15, false, 2, hooks(calls, true));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("画面サイズ"));
    EXPECT_EQ(d.widthField()->value(), 640);
    EXPECT_EQ(d.heightField()->value(), 480);
    EXPECT_EQ(d.widthField()->minimum(), 7) << "one character width";
    EXPECT_EQ(d.heightField()->minimum(), 15) << "one character height";
    EXPECT_FALSE(d.aspectBox()->isChecked());
    EXPECT_TRUE(d.autoBox()->isChecked());
    EXPECT_EQ(d.aspectBox()->text(), QStringLiteral("縦横比(&Rｱ)"));
    EXPECT_EQ(d.autoBox()->text(), QStringLiteral("自動(&Aｳ)"));
    EXPECT_EQ(d.initialButton()->text(), QStringLiteral("初期(&Iｼ)"));
    EXPECT_EQ(d.optimalButton()->text(), QStringLiteral("最適(&Oｻ)"));
    EXPECT_EQ(d.cancelButton()->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    EXPECT_FALSE(anyTextHasMarkers(d));
    // Without Ctrl the monitor part stays hidden.
    EXPECT_TRUE(d.monitorField()->isHidden());
    EXPECT_TRUE(d.workAreaLabel()->isHidden());
}

TEST(ViewSizeDialog, WithCtrlTheMonitorAndItsWorkArea) {
    shell::ShellSettings s;
    Calls calls;
    // Ctrl is held here, so the monitor part shows with the 2 as its maximum.
    ViewSizeDialog d(s, QSize(651, 651), 7, 15, true, 2, hooks(calls, true));
    EXPECT_FALSE(d.monitorField()->isHidden());
    EXPECT_EQ(d.monitorField()->maximum(), 2);
    // Monitor 0: L is 0, B is 24 + 1016 = 1040 and R is 0 + 1920.
    EXPECT_EQ(d.workAreaLabel()->text(), QStringLiteral("T:24 B:1040 L:0 R:1920"));
    d.monitorField()->setValue(2);
    EXPECT_EQ(d.workAreaLabel()->text(), QStringLiteral("T:24 B:1040 L:200 R:2120"));
}

TEST(ViewSizeDialog, InitialAndOptimalFillTheFields) {
    shell::ShellSettings s;
    s.orb.width = 500;
    s.orb.height = 400;
    s.orb.opt = false;
    Calls calls;
    ViewSizeDialog d(s, QSize(651, 651), 7, 15, true, 2, hooks(calls, true));
    // Monitor 1 is chosen first so that "初期" is seen resetting it to 0.
    d.monitorField()->setValue(1);
    d.initialButton()->click();
    EXPECT_EQ(d.widthField()->value(), 500);
    EXPECT_EQ(d.heightField()->value(), 400);
    EXPECT_EQ(d.monitorField()->value(), 0) << "初期 goes back to the main window's monitor";
    ASSERT_TRUE(d.optimalButton()->isEnabled());
    // Drops any calls made while the dialog opened or "初期" ran, so only the two "最適" clicks are
    // counted.
    calls.optimal.clear();
    d.monitorField()->setValue(2);
    d.optimalButton()->click();
    EXPECT_EQ(d.widthField()->value(), 1000);
    EXPECT_EQ(d.heightField()->value(), 999);
    d.autoBox()->setChecked(true); // "最適" follows "自動" as checked now, not as stored
    d.optimalButton()->click();
    EXPECT_EQ(d.widthField()->value(), 900);
    EXPECT_EQ(d.heightField()->value(), 899);
    // The first click asked without fit because orb.opt was stored false. The second asked with
    // fit because the box was then checked.
    ASSERT_EQ(calls.optimal.size(), 2u);
    EXPECT_EQ(calls.optimal[0], std::make_pair(2, false));
    EXPECT_EQ(calls.optimal[1], std::make_pair(2, true));
}

TEST(ViewSizeDialog, OptimalIsGreyedWithoutAShownType) {
    shell::ShellSettings s;
    Calls calls;
    // With no type shown the hook answers nothing, and the button opens disabled.
    ViewSizeDialog d(s, QSize(651, 651), 7, 15, false, 1, hooks(calls, false));
    EXPECT_FALSE(d.optimalButton()->isEnabled());
}

TEST(ViewSizeDialog, OkStoresTheSwitchesAndTheMonitorAndGivesTheRequest) {
    shell::ShellSettings s;
    s.cst.aspRat = false;
    s.orb.opt = true;
    // The monitor starts at 0, so storing 2 on OK is a visible change.
    s.orb.monit = 0;
    Calls calls;
    ViewSizeDialog d(s, QSize(651, 651), 7, 15, true, 2, hooks(calls, true));
    d.widthField()->setValue(800);
    d.heightField()->setValue(600);
    d.aspectBox()->setChecked(true);
    d.autoBox()->setChecked(false);
    d.monitorField()->setValue(2);
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.request(), QSize(800, 600));
    EXPECT_TRUE(d.keepAspect());
    EXPECT_EQ(d.monitor(), 2);
    EXPECT_TRUE(s.cst.aspRat);
    EXPECT_FALSE(s.orb.opt);
    EXPECT_EQ(s.orb.monit, 2);
}

TEST(ViewSizeDialog, CancelStoresNothing) {
    shell::ShellSettings s;
    s.cst.aspRat = true;
    s.orb.opt = true;
    Calls calls;
    // Every switch and the monitor are changed before "ｷｬﾝｾﾙ", so unchanged settings show that
    // cancelling wrote nothing back.
    ViewSizeDialog d(s, QSize(651, 651), 7, 15, true, 2, hooks(calls, true));
    d.aspectBox()->setChecked(false);
    d.autoBox()->setChecked(false);
    d.monitorField()->setValue(1);
    d.cancelButton()->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(s.cst.aspRat);
    EXPECT_TRUE(s.orb.opt);
    EXPECT_EQ(s.orb.monit, 0);
}

} // namespace nephow::display::ui
