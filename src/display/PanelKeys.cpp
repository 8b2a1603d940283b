/*
 * Turns a panel key with its Shift and Ctrl state into the command it presses. Most keys act only
 * without modifiers; unused combinations return a command whose action is None. typeKeyActs is a
 * separate check that ShowType commands from type keys pass before the type is switched.
 */
#include "display/PanelKeys.h"

#include "imagedata/ImageTypes.h"

namespace nephow::display {

namespace {

bool plain(Modifiers m) {
    return !m.shift && !m.ctrl;
}

// F3..F10 in key order.
constexpr int kFunctionKeyTypes[] = {imagedata::kVS, imagedata::kV2, imagedata::kIR, imagedata::kI2,
                                     imagedata::kWV, imagedata::kI4, imagedata::kSP, imagedata::kS2};

} // namespace

PanelCommand panelCommandForKey(PanelKey key, Modifiers mods, bool autoRunning) {
    PanelCommand none;
    switch (key) {
    case PanelKey::Space:
        if (mods.shift) return none;
        // Ctrl is passed on so that AUTO starts at the start mark; Shift+Space does nothing.
        return {PanelAction::Auto, {false, mods.ctrl}};
    case PanelKey::Left:
    case PanelKey::Right: {
        if (mods.shift && mods.ctrl) return none;
        const bool left = key == PanelKey::Left;
        // While AUTO runs, the arrows turn the direction and drop the modifiers; otherwise they
        // step, and the modifiers go to the step button.
        if (autoRunning) return {left ? PanelAction::Backward : PanelAction::Forward, {}};
        return {left ? PanelAction::StepBack : PanelAction::StepForward, mods};
    }
    case PanelKey::PageDown:
        return plain(mods) ? PanelCommand{PanelAction::Backward, {}} : none;
    case PanelKey::PageUp:
        return plain(mods) ? PanelCommand{PanelAction::Forward, {}} : none;
    case PanelKey::Home:
        // Home and End press the step buttons as with Shift held.
        return plain(mods) ? PanelCommand{PanelAction::StepBack, {.shift = true}} : none;
    case PanelKey::End:
        return plain(mods) ? PanelCommand{PanelAction::StepForward, {.shift = true}} : none;
    case PanelKey::Up:
        return plain(mods) ? PanelCommand{PanelAction::Faster, {}} : none;
    case PanelKey::Down:
        return plain(mods) ? PanelCommand{PanelAction::Slower, {}} : none;
    case PanelKey::F11:
    case PanelKey::F12: {
        if (mods.ctrl) return none;
        const int first = key == PanelKey::F11 ? imagedata::kEXT1 : imagedata::kEXT2;
        // F11 selects kEXT1 and F12 kEXT2; with Shift they select the type two above each.
        return {PanelAction::ShowType, {}, mods.shift ? first + 2 : first};
    }
    case PanelKey::Other:
        return none;
    default:
        break;
    }
    // F3..F10
    if (!plain(mods)) return none;
    // F3..F10 are consecutive enumerators in the table's order, so their distance from F3 is the
    // table index.
    const int n = static_cast<int>(key) - static_cast<int>(PanelKey::F3);
    if (n < 0 || n >= static_cast<int>(std::size(kFunctionKeyTypes))) return none;
    return {PanelAction::ShowType, {}, kFunctionKeyTypes[n]};
}

bool typeKeyActs(const Animation& animation, int type) {
    if (type < 0 || type >= kFrameTypes) return false;
    // The bounds check comes before frames(type) is read. A type key for the type already shown,
    // or for one with no frames, does nothing.
    return type != animation.shownType() && animation.frames(type).frameCount() > 0;
}

} // namespace nephow::display
