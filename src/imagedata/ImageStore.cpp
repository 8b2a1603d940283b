/*
 * Keeps the registered ImageFile objects in a vector in registration order, along with a count per
 * image type for slots 0 to 16 and the sum of the images' block sizes. Every removal goes through
 * take, so the vector, the per-type counts and the memory total stay in step. An image whose type
 * lies outside 0..16 is stored and adds to the memory total, but it adds to no per-type count.
 * Indices returned by the lookups are positions in the vector, and they shift down whenever an
 * earlier image is removed.
 */
#include "imagedata/ImageStore.h"

namespace nephow::imagedata {

int ImageStore::count(int imageType) const {
    // An out-of-range type, kUnknownType for instance, reports 0 images even when such images are
    // stored.
    if (imageType < 0 || imageType >= static_cast<int>(perType_.size())) return 0;
    return perType_[static_cast<std::size_t>(imageType)];
}

bool ImageStore::append(std::unique_ptr<ImageFile> image) {
    // Null images are refused too, so every stored pointer can be dereferenced without a check.
    if (full() || !image) return false;
    const int type = image->imageType();
    if (type >= 0 && type < static_cast<int>(perType_.size())) ++perType_[static_cast<std::size_t>(type)];
    memory_ += static_cast<std::int64_t>(image->block.size());
    images_.push_back(std::move(image));
    return true;
}

int ImageStore::findSameTime(int imageType, const HeaderTime& start, int amin, bool halfHours) const {
    const HeaderTime wanted = nominalTime(start, amin, halfHours);
    for (std::size_t i = 0; i < images_.size(); ++i) {
        const ImageFile& f = *images_[i];
        // Both start times go through nominalTime with the same settings, so two starts that map
        // to the same nominal time match even when they differ.
        if (f.imageType() == imageType && nominalTime(f.header().start, amin, halfHours) == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

std::unique_ptr<ImageFile> ImageStore::take(int index) {
    // at throws std::out_of_range for a bad index before any counter is touched.
    auto& slot = images_.at(static_cast<std::size_t>(index));
    std::unique_ptr<ImageFile> image = std::move(slot);
    const int type = image->imageType();
    if (type >= 0 && type < static_cast<int>(perType_.size())) --perType_[static_cast<std::size_t>(type)];
    memory_ -= static_cast<std::int64_t>(image->block.size());
    images_.erase(images_.begin() + index);
    return image;
}

void ImageStore::remove(int index) {
    take(index);
}

int ImageStore::kthImage(int imageType, int k) const {
    if (k < 1) return -1;
    for (std::size_t i = 0; i < images_.size(); ++i)
        if (images_[i]->imageType() == imageType && --k == 0) return static_cast<int>(i);
    return -1;
}

int ImageStore::imageAtSameTime(int imageType, const ImageFile& image, int amin, bool halfHours) const {
    return findSameTime(imageType, image.header().start, amin, halfHours);
}

int ImageStore::firstTypeWithImages() const {
    for (std::size_t t = 0; t < perType_.size(); ++t)
        if (perType_[t] > 0) return static_cast<int>(t);
    return -1;
}

ImageStore::Removal ImageStore::removeImage(int index) {
    Removal r;
    // An out-of-range index returns the default Removal: imageType -1, removed 0.
    if (index < 0 || index >= count()) return r;
    r.imageType = images_[static_cast<std::size_t>(index)]->imageType();
    take(index);
    r.removed = 1;
    // Placeholders only fill gaps between real images: alone they would animate nothing.
    bool onlyPlaceholders = true;
    // When no image of the type remains at all, the flag stays true and the sweep below finds
    // nothing to remove.
    for (const auto& image : images_)
        if (image->imageType() == r.imageType && (image->flags() & kFlagPlaceholder) == 0) {
            onlyPlaceholders = false;
            break;
        }
    if (onlyPlaceholders) {
        // Walks backwards so that each take shifts only images already visited.
        for (int i = count() - 1; i >= 0; --i)
            if (images_[static_cast<std::size_t>(i)]->imageType() == r.imageType) {
                take(i);
                ++r.removed;
            }
    }
    r.typeEmptied = count(r.imageType) == 0;
    if (r.typeEmptied) r.nextType = firstTypeWithImages();
    return r;
}

int ImageStore::eraseAll() {
    const int n = count();
    images_.clear();
    perType_.fill(0);
    memory_ = 0;
    return n;
}

int ImageStore::pruneOlderThan(int hours, const std::unordered_set<const ImageFile*>& keep, int amin,
                               bool halfHours) {
    if (images_.empty()) return 0;
    std::int64_t newest = 0;
    // Every time is computed before any removal, because the newest time must come from the full
    // set.
    std::vector<std::int64_t> times(images_.size());
    for (std::size_t i = 0; i < images_.size(); ++i) {
        times[i] = headerTimeToSeconds(nominalTime(images_[i]->header().start, amin, halfHours));
        if (i == 0 || times[i] > newest) newest = times[i];
    }
    // Example: with hours 24 and a newest time of 100000 s, the limit is 13600 s; an image exactly
    // at the limit stays.
    const std::int64_t limit = newest - std::int64_t{hours} * 3600;
    int removed = 0;
    // Walks backwards so that times[u] still lines up with images_[u] after later images were
    // erased.
    for (int i = count() - 1; i >= 0; --i) {
        const auto u = static_cast<std::size_t>(i);
        if (times[u] < limit && !keep.contains(images_[u].get())) {
            take(i);
            ++removed;
        }
    }
    return removed;
}

} // namespace nephow::imagedata
