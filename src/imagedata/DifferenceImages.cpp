#include "imagedata/DifferenceImages.h"

#include "imagedata/Calibration.h"
#include "imagedata/ImageHeader.h"
#include "imagedata/LineBands.h"
#include "platform/UserInterface.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace nephow::imagedata {

bool sameGrid(const ImageFile& a, const ImageFile& b) {
    const ImageHeader ha = a.header(), hb = b.header();
    if ((ha.transformed != 0) != (hb.transformed != 0)) return false;
    if (a.width() != b.width() || a.height() != b.height()) return false;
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
    if (sbit >= 4) {
        depth = sbit < 9 ? 1 : 2;
        count = (std::int64_t{1} << sbit) - 2;
    } else {
        depth = std::max(1, h.bytesPerPixel);
        count = h.calibrationCount;
    }
    // All ones stays the missing code: the counts 1..count must leave it free.
    const std::int64_t most = (std::int64_t{1} << (8 * depth)) - 2;
    count = std::clamp<std::int64_t>(count, 2, most);
    const std::int64_t width = model.width(), height = model.height();

    h.headerLength = slot; // the ImageType in memory
    h.bytesPerPixel = depth;
    h.calibrationCount = static_cast<std::int32_t>(count);
    h.recordsPerLine = static_cast<std::int32_t>((depth * width + 263) / 256);
    h.level1 = 1;
    h.level2 = static_cast<std::int32_t>(count);
    h.fileName.fill(0);
    // The channel part of the identification (after "-") names the difference slot.
    std::size_t from = 0;
    for (std::size_t i = 0; i < h.fileIdentification.size(); ++i)
        if (h.fileIdentification[i] == '-') {
            from = i + 1;
            break;
        }
    for (std::size_t i = from; i < h.fileIdentification.size(); ++i)
        h.fileIdentification[i] = i - from < alias.size() ? alias[i - from] : ' ';
    std::int32_t flags = h.fileFlags;
    flags &= ~(kFlagReversed | kFlagCompressed | kFlagPlaceholder | kFlagGenerated | kFlagCorrected);
    flags |= kFlagDerived;
    h.fileFlags = flags;

    const std::int64_t lc = calibrationSize(count);
    const std::int64_t rows = height * rowLength(h);
    const std::int64_t size = 256 + lc + rows;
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
    serialiseHeader(h, block);
    std::memset(block + 256, 0, static_cast<std::size_t>(lc));
    storeInt(block + 256, static_cast<std::int32_t>(lc));
    const double lo = def.min, hi = def.max;
    for (std::int64_t k = 1; k <= count; ++k) {
        const double v = lo + (hi - lo) * static_cast<double>(k - 1) / static_cast<double>(count - 1);
        storeFloat(block + 256 + 4 * k, static_cast<float>(v));
    }
    return image;
}

namespace {

// The uncompressed rows of a source: its own, or expanded into `buffer`.
const std::uint8_t* sourceRows(const ImageFile& image, std::vector<std::uint8_t>& buffer) {
    const std::int32_t flags = image.flags();
    if ((flags & kFlagGenerated) != 0) return nullptr;
    const std::int64_t offset = image.rowsOffset();
    const std::int64_t size = image.height() * image.rowBytes();
    if ((flags & kFlagCompressed) == 0) {
        if (offset + size > static_cast<std::int64_t>(image.block.size())) return nullptr;
        return image.data() + offset;
    }
    try {
        buffer.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    const std::size_t streamSize = image.block.size() - static_cast<std::size_t>(offset);
    if (!expandRows(image.data() + offset, streamSize, buffer.data(), buffer.size())) return nullptr;
    return buffer.data();
}

// One source as the workers read it.
struct Source {
    const std::uint8_t* rows;
    std::int64_t rowBytes;
    int depth;
    bool missingCode;
    std::uint32_t allOnes;
    CalibrationTable table; // in the units of the file's table (kelvin for temperatures)

    bool value(std::int64_t row, std::int64_t x, double& v) const {
        const std::uint8_t* p = rows + row * rowBytes + x * depth;
        const std::uint32_t c = depth == 1 ? p[0] : (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8);
        if (missingCode && c == allOnes) return false;
        v = countToValue(table, c);
        return true;
    }
};

Source sourceOf(const ImageFile& image, const std::uint8_t* rows) {
    const int depth = image.bytesPerPixel();
    return {rows,
            image.rowBytes(),
            depth,
            allOnesMissing(image),
            depth == 2 ? 0xFFFFu : 0xFFu,
            calibrationTable(image, false)};
}

std::int64_t startSeconds(const ImageFile& image) {
    return headerTimeToSeconds(image.header().start);
}

} // namespace

DifferenceOutcome computeDifferenceRows(ImageFile& out, const ImageFile& a, const ImageFile& b,
                                        const DifferenceDefinition& def, int workers,
                                        platform::UserInterface& ui) {
    std::vector<std::uint8_t> bufferA, bufferB;
    const std::uint8_t* rowsA = sourceRows(a, bufferA);
    const std::uint8_t* rowsB = sourceRows(b, bufferB);
    if (!rowsA || !rowsB) return DifferenceOutcome::NoRows;
    const Source sa = sourceOf(a, rowsA), sb = sourceOf(b, rowsB);
    const CountLookup lookup(calibrationTable(out, false));
    const std::int64_t width = out.width();
    const std::int64_t rowBytes = out.rowBytes();
    const int depth = out.bytesPerPixel();
    const std::uint32_t missing = depth == 2 ? 0xFFFFu : 0xFFu;
    std::uint8_t* rows = out.data() + out.rowsOffset();
    const double cA = def.cA, cB = def.cB;

    // Each worker writes only the rows of its own lines.
    const bool done = runLineBands(out.height(), workers, ui, [&](std::int64_t row, int) {
        std::uint8_t* dst = rows + row * rowBytes;
        std::memset(dst, 0, static_cast<std::size_t>(rowBytes)); // the padding pixels
        for (std::int64_t x = 0; x < width; ++x) {
            double va = 0, vb = 0;
            std::uint32_t c = missing;
            if (sa.value(row, x, va) && sb.value(row, x, vb))
                c = static_cast<std::uint32_t>(lookup(cA * va - cB * vb));
            dst[x * depth] = static_cast<std::uint8_t>(c);
            if (depth == 2) dst[x * depth + 1] = static_cast<std::uint8_t>(c >> 8);
        }
    });
    return done ? DifferenceOutcome::Made : DifferenceOutcome::Stopped;
}

DifferenceOutcome makeDifferenceImage(const ImageFile& image, int index, ImageStore& store,
                                      const ImageTypes& types, const DifferenceParameters& p,
                                      platform::UserInterface& ui, const ImageFile** made) {
    const DifferenceDefinition& def = types.difference(index);
    if (!def.defined() || def.cA == 0 || def.cB == 0 || p.sbit < 0 || p.sbit > 15)
        return DifferenceOutcome::NotDefined;
    const int slot = kDifferenceSlots[index];
    const int type = image.imageType();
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
    if (partner < 0 || nearest >= p.tchk) return DifferenceOutcome::NoPartner;
    const ImageFile& second = store.at(partner);
    if ((second.flags() & kFlagPlaceholder) != 0) return DifferenceOutcome::NoPartner;

    // One difference image per time: a placeholder of that time gives way, a real one stays.
    const int same = store.findSameTime(slot, image.header().start, p.amin, p.halfHours);
    if (same >= 0 && (store.at(same).flags() & kFlagPlaceholder) == 0) return DifferenceOutcome::AlreadyMade;
    if (!sameGrid(image, second)) return DifferenceOutcome::GridsDiffer;

    ui.showProgress(kDifferenceProgress);
    const std::vector<std::string>& aliases = types.slot(slot).aliases;
    std::unique_ptr<ImageFile> out = differenceTemplate(
        image, slot, aliases.empty() ? types.slot(slot).name : aliases.front(), def, p.sbit);
    if (!out) return DifferenceOutcome::NoRows;
    const ImageFile& a = type == def.first() ? image : second;
    const ImageFile& b = type == def.first() ? second : image;
    const DifferenceOutcome rows = computeDifferenceRows(*out, a, b, def, p.workers, ui);
    if (rows != DifferenceOutcome::Made) return rows;

    if (p.cmpr) {
        const std::int64_t lc = out->calibrationBytes();
        const std::int64_t rowsBytes = out->height() * out->rowBytes();
        const auto packed = compressRows(out->data() + 256 + lc, static_cast<std::size_t>(rowsBytes),
                                         out->bytesPerPixel(), p.method);
        if (packed && static_cast<std::int64_t>(packed->size()) <= rowsBytes * 8 / 10) {
            const std::int64_t size = 256 + lc + static_cast<std::int64_t>(packed->size());
            std::memcpy(out->data() + 256 + lc, packed->data(), packed->size());
            out->block.resize(static_cast<std::size_t>(size));
            out->block.shrink_to_fit();
            out->setFlags(out->flags() | kFlagCompressed);
            storeInt(out->data() + kOffBlockSize, static_cast<std::int32_t>(size));
        }
    }
    if (same >= 0) store.remove(same);
    const ImageFile* appended = out.get();
    if (!store.append(std::move(out))) return DifferenceOutcome::StoreFull;
    if (made) *made = appended;
    return DifferenceOutcome::Made;
}

void DifferenceMaker::operator()(const ImageFile& image) {
    for (int i = 0; i < kDifferenceCount && !stopped_; ++i) {
        if (!types_.differenceInForce(i)) continue;
        const ImageFile* made = nullptr;
        const DifferenceOutcome r = makeDifferenceImage(image, i, store_, types_, p_, ui_, &made);
        if (r == DifferenceOutcome::StoreFull) storeFull_ = true;
        if (r == DifferenceOutcome::Stopped) ui_.clearInterrupt(); // answered: not to be asked again
        if (r == DifferenceOutcome::Stopped || r == DifferenceOutcome::StoreFull) stopped_ = true;
        if (made) made_.push_back(made);
    }
}

std::vector<const ImageFile*> DifferenceMaker::takeMade() {
    std::vector<const ImageFile*> m;
    m.swap(made_);
    return m;
}

} // namespace nephow::imagedata
