#include "display/output/PictureKinds.h"

#include "display/ViewSize.h"
#include "platform/ErrorCodes.h"

namespace nephow::display::output {

namespace {

// Where each kind's size comes from; kinds not listed have no window in this build yet.
enum class SizeSource { None, Client, View, Natural };

SizeSource sourceOf(int kind) {
    if (kind < 0) return SizeSource::Client;
    switch (kind) {
    case kKindView:
        return SizeSource::View;
    case kKindNatural:
        return SizeSource::Natural;
    default:
        // 0 the data window, 3 the bird's-eye view, 4 the overview, 5 the measurement result, 6 the case
        // picture, 7 the observation time series, 8 the profiler, 9 the information view, 10 the terrain
        // view: not supported yet.
        return SizeSource::None;
    }
}

} // namespace

bool pictureKindSupported(int kind) {
    return sourceOf(kind) != SizeSource::None;
}

int pictureSize(int kind, const PictureSources& sources, shell::ViewExtent& size) {
    size = {};
    switch (sourceOf(kind)) {
    case SizeSource::None:
        return platform::kErrNotSupported;
    case SizeSource::Client:
        size = sources.client;
        break;
    case SizeSource::View:
        size = sources.view;
        break;
    case SizeSource::Natural:
        if (sources.image == nullptr) return 0;
        size = naturalViewSize(*sources.image);
        break;
    }
    if (size.width <= 0 || size.height <= 0) {
        size = {};
        return 0;
    }
    return 1;
}

char pictureKindDigit(int kind) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return kDigits[static_cast<unsigned>(kind) & 15u];
}

} // namespace nephow::display::output
