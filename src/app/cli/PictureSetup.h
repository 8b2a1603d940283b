// The start-up the picture commands of nephow-cli (`render`, `print`) share: the workbench as the program
// starts it, the overlays, the registration of the files as `register` does it, and the frame the view
// shows after that registration.
#pragma once

#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "workbench/Workbench.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QGuiApplication;

namespace nephow::cli {

// The picture's extent given by "--size WxH" (each side 2 .. 16384); 0 x 0: the image's natural size.
struct PictureSize {
    int width = 0, height = 0;

    // Reads "WxH"; false (nothing changed) for anything else.
    bool parse(const char* text);
    // The extent of a picture of `image`: the size given, else the image's own, at least 2 x 2.
    int widthOf(const imagedata::ImageFile& image) const;
    int heightOf(const imagedata::ImageFile& image) const;
};

// The options the picture commands share: "--ini FILE", "--size WxH", "--map", "--grid" and the files.
struct PictureOptions {
    std::vector<std::string> files;
    std::string ini;
    PictureSize size;
    bool map = false, grid = false;
};

// The words after a command's own option: its values.
class OptionValues {
public:
    OptionValues(int argc, char** argv, int& i) : argc_(argc), argv_(argv), i_(i) {}
    // The next word, nullptr past the last.
    const char* operator()() { return i_ + 1 < argc_ ? argv_[++i_] : nullptr; }
    // The next word into `field`; false past the last.
    bool text(std::string& field) {
        const char* v = (*this)();
        if (v) field = v;
        return v != nullptr;
    }

private:
    int argc_;
    char** argv_;
    int& i_;
};

// A command's own option `word`, its values taken through `next`: false refuses it.
using OwnOption = std::function<bool(const std::string& word, OptionValues& next)>;

// Reads the command line after the command's name: the shared options and the files here, every other word
// through `own`. False when a word is refused or a value is missing or malformed.
bool readPictureOptions(int argc, char** argv, PictureOptions& o, const OwnOption& own);
// The options of the commands that measure between two points: "--from LAT,LON", "--to LAT,LON" and "--json"
// besides the picture options. False when an option is unknown or bad or a point is missing.
bool readTwoPointOptions(int argc, char** argv, PictureOptions& o, geo::LatLon& from, geo::LatLon& to,
                         bool& json);

// Each step returns 0, or the exit status of its failure after reporting it as "nephow-cli COMMAND: ...".
class PictureSetup {
public:
    // `command`: the subcommand's name in the failure lines (a string that outlives the setup).
    explicit PictureSetup(const char* command);
    ~PictureSetup();
    PictureSetup(const PictureSetup&) = delete;
    PictureSetup& operator=(const PictureSetup&) = delete;

    // The settings file given by --ini read as the program's start reads it, else the program's resource
    // folder with the default settings; the stamp's local zone as the window takes it.
    int start(const std::string& ini);

    // Text (grid labels, place names, the stamp) and printed documents need Qt's font machinery: an
    // application on a platform that needs no display. Made once; later calls do nothing.
    void startQt();

    // Only the overlays asked for, in the settings' styles; the map files are read when any is drawn.
    int setOverlays(bool map, bool grid);

    // Registration of the files listed, or of the images of a period.
    int registerFiles(const std::vector<std::string>& files);
    int registerPeriod(const imagedata::RegistrationPeriod& period);

    // Shows `named` (a slot), else the type of the last image registered, with the frame lists as the
    // window builds them after a registration.
    int showType(int named = -1);

    // The store index of frame `frame` (from 1; 0: the last) of the type shown: of its animation list when
    // the type is animated, else its kth image. -1 when there is none.
    int frameIndex(int frame) const;

    // Reports a failure on `subject`; returns the exit status.
    int fail(int code, const std::string& subject) const;

    workbench::Workbench& wb() { return wb_; }
    platform::BatchUserInterface& ui() { return ui_; }
    // What the failures of the registration and of the frame choice name: the first file, or "period".
    const std::string& subject() const { return subject_; }
    int type() const { return type_; }
    bool animated() const { return animated_; }

private:
    int registered();

    const char* command_;
    // Declared before the workbench, so that the application outlives everything drawn with it.
    int qtArgc_ = 1;
    char qtName_[11] = "nephow-cli";
    char* qtArgv_[2] = {qtName_, nullptr};
    std::unique_ptr<QGuiApplication> qtApp_;
    workbench::Workbench wb_;
    platform::BatchUserInterface ui_;
    imagedata::RegistrationResult result_;
    std::string subject_;
    int type_ = -1;
    bool animated_ = false;
};

} // namespace nephow::cli
