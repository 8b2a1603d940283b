// Where the start-up logo appears and how it shrinks towards its centre.
#pragma once

namespace nephow::shell {

struct LogoRect {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const LogoRect&, const LogoRect&) = default;
};

// A logo of `width` x `height` centred over `window`, or over `workArea` when the window is narrower or
// lower than the logo.
LogoRect placeLogo(int width, int height, const LogoRect& window, const LogoRect& workArea);

// One shrink step: left and top advance by (size + 5) / 20, the size drops by (size + 5) / 10.
LogoRect shrinkLogo(const LogoRect& r);

// True when the logo is narrower or lower than the minimum, or a step would no longer shrink it.
bool logoShrinkDone(const LogoRect& r, int minWidth, int minHeight);

} // namespace nephow::shell
