#include "imagedata/ImageStore.h"

namespace nephow::imagedata {

int ImageStore::count(int imageType) const {
    if (imageType < 0 || imageType >= static_cast<int>(perType_.size())) return 0;
    return perType_[static_cast<std::size_t>(imageType)];
}

bool ImageStore::append(std::unique_ptr<ImageFile> image) {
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
        if (f.imageType() == imageType && nominalTime(f.header().start, amin, halfHours) == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

std::unique_ptr<ImageFile> ImageStore::take(int index) {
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

} // namespace nephow::imagedata
