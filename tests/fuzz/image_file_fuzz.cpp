// The image data file: the header alone, the calibration alone, and the whole file through readImageFile
// (header checks, calibration, line records, orientation, in-memory compression) and the loading
// thread's reader. A damaged file is refused or skipped; nothing is read or written out of bounds, and an
// image that is added expands back to its rows.
#include "FuzzSupport.h"

#include "imagedata/ImageReader.h"
#include "imagedata/RowCompression.h"
#include "platform/BatchUserInterface.h"
#include "shell/files/FileTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace nephow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeScratch("IR20261212.z0300", data, size);
    shell::files::FileTable files;
    imagedata::ImageTypes types;
    // The registration switches come from the file's last byte, which is part of the pixels anyway.
    const std::uint8_t last = size > 0 ? data[size - 1] : 0;
    types.switches().cmpr = last & 1;
    types.switches().lzcm = last & 2;
    types.switches().ctbl = last & 4;
    types.switches().ignr = last & 8;

    imagedata::HeaderOnly header;
    imagedata::readHeaderOnly(files, types, path, header);
    imagedata::CalibrationOnly calibration;
    if (imagedata::readCalibrationOnly(files, path, calibration) == 0) {
        // The calibration display asks for the value of every count from level 1 to level 2.
        const std::int64_t first = calibration.level1, last = calibration.level2;
        if (last < first || static_cast<std::int64_t>(calibration.part.size()) < 4 * (last - first + 2))
            fuzz::fail("calibration part shorter than its levels");
        for (std::int64_t k = first; k <= last; k += std::max<std::int64_t>(1, (last - first) / 16))
            (void)calibration.value(k);
        (void)calibration.value(last);
    }

    imagedata::ImageStore store;
    platform::BatchUserInterface ui;
    imagedata::ReadContext ctx(files, ui, types, store);
    ctx.elp = last & 16;
    const int n = files.openDataFile(path);
    if (n < 0) return 0;
    std::uint8_t head[imagedata::kHeaderSize] = {};
    if (files.readDataFile(n, head, sizeof head) == static_cast<std::int64_t>(sizeof head)) {
        const int type = types.recogniseChannel(std::string_view(reinterpret_cast<const char*>(head + 4), 8));
        const auto t = static_cast<std::uint32_t>(type);
        std::memcpy(head, &t, sizeof t);
        imagedata::readImageFile(ctx, n, head, path);
    }
    files.closeDataFile(n);

    // An image the reader added (its rows possibly compressed in memory) gives its rows back.
    if (store.count() > 0) {
        imagedata::PixelCache cache;
        int slot = -1;
        const std::uint8_t* rows = cache.imagePixels(store.at(0), slot);
        if (!rows) fuzz::fail("the rows of an added image cannot be had");
        cache.release(slot);
    }

    imagedata::ImageLoader loader;
    imagedata::LoadedImage loaded =
        loader.load(files, path, last & 32,
                    last & 64 ? imagedata::RowCompression::Lzss : imagedata::RowCompression::RunLength);
    if (files.openCount() != 0) fuzz::fail("file left open");
    return 0;
}
