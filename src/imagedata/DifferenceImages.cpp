/*
 * Builds difference images. makeDifferenceImage takes a just-read source image and finds the store
 * image of the other source nearest in start time. It checks that both cover one grid, gets a
 * header and linear calibration from differenceTemplate, fills the rows with
 * computeDifferenceRows, optionally compresses them, and appends the result. computeDifferenceRows
 * turns each source count into its value through Source and maps cA·VA − cB·VB to the nearest
 * count of the new calibration with NearestCount. It caches those counts per pair of source counts
 * in a DifferencePairs table, which DifferenceMaker keeps per definition from one image to the
 * next.
 */
#include "imagedata/DifferenceImages.h"

#include "imagedata/Calibration.h"
#include "imagedata/ImageHeader.h"
#include "imagedata/LineBands.h"
#include "platform/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace nephow::imagedata {

bool sameGrid(const ImageFile& a, const ImageFile& b) {
    const ImageHeader ha = a.header(), hb = b.header();
    // A transformed image and an untransformed one never match, even when their sizes are equal.
    if ((ha.transformed != 0) != (hb.transformed != 0)) return false;
    if (a.width() != b.width() || a.height() != b.height()) return false;
    // Untransformed images of equal size count as one grid without any further header comparison.
    if (ha.transformed == 0) return true;
    // Resolutions and grid sizes (100..115), then the corner table (124..155); the record length and
    // pixel depth between them may differ.
    return std::memcmp(a.data() + 100, b.data() + 100, 16) == 0 &&
           std::memcmp(a.data() + kOffCutOut, b.data() + kOffCutOut, 32) == 0;
}

bool allOnesMissing(const ImageFile& image) {
    return image.bytesPerPixel() == 2 || (image.flags() & (kFlagVersion11 | kFlagDerived)) != 0;
}

std::unique_ptr<ImageFile> differenceTemplate(const ImageFile& model, int slot, const std::string& alias,
                                              const DifferenceDefinition& def, int sbit) {
    ImageHeader h = model.header();
    int depth = 0;
    std::int64_t count = 0;
    // An Sbit of 4 or more fixes the depth and count. 4..8 bits give 1 byte and 2^sbit − 2 counts
    // (Sbit 8: 254). 9..15 bits give 2 bytes (Sbit 12: 4094).
    if (sbit >= 4) {
        depth = sbit < 9 ? 1 : 2;
        count = (std::int64_t{1} << sbit) - 2;
    } else {
        // Below 4, the model's depth is kept, at least 1 byte, and its calibration count is
        // reused.
        depth = std::max(1, h.bytesPerPixel);
        count = h.calibrationCount;
    }
    // All ones stays the missing code: the counts 1..count must leave it free.
    const std::int64_t most = (std::int64_t{1} << (8 * depth)) - 2;
    // A floor of 2 counts keeps count − 1 in the calibration loop from being zero. most is 254 for
    // 1 byte and 65534 for 2, so the all-ones code 255 or 65535 is never a count and neither is 0.
    count = std::clamp<std::int64_t>(count, 2, most);
    const std::int64_t width = model.width(), height = model.height();

    h.headerLength = slot; // the ImageType in memory
    h.bytesPerPixel = depth;
    h.calibrationCount = static_cast<std::int32_t>(count);
    // Rounds depth × width + 8 up to a multiple of 256: width 1000 at 1 byte gives (1000 + 263) /
    // 256 = 4.
    h.recordsPerLine = static_cast<std::int32_t>((depth * width + 263) / 256);
    h.level1 = 1;
    // level1..level2 spans every count 1..count, so no count of the new table is clamped when
    // read.
    h.level2 = static_cast<std::int32_t>(count);
    h.fileName.fill(0);
    // The channel part of the identification (after "-") names the difference slot.
    std::size_t from = 0;
    // Without a '-', from stays 0 and the whole identification is overwritten.
    for (std::size_t i = 0; i < h.fileIdentification.size(); ++i)
        if (h.fileIdentification[i] == '-') {
            from = i + 1;
            break;
        }
    for (std::size_t i = from; i < h.fileIdentification.size(); ++i)
        h.fileIdentification[i] = i - from < alias.size() ? alias[i - from] : ' ';
    std::int32_t flags = h.fileFlags;
    flags &= ~(kFlagReversed | kFlagCompressed | kFlagPlaceholder | kFlagGenerated | kFlagCorrected);
    // kFlagDerived makes allOnesMissing treat all ones as the missing code of this image, whatever
    // its header version.
    flags |= kFlagDerived;
    h.fileFlags = flags;

    const std::int64_t lc = calibrationSize(count);
    const std::int64_t rows = height * rowLength(h);
    const std::int64_t size = 256 + lc + rows;
    // A block too large gives nullptr, which makeDifferenceImage reports as NoRows.
    if (size > kMaxBlockBytes) return nullptr;
    h.blockSize = static_cast<std::int32_t>(size);

    auto image = std::make_unique<ImageFile>();
    try {
        image->block.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    std::uint8_t* block = image->data();
    std::memcpy(block, model.data(), kHeaderSize); // the reserved fields as they were
    // serialiseHeader then writes the changed fields over the copied model header.
    serialiseHeader(h, block);
    std::memset(block + 256, 0, static_cast<std::size_t>(lc));
    // The calibration part is zeroed and its first four bytes hold its own length. Entry k =
    // 1..count follows at 4 × k.
    storeInt(block + 256, static_cast<std::int32_t>(lc));
    const double lo = def.min, hi = def.max;
    for (std::int64_t k = 1; k <= count; ++k) {
        // The scale is linear from min at count 1 to max at count. With Sbit 8 and −12.8 .. 12.7,
        // count 1 is −12.8, count 254 is 12.7, and each step is 25.5 / 253 ≈ 0.1008.
        const double v = lo + (hi - lo) * static_cast<double>(k - 1) / static_cast<double>(count - 1);
        storeFloat(block + 256 + 4 * k, static_cast<float>(v));
    }
    return image;
}

namespace {

// The uncompressed rows of a source: its own, or expanded into `buffer`.
const std::uint8_t* sourceRows(const ImageFile& image, std::vector<std::uint8_t>& buffer) {
    const std::int32_t flags = image.flags();
    // A generated image gives nullptr, which computeDifferenceRows reports as NoRows.
    if ((flags & kFlagGenerated) != 0) return nullptr;
    const std::int64_t offset = image.rowsOffset();
    const std::int64_t size = image.height() * image.rowBytes();
    if ((flags & kFlagCompressed) == 0) {
        // An uncompressed block shorter than height × rowBytes is refused rather than read past
        // its end.
        if (offset + size > static_cast<std::int64_t>(image.block.size())) return nullptr;
        return image.data() + offset;
    }
    try {
        buffer.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    const std::size_t streamSize = image.block.size() - static_cast<std::size_t>(offset);
    // A stream that fails to expand gives nullptr; the buffer is then left unused.
    if (!expandRows(image.data() + offset, streamSize, buffer.data(), buffer.size())) return nullptr;
    return buffer.data();
}

// One source as the workers read it: its counts, clamped to level1..level2, index a table of their values
// (in the units of the file's table: kelvin for temperatures).
struct Source {
    const std::uint8_t* rows;
    std::int64_t rowBytes;
    int depth;
    // Set from allOnesMissing; only then is the all-ones code mapped to −1 in indexOf.
    bool missingCode;
    std::uint32_t allOnes;
    std::int32_t level1, level2;
    std::vector<double> values; // by count - level1

    // By count (every count the pixel depth can hold): the index into `values`, -1 for the missing code.
    std::vector<std::int32_t> indexOf;
};

Source sourceOf(const ImageFile& image, const std::uint8_t* rows) {
    const int depth = image.bytesPerPixel();
    const CalibrationTable table = calibrationTable(image, false);
    Source s{rows,
             image.rowBytes(),
             depth,
             allOnesMissing(image),
             depth == 2 ? 0xFFFFu : 0xFFu,
             table.level1,
             table.level2,
             {},
             {}};
    // One value per count from level1 to level2, by countToValue; values[k − level1] is the value
    // of count k.
    s.values.reserve(static_cast<std::size_t>(std::int64_t{table.level2} - table.level1 + 1));
    for (std::int64_t k = table.level1; k <= table.level2; ++k)
        s.values.push_back(countToValue(table, k));
    // Every count the depth can hold gets an index. Counts below level1 map to 0 and counts above
    // level2 to the last value, so a pixel never indexes past values.
    s.indexOf.resize(depth == 2 ? 65536 : 256);
    for (std::size_t c = 0; c < s.indexOf.size(); ++c)
        s.indexOf[c] = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(static_cast<std::int64_t>(c), table.level1, table.level2) -
            table.level1);
    // Set after the clamp, so the all-ones code overrides the last index it would otherwise take.
    if (s.missingCode) s.indexOf[s.allOnes] = -1;
    return s;
}

// Reads pixel x as type T through memcpy, so rows need no alignment for T.
template <class T> T pixel(const std::uint8_t* row, std::int64_t x) {
    T v;
    std::memcpy(&v, row + x * static_cast<std::int64_t>(sizeof(T)), sizeof(T));
    return v;
}

// One row of the difference image from the pair table: A and B the pixel types of the sources, O that of
// the new image.
template <class A, class B, class O>
void pairRow(const std::uint8_t* rowA, const std::uint8_t* rowB, std::uint8_t* dst, std::int64_t width,
             const std::int32_t* indexA, const std::int32_t* indexB, const std::uint16_t* pairs,
             std::int64_t nB) {
    // All ones of the output type (255 or 65535) is the missing code; differenceTemplate keeps it
    // free of counts.
    constexpr O missing = static_cast<O>(~O{0});
    for (std::int64_t x = 0; x < width; ++x) {
        const std::int32_t ia = indexA[pixel<A>(rowA, x)], ib = indexB[pixel<B>(rowB, x)];
        // A negative index has its sign bit set, so (ia | ib) < 0 tests both sources at once.
        const O c = (ia | ib) < 0 ? missing : static_cast<O>(pairs[ia * nB + ib]);
        std::memcpy(dst + x * static_cast<std::int64_t>(sizeof(O)), &c, sizeof(O));
    }
}

// One row from two 1-byte sources through the table of every pair of their counts (missing codes included).
template <class O>
void byteRow(const std::uint8_t* rowA, const std::uint8_t* rowB, std::uint8_t* dst, std::int64_t width,
             const std::uint16_t* direct) {
    for (std::int64_t x = 0; x < width; ++x) {
        // The first source's byte times 256 plus the second's indexes all 65536 pairs.
        const O c = static_cast<O>(direct[std::size_t{rowA[x]} << 8 | rowB[x]]);
        std::memcpy(dst + x * static_cast<std::int64_t>(sizeof(O)), &c, sizeof(O));
    }
}

// Chooses the output pixel type from the new image's depth: 2 bytes when depth is 2, otherwise 1.
template <class A, class B>
void pairRowTo(int depth, const std::uint8_t* rowA, const std::uint8_t* rowB, std::uint8_t* dst,
               std::int64_t width, const std::int32_t* indexA, const std::int32_t* indexB,
               const std::uint16_t* pairs, std::int64_t nB) {
    if (depth == 2)
        pairRow<A, B, std::uint16_t>(rowA, rowB, dst, width, indexA, indexB, pairs, nB);
    else
        pairRow<A, B, std::uint8_t>(rowA, rowB, dst, width, indexA, indexB, pairs, nB);
}

// valueToCount of the new image's calibration: the nearest entry, the lower count on a tie, the ends
// beyond them. An ascending table (the usual min below max) is entered where the linear formula puts the
// value and the entry above the value is found from there; another one is searched as valueToCount does.
class NearestCount {
public:
    // lookup_ serves tables that are not ascending and values that are not finite. entries_ holds
    // entries level1..level2 for the fast path.
    explicit NearestCount(const ImageFile& image) : lookup_(calibrationTable(image, false)) {
        const CalibrationTable t = calibrationTable(image, false);
        for (std::int64_t k = t.level1; k <= t.level2; ++k)
            entries_.push_back(t.entry(k));
        level1_ = t.level1;
        for (std::size_t i = 1; i < entries_.size(); ++i)
            if (entries_[i] < entries_[i - 1]) ascending_ = false;
        const auto n = static_cast<double>(entries_.size());
        // Fewer than two entries, or a last entry not above the first, also rules out the fast
        // path, since perStep_ divides by their difference.
        if (entries_.size() < 2 || !(entries_.back() > entries_.front())) ascending_ = false;
        // perStep_ is counts per unit of value: 254 entries from −12.8 to 12.7 give 253 / 25.5 ≈
        // 9.92.
        if (ascending_) perStep_ = (n - 1) / (entries_.back() - entries_.front());
    }

    std::int32_t operator()(double v) const {
        if (!ascending_ || !std::isfinite(v)) return lookup_(v);
        const auto n = static_cast<std::int64_t>(entries_.size());
        // k: the first entry above v (n when none).
        const double guess = std::floor((v - entries_.front()) * perStep_) + 1;
        std::int64_t k = guess < 0                        ? 0
                         : guess > static_cast<double>(n) ? n
                                                          : static_cast<std::int64_t>(guess);
        while (k > 0 && entries_[static_cast<std::size_t>(k - 1)] > v)
            --k;
        while (k < n && !(entries_[static_cast<std::size_t>(k)] > v))
            ++k;
        // Below the first entry the result is level1; above the last it is the highest count.
        if (k == 0) return level1_;
        if (k == n) return static_cast<std::int32_t>(level1_ + n - 1);
        const double below = v - entries_[static_cast<std::size_t>(k - 1)];
        const double above = entries_[static_cast<std::size_t>(k)] - v;
        // A tie takes k − 1, the lower count. Example: entries −12.8 and −12.7 at counts 1 and 2,
        // and v = −12.76. Then k = 1, below 0.04 and above 0.06, so the result is count 1.
        return static_cast<std::int32_t>(level1_ + (above < below ? k : k - 1));
    }

private:
    CountLookup lookup_;
    std::vector<double> entries_;
    std::int32_t level1_ = 0;
    bool ascending_ = true;
    double perStep_ = 0;
};

std::int64_t startSeconds(const ImageFile& image) {
    return headerTimeToSeconds(image.header().start);
}

} // namespace

DifferenceOutcome computeDifferenceRows(ImageFile& out, const ImageFile& a, const ImageFile& b,
                                        const DifferenceDefinition& def, int workers,
                                        platform::UserInterface& ui, DifferencePairs* kept) {
    std::vector<std::uint8_t> bufferA, bufferB;
    const std::uint8_t* rowsA = sourceRows(a, bufferA);
    const std::uint8_t* rowsB = sourceRows(b, bufferB);
    // Either source without rows ends the call here, before anything in out is written.
    if (!rowsA || !rowsB) return DifferenceOutcome::NoRows;
    const Source sa = sourceOf(a, rowsA), sb = sourceOf(b, rowsB);
    // Built from out's own calibration, which differenceTemplate wrote.
    const NearestCount nearest(out);
    const std::int64_t width = out.width(), height = out.height();
    const std::int64_t rowBytes = out.rowBytes();
    const int depth = out.bytesPerPixel();
    const std::uint32_t missing = depth == 2 ? 0xFFFFu : 0xFFu;
    std::uint8_t* rows = out.data() + out.rowsOffset();
    const double cA = def.cA, cB = def.cB;
    // Maps a pair of value indexes to a count of out. With cA = cB = 1, 285.0 and 283.5 give 1.5,
    // which goes to its nearest entry.
    const auto count = [&](std::int64_t ia, std::int64_t ib) {
        return static_cast<std::uint32_t>(nearest(cA * sa.values[static_cast<std::size_t>(ia)] -
                                                  cB * sb.values[static_cast<std::size_t>(ib)]));
    };

    // Where the sources have fewer pairs of counts than the image has pixels, every pair is worked out
    // once beforehand and the pixels look theirs up.
    const auto nA = static_cast<std::int64_t>(sa.values.size()),
               nB = static_cast<std::int64_t>(sb.values.size());
    DifferencePairs own;
    DifferencePairs& table = kept ? *kept : own;
    std::vector<double> entries;
    {
        const CalibrationTable t = calibrationTable(out, false);
        for (std::int64_t k = t.level1; k <= t.level2; ++k)
            entries.push_back(t.entry(k));
    }
    // A kept table is reused only when its values, coefficients and output entries all equal the
    // current ones; otherwise it is cleared.
    const bool same = !table.counts.empty() && table.cA == cA && table.cB == cB &&
                      table.valuesA == sa.values && table.valuesB == sb.values && table.entries == entries;
    if (!same) table.counts.clear();
    // The table is built only when nA × nB is at most the pixel count. Two 254-count sources give
    // 64516 pairs, so it is built for a 1000 × 1000 image but not for 200 × 200. Otherwise counts
    // stays empty and each pixel computes its own count.
    if (!same && nA * nB <= width * height) {
        try {
            table.counts.resize(static_cast<std::size_t>(nA * nB));
        } catch (const std::bad_alloc&) {
            // Without memory for the table the result is NoRows, and the table is left empty.
            return DifferenceOutcome::NoRows;
        }
        for (std::int64_t ia = 0; ia < nA; ++ia)
            for (std::int64_t ib = 0; ib < nB; ++ib)
                table.counts[static_cast<std::size_t>(ia * nB + ib)] =
                    static_cast<std::uint16_t>(count(ia, ib));
        table.valuesA = sa.values;
        table.valuesB = sb.values;
        table.entries = std::move(entries);
        table.cA = cA;
        table.cB = cB;
    }
    const std::vector<std::uint16_t>& pairs = table.counts;
    // Two 1-byte sources: every pair of bytes, missing codes and counts beyond the levels included.
    std::vector<std::uint16_t> direct;
    // Folds both indexOf lookups and the missing test into one 65536-entry table; it is built only
    // with a pair table and two 1-byte sources.
    if (!pairs.empty() && sa.depth == 1 && sb.depth == 1) {
        direct.resize(std::size_t{1} << 16);
        for (std::size_t ca = 0; ca < 256; ++ca)
            for (std::size_t cb = 0; cb < 256; ++cb) {
                const std::int32_t ia = sa.indexOf[ca], ib = sb.indexOf[cb];
                direct[ca << 8 | cb] = (ia | ib) < 0 ? static_cast<std::uint16_t>(missing)
                                                     : pairs[static_cast<std::size_t>(ia * nB + ib)];
            }
    }

    // Each worker writes only the rows of its own lines.
    const bool done = runLineBands(height, workers, ui, [&](std::int64_t row, int) {
        std::uint8_t* dst = rows + row * rowBytes;
        // Zeroing the bytes past width × depth keeps the row padding free of leftover block
        // content.
        std::memset(dst + width * depth, 0, static_cast<std::size_t>(rowBytes - width * depth)); // padding
        const std::uint8_t* rowA = sa.rows + row * sa.rowBytes;
        const std::uint8_t* rowB = sb.rows + row * sb.rowBytes;
        // Fastest path first: the direct table, then the pair table, then counting per pixel.
        if (!direct.empty()) {
            if (depth == 2)
                byteRow<std::uint16_t>(rowA, rowB, dst, width, direct.data());
            else
                byteRow<std::uint8_t>(rowA, rowB, dst, width, direct.data());
            return;
        }
        if (!pairs.empty()) {
            const std::int32_t* ia = sa.indexOf.data();
            const std::int32_t* ib = sb.indexOf.data();
            const std::uint16_t* pt = pairs.data();
            if (sa.depth == 1 && sb.depth == 1)
                pairRowTo<std::uint8_t, std::uint8_t>(depth, rowA, rowB, dst, width, ia, ib, pt, nB);
            else if (sa.depth == 1)
                pairRowTo<std::uint8_t, std::uint16_t>(depth, rowA, rowB, dst, width, ia, ib, pt, nB);
            else if (sb.depth == 1)
                pairRowTo<std::uint16_t, std::uint8_t>(depth, rowA, rowB, dst, width, ia, ib, pt, nB);
            else
                pairRowTo<std::uint16_t, std::uint16_t>(depth, rowA, rowB, dst, width, ia, ib, pt, nB);
            return;
        }
        // Used when no pair table was built: each pixel computes its own count, which is written
        // low byte first.
        for (std::int64_t x = 0; x < width; ++x) {
            const std::int32_t ia =
                sa.indexOf[sa.depth == 1 ? pixel<std::uint8_t>(rowA, x) : pixel<std::uint16_t>(rowA, x)];
            const std::int32_t ib =
                sb.indexOf[sb.depth == 1 ? pixel<std::uint8_t>(rowB, x) : pixel<std::uint16_t>(rowB, x)];
            const std::uint32_t c = ia < 0 || ib < 0 ? missing : count(ia, ib);
            dst[x * depth] = static_cast<std::uint8_t>(c);
            if (depth == 2) dst[x * depth + 1] = static_cast<std::uint8_t>(c >> 8);
        }
    });
    // A stop leaves out partly filled; the caller discards it.
    return done ? DifferenceOutcome::Made : DifferenceOutcome::Stopped;
}

DifferenceOutcome makeDifferenceImage(const ImageFile& image, int index, ImageStore& store,
                                      const ImageTypes& types, const DifferenceParameters& p,
                                      platform::UserInterface& ui, const ImageFile** made,
                                      DifferencePairs* pairs) {
    const DifferenceDefinition& def = types.difference(index);
    // A coefficient of 0, equal sources, or an Sbit outside 0..15 ends the call before the store
    // is searched.
    if (!def.defined() || def.cA == 0 || def.cB == 0 || p.sbit < 0 || p.sbit > 15)
        return DifferenceOutcome::NotDefined;
    const int slot = kDifferenceSlots[index];
    const int type = image.imageType();
    // The image may be either source, and other is the slot of the one to find. With sources 0 and
    // 6, an image of slot 6 looks for slot 0.
    const int other = type == def.first() ? def.second() : type == def.second() ? def.first() : -1;
    if (other < 0) return DifferenceOutcome::NotSource;

    // The image of the other source nearest in start time; the first of equally near ones.
    const std::int64_t t = startSeconds(image);
    int partner = -1;
    std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
    for (int i = 0; i < store.count(); ++i) {
        const ImageFile& f = store.at(i);
        if (f.imageType() != other) continue;
        const std::int64_t d = std::abs(startSeconds(f) - t);
        if (d < nearest) {
            nearest = d;
            partner = i;
        }
    }
    // A partner exactly Tchk seconds away is refused: 600 seconds apart with Tchk 600 gives
    // NoPartner.
    if (partner < 0 || nearest >= p.tchk) return DifferenceOutcome::NoPartner;
    const ImageFile& second = store.at(partner);
    if ((second.flags() & kFlagPlaceholder) != 0) return DifferenceOutcome::NoPartner;

    // One difference image per time: a placeholder of that time gives way, a real one stays.
    const int same = store.findSameTime(slot, image.header().start, p.amin, p.halfHours);
    // A real image of that time gives AlreadyMade. A placeholder stays until the new image is
    // complete.
    if (same >= 0 && (store.at(same).flags() & kFlagPlaceholder) == 0) return DifferenceOutcome::AlreadyMade;
    if (!sameGrid(image, second)) return DifferenceOutcome::GridsDiffer;

    ui.showProgress(kDifferenceProgress);
    const std::vector<std::string>& aliases = types.slot(slot).aliases;
    std::unique_ptr<ImageFile> out = differenceTemplate(
        image, slot, aliases.empty() ? types.slot(slot).name : aliases.front(), def, p.sbit);
    if (!out) return DifferenceOutcome::NoRows;
    // a is the definition's first source and b its second, whichever of the two was just read.
    const ImageFile& a = type == def.first() ? image : second;
    const ImageFile& b = type == def.first() ? second : image;
    const DifferenceOutcome rows = computeDifferenceRows(*out, a, b, def, p.workers, ui, pairs);
    if (rows != DifferenceOutcome::Made) return rows;

    if (p.cmpr) {
        const std::int64_t lc = out->calibrationBytes();
        const std::int64_t rowsBytes = out->height() * out->rowBytes();
        const auto packed = compressRows(out->data() + 256 + lc, static_cast<std::size_t>(rowsBytes),
                                         out->bytesPerPixel(), p.method);
        // Compressed rows are kept only at 80% of the raw size or less: 10000 raw bytes need a
        // stream of at most 8000.
        if (packed && static_cast<std::int64_t>(packed->size()) <= rowsBytes * 8 / 10) {
            const std::int64_t size = 256 + lc + static_cast<std::int64_t>(packed->size());
            // The stream fits where the raw rows were and is copied there before the block is cut
            // to size.
            std::memcpy(out->data() + 256 + lc, packed->data(), packed->size());
            out->block.resize(static_cast<std::size_t>(size));
            out->block.shrink_to_fit();
            out->setFlags(out->flags() | kFlagCompressed);
            storeInt(out->data() + kOffBlockSize, static_cast<std::int32_t>(size));
        }
    }
    // The placeholder is removed only once the new image is complete, so any earlier failure
    // leaves it in place.
    if (same >= 0) store.remove(same);
    const ImageFile* appended = out.get();
    if (!store.append(std::move(out))) return DifferenceOutcome::StoreFull;
    // made is set only on Made, after the append succeeded.
    if (made) *made = appended;
    return DifferenceOutcome::Made;
}

void DifferenceMaker::operator()(const ImageFile& image) {
    // Definitions are tried in index order. After a stop or a full store, the rest are skipped for
    // this image and for every later one.
    for (int i = 0; i < kDifferenceCount && !stopped_; ++i) {
        if (!types_.differenceInForce(i)) continue;
        const ImageFile* made = nullptr;
        const DifferenceOutcome r = makeDifferenceImage(image, i, store_, types_, p_, ui_, &made,
                                                        &pairs_[static_cast<std::size_t>(i)]);
        if (r == DifferenceOutcome::StoreFull) storeFull_ = true;
        if (r == DifferenceOutcome::Stopped) ui_.clearInterrupt(); // answered: not to be asked again
        if (r == DifferenceOutcome::Stopped || r == DifferenceOutcome::StoreFull) stopped_ = true;
        // made stays null unless an image was appended, so only appended images are recorded.
        if (made) made_.push_back(made);
    }
}

std::vector<const ImageFile*> DifferenceMaker::takeMade() {
    std::vector<const ImageFile*> m;
    // The swap hands over the list and leaves made_ empty for the next images.
    m.swap(made_);
    return m;
}

} // namespace nephow::imagedata
