/*
 * Lays out and draws the date/time stamp. dateStampLayout builds the CP932 text from the header's
 * satellite name, its nominal time and optionally its imaging start, shifts it into the local zone
 * when "Jst" is on, and anchors it at the corner "Dtm" names. drawDateStamp writes such a layout
 * onto a canvas between save and restore.
 */
#include "display/DateStamp.h"

#include "imagedata/ImageFile.h"
#include "platform/Encoding.h"

#include <algorithm>
#include <cstdio>

namespace nephow::display {
namespace {

std::string timeText(imagedata::HeaderTime t, int shiftMinutes) {
    // The shift goes through seconds so that day, month and year carry: 20:30 UTC shifted by +540
    // minutes becomes 05:30 of the next day.
    if (shiftMinutes != 0)
        t = imagedata::secondsToHeaderTime(imagedata::headerTimeToSeconds(t) +
                                           std::int64_t{shiftMinutes} * 60);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%2d%02d-%02d-%02d %02d:%02d", t.century, t.year, t.month, t.day, t.hour,
                  t.minute);
    return buf;
}

// The satellite name field without its padding (NULs and blanks).
std::string satelliteName(const imagedata::ImageHeader& h) {
    std::string name(h.satelliteName.data(), h.satelliteName.size());
    // Cuts at the first NUL. Without one, find gives npos and substr keeps the whole field.
    name = name.substr(0, name.find('\0'));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

} // namespace

std::optional<DateStamp> dateStampLayout(const shell::ShellSettings& settings,
                                         const imagedata::ImageHeader& header, bool halfHours,
                                         const LocalZone& zone, platform::Size picture) {
    const int corner = settings.orb.dtm;
    // Any other value, such as -1 after the stamp was removed, means no stamp.
    if (corner < 0 || corner > 3) return std::nullopt;
    const int shift = settings.orb.jst ? zone.offsetMinutes : 0;
    const std::string zoneName = settings.orb.jst ? zone.name : "UTC";

    DateStamp s;
    if (settings.cst.dtmSat) {
        const std::string name = satelliteName(header);
        if (!name.empty()) s.text = name + " ";
    }
    // The nominal time comes from the imaging start, rounded by "Amin" and halfHours, followed by
    // the zone name.
    s.text +=
        timeText(imagedata::nominalTime(header.start, settings.orb.amin, halfHours), shift) + " " + zoneName;
    if (settings.cst.dtmObs)
        s.text += " " + platform::utf8ToCp932("撮像") + " " + timeText(header.start, shift);

    // Corner 3 on a 640x480 picture puts the reference at (638, 478), aligned right and bottom.
    // Corner 0 puts it at (2, 2), aligned left and top.
    const bool right = corner >= 2;
    const bool bottom = corner == 1 || corner == 3;
    s.reference = {right ? picture.width - kStampMargin : kStampMargin,
                   bottom ? picture.height - kStampMargin : kStampMargin};
    s.align = {right ? platform::HAlign::Right : platform::HAlign::Left,
               bottom ? platform::VAlign::Bottom : platform::VAlign::Top};
    // Held to at least 1, so a zero or negative "DtmSiz" still gives a usable font height.
    s.font.height = std::max(1, settings.cst.dtmSiz);
    s.colour = {settings.cst.dtmCol.r, settings.cst.dtmCol.g, settings.cst.dtmCol.b};
    return s;
}

void drawDateStamp(platform::Canvas& canvas, const DateStamp& stamp) {
    canvas.save();
    canvas.setFont(stamp.font);
    canvas.setTextColour(stamp.colour);
    canvas.setBackgroundMode(platform::BackgroundMode::Transparent);
    canvas.drawText(stamp.reference, stamp.text, stamp.align);
    canvas.restore();
}

} // namespace nephow::display
