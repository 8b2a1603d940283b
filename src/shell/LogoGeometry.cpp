#include "shell/LogoGeometry.h"

namespace nephow::shell {

LogoRect placeLogo(int width, int height, const LogoRect& window, const LogoRect& workArea) {
    const LogoRect& over = (window.width < width || window.height < height) ? workArea : window;
    return {over.left + (over.width - width) / 2, over.top + (over.height - height) / 2, width, height};
}

LogoRect shrinkLogo(const LogoRect& r) {
    return {r.left + (r.width + 5) / 20, r.top + (r.height + 5) / 20, r.width - (r.width + 5) / 10,
            r.height - (r.height + 5) / 10};
}

bool logoShrinkDone(const LogoRect& r, int minWidth, int minHeight) {
    if (r.width < minWidth || r.height < minHeight) return true;
    // Below five pixels a step no longer changes the size; stop rather than spin.
    return (r.width + 5) / 10 == 0 && (r.height + 5) / 10 == 0;
}

} // namespace nephow::shell
