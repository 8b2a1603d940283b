// The date/time stamp on the view ("Dtm" and "CST_SETUP"): the shown image's time, optionally with its
// satellite and imaging time, written in the chosen corner in the stamp's size and colour. The last thing
// drawn over the view's picture, by the window and by nephow-cli render alike.
#pragma once

#include "display/Animation.h"
#include "imagedata/ImageHeader.h"
#include "platform/Canvas.h"
#include "shell/Settings.h"

#include <optional>
#include <string>

namespace nephow::display {

// How far the stamp keeps from the picture's edges, in pixels.
inline constexpr int kStampMargin = 2;

struct DateStamp {
    std::string text;          // CP932
    platform::Point reference; // the corner point the text is aligned to
    platform::TextAlign align;
    platform::Font font;
    platform::Colour colour;
    friend bool operator==(const DateStamp&, const DateStamp&) = default;
};

// The stamp of an image with header `header` on a picture of `picture` pixels, or none when "Dtm" is not
// a corner (0 左上, 1 左下, 2 右上, 3 右下). Text: the satellite name ("DtmSat"), the nominal time
// ("Amin", "E30m") "YYYY-MM-DD hh:mm" and the zone ("UTC", or the local zone's name with "Jst"), then
// with "DtmObs" the imaging start "撮像 YYYY-MM-DD hh:mm" in the same zone. Size "DtmSiz" (the cell
// height in pixels, at least 1), colour "DtmCol".
std::optional<DateStamp> dateStampLayout(const shell::ShellSettings& settings,
                                         const imagedata::ImageHeader& header, bool halfHours,
                                         const LocalZone& zone, platform::Size picture);

// Writes the stamp with a transparent background; the canvas's state is left as it was.
void drawDateStamp(platform::Canvas& canvas, const DateStamp& stamp);

} // namespace nephow::display
