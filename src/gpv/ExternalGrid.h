// The external single grid of the fifth GPV slot: a binary or text file with a "CIRRAN-GPV" BIN/CSV/SSV
// header, or without one in the layout the user sets in the "［External］" panel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nephow::gpv {

inline constexpr double kExternalMissing = -9999;
inline constexpr double kExternalLargest = 60000; // raw values beyond this magnitude are missing
inline constexpr std::size_t kBinHeaderBytes = 56;

// The data types of the panel, in its order: "4bytes float", "8bytes float", "2bytes integer",
// "4bytes integer", "テキスト".
enum class ExternalType : int { Float32 = 0, Float64 = 1, UInt16 = 2, Int32 = 3, Text = 4 };

// The user's layout for a file without a header.
struct ExternalLayout {
    ExternalType type = ExternalType::Float32;
    bool bigEndian = true;           // "ビッグ" / "リトル"
    bool comma = true;               // "カンマ" / "空白"
    double north = 0, west = 0;      // "開始(度)"
    double latStep = 1, lonStep = 1; // "間隔(度)"
    std::int32_t nx = 0, ny = 0;     // "格子数"
    double missing = -9999;          // "無効値"
    double base = 0, scale = 1;      // "基準値", "尺度"
    std::int64_t skip = 0;           // "オフセット": bytes (binary) or lines (text)
};

struct ExternalGrid {
    std::int32_t nx = 0, ny = 0;
    double north = 0, west = 0, latStep = 0, lonStep = 0;
    std::vector<double> values; // row by row from the north-west corner; kExternalMissing where missing
    std::string fullName;

    double at(std::int32_t col, std::int32_t row) const {
        return values[static_cast<std::size_t>(row) * static_cast<std::size_t>(nx) +
                      static_cast<std::size_t>(col)];
    }
};

// Reads an external grid held in memory: with its own header when it has one, else in `layout` (null:
// a file without a header is refused). Returns 1, -1 (no memory), -3 (header inconsistent) or -23 (the
// data are shorter than the header says).
int readExternalGrid(const std::uint8_t* bytes, std::size_t length, const ExternalLayout* layout,
                     const std::string& name, ExternalGrid& out);

} // namespace nephow::gpv
