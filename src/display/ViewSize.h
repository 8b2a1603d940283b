// The view's natural size for an image, and the optimal size: the natural size brought into the monitor's
// work area when the window is to fit the image ("Opt").
#pragma once

#include "imagedata/ImageHeader.h"
#include "shell/WindowRules.h"

namespace nephow::display {

// The size at which an image shows without distortion: a raw scan at |pixels| x |lines| before
// transformation; a latitude/longitude image at its grid size stretched along one axis so that a degree
// has the same length both ways (the height when the line step is the coarser one:
// trunc(lineRes (Nl - 1) / pixelRes) + 1, else the width: trunc(pixelRes (Np - 1) / lineRes) + 1).
// A size or a step that makes no sense leaves the grid size as it is; never below one pixel.
shell::ViewExtent naturalViewSize(const imagedata::ImageHeader& h);

// The natural size and, with `fitWorkArea` ("Opt"), that size reduced until the main window around it
// fits the work area (`shell::shrinkToWorkArea`).
shell::ViewExtent optimalViewSize(const imagedata::ImageHeader& h, bool fitWorkArea,
                                  const shell::ViewAllowance& allowance);

// The size "画面サイズ" asks for: the fields as entered, or the settings' "Width" and "Height" when either
// field is below one character cell (width below `charWidth`, height below `charHeight`).
shell::ViewExtent screenSizeRequest(shell::ViewExtent fields, int charWidth, int charHeight,
                                    shell::ViewExtent settings);

} // namespace nephow::display
