/*
 * Checks the menu tree returned by menuBar and the rules built on it. collect walks the tree once,
 * recording each leaf item by its command and counting every shortcut key. The tests then require
 * one item per command and no shared keys, and they check exact item texts with their key text,
 * the order of the bar, and how menuItemState derives enabled, checked and checkable flags from
 * MenuInputs. The last test covers which commands stay allowed while a zoom area is being set and
 * which ones pause the animation.
 */
#include "shell/CommandTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using nephow::shell::Command;
using nephow::shell::MenuInputs;
using nephow::shell::MenuNode;

// Recurses into submenus, which must carry Command::None and at least one child; emplace returns
// false when a command is already in out, which catches a command placed twice, and the multiset
// keeps duplicate keys so they can be counted.
void collect(const std::vector<MenuNode>& nodes, std::map<Command, const MenuNode*>& out,
             std::multiset<std::string>& keys) {
    for (const MenuNode& n : nodes) {
        if (n.kind == MenuNode::Kind::Submenu) {
            EXPECT_EQ(n.command, Command::None) << n.text;
            EXPECT_FALSE(n.children.empty()) << n.text;
            collect(n.children, out, keys);
            continue;
        }
        EXPECT_TRUE(out.emplace(n.command, &n).second) << "twice: " << n.text;
        for (const std::string& k : n.keys)
            keys.insert(k);
    }
}

TEST(CommandTable, EveryCommandHasOneItemAndNoKeyServesTwo) {
    std::map<Command, const MenuNode*> items;
    std::multiset<std::string> keys;
    collect(nephow::shell::menuBar(), items, keys);
    // Walks the enumerators from File to SystemRestart as consecutive integers, so a command added
    // outside that range is not checked here.
    for (int c = static_cast<int>(Command::File); c <= static_cast<int>(Command::SystemRestart); ++c) {
        const auto command = static_cast<Command>(c);
        // WindTrack must be absent from the static table; its text is still found by findCommand
        // below.
        if (command == Command::WindTrack) {
            EXPECT_EQ(items.count(command), 0u) << "inserted only while Ctrl is held";
            continue;
        }
        EXPECT_EQ(items.count(command), 1u) << c;
        // findCommand must return the same node that the walk found, not a copy.
        EXPECT_EQ(nephow::shell::findCommand(command), items[command]) << c;
    }
    // Every key text may serve only one item in the whole tree.
    for (const std::string& k : keys)
        EXPECT_EQ(keys.count(k), 1u) << k;
    // Startup is a command without any menu item.
    EXPECT_EQ(nephow::shell::findCommand(Command::Startup), nullptr);
}

// Each text carries its access letter between the \x1e and \x1f markers, followed by the key text
// after a tab; firstKey is the stored key name, and nullptr means the item has no keys.
TEST(CommandTable, TextsCarryTheAccessLetterAndTheKeyText) {
    struct Case {
        Command command;
        const char* text;
        const char* firstKey;
    };
    const Case cases[] = {
        {Command::File,
         "ﾌｧｲﾙ(\x1e"
         "F\x1fﾌ)\tCtrl+F",
         "Ctrl+F"},
        {Command::Network, "ﾈｯﾄﾜｰｸ(\x1eN\x1fｲ)\tIns", "Ins"},
        {Command::EraseShown,
         "表示データ(\x1e"
         "D\x1fﾃ)\tDel",
         "Del"},
        {Command::ImageCopy, "画像コピー(\x1eO\x1fｺ)\tBS", "Backspace"},
        {Command::GpvList, "GPV一覧(\x1eG\x1fｼ)\tCtrl+G", "Ctrl+G"},
        {Command::SaveSettings, "設定値保存(\x1eW\x1fﾎ)", nullptr},
        {Command::Exit, "終了(\x1eQ\x1fｵ)", nullptr},
        {Command::WindTrack, "Wind<>Track", nullptr},
    };
    for (const Case& c : cases) {
        const MenuNode* n = nephow::shell::findCommand(c.command);
        ASSERT_NE(n, nullptr) << c.text;
        EXPECT_EQ(n->text, c.text);
        if (c.firstKey == nullptr)
            EXPECT_TRUE(n->keys.empty()) << c.text;
        else
            EXPECT_EQ(n->keys.at(0), c.firstKey);
    }
    // ImageCopy has two keys, and its first key is "Backspace" while its text shows "BS", so the
    // shown key text need not equal the key name.
    EXPECT_EQ(nephow::shell::findCommand(Command::ImageCopy)->keys.size(), 2u);
    // The zoom item's text depends on whether the view is zoomed: false gives the first text, true
    // the second.
    EXPECT_EQ(nephow::shell::zoomItemText(false), "拡大(\x1eZ\x1fｶ)");
    EXPECT_EQ(nephow::shell::zoomItemText(true), "標準(\x1eN\x1fﾉ)");
    // Only the letter after the first "(" is marked; a text without one stays as it is.
    EXPECT_EQ(nephow::shell::storedMenuText("a(1) (Bx)"), "a(1) (\x1e"
                                                          "B\x1fx)");
    EXPECT_EQ(nephow::shell::storedMenuText("Wind<>Track"), "Wind<>Track");
}

TEST(CommandTable, TheBarOrder) {
    const auto& bar = nephow::shell::menuBar();
    // The bar has four entries, and the third one is a command placed on the bar itself rather
    // than a submenu.
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(bar[0].text, "登録(\x1eG\x1fﾄ)");
    EXPECT_EQ(bar[1].text, "ｵﾌﾟｼｮﾝ(\x1eO\x1fｵ)");
    EXPECT_EQ(bar[2].kind, MenuNode::Kind::BarCommand);
    EXPECT_EQ(bar[3].text, "ﾍﾙﾌﾟ(\x1eH\x1fﾍ)");
    // "設定値保存" ends the options menu: "Wind<>Track" goes in before it.
    EXPECT_EQ(bar[1].children.back().command, Command::SaveSettings);
}

TEST(CommandTable, GreyedAndCheckedItemsFollowTheState) {
    using nephow::shell::menuItemState;
    // With every input at its default, commands that need data are greyed out and the others stay
    // enabled.
    const MenuInputs empty{};
    for (Command c : {Command::DataList, Command::EraseAll, Command::CaseEditor, Command::EraseAllRadar,
                      Command::TimeSeriesList, Command::TypeList, Command::BirdsEye, Command::Terrain,
                      Command::EraseShown, Command::PrintImage, Command::BitmapOutput, Command::FineAdjust,
                      Command::EraseAllGpv, Command::GpvList})
        EXPECT_FALSE(menuItemState(c, empty).enabled) << static_cast<int>(c);
    for (Command c : {Command::File, Command::Period, Command::PrintWindow, Command::ImageCopy,
                      Command::MemoryInfo, Command::SaveSettings})
        EXPECT_TRUE(menuItemState(c, empty).enabled) << static_cast<int>(c);

    MenuInputs registered;
    registered.imagesRegistered = true;
    // imagesRegistered alone enables DataList and EraseAll but not EraseAllRadar or EraseShown;
    // EraseShown is enabled only once typeShown and gpvRegistered are also set, and GpvList also
    // needs gpvDisplayOn.
    EXPECT_TRUE(menuItemState(Command::DataList, registered).enabled);
    EXPECT_TRUE(menuItemState(Command::EraseAll, registered).enabled);
    EXPECT_FALSE(menuItemState(Command::EraseAllRadar, registered).enabled);
    EXPECT_FALSE(menuItemState(Command::EraseShown, registered).enabled);
    registered.typeShown = true;
    registered.gpvRegistered = true;
    EXPECT_TRUE(menuItemState(Command::EraseShown, registered).enabled);
    EXPECT_FALSE(menuItemState(Command::GpvList, registered).enabled) << "the GPV display is off";
    registered.gpvDisplayOn = true;
    EXPECT_TRUE(menuItemState(Command::GpvList, registered).enabled);

    // Only three inputs are set here, so ToggleMessagePanel being checked comes from the default
    // of its own input.
    MenuInputs checks;
    checks.controlPanelShown = false;
    checks.rate = true;
    checks.trk = true;
    // An item can be checkable yet unchecked; File is neither.
    EXPECT_FALSE(menuItemState(Command::ToggleControlPanel, checks).checked);
    EXPECT_TRUE(menuItemState(Command::ToggleControlPanel, checks).checkable);
    EXPECT_TRUE(menuItemState(Command::ToggleMessagePanel, checks).checked);
    EXPECT_TRUE(menuItemState(Command::ToggleRate, checks).checked);
    EXPECT_FALSE(menuItemState(Command::ToggleZsrl, checks).checked);
    EXPECT_TRUE(menuItemState(Command::WindTrack, checks).checked);
    EXPECT_FALSE(menuItemState(Command::File, checks).checkable);
}

TEST(CommandTable, GatingAndPauses) {
    using namespace nephow::shell;
    // Across the whole range up to Startup, only Zoom and Startup are allowed while a zoom area is
    // being set.
    for (int c = static_cast<int>(Command::File); c <= static_cast<int>(Command::Startup); ++c) {
        const auto command = static_cast<Command>(c);
        EXPECT_EQ(allowedWhileZoomAreaSetting(command),
                  command == Command::Zoom || command == Command::Startup)
            << c;
    }
    // The second argument decides the case for DataList only: with false it does not pause,
    // because the list window pauses by itself.
    EXPECT_TRUE(pausesAnimation(Command::DataList, true));
    EXPECT_FALSE(pausesAnimation(Command::DataList, false)) << "the list window pauses by itself";
    for (Command c : {Command::EraseShown, Command::PrintImage, Command::PrintWindow, Command::FineAdjust})
        EXPECT_TRUE(pausesAnimation(c, false));
    EXPECT_FALSE(pausesAnimation(Command::EraseAll, false));
    EXPECT_TRUE(isRegistrationCommand(Command::DataWindow));
    EXPECT_FALSE(isRegistrationCommand(Command::Network));
}

} // namespace
