/*
 * Writes the frames of the shown type as a series of picture files through writeFrameSeries, which
 * is given two callbacks: a renderer that paints one store image at its natural size and a writer
 * that saves the picture under the path the series chose. The renderer works on the workbench's
 * shared view geometry, so it resets zoom and size on every call. isSeriesFormat compares
 * case-insensitively, and writeSeriesFiles puts the upper-cased extension into the request. After
 * the run, the written paths and then the outcome line are printed.
 */
#include "SeriesCommand.h"

#include "Json.h"

#include "display/ViewSize.h"
#include "display/output/Picture.h"
#include "display/output/PictureKinds.h"
#include "display/output/SeriesOutput.h"
#include "display/ui/ViewPicture.h"
#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "workbench/Workbench.h"

#include <cctype>
#include <cstdio>

namespace nephow::cli {

namespace {

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

bool isSeriesFormat(const std::string& format) {
    const std::string u = upper(format);
    for (const char* e : display::output::kSeriesExtensions)
        if (u == e) return true;
    return false;
}

int writeSeriesFiles(workbench::Workbench& wb, const std::string& folder, const std::string& format,
                     platform::UserInterface& ui) {
    display::output::SeriesRequest request;
    request.folder = folder;
    request.extension = upper(format);
    request.kind = display::output::kKindNatural;
    // The image at its natural size, the view's drawing applied unzoomed: the window's kind 2.
    const display::output::PictureRenderer render = [&wb](int type, int, int index,
                                                          display::output::Picture& picture) {
        const shell::ViewExtent size = display::naturalViewSize(wb.images.store.at(index).header());
        // A header with no positive size gives 0 before the picture is resized or painted.
        if (size.width <= 0 || size.height <= 0) return 0;
        if (!picture.rgb.resize(size.width, size.height)) return static_cast<int>(platform::kErrNoMemory);
        // Zoom goes off before the size is set, so no zoom area or size from a previous frame or
        // option carries into this picture.
        wb.geometry.zoomOff();
        wb.geometry.setSize(size.width, size.height);
        const display::ui::ViewPictureResult r =
            display::ui::paintViewPicture(wb.displayStores(), type, index, picture.rgb);
        // A negative painting code passes through, and any other code besides 1 becomes
        // kErrImageData, so the series always gets an error code.
        if (r.painted != 1) return r.painted < 0 ? r.painted : static_cast<int>(platform::kErrImageData);
        return r.overlays < 0 ? static_cast<int>(platform::kErrNoMemory) : 1;
    };
    const display::output::PictureWriter write = [](const std::string& path,
                                                    const display::output::Picture& picture) {
        return display::output::writePictureFile(path, picture);
    };
    const display::output::SeriesOutcome out = display::output::writeFrameSeries(
        wb.animation, wb.images, wb.settings.orb.amin, request, render, write, ui);
    for (const std::string& path : out.written)
        std::printf("%s\n", path.c_str());
    std::printf("%s\n", out.outcomeLine.c_str());
    // Any outcome code other than 1 exits with 2, even if some files were written and printed.
    return out.code == 1 ? 0 : 2;
}

} // namespace nephow::cli
