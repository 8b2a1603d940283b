// The window of a long operation with settings of its own, driven as a person would: waiting for "続行",
// "中断" and the close box before and during the run, the headline and file line, the outcome line.
#include "platform/qt/OperationDialog.h"
#include "platform/qt/QtUserInterface.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace nephow::platform {
namespace {

// A window with one control of its own that must not change while the operation runs.
class SettingWindow : public OperationDialog {
public:
    // Passes base, an object name, a window title and the headline text, then adds one check box
    // via placeControls as the window's own setting.
    explicit SettingWindow(QtUserInterface& base)
        : OperationDialog(base, QStringLiteral("settingWindow"), QStringLiteral("設定"),
                          QStringLiteral("3 件を処理します."), nullptr) {
        box = new QCheckBox(QStringLiteral("箱"), this);
        placeControls({box});
    }
    // With confirm true the call blocks until the person chooses, returning true only for 続行; with
    // false it starts at once, which the running tests rely on.
    bool waitForStart(bool confirm) { return showAndWaitForStart(confirm); }

    QCheckBox* box;
    int starts = 0;

protected:
    // Counts starts and disables the box, so a test can see that the run began exactly once and
    // locked the setting.
    void starting() override {
        ++starts;
        box->setEnabled(false);
    }
};

enum class Press { Continue, Interrupt, CloseBox, Escape };

// The four ways a person can answer the window: its two buttons, the close box (close() sends the
// same close event) and Esc.
void press(SettingWindow* w, Press how) {
    switch (how) {
    case Press::Continue:
        QTest::mouseClick(w->continueButton(), Qt::LeftButton);
        break;
    case Press::Interrupt:
        QTest::mouseClick(w->interruptButton(), Qt::LeftButton);
        break;
    case Press::CloseBox:
        w->close();
        break;
    case Press::Escape:
        QTest::keyClick(w, Qt::Key_Escape);
        break;
    }
}

// Before the run only 続行 starts it; every other answer returns false, sets no interrupt, and the
// window deletes itself, which the QPointer shows by becoming null.
TEST(OperationDialog, WaitsForContinueAndAnythingElseCancelsWithoutInterrupting) {
    for (const Press how : {Press::Continue, Press::Interrupt, Press::CloseBox, Press::Escape}) {
        const bool go = how == Press::Continue;
        QtUserInterface base;
        QPointer<SettingWindow> w = new SettingWindow(base);
        EXPECT_EQ(w->headline()->text(), "3 件を処理します.");
        EXPECT_TRUE(w->box->isEnabled());
        // The timer fires while waitForStart is still blocked waiting, so it checks that nothing
        // has started and then presses.
        QTimer::singleShot(20, w, [&w, how] {
            // The window waits: nothing has started yet.
            EXPECT_EQ(w->starts, 0);
            EXPECT_TRUE(w->isVisible());
            press(w, how);
        });
        EXPECT_EQ(w->waitForStart(true), go) << int(how);
        EXPECT_FALSE(base.interruptRequested()) << int(how);
        if (go) {
            EXPECT_EQ(w->starts, 1);
            EXPECT_FALSE(w->box->isEnabled());
            EXPECT_FALSE(w->continueButton()->isEnabled());
            EXPECT_TRUE(w->interruptButton()->isEnabled());
            EXPECT_FALSE(w->finished());
            // A started window stays open and must be deleted by the test.
            delete w.data();
        } else {
            // By now the window may already be gone, so starts is read only while the pointer is
            // set.
            EXPECT_EQ(w.isNull() ? 0 : w->starts, 0) << int(how);
            EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 5000)) << int(how);
        }
    }
}

// Once running, the interrupt button, close box and Esc set only the interrupt request; the window
// stays open and visible.
TEST(OperationDialog, WhileRunningInterruptCloseBoxAndEscapeOnlyRequestTheInterrupt) {
    for (const Press how : {Press::Interrupt, Press::CloseBox, Press::Escape}) {
        QtUserInterface base;
        QPointer<SettingWindow> w = new SettingWindow(base);
        ASSERT_TRUE(w->waitForStart(false));
        EXPECT_EQ(w->starts, 1);
        EXPECT_FALSE(w->box->isEnabled());
        UserInterface& ui = *w;
        EXPECT_FALSE(ui.interruptRequested());
        press(w, how);
        // Lets any queued close or deletion happen before the window is checked.
        QCoreApplication::processEvents();
        ASSERT_FALSE(w.isNull()) << int(how);
        EXPECT_TRUE(w->isVisible()) << int(how);
        EXPECT_TRUE(ui.interruptRequested()) << int(how);
        // The window and its base share one interrupt request, so clearing it through the window
        // clears the base too.
        EXPECT_TRUE(base.interruptRequested()) << int(how);
        ui.clearInterrupt();
        EXPECT_FALSE(base.interruptRequested());
        delete w.data();
    }
}

// The first progress text after the start replaces the headline and later texts go to the file
// line, so "B.DAT" overwrites "A.DAT" while the headline keeps its text.
TEST(OperationDialog, ProgressTextsFillHeadlineThenFileLineAndTheOutcomeClosesTheWindowLater) {
    QtUserInterface base;
    QPointer<SettingWindow> w = new SettingWindow(base);
    ASSERT_TRUE(w->waitForStart(false));
    UserInterface& ui = *w;
    ui.showProgress("2 件を処理します.");
    ui.showProgress("A.DAT");
    ui.setProgress(40);
    ui.showProgress("B.DAT");
    EXPECT_EQ(w->headline()->text(), "2 件を処理します.");
    EXPECT_EQ(w->fileLine()->text(), "B.DAT");
    EXPECT_EQ(w->gauge()->percent(), 40);

    // The outcome goes to the file line, marks the window finished and disables both buttons; the
    // window stays visible and closes by itself after 200 ms.
    ui.showOutcome("処理を完了しました.", 200);
    EXPECT_EQ(w->fileLine()->text(), "処理を完了しました.");
    EXPECT_TRUE(w->finished());
    EXPECT_FALSE(w->continueButton()->isEnabled());
    EXPECT_FALSE(w->interruptButton()->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 5000));

    // While the outcome shows, the close box closes the window and is no interrupt any more.
    QPointer<SettingWindow> u = new SettingWindow(base);
    ASSERT_TRUE(u->waitForStart(false));
    // With a 60-second delay, only the close box can make the window go within the 5-second wait.
    static_cast<UserInterface&>(*u).showOutcome("処理を中断しました.", 60000);
    press(u, Press::CloseBox);
    EXPECT_FALSE(base.interruptRequested());
    EXPECT_TRUE(QTest::qWaitFor([&] { return u.isNull(); }, 5000));

    // An empty progress text closes the window at once.
    QPointer<SettingWindow> v = new SettingWindow(base);
    ASSERT_TRUE(v->waitForStart(false));
    // An empty text ends the window without any outcome.
    static_cast<UserInterface&>(*v).showProgress({});
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.isNull(); }, 5000));
}

} // namespace
} // namespace nephow::platform
