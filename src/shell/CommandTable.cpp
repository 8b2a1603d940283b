/*
 * Holds the whole menu tree, built once, with each item's command and keys, and answers
 * per-command questions about it. Every text passes through storedMenuText before it enters a
 * node, so the tree always holds the marked form. findCommand searches the tree depth-first,
 * except for WindTrack, which lives in its own static node outside the tree. menuItemState turns a
 * MenuInputs snapshot into greyed or checked states. pausesAnimation, allowedWhileZoomAreaSetting
 * and isRegistrationCommand are fixed lists over Command.
 */
#include "shell/CommandTable.h"

#include <cstddef>

namespace nephow::shell {

namespace {

using Kind = MenuNode::Kind;

// The tab and the key text stay in the stored text; only the access letter gets markers. The first
// key given is the one the text shows.
MenuNode item(std::string_view shown, Command command, std::vector<std::string> keys = {}) {
    return MenuNode{Kind::Item, storedMenuText(shown), command, std::move(keys), {}};
}

// A submenu carries Command::None, and findIn never matches a submenu node itself, only its
// children.
MenuNode submenu(std::string_view shown, std::vector<MenuNode> children) {
    return MenuNode{Kind::Submenu, storedMenuText(shown), Command::None, {}, std::move(children)};
}

// The push order is the bar order from left to right, and the order within each list is the item
// order in that menu.
std::vector<MenuNode> buildMenuBar() {
    std::vector<MenuNode> bar;
    bar.push_back(submenu("登録(Gﾄ)", {
                                          item("ﾌｧｲﾙ(Fﾌ)\tCtrl+F", Command::File, {"Ctrl+F"}),
                                          item("月報(Mｹ)...\tCtrl+R", Command::Period, {"Ctrl+R"}),
                                          item("事例(Tﾚ)...\tCtrl+T", Command::Case, {"Ctrl+T"}),
                                          item("ﾈｯﾄﾜｰｸ(Nｲ)\tIns", Command::Network, {"Ins"}),
                                          item("登録設定(Sｾ)...", Command::RegistrationSettings),
                                          item("終了(Qｵ)", Command::ExitFromMenu),
                                      }));
    bar.push_back(
        submenu("ｵﾌﾟｼｮﾝ(Oｵ)",
                {
                    item("データ一覧(Lﾁ)...\tCtrl+L", Command::DataList, {"Ctrl+L"}),
                    item("鳥瞰図表示(Yｳ)", Command::BirdsEye),
                    submenu("一覧図表示(Vﾗ)",
                            {
                                item("画種一覧(Sｶ)\tCtrl+J", Command::TypeList, {"Ctrl+J"}),
                                item("時系列一覧(Tｹ)\tCtrl+V", Command::TimeSeriesList, {"Ctrl+V"}),
                                item("GPV一覧(Gｼ)\tCtrl+G", Command::GpvList, {"Ctrl+G"}),
                            }),
                    item("地形図表示(Gｹ)", Command::Terrain),
                    submenu("消去(Eｼ)",
                            {
                                item("表示データ(Dﾃ)\tDel", Command::EraseShown, {"Del"}),
                                item("全データ(Aｾ)\tCtrl+Del", Command::EraseAll, {"Ctrl+Del"}),
                                item("全RADAR(Rﾀ)", Command::EraseAllRadar),
                                item("全GPV(Gｼ)", Command::EraseAllGpv),
                            }),
                    submenu("印刷(Pｲ)",
                            {
                                item("画像印刷(Pｶ)\tCtrl+P", Command::PrintImage, {"Ctrl+P"}),
                                item("全面印刷(Dﾒ)\tCtrl+H", Command::PrintWindow, {"Ctrl+H"}),
                                item("ページ設定(Uﾍ)...\tCtrl+U", Command::PageSetup, {"Ctrl+U"}),
                            }),
                    item("ﾋﾞｯﾄﾏｯﾌﾟ出力(Bﾋ)\tCtrl+O", Command::BitmapOutput, {"Ctrl+O", "Shift+Ctrl+O"}),
                    item("画像コピー(Oｺ)\tBS", Command::ImageCopy, {"Backspace", "Shift+Backspace"}),
                    item("位置微調整(Aｾ)...\tCtrl+Y", Command::FineAdjust, {"Ctrl+Y"}),
                    item("画面サイズ(Zｻ)...\tCtrl+Z", Command::ScreenSize, {"Ctrl+Z"}),
                    item("線色設定(Cﾛ)...\tCtrl+C", Command::LineColours, {"Ctrl+C"}),
                    item("日時設定(Tﾆ)...\tCtrl+K", Command::DateTime, {"Ctrl+K"}),
                    item("地図設定(Mﾁ)...\tCtrl+Q", Command::MapSettings, {"Ctrl+Q"}),
                    submenu("描画線(Dﾋ)",
                            {
                                item("読込(Lﾖ)...", Command::DrawingLoad),
                                item("保存(Sﾎ)...", Command::DrawingSave),
                                item("コピー(Cｺ)", Command::DrawingCopy),
                                item("元に戻す(Uﾓ)", Command::DrawingUndo),
                                item("全消去(Eｾ)", Command::DrawingClear),
                            }),
                    submenu("パネル表示(Nﾈ)",
                            {
                                item("操作パネル(Oｿ)", Command::ToggleControlPanel),
                                item("ﾒｯｾｰｼﾞパネル(Mﾒ)", Command::ToggleMessagePanel),
                            }),
                    item("縦横等倍率(Sﾊ)", Command::ToggleRate),
                    item("拡大移動(Rｽ)", Command::ToggleZsrl),
                    item("設定値保存(Wﾎ)", Command::SaveSettings),
                }));
    // This "終了" sits on the bar itself as a BarCommand and runs Exit. The "終了" inside "登録" is a
    // separate item with ExitFromMenu.
    bar.push_back(MenuNode{Kind::BarCommand, storedMenuText("終了(Qｵ)"), Command::Exit, {}, {}});
    bar.push_back(
        submenu("ﾍﾙﾌﾟ(Hﾍ)", {
                                item("目次(Cﾓ)\tF1", Command::HelpContents, {"F1"}),
                                item("メモリ情報(Mﾒ)...\tCtrl+M", Command::MemoryInfo, {"Ctrl+M"}),
                                item("ﾊﾞｰｼﾞｮﾝ情報(Aﾊ)...\tCtrl+A", Command::Version, {"Ctrl+A"}),
                                item("簡易表示(Vﾋ)...\tCtrl+E", Command::DataWindow, {"Ctrl+E"}),
                                item("事例目次出力(Iﾓ)...\tCtrl+X", Command::CaseIndexEditor, {"Ctrl+X"}),
                                item("事例解説出力(Dｶ)...\tCtrl+D", Command::CaseEditor, {"Ctrl+D"}),
                                item("ｼｽﾃﾑ再起動(Wｻ)\tCtrl+W", Command::SystemRestart, {"Ctrl+W"}),
                            }));
    return bar;
}

// Searches depth-first in menu order and returns the first item or bar command with the command,
// skipping submenu nodes. Because of that skip, Command::None is never found.
const MenuNode* findIn(const std::vector<MenuNode>& nodes, Command command) {
    for (const MenuNode& n : nodes) {
        if (n.kind != Kind::Submenu && n.command == command) return &n;
        if (const MenuNode* found = findIn(n.children, command)) return found;
    }
    return nullptr;
}

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

// Built on the first call and kept for the rest of the run, so pointers returned by findCommand
// stay valid.
const std::vector<MenuNode>& menuBar() {
    static const std::vector<MenuNode> bar = buildMenuBar();
    return bar;
}

const MenuNode& windTrackItem() {
    static const MenuNode node = item("Wind<>Track", Command::WindTrack);
    return node;
}

std::string zoomItemText(bool zoomed) {
    return storedMenuText(zoomed ? "標準(Nﾉ)" : "拡大(Zｶ)");
}

const MenuNode* findCommand(Command command) {
    // WindTrack is answered first because it is not in the tree that findIn searches.
    if (command == Command::WindTrack) return &windTrackItem();
    return findIn(menuBar(), command);
}

// Only the first "(" followed by an ASCII letter is marked. "GPV一覧(Gｼ)" marks the "G" after the
// parenthesis, not the one in "GPV", and "Wind<>Track" comes back unchanged.
std::string storedMenuText(std::string_view shown) {
    std::string out(shown);
    // The bound i + 1 < size lets out[i + 1] be read without running past the end.
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] != '(' || !isAsciiLetter(out[i + 1])) continue;
        // 0x1F goes in at i + 2 first, so the letter stays at i + 1 for the 0x1E insert. Inserting
        // 0x1E first would shift the letter, and 0x1F would land before it.
        out.insert(i + 2, 1, '\x1F');
        out.insert(i + 1, 1, '\x1E');
        break;
    }
    return out;
}

// Starts from ItemState's defaults, enabled and not checkable, so a command without a case here
// always shows as a plain enabled item.
ItemState menuItemState(Command command, const MenuInputs& in) {
    ItemState s;
    // Any command that goes through check becomes checkable, and its checked state mirrors the
    // given flag.
    auto check = [&s](bool on) {
        s.checkable = true;
        s.checked = on;
    };
    switch (command) {
    case Command::DataList:
    case Command::EraseAll:
    case Command::CaseEditor:
        s.enabled = in.imagesRegistered;
        break;
    case Command::EraseAllRadar:
        s.enabled = in.radarRegistered;
        break;
    case Command::TimeSeriesList:
    case Command::TypeList:
    case Command::BirdsEye:
    case Command::Terrain:
    case Command::EraseShown:
    case Command::PrintImage:
    case Command::BitmapOutput:
    case Command::FineAdjust:
        s.enabled = in.typeShown;
        break;
    case Command::EraseAllGpv:
        s.enabled = in.gpvRegistered;
        break;
    case Command::GpvList:
        // The GPV list needs all three at once: a type shown, GPV data registered and GPV display
        // on.
        s.enabled = in.typeShown && in.gpvRegistered && in.gpvDisplayOn;
        break;
    case Command::ToggleControlPanel:
        check(in.controlPanelShown);
        break;
    case Command::ToggleMessagePanel:
        check(in.messagePanelShown);
        break;
    case Command::ToggleRate:
        check(in.rate);
        break;
    case Command::ToggleZsrl:
        check(in.zsrl);
        break;
    case Command::SaveSettings:
        check(in.save);
        break;
    case Command::WindTrack:
        check(in.trk);
        break;
    case Command::Zoom:
        // Zoom is the only command whose enabled state comes from zoomEnabled.
        s.enabled = in.zoomEnabled;
        break;
    default:
        break;
    }
    return s;
}

// DataList pauses only when Ctrl is held. The other four listed commands always pause, and every
// other command never does.
bool pausesAnimation(Command command, bool ctrl) {
    switch (command) {
    case Command::DataList:
        return ctrl;
    case Command::EraseShown:
    case Command::PrintImage:
    case Command::PrintWindow:
    case Command::FineAdjust:
        return true;
    default:
        return false;
    }
}

bool allowedWhileZoomAreaSetting(Command command) {
    // Startup is let through as well, so the post-creation start-up step is not blocked while a
    // zoom area is being set.
    return command == Command::Zoom || command == Command::Startup;
}

// The File, Period and Case items, plus DataWindow from the help menu.
bool isRegistrationCommand(Command command) {
    return command == Command::File || command == Command::Period || command == Command::Case ||
           command == Command::DataWindow;
}

} // namespace nephow::shell
