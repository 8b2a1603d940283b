// The picture kinds a window asks for when it writes, copies or prints what it shows, and the size each
// kind has. The kinds that exist so far are the window copy (-1), the view as painted (1) and the image at
// its natural size with the view's drawing (2); the others belong to windows still to come and report
// "not supported" through the same entry.
#pragma once

#include "imagedata/ImageHeader.h"
#include "shell/WindowRules.h"

namespace nephow::display::output {

inline constexpr int kKindWindow = -1; // any negative kind: the owner window's client area as it is
inline constexpr int kKindView = 1;    // the view as painted: W x H, image, zoom and overlays
inline constexpr int kKindNatural = 2; // the current image at its natural size, the view's drawing on it

// What the sizes of the kinds are taken from.
struct PictureSources {
    shell::ViewExtent client;                      // the owner window's client area
    shell::ViewExtent view;                        // W x H of the view
    const imagedata::ImageHeader* image = nullptr; // the current image; null when none is shown
};

// Whether the kind can be rendered by this build.
bool pictureKindSupported(int kind);

// The size of a picture of `kind`. Returns 1 with the size set, 0 when the size has a zero width or
// height (no picture is produced), platform::kErrNotSupported (-25) for a kind whose window does not
// exist yet.
int pictureSize(int kind, const PictureSources& sources, shell::ViewExtent& size);

// The digit of the kind in a series file name ("%1X"): kinds 0..15 as one hexadecimal digit.
char pictureKindDigit(int kind);

} // namespace nephow::display::output
