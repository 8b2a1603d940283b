// Printing without a printer: the page margins ("PRN_SETUP"), where a printout lies on the paper (the
// printable area, the text, picture and fitted layouts) and the values of the page setup dialog. The
// printer side (src/display/ui/Printing.h) measures the paper and the font and draws where this says.
#pragma once

#include "shell/Settings.h"

#include <array>
#include <string>

namespace nephow::shell {
class SettingsRegistry;
}

namespace nephow::display::output {

inline constexpr const char* kPrintSection = "PRN_SETUP";
// Margins are kept in hundredths of a millimetre.
inline constexpr int kDefaultMargin = 1200;      // 12 mm
inline constexpr int kLargestReadMargin = 30000; // a value read above this (or below 0) is not taken
inline constexpr double kMmPerInch = 25.4;

// The read rule of "PRN_SETUP": a margin outside 0 .. 30000 becomes 1200.
void limitMargins(shell::PrnSetup& margins);
// Registers the owner of "PRN_SETUP" (in place of the shell's plain one) exchanging `margins` with the
// read rule applied; `margins` must outlive the registry.
void registerPrintSettings(shell::PrnSetup& margins, shell::SettingsRegistry& registry);

// What the printer says about its page: the paper in millimetres and its resolution in pixels per inch.
struct PrinterPage {
    double paperWidthMm = 0, paperHeightMm = 0;
    int dpiX = 0, dpiY = 0;
};

// The printer font's cell: line height (height plus external leading) and character width (a quarter of
// the width of "0000"), in printer pixels.
struct FontCell {
    int lineHeight = 0;
    int charWidth = 0;
};

// A rectangle in printer pixels from the paper's top-left corner.
struct PrintRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PrintRect&, const PrintRect&) = default;
};

// The paper less the margins, converted to printer pixels; it starts at the left and top margins and
// clips everything printed. Width or height may come out zero or negative (the layouts then fail).
PrintRect printableArea(const PrinterPage& page, const shell::PrnSetup& margins);

enum class PrintLayoutKind { Text, Picture, Fitted };

// Where a printout goes: code 1 and the rectangle (at the top-left of the printable area), or
// platform::kErrPaperSize (-12) when it does not fit.
struct PrintPlacement {
    int code = 0;
    PrintRect rect;
    PrintLayoutKind used = PrintLayoutKind::Text; // the picture layout falls back to the fitted one
};

// Text of `columns` x `lines` character cells: printed when both fit the area, else -12.
PrintPlacement textLayout(const PrintRect& area, int columns, int lines, FontCell cell);
// A picture scaled by the smaller of area width / picture width and area height / picture height; the
// result must be wider than one character and higher than one line, else -12.
PrintPlacement fittedLayout(const PrintRect& area, int width, int height, FontCell cell);
// Each picture pixel 1/80 inch (width x dpiX / 80, height x dpiY / 80, rounded) when that plus four
// character widths and two lines fits the area; otherwise the fitted layout.
PrintPlacement pictureLayout(const PrintRect& area, int width, int height, const PrinterPage& page,
                             FontCell cell);
// The unit the page setup dialog shows the margins in. The choice lasts until the program ends and is
// not stored.
enum class MarginUnit { Millimetre, Inch };

// The values of the page setup dialog: four fields (left, top, right, bottom) in the unit chosen. A field
// holds its value exactly (so that switching the unit back and forth, or "初期" in inches, loses nothing)
// and shows it rounded: millimetres as whole numbers, inches with one decimal.
class PageSetupValues {
public:
    enum Field { Left = 0, Top = 1, Right = 2, Bottom = 3 };
    static constexpr int kFields = 4;

    static constexpr double kMmLimit = 300.0;
    static constexpr double kInchLimit = 11.811024;
    static constexpr double kMmStep = 2.0;
    static constexpr double kInchStep = 0.1;
    static constexpr double kInitialMm = 12.0;
    static constexpr double kInitialInch = 0.47244096;

    PageSetupValues(const shell::PrnSetup& margins, MarginUnit unit);

    MarginUnit unit() const { return unit_; }
    // Switches the unit, converting the values.
    void setUnit(MarginUnit unit);

    double value(Field f) const { return values_[f]; }
    // A value as typed (checked only by store()).
    void setValue(Field f, double v) { values_[f] = v; }
    // The spin buttons: `steps` steps of the unit's step from the value shown, kept within 0 .. limit.
    void step(Field f, int steps);
    // The field's text: "%d" of the rounded millimetres, "%.1f" of the inches.
    std::string text(Field f) const;
    // "初期": 12 mm (0.47244096 inch) in every field.
    void setInitial();

    // OK: platform::kErrUnsuitable (-11, nothing stored) when a field is below 0 or above the unit's
    // limit; else every field stored into `margins` in hundredths of a millimetre (rounded) and 1.
    int store(shell::PrnSetup& margins) const;

    static double limit(MarginUnit u) { return u == MarginUnit::Millimetre ? kMmLimit : kInchLimit; }
    static double stepOf(MarginUnit u) { return u == MarginUnit::Millimetre ? kMmStep : kInchStep; }
    static int decimals(MarginUnit u) { return u == MarginUnit::Millimetre ? 0 : 1; }
    // A value rounded as a field of unit `u` shows it.
    static double shown(double v, MarginUnit u);

private:
    MarginUnit unit_;
    std::array<double, kFields> values_{};
};

} // namespace nephow::display::output
