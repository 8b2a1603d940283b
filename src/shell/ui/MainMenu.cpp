/*
 * Builds the main window's menu bar from the menuBar() nodes, with one QAction per command, and
 * adds a corner button for the zoom command and an application-wide event filter for accelerators.
 * Both the actions and the keys end in execute(), which applies the zoom-area and enabled checks,
 * brackets the registered handler with the pause and resume callbacks and with drops switched off,
 * and then emits commandExecuted. The maps actions_, menus_ and keys_ are filled once during
 * construction. updateMenuState reads them again each time a menu opens to grey items, set check
 * marks and add or remove the Wind track item.
 */
#include "shell/ui/MainMenu.h"

#include "platform/ErrorCodes.h"
#include "platform/MessageKinds.h"
#include "platform/UserInterface.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QWidget>

namespace nephow::shell::ui {

namespace {

QString toolkitText(const std::string& stored) {
    return QString::fromUtf8(platform::mnemonicLabel(stored).c_str());
}

// PortableText parses the stored key names the same way on every platform, independent of the
// locale.
QKeySequence keySequence(const std::string& portable) {
    return QKeySequence(QString::fromLatin1(portable.c_str()), QKeySequence::PortableText);
}

// Reads the keyboard state at the time of the call, not the modifiers carried by any event.
CommandModifiers modifiersNow() {
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    return {m.testFlag(Qt::ControlModifier), m.testFlag(Qt::ShiftModifier)};
}

// ShortcutOverride is included so the filter can claim a key before Qt hands it to a focused
// control.
bool isKeyEvent(const QEvent* e) {
    return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease ||
           e->type() == QEvent::ShortcutOverride;
}

} // namespace

MainMenu::MainMenu(QMainWindow& window, platform::UserInterface& ui)
    : QObject(&window), window_(window), ui_(ui) {
    QMenuBar* bar = window.menuBar();
    for (const MenuNode& node : menuBar()) {
        if (node.kind == MenuNode::Kind::BarCommand) {
            bar->addAction(makeAction(node, bar));
            continue;
        }
        QMenu* menu = bar->addMenu(toolkitText(node.text));
        addNodes(menu, node.children);
        // Modifiers are read when the menu opens, so holding Ctrl at that moment decides whether
        // the Wind track item appears.
        connect(menu, &QMenu::aboutToShow, this, [this] { updateMenuState(modifiersNow().ctrl); });
    }
    // Parented to this object and not to any menu; updateMenuState inserts it into, or removes it
    // from, the options menu.
    windTrack_ = makeAction(windTrackItem(), this);

    // "拡大" / "標準" at the right edge of the bar, a command of its own.
    zoomButton_ = new QToolButton(bar);
    zoomButton_->setObjectName(QStringLiteral("zoomBarItem"));
    zoomButton_->setAutoRaise(true);
    zoomButton_->setText(toolkitText(zoomItemText(false)));
    connect(zoomButton_, &QToolButton::clicked, this, [this] { execute(Command::Zoom, modifiersNow()); });
    bar->setCornerWidget(zoomButton_, Qt::TopRightCorner);

    // Accelerators are looked up before any control of the main window sees the key, so that a focused
    // edit field does not take Del or Backspace from the menu.
    qApp->installEventFilter(this);
}

// The filter was installed on the whole application, so it has to be removed explicitly.
MainMenu::~MainMenu() {
    qApp->removeEventFilter(this);
}

QAction* MainMenu::makeAction(const MenuNode& node, QObject* parent) {
    auto* a = new QAction(toolkitText(node.text), parent);
    const Command command = node.command;
    a->setObjectName(QStringLiteral("command%1").arg(static_cast<int>(command)));
    QList<QKeySequence> shortcuts;
    for (const std::string& k : node.keys) {
        const QKeySequence seq = keySequence(k);
        shortcuts.append(seq);
        // Only the first chord of a sequence is keyed. A later node that uses the same key
        // replaces the earlier command in keys_.
        if (!seq.isEmpty()) keys_[seq[0].toCombined()] = command;
    }
    // The keys are shown and documented on the action but dispatched by the filter below (with the
    // modifiers of the key itself, not of the keyboard at the time the action fires).
    a->setShortcuts(shortcuts);
    // With WidgetShortcut the action never owns the window's focus, so Qt does not fire it from
    // the keyboard and the key is left to eventFilter.
    a->setShortcutContext(Qt::WidgetShortcut);
    connect(a, &QAction::triggered, this, [this, command] { execute(command, modifiersNow()); });
    actions_[command] = a;
    return a;
}

// Recursive. menus_ records the innermost menu that directly holds each command, so menuOf returns
// the submenu for nested commands.
void MainMenu::addNodes(QMenu* menu, const std::vector<MenuNode>& nodes) {
    for (const MenuNode& node : nodes) {
        if (node.kind == MenuNode::Kind::Submenu) {
            QMenu* sub = menu->addMenu(toolkitText(node.text));
            addNodes(sub, node.children);
            continue;
        }
        menu->addAction(makeAction(node, menu));
        menus_[node.command] = menu;
    }
}

void MainMenu::setHandler(Command command, Handler handler) {
    handlers_[command] = std::move(handler);
}

QAction* MainMenu::action(Command command) const {
    if (command == Command::WindTrack) return windTrack_;
    const auto it = actions_.find(command);
    return it != actions_.end() ? it->second : nullptr;
}

QMenu* MainMenu::menuOf(Command command) const {
    const auto it = menus_.find(command);
    return it != menus_.end() ? it->second : nullptr;
}

MenuInputs MainMenu::inputs() const {
    // Without a provider every command is judged from a default-constructed MenuInputs.
    return stateProvider ? stateProvider() : MenuInputs{};
}

void MainMenu::setRegistrationCommandsEnabled(bool on) {
    registrationEnabled_ = on;
    for (const auto& [command, a] : actions_)
        if (isRegistrationCommand(command)) a->setEnabled(on);
}

void MainMenu::setZoomItem(bool enabled, bool zoomed) {
    zoomButton_->setText(toolkitText(zoomItemText(zoomed)));
    zoomButton_->setEnabled(enabled);
}

void MainMenu::updateMenuState(bool ctrlHeld) {
    const MenuInputs in = inputs();
    for (const auto& [command, a] : actions_) {
        const ItemState s = menuItemState(command, in);
        a->setEnabled(s.enabled && (registrationEnabled_ || !isRegistrationCommand(command)));
        a->setCheckable(s.checkable);
        if (s.checkable) a->setChecked(s.checked);
    }
    // The Wind track item is always checkable; its check mark comes from the same state table as
    // the other items.
    const ItemState wt = menuItemState(Command::WindTrack, in);
    windTrack_->setCheckable(true);
    windTrack_->setChecked(wt.checked);
    QMenu* options = menuOf(Command::SaveSettings);
    // Checking for presence first prevents a second insertion when the menu is reopened with Ctrl
    // still held.
    const bool present = options != nullptr && options->actions().contains(windTrack_);
    if (ctrlHeld && !present && options != nullptr)
        options->insertAction(action(Command::SaveSettings), windTrack_);
    else if (!ctrlHeld && present)
        options->removeAction(windTrack_);
    setZoomItem(in.zoomEnabled, in.zoomed);
}

bool MainMenu::execute(Command command, CommandModifiers mods) {
    // Returning true makes the key or click count as handled even though only the error is
    // reported.
    if (zoomAreaSetting && zoomAreaSetting() && !allowedWhileZoomAreaSetting(command)) {
        ui_.reportError(platform::kErrZoomAreaSetting);
        return true;
    }
    const MenuInputs in = inputs();
    if (!menuItemState(command, in).enabled) return false;
    // Registration commands stay refused here even when menuItemState allows them.
    if (!registrationEnabled_ && isRegistrationCommand(command)) return false;
    const bool pause = pausesAnimation(command, mods.ctrl);
    if (pause && pauseAnimation) pauseAnimation();
    // The handler runs synchronously, so drops stay off for exactly its duration.
    window_.setAcceptDrops(false); // no drops while a command runs
    const auto it = handlers_.find(command);
    if (it != handlers_.end() && it->second)
        it->second(mods);
    else
        ui_.reportError(platform::kErrNotSupported);
    window_.setAcceptDrops(true);
    if (pause && resumeAnimation) resumeAnimation();
    // Emitted even when no handler was registered and the unsupported-command error was shown.
    emit commandExecuted(command);
    return true;
}

bool MainMenu::handleKey(QKeyCombination key, bool justAsk) {
    // Removing KeypadModifier lets a keypad key match the same table entry as the key without that
    // modifier.
    const Qt::KeyboardModifiers mods = key.keyboardModifiers() & ~Qt::KeypadModifier;
    const QKeyCombination plain(mods, key.key());
    const auto it = keys_.find(plain.toCombined());
    if (it != keys_.end()) {
        if (!justAsk)
            execute(it->second, {mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::ShiftModifier)});
        return true;
    }
    // Without a forwarder, keys missing from the table are left to the window's controls.
    if (!forwardToControlPanel) return false;
    if (justAsk) {
        // The panel's keys are claimed here so that no control of the window takes them first.
        switch (key.key()) {
        case Qt::Key_Space:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            // F3 to F12 inclusive are claimed; F1 and F2 are claimed only when they appear in the
            // table.
            return key.key() >= Qt::Key_F3 && key.key() <= Qt::Key_F12;
        }
    }
    return forwardToControlPanel(key.key(), mods);
}

bool MainMenu::eventFilter(QObject* watched, QEvent* event) {
    if (!isKeyEvent(event)) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys meant for the main window itself or its panels; open menus and other windows keep theirs.
    if (widget == nullptr || widget->window() != &window_ || QApplication::activePopupWidget() != nullptr ||
        QApplication::activeModalWidget() != nullptr)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Releases are reported but never consumed.
    if (event->type() == QEvent::KeyRelease) {
        if (keyStateChanged) keyStateChanged();
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Claiming the key sends it on as a key press, which the branch below takes before the control.
        if (!handleKey(key->keyCombination(), true)) return false;
        event->accept();
        return true;
    }
    if (keyStateChanged) keyStateChanged();
    return handleKey(key->keyCombination(), false);
}

} // namespace nephow::shell::ui
