// The series output of an animation: every frame from the start mark to the end mark, in the order the
// animation steps through them, rendered and written as one picture file each into a folder, with the
// progress window, the interrupt question and the outcome line of a long operation.
//
// The renderer (what a frame's picture is) and the writer (how a picture becomes a file) are handed in,
// so the window, nephow-cli and the tests drive the same loop. Frames are rendered on the calling thread
// (the view's painting belongs to it) while the files of the frames before are encoded and written on
// worker threads: a bounded queue keeps at most a few pictures in flight, and the files written are the
// same as if each frame had been written in turn, a failed write ending the series at that frame.
#pragma once

#include "display/Animation.h"
#include "display/output/Picture.h"
#include "imagedata/ImageData.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::display::output {

inline constexpr const char* kSeriesTitle = "ﾋﾞｯﾄﾏｯﾌﾟ出力";
inline constexpr const char* kSeriesHeadlineFormat = "%d 件のＯＲＢデータをﾋﾞｯﾄﾏｯﾌﾟ出力します.";
inline constexpr const char* kSeriesLineFormat = "%s をﾋﾞｯﾄﾏｯﾌﾟ出力しています...";
inline constexpr const char* kSeriesInterruptQuestion = "ﾋﾞｯﾄﾏｯﾌﾟ出力を中断しますか";
inline constexpr const char* kSeriesOutcomeFormat = "ﾋﾞｯﾄﾏｯﾌﾟ出力を%sしました.";
// The extensions the series dialog offers, in its order.
inline constexpr std::array<const char*, 8> kSeriesExtensions = {"BMP", "RLE", "JPG", "PNG",
                                                                 "GIF", "JP2", "TIF", "EMF"};

// The file name kept in the image: the name it was registered from, else the 32 bytes of the header's
// name field up to the first NUL; empty when it keeps none (placeholders, derived images).
std::string keptFileName(const imagedata::ImageFile& image);

// One frame's file name without the folder: the kind's hexadecimal digit, then the kept file name, "."
// and the extension ("%1X%s.%s"), or, when the image keeps no name, the type's short name and the image's
// nominal year, month, day, hour and minute ("%1X%s%4d%02d%02d%02d%02d.%s"). `amin` and `halfHours` are
// the settings "Amin" and "E30m" the nominal time is taken with.
std::string seriesFileName(int kind, const imagedata::ImageFile& image, const std::string& shortName,
                           int amin, bool halfHours, const std::string& extension);

// The dialog's first line for `frames` frames between the marks.
std::string seriesHeadline(int frames);
// The line shown while `name` is being written.
std::string seriesProgressLine(const std::string& name);

// The frames of the shown type a series visits: the start mark (as the stepping rule lands on it), then
// every frame a forward step reaches up to the end mark, skipping placeholders and frames off the interval
// grid. The current frame is left at the first of them. Empty when no type is shown.
std::vector<int> seriesFrames(Animation& animation);

// Renders the current frame (`frame` of `type`, store image `storeIndex`) into `picture`: 1 when
// rendered, 0 when the picture would have no size (nothing is written for the frame), a negative error
// code otherwise.
using PictureRenderer = std::function<int(int type, int frame, int storeIndex, Picture& picture)>;
// Writes `picture` to `path` by its extension: 1, or a negative error code (writePictureFile's contract).
// Called on the worker threads when the series is pipelined (several files may be written at once).
using PictureWriter = std::function<int(const std::string& path, const Picture& picture)>;

struct SeriesRequest {
    std::string folder;            // where the files go (a trailing "/" is added when missing)
    std::string extension = "BMP"; // the files' extension, as listed
    int kind = 2;                  // the picture kind: its digit starts every name
    bool pipelined = true;         // render the next frames while the last ones are written
    int writers = 0;               // worker threads writing files; 0: one per processor
    int queueDepth = 0;            // pictures waiting for the writers at most; 0: one more than writers
};

struct SeriesOutcome {
    // 1 when every frame was written, 0 when interrupted, else the code of the failed render or save
    // (already reported to the user).
    int code = 0;
    bool interrupted = false;         // the outcome line says "中断" (interrupt answered yes, or a failure)
    int framesBetweenMarks = 0;       // the headline's count
    int visited = 0;                  // the frames the stepping visits (the gauge's whole)
    std::vector<std::string> written; // the files written, in frame order
    std::string outcomeLine; // "ﾋﾞｯﾄﾏｯﾌﾟ出力を完了しました." or "...中断しました."
};

// Writes the series of the shown type. A running animation is stopped; the current frame goes to the
// start mark and steps forward with each picture, so the view follows. Progress, the interrupt question
// and the outcome (closing after shell::kOutcomeCloseDelayMs) go through `ui`; a failed render or save is
// reported there and ends the series with "中断".
SeriesOutcome writeFrameSeries(Animation& animation, const imagedata::ImageData& images, int amin,
                               const SeriesRequest& request, const PictureRenderer& render,
                               const PictureWriter& write, platform::UserInterface& ui);

} // namespace nephow::display::output
