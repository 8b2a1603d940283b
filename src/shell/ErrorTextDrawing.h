// An error text written into a window's client area (where a panel has no room for a dialog, or shows
// why its picture is missing).
#pragma once

#include "platform/Canvas.h"

#include <string>
#include <string_view>
#include <vector>

namespace nephow::shell {

// The colour error texts stand out in.
inline constexpr platform::Colour kEmphasisTextColour{255, 0, 0};

// Breaks CP932 `text` into lines no wider than `width` in the canvas's current font: "\n" breaks a line,
// a line breaks after its last blank that fits (the blank dropped), else between two characters; every
// line holds at least one character, so a column narrower than one character still makes progress.
std::vector<std::string> wrapText(platform::Canvas& canvas, std::string_view cp932, int width);

// Writes the text of `code` (the error table's, or the generic one) from (x, y) to the right and bottom
// edges of `client`, word-wrapped, in the emphasis colour over a transparent background. The canvas's
// state is as it was afterwards.
void drawErrorText(int code, platform::Canvas& canvas, const platform::Rect& client, int x, int y);

} // namespace nephow::shell
