// The main window's command set without windows: the menu tree with its texts and keys, which items are
// greyed or checked for a given state, which commands pause the animation, and which ones may run while
// a zoom area is being set. The menu bar is built from this table and a test compares the two.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nephow::shell {

enum class Command {
    None,
    // 登録
    File,
    Period,
    Case,
    Network,
    RegistrationSettings,
    ExitFromMenu,
    // ｵﾌﾟｼｮﾝ
    DataList,
    BirdsEye,
    TypeList,
    TimeSeriesList,
    GpvList,
    Terrain,
    EraseShown,
    EraseAll,
    EraseAllRadar,
    EraseAllGpv,
    PrintImage,
    PrintWindow,
    PageSetup,
    BitmapOutput,
    ImageCopy,
    FineAdjust,
    ScreenSize,
    LineColours,
    DateTime,
    MapSettings,
    // ｵﾌﾟｼｮﾝ ▸ 描画線: the drawing file and the drawing's undo, clear and copy
    DrawingLoad,
    DrawingSave,
    DrawingCopy,
    DrawingUndo,
    DrawingClear,
    ToggleControlPanel,
    ToggleMessagePanel,
    ToggleRate,
    ToggleZsrl,
    WindTrack,
    SaveSettings,
    // the bar
    Exit,
    // ﾍﾙﾌﾟ
    HelpContents,
    MemoryInfo,
    Version,
    DataWindow,
    CaseIndexEditor,
    CaseEditor,
    SystemRestart,
    // the bar's right edge
    Zoom,
    // no menu item: posted once after the main window is created
    Startup,
};

struct MenuNode {
    enum class Kind { Item, Submenu, BarCommand };
    Kind kind = Kind::Item;
    // As stored: the access letter between 0x1E and 0x1F, the tab and the key text included.
    std::string text;
    Command command = Command::None;
    // The keys in portable form ("Ctrl+F", "Del", "Backspace"), the first being the one the menu shows.
    std::vector<std::string> keys;
    std::vector<MenuNode> children;
};

// The menu bar from left to right: "登録", "ｵﾌﾟｼｮﾝ", "終了", "ﾍﾙﾌﾟ" ("拡大" sits apart at the right edge).
// "Wind<>Track" is not in the tree: it is inserted before "設定値保存" while Ctrl is held.
const std::vector<MenuNode>& menuBar();
// The item "Wind<>Track".
const MenuNode& windTrackItem();
// The right-edge item: "拡大(Zｶ)", or "標準(Nﾉ)" while the view is zoomed.
std::string zoomItemText(bool zoomed);

// Finds a command's node in the tree; nullptr for commands without a menu item.
const MenuNode* findCommand(Command command);

// Puts the control characters around the access letter: "ﾌｧｲﾙ(Fﾌ)" becomes "ﾌｧｲﾙ(\x1EF\x1Fﾌ)" (the Latin
// letter right after the first "(" that is followed by a letter).
std::string storedMenuText(std::string_view shown);

// What the menu state reads when a menu opens.
struct MenuInputs {
    bool imagesRegistered = false;
    bool radarRegistered = false;
    bool typeShown = false;
    bool gpvRegistered = false;
    bool gpvDisplayOn = false;
    bool controlPanelShown = true;
    bool messagePanelShown = true;
    bool rate = false;
    bool zsrl = false;
    bool save = false;
    bool trk = false;
    bool zoomEnabled = false;
    bool zoomed = false;
};

struct ItemState {
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
};

ItemState menuItemState(Command command, const MenuInputs& in);

// Commands that stop a running animation before they act and restart it afterwards. "データ一覧" pauses
// only in its Ctrl variant ("動画設定").
bool pausesAnimation(Command command, bool ctrl);
// While a zoom area is being set only these run; every other command reports "拡大領域を指定中です".
bool allowedWhileZoomAreaSetting(Command command);
// The commands that registration start-up greys while a start-up file or case is pending.
bool isRegistrationCommand(Command command);

} // namespace nephow::shell
