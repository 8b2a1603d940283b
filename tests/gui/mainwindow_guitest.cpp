// The main window put together in this process under the test's X server: its menu bar against the
// command table, the greyed items and hints before and after the demo day is registered, the type keys,
// hiding the control panel, and the refusal of every command while a zoom area is being set.
#include "Program.h"

#include "display/Animation.h"
#include "display/ui/AnimationListWindow.h"
#include "display/ui/AnimationSettingsDialog.h"
#include "display/ui/ViewSizeDialog.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/ui/Registrar.h"
#include "platform/ErrorCodes.h"
#include "platform/MessageKinds.h"
#include "shell/CommandTable.h"
#include "shell/WindowRules.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MemoryWindow.h"
#include "shell/ui/MessagePanel.h"
#include "shell/ui/VirtualMemoryWindow.h"
#include "support/InProcessProgram.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using nephow::shell::Command;
using nephow::shell::MenuNode;

namespace {

// Passes a label stored in the command table through mnemonicLabel and decodes the result as
// UTF-8, so it can be compared with the text a QAction or QToolButton carries.
QString toolkitText(const std::string& stored) {
    return QString::fromUtf8(nephow::platform::mnemonicLabel(stored).c_str());
}

// Answers every message box that comes up while it lives with its default button, keeping the texts.
class MessageWatcher {
public:
    // The watcher polls instead of waiting for a call to return. A modal box runs its own event
    // loop, and this timer keeps firing inside it every 20 ms, so a box opened by a blocking call
    // is still answered.
    MessageWatcher() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Only QMessageBox counts. Other modal widgets, such as a print or settings dialog,
            // are left to the test's own handlers, and their texts are never recorded.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            texts << box->text();
            // Each box seen adds exactly one entry to texts before it is closed. Tests rely on
            // this when they compare texts.size() with the number of commands run.
            box->done(QMessageBox::Ok);
        });
        timer_.start();
    }
    QStringList texts;

private:
    // The watcher owns the timer, so destroying the watcher stops the polling. A watcher made in
    // one slot never answers boxes of a later one.
    QTimer timer_;
};

} // namespace

// All slots run in declaration order against one shared program, and later slots depend on earlier
// ones. Registration must come before the F5 slot, which leaves the loop running for the Ctrl+L
// and screenshot slots. The screenshot slot stops it again.
class MainWindowGuiTest : public QObject {
    Q_OBJECT

private:
    // The folder is handed to enterTemporaryHome before the program starts. QTemporaryDir removes
    // it when the test object is destroyed.
    QTemporaryDir home_;
    // initTestCase creates the program through startInProcess, and cleanupTestCase releases it.
    // The window() and menu() accessors are valid only between those two slots.
    std::unique_ptr<nephow::app::Program> program_;

    nephow::shell::ui::MainWindow& window() { return *program_->mainWindow(); }
    nephow::shell::ui::MainMenu& menu() { return *program_->menu(); }
    QString hint() { return window().messages()->hintField()->text(); }
    static QString hintText(int n) { return QString::fromUtf8(nephow::shell::hintText(n)); }

    // Compares one level of the menu with the table, then the levels below it.
    void compareLevel(const QList<QAction*>& actions, const std::vector<MenuNode>& nodes,
                      const QString& where) {
        // Separators appear in the menu but not in the table, so they are dropped first. The i-th
        // remaining action must then match the i-th node.
        QList<QAction*> shown;
        for (QAction* a : actions)
            if (!a->isSeparator()) shown << a;
        // The counts must match exactly, so an extra or missing item at any level fails here,
        // before the per-item loop indexes shown.
        QCOMPARE(shown.size(), static_cast<qsizetype>(nodes.size()));
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            QAction* a = shown[static_cast<qsizetype>(i)];
            const MenuNode& n = nodes[i];
            // Builds a breadcrumb such as "bar > X > Y", used only in failure messages to show
            // where in the tree a mismatch lies.
            const QString path = where + " > " + a->text();
            QCOMPARE(a->text(), toolkitText(n.text));
            // Submenu nodes are only checked for a menu and their children. The recursion goes
            // down one level with the longer path, and keys and command are skipped.
            if (n.kind == MenuNode::Kind::Submenu) {
                QVERIFY2(a->menu() != nullptr, qPrintable(path));
                compareLevel(a->menu()->actions(), n.children, path);
                continue;
            }
            // Table keys are portable-text strings. Converting each with PortableText lets the
            // list compare with the shortcuts Qt stores, in the same order.
            QList<QKeySequence> keys;
            for (const std::string& k : n.keys)
                keys << QKeySequence(QString::fromLatin1(k.c_str()), QKeySequence::PortableText);
            QCOMPARE(a->shortcuts(), keys);
            // This is a pointer comparison: the action in the bar must be the same object that
            // menu().action returns for the node's command.
            QCOMPARE(a, menu().action(n.command));
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        // Called before startInProcess so the program starts already under the temporary home.
        nephow::testsupport::enterTemporaryHome(home_.path());
        QVERIFY(nephow::testsupport::startInProcess(program_));
    }

    // Releases the program explicitly at the end of the run.
    void cleanupTestCase() { program_.reset(); }

    void menuBarFollowsTheCommandTable() {
        compareLevel(window().menuBar()->actions(), nephow::shell::menuBar(), "bar");
        // The zoom item is not an action in the bar. It is a tool button placed in the bar's
        // top-right corner, with the text of zoomItemText(false).
        QToolButton* zoom = menu().zoomButton();
        QVERIFY(zoom != nullptr);
        QCOMPARE(zoom->text(), toolkitText(nephow::shell::zoomItemText(false)));
        QCOMPARE(window().menuBar()->cornerWidget(Qt::TopRightCorner), zoom);
        // A label shows its access letter as the toolkit's mnemonic: "ﾌｧｲﾙ(&Fﾌ)\tCtrl+F".
        QCOMPARE(menu().action(Command::File)->text(), QString::fromUtf8("ﾌｧｲﾙ(&Fﾌ)\tCtrl+F"));
    }

    void windTrackOnlyWhileCtrlIsHeld() {
        // Fetches the menu that holds SaveSettings first, so its action list can be checked with
        // and without the WindTrack item.
        QMenu* options = menu().menuOf(Command::SaveSettings);
        QVERIFY(options != nullptr);
        QAction* wt = menu().action(Command::WindTrack);
        // With true, WindTrack must sit directly before SaveSettings, which the at + 1 check
        // proves. With false, the item must be gone from the menu entirely, not just disabled.
        menu().updateMenuState(true);
        const QList<QAction*> items = options->actions();
        const qsizetype at = items.indexOf(wt);
        QVERIFY(at >= 0);
        QCOMPARE(items.at(at + 1), menu().action(Command::SaveSettings));
        QCOMPARE(wt->text(), QStringLiteral("Wind<>Track"));
        menu().updateMenuState(false);
        QVERIFY(!options->actions().contains(wt));
    }

    void greyedBeforeAnyRegistration() {
        // Recomputes the enabled states for the still empty store, instead of relying on whatever
        // an earlier slot left.
        menu().updateMenuState(false);
        for (Command c : {Command::DataList, Command::EraseAll, Command::CaseEditor, Command::EraseAllRadar,
                          Command::EraseShown, Command::PrintImage})
            QVERIFY2(!menu().action(c)->isEnabled(), qPrintable(menu().action(c)->text()));
        QVERIFY(menu().action(Command::File)->isEnabled());
        // The control panel starts shown. The screenshot and panel-toggle slots later rely on
        // this.
        QVERIFY(menu().action(Command::ToggleControlPanel)->isChecked());
        QCOMPARE(hint(), QString::fromUtf8("雲画像データを登録"));
    }

    void unbuiltCommandsSaySoAndChangeNothing() {
        // Declared before execute so it is already polling when the command's box opens. The texts
        // are checked only after execute has returned.
        MessageWatcher watcher;
        const int before = program_->workbench().images.store.count();
        // execute reports true even though the command is not supported. The refusal shows only as
        // the box's text, and the unchanged store count shows nothing was registered.
        QVERIFY(menu().execute(Command::DataWindow, {}));
        QCOMPARE(watcher.texts, QStringList{QString::fromUtf8(
                                    nephow::platform::errorText(nephow::platform::kErrNotSupported))});
        QCOMPARE(program_->workbench().images.store.count(), before);
    }

    void zoomAreaSettingRefusesEverythingButZoom() {
        MessageWatcher watcher;
        // The mode is set directly on the window, not through the Zoom command, before any command
        // is run.
        window().setZoomAreaSetting(true);
        // Both toggles are snapshotted before the loop, so the checks after it can show that the
        // refused commands changed neither.
        const bool save = program_->workbench().settings.orb.save != 0;
        const bool panel = window().controlPanelShown();
        int refused = 0;
        // Walks every Command value from File to SystemRestart and ignores execute's return value.
        // Each one must add exactly one box carrying the kErrZoomAreaSetting text, and refused
        // counts them.
        for (int c = static_cast<int>(Command::File); c <= static_cast<int>(Command::SystemRestart); ++c) {
            menu().execute(static_cast<Command>(c), {});
            ++refused;
            QCOMPARE(watcher.texts.size(), refused);
            QCOMPARE(watcher.texts.last(),
                     QString::fromUtf8(nephow::platform::errorText(nephow::platform::kErrZoomAreaSetting)));
        }
        // Nothing changed meanwhile: the toggles are where they were and the program still runs.
        QCOMPARE(program_->workbench().settings.orb.save != 0, save);
        QCOMPARE(window().controlPanelShown(), panel);
        QVERIFY(window().isVisible());
        // Leaves the mode so the later slots run with commands accepted.
        window().setZoomAreaSetting(false);
    }

    void registeringTheDemoDayAndShowingInfrared() {
        const QString demo = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo");
        QVERIFY2(QDir(demo).exists(), "the demo volume is written by the test set-up");
        MessageWatcher watcher;
        // Records the view's size before registration, so the later change can be attributed to
        // the registration's fit.
        QCOMPARE(window().imageView()->size(), QSize(651, 651));
        // FileList mode is given the demo folder as its only entry. r.registered lists the images
        // read, in order.
        const nephow::imagedata::RegistrationResult r = program_->registrar().registerList(
            nephow::imagedata::RegistrationMode::FileList, {demo.toStdString()});
        QVERIFY(program_->workbench().images.store.count() > 0);
        // The type of the last image read is shown, and with "Opt" the view takes the image's optimal size
        // (the demo images have equal steps: their grid size, which the test's screen holds).
        QVERIFY(!r.registered.empty());
        // back() is the last image read, so the shown type follows the last one registered.
        QCOMPARE(program_->workbench().animation.shownType(), r.registered.back().imageType);
        const nephow::imagedata::ImageHeader shown =
            program_->workbench().images.store.at(program_->workbench().animation.currentImage()).header();
        // QTRY_ polls until the resize done after registerList returns has reached the view.
        QTRY_COMPARE(window().imageView()->size(), QSize(shown.pixelsGrid, shown.linesGrid));
        QTRY_COMPARE(hint(), QString::fromUtf8("[AUTO]ボタンで動画開始"));
        // Recomputes the menu state. Items that were greyed before registration must now be
        // enabled, since the store holds images.
        menu().updateMenuState(false);
        QVERIFY(menu().action(Command::DataList)->isEnabled());
        QVERIFY(menu().action(Command::EraseAll)->isEnabled());
        QVERIFY(menu().action(Command::EraseShown)->isEnabled());
        QVERIFY(watcher.texts.isEmpty());
        // The registration window closes itself a moment after its outcome line.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 10000);
    }

    void f5ShowsInfraredAndTheHintsFollow() {
        // The type buttons are found by object name. The F5 checks below watch this button's
        // checked state.
        auto* ir = window().findChild<QAbstractButton*>(QStringLiteral("typeIR"));
        QVERIFY(ir != nullptr);
        QCOMPARE(ir->text(), QString::fromUtf8("赤外"));
        // Activates the window before sending it key clicks, so it has focus and its shortcuts
        // take the keys.
        window().activateWindow();
        QTest::keyClick(&window(), Qt::Key_F5);
        QTRY_VERIFY(ir->isChecked());
        QVERIFY(program_->workbench().animation.shownType() != nephow::display::kNoType);
        QTRY_COMPARE(hint(), QString::fromUtf8("[AUTO]ボタンで動画開始"));
        // F5 again changes nothing: the type is shown already.
        QTest::keyClick(&window(), Qt::Key_F5);
        QVERIFY(ir->isChecked());
        // Space runs the loop, and the hint says how to stop it.
        QTest::keyClick(&window(), Qt::Key_Space);
        QTRY_VERIFY(program_->workbench().animation.autoRunning());
        QTRY_COMPARE(hint(), QString::fromUtf8("[STOP]ボタンで動画停止"));
        // A command that pauses the loop ("画像印刷", its print dialog cancelled) holds it while it runs and
        // leaves it running afterwards.
        {
            // held records the animation timer's state as seen from inside the print dialog's
            // modal loop. It can only be read there, because execute returns only after the dialog
            // closes.
            bool held = false;
            bool dialogSeen = false;
            QTimer poll;
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                if (d == nullptr) return;
                // Stops polling at the first sight of the dialog, so it is inspected and rejected
                // only once. Rejecting cancels the print.
                poll.stop();
                dialogSeen = true;
                held = !program_->workbench().animation.timerActive();
                d->reject();
            });
            poll.start();
            QVERIFY(menu().execute(Command::PrintImage, {}));
            // dialogSeen proves the poll reached the dialog, and held proves the timer was stopped
            // while it was open. The checks after the block show the loop resumed.
            QVERIFY(dialogSeen);
            QVERIFY(held);
        }
        QVERIFY(program_->workbench().animation.autoRunning());
        QVERIFY(program_->workbench().animation.timerActive());
        // "拡大" on the bar begins the zoom-area setting and ends it again.
        menu().updateMenuState(false);
        QVERIFY(menu().zoomButton()->isEnabled());
        // Zoom is called twice: the first call enters the zoom-area setting, and the second leaves
        // it. The slot ends outside the mode.
        QVERIFY(menu().execute(Command::Zoom, {}));
        QVERIFY(window().zoomAreaSetting());
        QTRY_COMPARE(hint(), QString::fromUtf8("拡大領域をドラッグで指定"));
        QVERIFY(menu().execute(Command::Zoom, {}));
        QVERIFY(!window().zoomAreaSetting());
    }

    void ctrlLOpensTheSettingsAndTheMenuItemTheList() {
        using nephow::display::ui::AnimationListWindow;
        using nephow::display::ui::AnimationSettingsDialog;
        auto& wb = program_->workbench();
        QVERIFY(wb.animation.autoRunning());
        // Ctrl+L: "動画設定", with the loop held while it is open; Cancel leaves everything as it was.
        bool sawDialog = false, heldMeanwhile = false;
        // The call is queued before the key click, so it runs inside the dialog's modal loop.
        // QTRY_VERIFY there waits for the settings dialog, then records the timer state and closes
        // the dialog.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<AnimationSettingsDialog*>(QApplication::activeModalWidget()) != nullptr);
            sawDialog = true;
            heldMeanwhile = !wb.animation.timerActive();
            QApplication::activeModalWidget()->close();
        });
        QTest::keyClick(&window(), Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(sawDialog);
        QVERIFY(heldMeanwhile);
        QTRY_VERIFY(wb.animation.timerActive());
        // The menu item without Ctrl: the animation list, one at a time.
        auto lists = [] {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<AnimationListWindow*>(w) != nullptr && w->isVisible()) ++n;
            return n;
        };
        QVERIFY(menu().execute(Command::DataList, {}));
        QTRY_COMPARE(lists(), 1);
        QVERIFY(menu().execute(Command::DataList, {}));
        QCOMPARE(lists(), 1);
        // The timer stays stopped while a list window is open. Closing every list window restarts
        // it, which QTRY_ waits for.
        QVERIFY(!wb.animation.timerActive());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<AnimationListWindow*>(w) != nullptr) w->close();
        QTRY_VERIFY(wb.animation.timerActive());
    }

    void screenshotOfTheLoopingWindowWithMapAndGrid() {
        auto& wb = program_->workbench();
        QVERIFY(wb.animation.autoRunning());
        // Each box is clicked only if unchecked, so map and grid end up on whatever state earlier
        // slots left them in.
        for (const char* name : {"mapBox", "gridBox"}) {
            auto* box = window().findChild<QAbstractButton*>(QString::fromLatin1(name));
            QVERIFY(box != nullptr);
            if (!box->isChecked()) box->click();
            QVERIFY(box->isChecked());
        }
        // The loop moves on while the window is shown.
        const int first = wb.animation.frames(wb.animation.shownType()).currentFrame;
        QTRY_VERIFY(wb.animation.frames(wb.animation.shownType()).currentFrame != first);
        const QImage shot = window().grab().toImage();
        QVERIFY(!shot.isNull());
        // Saves the grab into the build folder. A failed save fails the test.
        QVERIFY(shot.save(QStringLiteral(NEPHOW_BINARY_DIR "/mainwindow_guitest.png")));
        // The view holds the image (many grey levels) and the map's colour.
        const QRect view(window().imageView()->mapTo(&window(), QPoint(0, 0)), window().imageView()->size());
        QSet<QRgb> colours;
        bool mapColour = false;
        const QColor map(wb.settings.col.mapCol.r, wb.settings.col.mapCol.g, wb.settings.col.mapCol.b);
        // Samples every third pixel in each direction. More than 50 distinct colours counts as
        // image content, and one exact match with settings.col.mapCol counts as the map being
        // drawn.
        for (int y = view.top(); y < view.bottom(); y += 3)
            for (int x = view.left(); x < view.right(); x += 3) {
                colours.insert(shot.pixel(x, y));
                mapColour = mapColour || shot.pixelColor(x, y) == map;
            }
        QVERIFY(colours.size() > 50);
        QVERIFY(mapColour);
        QVERIFY(window().controlPanelShown());
        QCOMPARE(window().messages()->hintField()->text(), QString::fromUtf8("[STOP]ボタンで動画停止"));
        // Space stops the loop again, so the later slots start with the animation halted.
        QTest::keyClick(&window(), Qt::Key_Space);
        QTRY_VERIFY(!wb.animation.autoRunning());
    }

    void memoryWindowsAndTheClipboard() {
        using nephow::shell::ui::MemoryWindow;
        using nephow::shell::ui::VirtualMemoryWindow;
        // The argument is only a type tag: decltype(type) picks the class qobject_cast looks for.
        // The null pointer passed in is never dereferenced.
        auto openOf = [](auto* type) {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<decltype(type)>(w) != nullptr && w->isVisible()) ++n;
            return n;
        };
        // With Ctrl (as the accelerator always gives) the virtual memory list; copied through the clipboard.
        QVERIFY(menu().execute(Command::MemoryInfo, {true, false}));
        QTRY_COMPARE(openOf(static_cast<VirtualMemoryWindow*>(nullptr)), 1);
        VirtualMemoryWindow* list = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<VirtualMemoryWindow*>(w)) list = l;
        QVERIFY(list != nullptr);
        QApplication::clipboard()->clear();
        list->copyAction()->trigger();
        // The clipboard was cleared first, so non-empty text proves the copy action wrote to it.
        QTRY_VERIFY(!QApplication::clipboard()->text().isEmpty());
        const QString copied = QApplication::clipboard()->text();
        // The copied text must start with the header row and end with a line break. Every line
        // must end in CRLF, since the count of "\r\n" equals the count of '\n', and there must be
        // more than five lines.
        QVERIFY(copied.startsWith(QStringLiteral(" Address\tSize(KB)\t Status\r\n")));
        QVERIFY(copied.endsWith(QStringLiteral("\r\n")));
        QCOMPARE(copied.count(QStringLiteral("\r\n")), copied.count(QLatin1Char('\n')));
        QVERIFY(copied.count(QLatin1Char('\n')) > 5);
        list->close();
        // Without Ctrl the memory window, one at a time; while it is open the command does nothing.
        QVERIFY(menu().execute(Command::MemoryInfo, {}));
        QTRY_COMPARE(openOf(static_cast<MemoryWindow*>(nullptr)), 1);
        // While the memory window is open, both calls (without and with Ctrl) return true yet open
        // nothing. That leaves one memory window and no virtual list.
        QVERIFY(menu().execute(Command::MemoryInfo, {}));
        QVERIFY(menu().execute(Command::MemoryInfo, {true, false}));
        QCOMPARE(openOf(static_cast<MemoryWindow*>(nullptr)), 1);
        QCOMPARE(openOf(static_cast<VirtualMemoryWindow*>(nullptr)), 0);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MemoryWindow*>(w) != nullptr) w->close();
    }

    void hidingTheControlPanelKeepsTheViewSize() {
        // The view has the size the registration's fit gave it.
        const QSize view = window().imageView()->size();
        const int width = window().width();
        // Hiding the panel must shrink the window rather than grow the view. Showing it again must
        // restore the former width exactly.
        QVERIFY(menu().execute(Command::ToggleControlPanel, {}));
        QVERIFY(!window().controlPanelShown());
        QTRY_VERIFY(window().width() < width);
        QTRY_COMPARE(window().imageView()->size(), view);
        QVERIFY(menu().execute(Command::ToggleControlPanel, {}));
        QTRY_COMPARE(window().width(), width);
        QTRY_COMPARE(window().imageView()->size(), view);
        QVERIFY(menu().execute(Command::ToggleMessagePanel, {}));
        QTRY_COMPARE(window().imageView()->size(), view);
        QVERIFY(menu().execute(Command::ToggleMessagePanel, {}));
        QTRY_COMPARE(window().imageView()->size(), view);
    }

    void screenSizeGivesTheViewTheSizeAskedFor() {
        // "画面サイズ" as a person fills it: 500 x 400 with "縦横比"; the window then holds a view of
        // exactly that size inside the work area. "最適" gives the shown image's optimal size back.
        const auto fill = [](QSize size, bool optimal) {
            QTimer::singleShot(50, [size, optimal] {
                auto* d =
                    qobject_cast<nephow::display::ui::ViewSizeDialog*>(QApplication::activeModalWidget());
                if (d == nullptr) return;
                if (optimal) {
                    d->optimalButton()->click();
                } else {
                    d->widthField()->setValue(size.width());
                    d->heightField()->setValue(size.height());
                }
                // The aspect box is checked on both paths before OK. The first run must leave
                // aspRat set in the settings.
                d->aspectBox()->setChecked(true);
                d->okButton()->click();
            });
        };
        fill(QSize(500, 400), false);
        QVERIFY(menu().execute(Command::ScreenSize, {}));
        QTRY_COMPARE(window().imageView()->size(), QSize(500, 400));
        const QRect work = window().screen()->availableGeometry();
        // The frame, title bar included, must lie inside the screen's available geometry.
        QTRY_VERIFY(work.contains(window().frameGeometry()));
        QVERIFY(program_->workbench().settings.cst.aspRat);
        fill(QSize(), true);
        QVERIFY(menu().execute(Command::ScreenSize, {}));
        const nephow::imagedata::ImageHeader shown =
            program_->workbench().images.store.at(program_->workbench().animation.currentImage()).header();
        // The optimal button must bring back the current image's grid size, the same size the
        // registration's fit gave.
        QTRY_COMPARE(window().imageView()->size(), QSize(shown.pixelsGrid, shown.linesGrid));
    }
};

// QTEST_MAIN creates the QApplication and runs the slots. The .moc include supplies the Q_OBJECT
// code for a class defined in a .cpp file.
QTEST_MAIN(MainWindowGuiTest)
#include "mainwindow_guitest.moc"
