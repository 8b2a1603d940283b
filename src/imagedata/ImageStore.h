// The registered ImageFiles in registration order, counted per ImageType, with the memory they take.
// Registration completes it with the frame lists; the reader needs append, count and the lookup of the
// image of a type at a nominal time.
#pragma once

#include "imagedata/ImageFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>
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

    // The store index of the k-th image (k from 1, the frame ordinal) of `imageType` in registration
    // order; -1 when the type has fewer images.
    int kthImage(int imageType, int k) const;
    // The store index of the first image of `imageType` at the nominal time of `image`; -1 when none.
    int imageAtSameTime(int imageType, const ImageFile& image, int amin, bool halfHours) const;

    // What erasing one image did, for the display to follow.
    struct Removal {
        int imageType = -1; // the type of the image removed (-1: nothing removed, index out of range)
        int removed = 0;    // images removed: the one asked for and the placeholders left alone after it
        bool typeEmptied = false; // the type has no image left
        int nextType = -1;        // when emptied: the first type that still has images, -1 when none has
    };
    // Removes image `index`; when only placeholders of its type remain they go too.
    Removal removeImage(int index);
    // Removes every image; returns how many there were. The memory total is 0 afterwards.
    int eraseAll();
    // The first type (in slot order) that has images, -1 when the store is empty.
    int firstTypeWithImages() const;
    // Removes every image whose nominal time lies more than `hours` hours before the newest nominal
    // time in the store, except the images in `keep` (those of the registration just done). Returns how
    // many were removed.
    int pruneOlderThan(int hours, const std::unordered_set<const ImageFile*>& keep, int amin, bool halfHours);

private:
    std::vector<std::unique_ptr<ImageFile>> images_;
    std::array<int, 17> perType_{};
    std::int64_t memory_ = 0;
};

} // namespace nephow::imagedata
