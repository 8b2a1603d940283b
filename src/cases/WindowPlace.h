// Where a case window was left, kept in the settings file so that it opens there after a restart: the
// frame's top-left corner and the window's size ("Left", "Top", "Width", "Height" of the window's own
// section; a width of 0 means never placed). "事例参照図" keeps its place in "FIG_SETUP"; "画像解説" keeps
// its place with its font size, mark group and automatic speech in "EXP_SETUP".
#pragma once

#include "shell/SettingEntry.h"

#include <array>
#include <vector>

namespace nephow::shell {
class SettingsRegistry;
}

namespace nephow::cases {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
};

struct WindowPlace {
    Box box;
    bool known() const { return box.width > 0 && box.height > 0; }
};

// The place's keys, in the order they are written.
std::array<shell::SettingEntry, 4> windowPlaceEntries(WindowPlace& place);

// Whether a window at `box` can be reached on one of `screens`: a piece of its top edge, where the title
// bar is grabbed, at least 40 x 20 pixels (or the whole window when smaller) lies on one screen.
bool reachableOnScreens(const Box& box, const std::vector<Box>& screens);

// "事例参照図": the place alone.
using FigureWindowPlace = WindowPlace;
void registerFigureWindowSettings(FigureWindowPlace& place, shell::SettingsRegistry& registry);

// The note pop-up's text width in average characters, as it opens and as far as Ctrl+arrows take it.
inline constexpr int kNoteWidthChars = 80;
inline constexpr int kNoteWidthMin = 4;
inline constexpr int kNoteWidthMax = 400;

// "画像解説": the place, the text size the user last chose (0: none; a case's own FONT goes first), the mark
// group (0 .. 8), "自動音声" (for a case whose start state does not say TALK) and the width the user last
// gave a note pop-up.
struct ExplanationSettings {
    WindowPlace place;
    int fontSize = 0;
    int group = 0;
    bool talk = false;
    int noteWidth = kNoteWidthChars;
};
void registerExplanationSettings(ExplanationSettings& settings, shell::SettingsRegistry& registry);

} // namespace nephow::cases
