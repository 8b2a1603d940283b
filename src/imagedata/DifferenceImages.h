// Difference images: a slot whose pixels are cA x VA - cB x VB of two images of other slots taken at the
// same time (infrared minus split-window infrared, 3.7 micrometre minus infrared), made while the images
// are registered. The values are taken in the units of the source tables (kelvin for temperatures) and
// stored in a linear calibration of 2^Sbit - 2 levels over the definition's range.
#pragma once

#include "imagedata/DifferenceDefinitions.h"
#include "imagedata/ImageFile.h"
#include "imagedata/ImageStore.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/RowCompression.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::imagedata {

// ImageFile flag of an image made by the program from other images: all-ones is its missing code whatever
// the version of the header it was given.
inline constexpr std::int32_t kFlagDerived = 1 << 24;

inline constexpr const char* kDifferenceProgress = "差分データを作成中...";

// Why a pair of sources gives no difference image (Made when it does).
enum class DifferenceOutcome {
    Made,
    NotDefined,  // cA or cB is 0, the sources are equal, or "Sbit" is out of range
    NotSource,   // the image is of neither source slot
    NoPartner,   // no image of the other source within "Tchk" seconds (or the nearest is a placeholder)
    AlreadyMade, // the difference slot already holds an image of that time
    GridsDiffer, // the two sources do not cover the same grid
    NoRows,      // the rows of a source could not be had (damaged stream, no memory)
    Stopped,     // the user stopped the registration while the rows were computed
    StoreFull,   // the ImageStore holds its most images
};

// What a difference image is made with.
struct DifferenceParameters {
    int sbit = 8;      // "Sbit"
    int tchk = 600;    // "Tchk": largest start-time difference of the sources, seconds
    int workers = 1;   // threads computing the rows
    bool cmpr = false; // "Cmpr": compress the rows of the new image
    RowCompression method = RowCompression::Lzss;
    int amin = 50;         // "Amin", for the same-time test of the difference slot
    bool halfHours = true; // "E30m"
};

// True when the two images cover the same pixels: the same transformed flag, width and height, and for
// transformed images also the same resolutions, grid sizes and corner table.
bool sameGrid(const ImageFile& a, const ImageFile& b);

// The missing code of an image's pixels is all ones: always in 2-byte images, in 1-byte images of
// version "1.1" and in every derived image.
bool allOnesMissing(const ImageFile& image);

// The header and calibration of the difference image of slot `slot` made from `model` (the image just
// read) by definition `def`, with room for the rows (left unset). Depth and calibration count follow
// "Sbit" (below 4: those of the model, the count kept within the depth's counts).
std::unique_ptr<ImageFile> differenceTemplate(const ImageFile& model, int slot, const std::string& alias,
                                              const DifferenceDefinition& def, int sbit);

// The counts of the difference image for every pair of source counts, kept for the next image of the
// same definition: the sources of one slot mostly share their calibration from time to time.
struct DifferencePairs {
    std::vector<double> valuesA, valuesB, entries; // what the table was made from
    double cA = 0, cB = 0;
    std::vector<std::uint16_t> counts; // by index of A x values of B + index of B
};

// Computes the rows of `out` (made by differenceTemplate) from sources `a` (first) and `b` (second) with
// `workers` threads. Both must share the grid of `out`. Stopped when the user stopped it, NoRows when a
// source's rows could not be expanded.
// `pairs`, when given, is used when it was made from the same tables and kept for the next image.
DifferenceOutcome computeDifferenceRows(ImageFile& out, const ImageFile& a, const ImageFile& b,
                                        const DifferenceDefinition& def, int workers,
                                        platform::UserInterface& ui, DifferencePairs* pairs = nullptr);

// Makes the difference image of definition `index` for which `image` (just read, not yet in the store)
// is one source and an image of `store` the other; on Made it is appended to `store` (a placeholder of
// the difference slot at that time gives way). `made` receives the new image.
DifferenceOutcome makeDifferenceImage(const ImageFile& image, int index, ImageStore& store,
                                      const ImageTypes& types, const DifferenceParameters& p,
                                      platform::UserInterface& ui, const ImageFile** made = nullptr,
                                      DifferencePairs* pairs = nullptr);

// Every difference definition in force tried for `image`. Records what was appended in `made`; true
// unless the user stopped the registration.
class DifferenceMaker {
public:
    DifferenceMaker(ImageStore& store, const ImageTypes& types, const DifferenceParameters& p,
                    platform::UserInterface& ui)
        : store_(store), types_(types), p_(p), ui_(ui) {}
    void operator()(const ImageFile& image);
    // The user stopped the registration while rows were computed, or the store was full.
    bool stopped() const { return stopped_; }
    bool storeFull() const { return storeFull_; }
    // Images appended since the last take, in order.
    std::vector<const ImageFile*> takeMade();

private:
    ImageStore& store_;
    const ImageTypes& types_;
    DifferenceParameters p_;
    platform::UserInterface& ui_;
    bool stopped_ = false;
    bool storeFull_ = false;
    std::vector<const ImageFile*> made_;
    std::array<DifferencePairs, kDifferenceCount> pairs_;
};

} // namespace nephow::imagedata
