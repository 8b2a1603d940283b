// The keys the main window hands to the control panel and what each of them presses: "AUTO", the step
// and direction buttons, the speed trackbar and the type buttons. Kept apart from the widgets so that a
// table of cases checks the whole mapping.
#pragma once

#include "display/Animation.h"

namespace nephow::display {

enum class PanelKey {
    Other,
    Space,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End,
    Up,
    Down,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

enum class PanelAction {
    None,        // not a key of the panel
    Auto,        // "AUTO"/"STOP" (mods.ctrl: start at the start mark)
    StepBack,    // "＜" with mods
    StepForward, // "＞" with mods
    Backward,    // direction button "←"
    Forward,     // direction button "→"
    Faster,      // speed trackbar one step towards "速"
    Slower,      // one step towards "遅"
    ShowType,    // the type button of `type`
};

struct PanelCommand {
    PanelAction action = PanelAction::None;
    Modifiers mods;
    int type = kNoType;
    friend bool operator==(const PanelCommand& a, const PanelCommand& b) {
        return a.action == b.action && a.mods.shift == b.mods.shift && a.mods.ctrl == b.mods.ctrl &&
               a.type == b.type;
    }
};

// What `key` with `mods` presses. While AUTO runs, Left and Right turn the direction instead of stepping.
PanelCommand panelCommandForKey(PanelKey key, Modifiers mods, bool autoRunning);

// A type key acts only when its type is not the one shown and has images.
bool typeKeyActs(const Animation& animation, int type);

} // namespace nephow::display
