// The registered ImageFiles in registration order, counted per ImageType, with the memory they take.
// Registration completes it with the frame lists; the reader needs append, count and the lookup of the
// image of a type at a nominal time.
#pragma once

#include "imagedata/ImageFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace nephow::imagedata {

class ImageStore {
public:
    static constexpr int kCapacity = 4096;

    bool full() const { return count() >= kCapacity; }
    int count() const { return static_cast<int>(images_.size()); }
    int count(int imageType) const;
    std::int64_t memoryTotal() const { return memory_; }
    // Appends; false when the store is full (the image is then not taken).
    bool append(std::unique_ptr<ImageFile> image);
    // Image `index` (0-based, registration order).
    ImageFile& at(int index) { return *images_.at(static_cast<std::size_t>(index)); }
    const ImageFile& at(int index) const { return *images_.at(static_cast<std::size_t>(index)); }
    // The first image of `imageType` whose nominal time equals that of `start`; -1 when none. `amin` and
    // `halfHours` are the settings "Amin" and "E30m".
    int findSameTime(int imageType, const HeaderTime& start, int amin, bool halfHours) const;
    // Removes image `index` (a placeholder replaced by the real image).
    void remove(int index);
    // Takes image `index` out of the store (nephow-cli info hands it on).
    std::unique_ptr<ImageFile> take(int index);

private:
    std::vector<std::unique_ptr<ImageFile>> images_;
    std::array<int, 17> perType_{};
    std::int64_t memory_ = 0;
};

} // namespace nephow::imagedata
