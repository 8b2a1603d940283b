/*
 * Turns the stored margins (hundredths of a millimetre) into a printable rectangle in printer
 * pixels and places text or pictures inside it. The picture layout first tries a fixed 1/80 inch
 * per pixel and falls back to scaling to fit. The registered settings owner applies the margin
 * read rule each time "PRN_SETUP" is read. PageSetupValues keeps the dialog's four margins in the
 * chosen unit, converts them when the unit changes, and stores them back in hundredths of a
 * millimetre.
 */
#include "display/output/PrintLayout.h"

#include "platform/ErrorCodes.h"
#include "platform/Numeric.h"
#include "shell/SettingEntry.h"
#include "shell/SettingsRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace nephow::display::output {

namespace {

int limitMargin(int v) {
    return v < 0 || v > kLargestReadMargin ? kDefaultMargin : v;
}

// Millimetres at `dpi` pixels per inch, in whole printer pixels.
int mmToPixels(double mm, int dpi) {
    // For example, 12 mm at 600 dpi is 12 × 600 / 25.4 = 283.46, which rounds to 283.
    return roundHalfUp(mm * dpi / kMmPerInch);
}

// a * b / c rounded, in 64 bits (printer pixels times picture pixels overflow 32 bits).
int scaled(std::int64_t a, std::int64_t b, std::int64_t c) {
    // Computes a·b/c + 1/2 truncated, which rounds half up for non-negative inputs; for example,
    // 101 × 300 / 80 = 378.75 gives 60680 / 160 = 379.
    return static_cast<int>((2 * a * b + c) / (2 * c));
}

PrintPlacement failed() {
    return {platform::kErrPaperSize, {}, PrintLayoutKind::Text};
}

double hundredthsPerUnit(MarginUnit u) {
    return u == MarginUnit::Millimetre ? 100.0 : 100.0 * kMmPerInch;
}

} // namespace

void limitMargins(shell::PrnSetup& m) {
    m.top = limitMargin(m.top);
    m.left = limitMargin(m.left);
    m.right = limitMargin(m.right);
    m.bottom = limitMargin(m.bottom);
}

void registerPrintSettings(shell::PrnSetup& margins, shell::SettingsRegistry& registry) {
    registry.registerOwner(kPrintSection, [&margins](shell::ProfileFile& profile, bool writing, bool) {
        const auto entries = shell::prnSetupEntries(margins);
        shell::exchangeSection(profile, kPrintSection, entries, writing);
        // The rule runs only after a read, so the values in memory are written out as they stand.
        if (!writing) limitMargins(margins);
    });
}

PrintRect printableArea(const PrinterPage& page, const shell::PrnSetup& m) {
    PrintRect r;
    r.x = mmToPixels(m.left / 100.0, page.dpiX);
    r.y = mmToPixels(m.top / 100.0, page.dpiY);
    // For example, 210 mm paper with 12 mm margins each side at 600 dpi is 186 × 600 / 25.4 =
    // 4393.7, giving 4394 pixels.
    r.width = mmToPixels(page.paperWidthMm - (m.left + m.right) / 100.0, page.dpiX);
    r.height = mmToPixels(page.paperHeightMm - (m.top + m.bottom) / 100.0, page.dpiY);
    return r;
}

PrintPlacement textLayout(const PrintRect& area, int columns, int lines, FontCell cell) {
    const std::int64_t w = static_cast<std::int64_t>(columns) * cell.charWidth;
    const std::int64_t h = static_cast<std::int64_t>(lines) * cell.lineHeight;
    // The products are taken in 64 bits, so a large column count times the character width cannot
    // wrap before the comparison.
    if (area.width <= 0 || area.height <= 0 || columns < 0 || lines < 0 || w > area.width || h > area.height)
        return failed();
    return {1, {area.x, area.y, static_cast<int>(w), static_cast<int>(h)}, PrintLayoutKind::Text};
}

PrintPlacement fittedLayout(const PrintRect& area, int width, int height, FontCell cell) {
    if (width <= 0 || height <= 0 || area.width <= 0 || area.height <= 0) return failed();
    int w = 0, h = 0;
    // The smaller of the two scales, compared without division: aw / w <= ah / h.
    if (static_cast<std::int64_t>(area.width) * height <= static_cast<std::int64_t>(area.height) * width) {
        w = area.width;
        h = scaled(height, area.width, width);
    } else {
        h = area.height;
        w = scaled(width, area.height, height);
    }
    // The scaled picture must exceed one cell in both directions, not merely equal it.
    if (w <= cell.charWidth || h <= cell.lineHeight) return failed();
    return {1, {area.x, area.y, w, h}, PrintLayoutKind::Fitted};
}

PrintPlacement pictureLayout(const PrintRect& area, int width, int height, const PrinterPage& page,
                             FontCell cell) {
    if (width <= 0 || height <= 0) return failed();
    // For example, 640 pixels at 600 dpi become 4800 printer pixels, which is 8 inches.
    const int w = scaled(width, page.dpiX, 80);
    const int h = scaled(height, page.dpiY, 80);
    // The picture must leave room for four character widths and two lines, otherwise it is scaled
    // to fit.
    if (static_cast<std::int64_t>(w) + 4LL * cell.charWidth <= area.width &&
        static_cast<std::int64_t>(h) + 2LL * cell.lineHeight <= area.height)
        return {1, {area.x, area.y, w, h}, PrintLayoutKind::Picture};
    return fittedLayout(area, width, height, cell);
}

PageSetupValues::PageSetupValues(const shell::PrnSetup& m, MarginUnit unit) : unit_(unit) {
    const double per = hundredthsPerUnit(unit);
    values_[Left] = m.left / per;
    values_[Top] = m.top / per;
    values_[Right] = m.right / per;
    values_[Bottom] = m.bottom / per;
}

double PageSetupValues::shown(double v, MarginUnit u) {
    // Rounds half up: millimetres to whole numbers, inches to tenths.
    return u == MarginUnit::Millimetre ? std::floor(v + 0.5) : std::floor(v * 10 + 0.5) / 10;
}

void PageSetupValues::setUnit(MarginUnit unit) {
    if (unit == unit_) return;
    // All four exact values are converted, so switching back returns them up to floating-point
    // rounding.
    const double factor = unit == MarginUnit::Inch ? 1.0 / kMmPerInch : kMmPerInch;
    for (double& v : values_)
        v *= factor;
    unit_ = unit;
}

void PageSetupValues::step(Field f, int steps) {
    // Steps start from the shown value; for example, 11.7 mm shows as 12, and one step up gives
    // 14.
    const double v = shown(values_[f], unit_) + steps * stepOf(unit_);
    // The sum of decimal steps is taken to the field's precision again (0.1 is not exact in binary).
    values_[f] = std::clamp(shown(v, unit_), 0.0, limit(unit_));
}

std::string PageSetupValues::text(Field f) const {
    char buf[48];
    const double v = shown(values_[f], unit_);
    if (unit_ == MarginUnit::Millimetre)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    // The decimal point is a point whatever the C locale says.
    for (char& c : s)
        if (c == ',') c = '.';
    if (s == "-0" || s == "-0.0") s.erase(0, 1);
    return s;
}

void PageSetupValues::setInitial() {
    values_.fill(unit_ == MarginUnit::Millimetre ? kInitialMm : kInitialInch);
}

int PageSetupValues::store(shell::PrnSetup& m) const {
    const double lim = limit(unit_);
    for (double v : values_)
        if (!(v >= 0 && v <= lim)) return platform::kErrUnsuitable;
    const double per = hundredthsPerUnit(unit_);
    // For example, 0.5 inch × 2540 gives 1270 hundredths of a millimetre.
    m.left = roundHalfUp(values_[Left] * per);
    m.top = roundHalfUp(values_[Top] * per);
    m.right = roundHalfUp(values_[Right] * per);
    m.bottom = roundHalfUp(values_[Bottom] * per);
    return 1;
}

} // namespace nephow::display::output
