/*
 * Works out the size at which a view shows an image undistorted, and the size the screen-size
 * fields ask for. naturalViewSize takes a raw scan's sizes as they are and stretches a transformed
 * grid along the axis with the coarser step through stretchedSide. clampSide keeps every side
 * between 1 and the int maximum, and optimalViewSize passes the natural size to shrinkToWorkArea
 * only when fitting is asked for.
 */
#include "display/ViewSize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace nephow::display {
namespace {

// A stretched side in pixels, held to what an int and a window can take.
int stretchedSide(double span, double step) {
    // Example: span 0.5 * 200 over step 0.25 gives trunc(400) + 1 = 401; non-finite or sub-1
    // results become 1, and anything past a million is capped there.
    const double v = std::trunc(span / step) + 1;
    if (!std::isfinite(v) || v < 1) return 1;
    return v > 1e6 ? 1000000 : static_cast<int>(v);
}

int clampSide(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 1, std::numeric_limits<int>::max()));
}

} // namespace

shell::ViewExtent naturalViewSize(const imagedata::ImageHeader& h) {
    // Sizes are taken by magnitude, so a negative count still gives its size.
    if (h.transformed == 0)
        return {clampSide(std::llabs(static_cast<long long>(h.pixelsRaw))),
                clampSide(std::llabs(static_cast<long long>(h.linesRaw)))};
    shell::ViewExtent v{clampSide(h.pixelsGrid), clampSide(h.linesGrid)};
    // The header's steps are floats: the arithmetic is done in double on their exact values.
    const double pixelRes = std::fabs(static_cast<double>(h.pixelResolution));
    const double lineRes = std::fabs(static_cast<double>(h.lineResolution));
    if (!(pixelRes > 0) || !(lineRes > 0) || !std::isfinite(pixelRes) || !std::isfinite(lineRes)) return v;
    // Equal steps change nothing: the width becomes trunc(Np - 1) + 1 = Np.
    if (lineRes > pixelRes)
        v.height = stretchedSide(lineRes * (v.height - 1), pixelRes);
    else
        v.width = stretchedSide(pixelRes * (v.width - 1), lineRes);
    return v;
}

shell::ViewExtent optimalViewSize(const imagedata::ImageHeader& h, bool fitWorkArea,
                                  const shell::ViewAllowance& allowance) {
    const shell::ViewExtent natural = naturalViewSize(h);
    return fitWorkArea ? shell::shrinkToWorkArea(natural, allowance) : natural;
}

shell::ViewExtent screenSizeRequest(shell::ViewExtent fields, int charWidth, int charHeight,
                                    shell::ViewExtent settings) {
    if (fields.width < charWidth || fields.height < charHeight) return settings;
    return fields;
}

} // namespace nephow::display
