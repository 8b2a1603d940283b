// The marks of the MARK drawing command: the 14 built-in 16 x 16 marks (cloud forms, vortices, tropical
// cyclones, waves, bands and a cross), the user marks "EXTMARK1.BMP" .. "EXTMARK8.BMP" of the data
// directory, and any other bitmap file a command names, found in the open case's DATA folders first and
// then in the data directory.
//
// A mark is drawn as a mask: its black pixels take the object's colour, its white pixels leave the picture
// as it was, and in a colour mark every other pixel is ANDed into the picture (so that white stays
// transparent). The mark is stretched (nearest pixel) into a box whose size and anchor come from the
// command's size; a negative size mirrors it left to right.
#pragma once

#include "drawing/BmpReader.h"
#include "platform/Canvas.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace nephow::drawing {

inline constexpr int kBuiltinMarkCount = 14;
inline constexpr int kMarkCell = 16;
inline constexpr int kUserMarkCount = 8;

// The names in palette order: "CI", "CM", "CU", "CG", "CB", "SC", "ST", "LV", "HV", "TY", "TX", "WV",
// "BV", "XM".
const std::array<const char*, kBuiltinMarkCount>& builtinMarkNames();

// Index 0..13 of a built-in name (ASCII letters compared without case), or -1.
int builtinMarkIndex(std::string_view name);

// The artwork of a built-in mark: 16 x 16, black ink on white; an empty image for an index outside 0..13.
const BmpImage& builtinMark(int index);

// How many pixels of a built-in mark's shapes fell outside its cell when it was painted (0 for artwork
// that fits).
int builtinMarkClippedPixels(int index);

// The box a mark of width x height takes at size k with its anchor at p: abs(k) 0 and 1 the bitmap's own
// size, 2 one and a half times (truncated), 3 twice, 4 three times, n >= 5 n x n pixels. Size 0 puts the
// mark's lower-left pixel on p; every other size centres the box on p.
struct MarkBox {
    long long left = 0, top = 0, width = 0, height = 0;
};
MarkBox markBox(int width, int height, int k, platform::Point p);

enum class MarkBlend {
    Mask, // ink in the colour, white transparent, other colours ANDed
    Xor,  // the drag preview: every pixel that is not white XORs the colour (white for black) in
};

// Draws `mark` at size k anchored at p in `colour`. Only the part inside the canvas and its clip is worked
// on, so sizes and positions far beyond the view cost nothing. Returns 1 when some of the mark lies in
// view, 0 otherwise (also for an empty mark). The canvas's drawing state is left as it was.
int drawMark(platform::Canvas& canvas, const BmpImage& mark, int k, platform::Point p,
             platform::Colour colour, MarkBlend blend = MarkBlend::Mask);

// Reads the bitmap file at the native `path` as a mark: 1 done; -2 when it cannot be opened; otherwise
// the reader's code. A two-colour (1-bit) file becomes pure black ink on white by the brightness of its
// two colours.
int loadMarkFile(const std::string& path, BmpImage& out);

// Where named mark files are searched.
struct MarkFolders {
    // The native folder of the open case's DATA folder n (n = 0, 1, 2, ...); empty when no case is open.
    // The search stops at the first n whose folder does not exist.
    std::function<std::string(int n)> caseDataFolder;
    // The program's data directory (native).
    std::string dataDirectory;
};

// The marks one program run uses: the user marks loaded at start-up and the named files met so far
// (each read once).
class MarkLibrary {
public:
    // Loads "EXTMARK1.BMP" .. "EXTMARK8.BMP" from the data directory; a missing or unreadable file leaves
    // its slot empty. Returns how many were loaded.
    int loadUserMarks(const std::string& dataDirectory);
    // User mark 1..8, or nullptr when that slot is empty.
    const BmpImage* userMark(int slot) const;

    // The native path of the mark file `name` (CP932; '\' separates folders) in the case's DATA folders
    // and then the data directory, letter case not mattering; none when it is nowhere.
    static std::optional<std::string> locate(std::string_view name, const MarkFolders& folders);

    // The mark a MARK command names: a built-in name, else the file found by locate (read on first use
    // and kept). nullptr when the name finds no usable bitmap.
    std::shared_ptr<const BmpImage> find(std::string_view name, const MarkFolders& folders);

private:
    std::array<std::shared_ptr<const BmpImage>, kUserMarkCount> user_;
    std::map<std::string, std::shared_ptr<const BmpImage>> files_;
    std::mutex mutex_;
};

} // namespace nephow::drawing
