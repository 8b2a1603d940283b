/*
 * Writes a picture to disk in the format its path's extension names. BMP, RLE and EMF bytes are
 * built here through the BitmapFile functions; the other formats are handed a device-independent
 * bitmap through a converter looked up by name. Each path creates a uniquely named temporary file
 * beside the target, fills it, then renames it over the target. On a failed write, close or rename
 * the temporary file is unlinked, so the target is either replaced whole or left as it was. When a
 * user interface is given, a file that cannot be created leads to a yes/no retry question.
 */
#include "display/output/BitmapFile.h"
#include "display/output/Picture.h"

#include "platform/ErrorCodes.h"
#include "platform/FileIo.h"
#include "platform/PictureConverters.h"
#include "platform/UserInterface.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <unistd.h>

namespace nephow::display::output {
namespace {

// A new, empty file beside `path` (same folder, so that the finished file can be renamed over the name);
// -1 when the folder does not take one.
int openTemporary(const std::string& path, std::string& tmp) {
    // Static and atomic, so calls made at once in one process still draw different suffixes.
    static std::atomic<unsigned> counter{0};
    const auto clock = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        // The suffix is the process id and the clock plus counter masked to 20 bits, in hex; for
        // example, pid 0x1a2b and a masked value of 0x3f00c give ".1a2b3f00c.part".
        std::snprintf(suffix, sizeof suffix, ".%x%x.part", static_cast<unsigned>(::getpid()),
                      (clock + counter.fetch_add(1)) & 0xFFFFFu);
        tmp = path + suffix;
        // O_EXCL makes creation fail on an existing name, so another file is never reused. EEXIST
        // moves on to the next name, up to 100 tries; any other error returns -1 at once.
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Creates the temporary file, asking whether to try again while it cannot be made. 1 with `fd` open; 0
// when the user said no; -10 without a user interface to ask.
int createWithRetry(const std::string& path, platform::UserInterface* ui, std::string& tmp, int& fd) {
    // Each "yes" starts a fresh round of names. A missing UI gives -10 and "no" gives 0; both
    // leave nothing on disk.
    for (;;) {
        fd = openTemporary(path, tmp);
        if (fd >= 0) return 1;
        if (!ui) return platform::kErrCannotSave;
        if (ui->askYesNo(platform::kRetrySaveQuestion) != platform::Answer::Yes) return 0;
    }
}

// The temporary file, finished, takes the name; otherwise it goes.
int finish(const std::string& tmp, const std::string& path, bool written) {
    // Renaming within one folder replaces the target in a single step. Any failure, including a
    // failed rename, removes the temporary file and gives -10.
    if (written && ::rename(tmp.c_str(), path.c_str()) == 0) return 1;
    ::unlink(tmp.c_str());
    return platform::kErrCannotSave;
}

int writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, platform::UserInterface* ui) {
    std::string tmp;
    int fd = -1;
    const int created = createWithRetry(path, ui, tmp, fd);
    if (created != 1) return created;
    bool ok =
        platform::writeAll(fd, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // A close failure counts as a failed write, because buffered data may only fail at close.
    ok = ::close(fd) == 0 && ok;
    return finish(tmp, path, ok);
}

int writeThroughConverter(const std::string& path, const Picture& picture, platform::PictureConverter convert,
                          bool usePalette, platform::UserInterface* ui) {
    // The bitmap is built before the file is created, so a bad_alloc here leaves no temporary file
    // behind.
    const Dib dib = makeDib(picture, usePalette);
    std::string tmp;
    int fd = -1;
    const int created = createWithRetry(path, ui, tmp, fd);
    if (created != 1) return created;
    ::close(fd);
    const bool ok = convert(tmp.c_str(), dib.info.data(), dib.bits.data()) != 0;
    return finish(tmp, path, ok);
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only `a` is uppercased, in ASCII, so `b` must already be uppercase as the table's names
        // are; for example, "jPg" matches "JPG".
        const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

} // namespace

PictureFormat pictureFormatOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, so "dir.v2/pic" has no extension and is
    // written as BMP.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return PictureFormat::Bmp;
    const std::string_view ext = std::string_view(path).substr(dot + 1);
    constexpr std::pair<const char*, PictureFormat> kFormats[] = {
        {"BMP", PictureFormat::Bmp}, {"RLE", PictureFormat::Rle}, {"JPG", PictureFormat::Jpeg},
        {"PNG", PictureFormat::Png}, {"GIF", PictureFormat::Gif}, {"JP2", PictureFormat::J2k},
        {"TIF", PictureFormat::Tif}, {"EMF", PictureFormat::Emf},
    };
    for (const auto& [name, format] : kFormats)
        if (sameLetters(ext, name)) return format;
    return PictureFormat::Bmp;
}

int writePictureFile(const std::string& path, const Picture& picture) {
    return writePictureFile(path, picture, platform::PictureConverters::installed(), nullptr);
}

int writePictureFile(const std::string& path, const Picture& picture,
                     const platform::PictureConverters& converters, platform::UserInterface* ui) {
    const int w = picture.width(), h = picture.height();
    // The shape is checked before any file is touched; a mismatch returns kErrUnsuitable.
    if (path.empty() || w <= 0 || h <= 0 ||
        picture.rgb.pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return platform::kErrUnsuitable;
    try {
        const PictureFormat format = pictureFormatOf(path);
        const char* name = nullptr;
        bool usePalette = true;
        switch (format) {
        case PictureFormat::Bmp:
            return writeBytes(path, bmpFileBytes(picture, BmpCompression::None), ui);
        case PictureFormat::Rle:
            return writeBytes(path, bmpFileBytes(picture, BmpCompression::Rle8IfSmaller), ui);
        case PictureFormat::Emf: {
            const std::vector<std::uint8_t> bytes = emfFileBytes(picture);
            // emfFileBytes returns empty when the picture exceeds the format's 32-bit sizes, and
            // that is reported as no memory.
            if (bytes.empty()) return platform::kErrNoMemory;
            return writeBytes(path, bytes, ui);
        }
        case PictureFormat::Jpeg:
            name = platform::kConverterJpeg;
            // JPEG and JPEG 2000 always get the 24-bit bitmap. PNG, GIF and TIF get 8 bits when
            // the palette is usable.
            usePalette = false;
            break;
        case PictureFormat::Png:
            name = platform::kConverterPng;
            break;
        case PictureFormat::Gif:
            name = platform::kConverterGif;
            break;
        case PictureFormat::J2k:
            name = platform::kConverterJ2k;
            usePalette = false;
            break;
        case PictureFormat::Tif:
            name = platform::kConverterTif;
            break;
        }
        const platform::PictureConverter convert = converters.find(name);
        if (!convert) return platform::kErrNotSupported;
        return writeThroughConverter(path, picture, convert, usePalette, ui);
    } catch (const std::bad_alloc&) {
        return platform::kErrNoMemory;
    }
}

void addBlackFrame(Picture& picture) {
    const int w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0 ||
        picture.rgb.pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return;
    constexpr std::uint32_t kBlack = 0xFF000000u;
    // A palette picture draws the frame with its black, added when missing; a full table without black
    // cannot show it, so the picture becomes a true-colour one.
    int black = -1;
    // Black is matched on the low 24 bits, ignoring alpha. A 256-entry table without black leaves
    // `black` at -1, and the picture drops its indices to become true colour.
    if (usablePalette(picture)) {
        for (std::size_t k = 0; k < picture.palette.size() && black < 0; ++k)
            if ((picture.palette[k] & 0xFFFFFFu) == 0) black = static_cast<int>(k);
        if (black < 0 && picture.palette.size() < 256) {
            black = static_cast<int>(picture.palette.size());
            picture.palette.push_back(kBlack);
        }
    }
    if (black < 0) {
        picture.indices.clear();
        picture.palette.clear();
    }
    // Each marked pixel sets the RGB value and, for a palette picture, the index at the same
    // offset, keeping both views in step.
    auto mark = [&](int x, int y) {
        const std::size_t at =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
        picture.rgb.pixels[at] = kBlack;
        if (black >= 0) picture.indices[at] = static_cast<std::uint8_t>(black);
    };
    // Corners are marked twice. With a height or width of 1 the opposite edges are the same row or
    // column.
    for (int x = 0; x < w; ++x) {
        mark(x, 0);
        mark(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        mark(0, y);
        mark(w - 1, y);
    }
}

} // namespace nephow::display::output
