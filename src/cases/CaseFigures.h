// The reference figures of a case: the "BMP" command lines of the explanation block on screen (or of a
// terms entry) name picture files, which are looked for in the case folder and then its DATA folders and
// read by their extension into pictures the figure window shows. A block's figures are kept while that
// block stays on screen, so that an animation running over one block does not read them again per frame.
#pragma once

#include "cases/CaseFile.h"
#include "cases/WindowPlace.h"
#include "drawing/BmpReader.h"
#include "platform/PictureReaders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nephow::platform {
class UserInterface;
}
namespace nephow::shell {
class SettingsRegistry;
}

namespace nephow::cases {

inline constexpr int kMaxFigures = 16;

// The names of the figures `lines` load: their "BMP" command lines in order (quotes removed), at most
// `limit` of them.
std::vector<std::string> figureNames(const TextBlock& lines, std::size_t limit = kMaxFigures);

// Reads a picture file by its extension (any letter case): "JPG"/"JPE", "PNG", "GIF", "JP2"/"J2K" and
// "TIF" through their readers, "EMF" not supported, "BMP", "RLE" and any other extension as a bitmap file
// that must start with "BM" (uncompressed, or run-length compressed at 8 or 4 bits). The bitmap, read or
// converted, must carry the 40-byte info header. Returns 1 with `out` filled, else
// platform::kErrFileNotFound (-2) when the file cannot be read, kErrNotSupported (-25) for a format
// without a reader (or another compression), kErrBitmapUnusable
// (-17) for anything that does not make a usable bitmap, kErrNoMemory (-1); `out` is then empty.
int readFigureFile(const std::string& path, const platform::PictureReaders& readers, drawing::BmpImage& out);

struct FigureSlot {
    std::string name;        // as the "BMP" line names it
    std::string path;        // where it was found; empty when nowhere
    int result = 0;          // what readFigureFile gave (kErrFileNotFound when found nowhere)
    drawing::BmpImage image; // empty unless loaded
    bool loaded() const { return result == 1; }
};

class CaseSession;

class CaseFigures {
public:
    explicit CaseFigures(const platform::PictureReaders& readers = platform::PictureReaders::installed());

    // Loads the figures of `block` of the open case into up to 16 slots, in the order of its "BMP" lines.
    // A figure that fails keeps an empty slot (so that figure references keep their numbers), its code is
    // reported to `ui` when given, and the next one continues. When the same figures (same files, same
    // sizes and times) are loaded already nothing is read again. The current figure becomes the first (or
    // none without figures). Returns the count.
    int load(const CaseSession& session, const TextBlock& block, platform::UserInterface* ui = nullptr);
    // Frees every figure.
    void clear();

    int count() const { return static_cast<int>(slots_.size()); }
    const FigureSlot& slot(int index) const { return slots_[static_cast<std::size_t>(index)]; }
    // The current figure's index (0-based), -1 when there are none.
    int current() const { return current_; }
    // Makes figure `n` (counted from 1) current, limited to 1 .. count. Returns the index made current,
    // -1 when there are no figures.
    int select(int n);

    // How many picture files have been read since this object was made.
    int fileReads() const { return fileReads_; }
    // Changes whenever the figures held change (loaded anew or freed).
    int generation() const { return generation_; }

private:
    struct Stamp {
        std::string name, path;
        std::uintmax_t size = 0;
        long long modified = 0;
        bool operator==(const Stamp&) const = default;
    };
    const platform::PictureReaders* readers_;
    std::vector<FigureSlot> slots_;
    std::vector<Stamp> stamps_;
    bool haveStamps_ = false;
    int current_ = -1;
    int fileReads_ = 0;
    int generation_ = 0;
};

// The picture of a terms entry (its first "BMP" line) into `out`; 0 when the entry names none, else as
// readFigureFile (kErrFileNotFound when found in no folder). Failures are reported to `ui` when given.
int loadEntryPicture(const CaseSession& session, const TextBlock& entry,
                     const platform::PictureReaders& readers, FigureSlot& out,
                     platform::UserInterface* ui = nullptr);

// ---- The figure window's geometry ----

inline constexpr int kFigureStandard = -1; // the figure at its own size, scrolled
inline constexpr int kFigureFit = 0;       // stretched over the whole client area ("ウィンドウ全面")
inline constexpr int kFigureFull = 1;      // window made the figure's size ("画像原寸")
inline constexpr int kFigureAdjust = 2; // scaled to fit keeping the aspect, at the top left ("サイズ調整")

// Where a figure of `imageW` x `imageH` is drawn in a client area of `clientW` x `clientH` in `mode`.
// Standard: its own size at the origin (the window scrolls); fit: the whole client area; full size and
// size adjustment: scaled by the smaller of the two ratios, anchored top-left.
Box figureRect(int mode, int imageW, int imageH, int clientW, int clientH);
// The mode after choosing the menu item of `item`: the item's mode, or standard when it is on already.
int toggledFigureMode(int current, int item);
// The case key FIG (0 standard .. 3 size adjustment) as a mode, and back.
inline int figureModeFromKey(int fig) {
    return fig >= 0 && fig <= 3 ? fig - 1 : kFigureStandard;
}
inline int figureKeyFromMode(int mode) {
    return mode + 1;
}

// `box` moved (and shrunk when larger) so that it lies on `workArea`.
Box keepOnWorkArea(Box box, const Box& workArea);
// The first placement: 40 x 20 average characters (frame included by the caller), its bottom-right corner
// at the main window's bottom-right, kept on the work area.
Box firstFigurePlacement(const Box& mainWindow, const Box& workArea, int charWidth, int charHeight);

} // namespace nephow::cases
