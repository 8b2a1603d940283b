/*
 * Decodes JPEG, PNG, GIF, TIFF and JPEG 2000 files through their codec libraries and registers
 * each decoder by name in the installed reader table. Each reader follows the same path: parse the
 * header, reject the size through sizeAccepted before allocating pixels, decode into a top-down
 * buffer of R, G, B bytes, then hand that buffer to bitmapFileFromRgb, which writes the 54 header
 * bytes and the flipped, padded BGR rows. A non-empty `bmp` is the only success signal. Library
 * messages go to no-op handlers, so a damaged file fails without printing anything.
 */
#include "platform/PictureReaders.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace nephow::platform {
namespace {

// Little-endian, low byte first, as the bitmap header fields are stored; put32 does the same over
// four bytes.
void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// Takes long long so that unsigned 32-bit sizes from the libraries compare without wrapping; zero
// and anything above kMaxReadSide on either side are refused.
bool sizeAccepted(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxReadSide && height <= kMaxReadSide;
}

// ---- JPEG ----

struct JpegErrors {
    // jpegFail casts the `err` pointer, which points at `mgr`, back to JpegErrors, so `mgr` must
    // stay the first member.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg calls error_exit on a fatal error and must not get control back, so this jumps to the
// setjmp in decodeJpeg.
[[noreturn]] void jpegFail(j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1);
}
// Replaces output_message so that warnings and error texts are not printed.
void jpegQuiet(j_common_ptr) {}

// The decoder state lives outside the function that calls setjmp, so that nothing with a destructor is
// skipped by the jump.
bool decodeJpeg(std::FILE* f, jpeg_decompress_struct* d, std::vector<std::uint8_t>& rgb, int& w, int& h) {
    JpegErrors errors;
    d->err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpegFail;
    errors.mgr.output_message = jpegQuiet;
    // setjmp returns 0 on the first pass; after jpegFail it returns 1, and the decompressor is
    // destroyed here.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(d);
        return false;
    }
    jpeg_create_decompress(d);
    jpeg_stdio_src(d, f);
    jpeg_read_header(d, TRUE);
    if (!sizeAccepted(d->image_width, d->image_height)) {
        jpeg_destroy_decompress(d);
        return false;
    }
    // Asks libjpeg for three-component RGB output; the check below refuses any other component
    // count, because the rows are read as w * 3 bytes.
    d->out_color_space = JCS_RGB;
    jpeg_start_decompress(d);
    if (d->output_components != 3) {
        jpeg_destroy_decompress(d);
        return false;
    }
    w = static_cast<int>(d->output_width);
    h = static_cast<int>(d->output_height);
    // At most 8192 * 8192 * 3 bytes, because sizeAccepted ran on the header size.
    rgb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    // Each jpeg_read_scanlines call decodes one row and advances output_scanline, so every row
    // lands at its own offset.
    while (d->output_scanline < d->output_height) {
        JSAMPROW row =
            rgb.data() + static_cast<std::size_t>(d->output_scanline) * static_cast<std::size_t>(w) * 3;
        jpeg_read_scanlines(d, &row, 1);
    }
    jpeg_finish_decompress(d);
    jpeg_destroy_decompress(d);
    return true;
}

bool cnvJpegBmp(const char* path, std::vector<std::uint8_t>& bmp) {
    bmp.clear();
    std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) return false;
    try {
        std::vector<std::uint8_t> rgb;
        int w = 0, h = 0;
        jpeg_decompress_struct d{};
        const bool ok = decodeJpeg(f, &d, rgb, w, h);
        // The file is closed whether decoding succeeded or not; libjpeg has finished with it by
        // this point.
        std::fclose(f);
        if (ok) bmp = bitmapFileFromRgb(w, h, rgb.data());
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        bmp.clear();
    }
    return !bmp.empty();
}

// ---- PNG (alpha laid over white) ----

bool cnvPngBmp(const char* path, std::vector<std::uint8_t>& bmp) {
    bmp.clear();
    if (!path) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    if (!sizeAccepted(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // An RGB format has no alpha channel, so finish_read lays any transparency over `white`.
    image.format = PNG_FORMAT_RGB;
    try {
        // With RGB format and row stride 0, the buffer holds packed rows of width * 3 bytes, top
        // row first, which is the layout bitmapFileFromRgb reads.
        std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
        const png_color white{255, 255, 255};
        if (!png_image_finish_read(&image, &white, rgb.data(), 0, nullptr)) {
            png_image_free(&image);
            return false;
        }
        bmp = bitmapFileFromRgb(static_cast<int>(image.width), static_cast<int>(image.height), rgb.data());
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        bmp.clear();
    }
    return !bmp.empty();
}

// ---- GIF (the first picture of the file) ----

bool skipExtension(GifFileType* gif) {
    int code = 0;
    GifByteType* ext = nullptr;
    if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return false;
    while (ext)
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return false;
    return true;
}

bool readGifPicture(GifFileType* gif, std::vector<std::uint8_t>& bmp) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    const int w = gif->Image.Width, h = gif->Image.Height;
    if (!sizeAccepted(w, h)) return false;
    // A local colour table takes precedence over the file's global one; a picture with neither is
    // refused.
    const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    if (!map || !map->Colors) return false;
    const std::size_t width = static_cast<std::size_t>(w);
    std::vector<GifPixelType> indices(width * static_cast<std::size_t>(h));
    // Interlaced rows arrive in four passes; each line is written to its own row y. For example,
    // with h = 10: pass 0 fills rows 0 and 8, pass 1 row 4, pass 2 rows 2 and 6, pass 3 rows 1, 3,
    // 5, 7 and 9.
    if (gif->Image.Interlace) {
        static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < h; y += kStep[pass])
                if (DGifGetLine(gif, indices.data() + static_cast<std::size_t>(y) * width, w) == GIF_ERROR)
                    return false;
    } else {
        for (int y = 0; y < h; ++y)
            if (DGifGetLine(gif, indices.data() + static_cast<std::size_t>(y) * width, w) == GIF_ERROR)
                return false;
    }
    // Zero-filled, which gives black to the indices the loop skips.
    std::vector<std::uint8_t> rgb(indices.size() * 3);
    for (std::size_t k = 0; k < indices.size(); ++k) {
        // An index beyond the colour table reads as black.
        if (indices[k] < map->ColorCount) {
            const GifColorType& c = map->Colors[indices[k]];
            rgb[3 * k] = c.Red;
            rgb[3 * k + 1] = c.Green;
            rgb[3 * k + 2] = c.Blue;
        }
    }
    // The size is already accepted here, so an empty result means memory ran short.
    bmp = bitmapFileFromRgb(w, h, rgb.data());
    return !bmp.empty();
}

bool cnvGifBmp(const char* path, std::vector<std::uint8_t>& bmp) {
    bmp.clear();
    if (!path) return false;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path, &error);
    if (!gif) return false;
    bool ok = false;
    try {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        // Records before the first image descriptor are extensions, which are skipped; a terminate
        // record before any picture ends the loop with ok false.
        do {
            if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;
            if (type == EXTENSION_RECORD_TYPE && !skipExtension(gif)) break;
            if (type == IMAGE_DESC_RECORD_TYPE) {
                ok = readGifPicture(gif, bmp);
                break;
            }
        } while (type != TERMINATE_RECORD_TYPE);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // The GIF handle is closed on every path once it has been opened.
    DGifCloseFile(gif, &error);
    if (!ok) bmp.clear();
    return ok;
}

// ---- TIFF (the first directory, through libtiff's RGBA interface) ----

int tiffQuiet(TIFF*, void*, const char*, const char*, va_list) {
    // A non-zero return tells libtiff that the message was handled, so nothing is printed.
    return 1;
}

bool cnvTifBmp(const char* path, std::vector<std::uint8_t>& bmp) {
    bmp.clear();
    if (!path) return false;
    // The options carry the quiet handlers into TIFFOpenExt, which means errors during the open
    // itself are also silent.
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, nullptr);
    TIFF* t = TIFFOpenExt(path, "r", options);
    TIFFOpenOptionsFree(options);
    if (!t) return false;
    std::uint32_t w = 0, h = 0;
    // If a tag is missing, w or h stays 0, and sizeAccepted then refuses the file.
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    if (sizeAccepted(w, h)) {
        try {
            const std::size_t n = static_cast<std::size_t>(w) * h;
            std::vector<std::uint32_t> raster(n);
            // ORIENTATION_TOPLEFT yields rows top first, and the final 0 lets reading continue
            // past errors instead of stopping.
            if (TIFFReadRGBAImageOriented(t, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
                std::vector<std::uint8_t> rgb(n * 3);
                for (std::size_t k = 0; k < n; ++k) {
                    // Only R, G and B are kept. Alpha is discarded without blending, unlike the
                    // PNG reader.
                    rgb[3 * k] = static_cast<std::uint8_t>(TIFFGetR(raster[k]));
                    rgb[3 * k + 1] = static_cast<std::uint8_t>(TIFFGetG(raster[k]));
                    rgb[3 * k + 2] = static_cast<std::uint8_t>(TIFFGetB(raster[k]));
                }
                bmp = bitmapFileFromRgb(static_cast<int>(w), static_cast<int>(h), rgb.data());
            }
        } catch (const std::bad_alloc&) {
            bmp.clear();
        }
    }
    TIFFClose(t);
    return !bmp.empty();
}

// ---- JPEG 2000 (a JP2 file or a bare code stream, told apart by their first bytes) ----

void opjQuiet(const char*, void*) {}

// A component's sample as 8 bits.
std::uint8_t sample8(const opj_image_comp_t& c, std::size_t k) {
    // Signed samples are shifted up by half their range, then scaled to 8 bits. For example, a
    // 12-bit 4095 becomes 255, a 4-bit 15 becomes 240, and a signed 8-bit -128 becomes 0; the
    // clamp catches out-of-range data.
    int v = c.data[k];
    if (c.sgnd) v += 1 << (c.prec - 1);
    if (c.prec > 8) v >>= c.prec - 8;
    if (c.prec < 8) v <<= 8 - c.prec;
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

bool usableComponent(const opj_image_comp_t& c, std::uint32_t w, std::uint32_t h) {
    // Requires every used component to have the full image size, because sample8 indexes it with
    // the pixel number; prec 1 to 16 keeps the shifts in sample8 in range.
    return c.data && c.w == w && c.h == h && c.prec >= 1 && c.prec <= 16;
}

bool cnvJ2kBmp(const char* path, std::vector<std::uint8_t>& bmp) {
    bmp.clear();
    if (!path) return false;
    std::uint8_t head[12] = {};
    {
        std::FILE* f = std::fopen(path, "rb");
        if (!f) return false;
        const std::size_t got = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        // Four bytes are enough for the code-stream test. Unread bytes of `head` stay zero, so a
        // 4- to 7-byte file cannot match the 8-byte JP2 pattern.
        if (got < 4) return false;
    }
    static constexpr std::uint8_t kJp2[] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' '};
    static constexpr std::uint8_t kStream[] = {0xFF, 0x4F, 0xFF, 0x51};
    OPJ_CODEC_FORMAT format;
    if (std::memcmp(head, kJp2, sizeof kJp2) == 0)
        format = OPJ_CODEC_JP2;
    else if (std::memcmp(head, kStream, sizeof kStream) == 0)
        format = OPJ_CODEC_J2K;
    else
        return false;

    opj_codec_t* codec = opj_create_decompress(format);
    if (!codec) return false;
    opj_set_info_handler(codec, opjQuiet, nullptr);
    opj_set_warning_handler(codec, opjQuiet, nullptr);
    opj_set_error_handler(codec, opjQuiet, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    opj_stream_t* stream = opj_stream_create_default_file_stream(path, OPJ_TRUE);
    opj_image_t* image = nullptr;
    bool ok = stream && opj_setup_decoder(codec, &params) && opj_read_header(stream, codec, &image) && image;
    std::uint32_t w = 0, h = 0;
    if (ok) {
        // Unsigned subtraction would wrap if x1 < x0, which is why the next line also compares the
        // raw bounds.
        w = image->x1 - image->x0;
        h = image->y1 - image->y0;
        ok = image->x1 > image->x0 && image->y1 > image->y0 && sizeAccepted(w, h) && image->numcomps >= 1;
    }
    // Pixels are decoded only after the header size checks have passed.
    ok = ok && opj_decode(codec, stream, image) && opj_end_decompress(codec, stream);
    if (ok) {
        // With three or more components, the first three become R, G and B; with one or two,
        // component 0 is copied to all three channels as grey.
        const bool colour = image->numcomps >= 3;
        const int used = colour ? 3 : 1;
        for (int k = 0; k < used; ++k)
            ok = ok && usableComponent(image->comps[k], w, h);
        if (ok) {
            try {
                const std::size_t n = static_cast<std::size_t>(w) * h;
                std::vector<std::uint8_t> rgb(n * 3);
                for (std::size_t k = 0; k < n; ++k)
                    for (int c = 0; c < 3; ++c)
                        rgb[3 * k + static_cast<std::size_t>(c)] = sample8(image->comps[colour ? c : 0], k);
                bmp = bitmapFileFromRgb(static_cast<int>(w), static_cast<int>(h), rgb.data());
            } catch (const std::bad_alloc&) {
                bmp.clear();
            }
        }
    }
    // Each object is released only if it was created, and this cleanup runs on every path after
    // the codec exists.
    if (image) opj_image_destroy(image);
    if (stream) opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    return !bmp.empty();
}

} // namespace

std::vector<std::uint8_t> bitmapFileFromRgb(int width, int height, const std::uint8_t* rgb) {
    std::vector<std::uint8_t> out;
    if (!rgb || !sizeAccepted(width, height)) return out;
    const std::size_t w = static_cast<std::size_t>(width);
    // Rounds row bytes up to a multiple of 4. For example, width 5 gives 15 bytes and a stride of
    // 16, so the file is 54 + 16 * height bytes.
    const std::size_t stride = (w * 3 + 3) & ~std::size_t{3};
    const std::size_t size = 54 + stride * static_cast<std::size_t>(height);
    try {
        out.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    std::uint8_t* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, static_cast<std::uint32_t>(size));
    put32(p + 10, 54);
    put32(p + 14, 40);
    put32(p + 18, static_cast<std::uint32_t>(width));
    // A positive height marks bottom-up rows. Compression and colour-count fields stay 0 from the
    // zero fill.
    put32(p + 22, static_cast<std::uint32_t>(height));
    put16(p + 26, 1);
    put16(p + 28, 24);
    put32(p + 34, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(height)));
    put32(p + 38, 2835); // 72 dpi
    put32(p + 42, 2835);
    // Top row y goes to file row height - 1 - y, with R and B swapped; padding bytes stay zero.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = rgb + static_cast<std::size_t>(y) * w * 3;
        std::uint8_t* dst = p + 54 + static_cast<std::size_t>(height - 1 - y) * stride;
        for (std::size_t x = 0; x < w; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return out;
}

PictureReader PictureReaders::find(std::string_view name) const {
    // Linear search with exact, case-sensitive comparison.
    for (const auto& [n, f] : entries_)
        if (n == name) return f;
    return nullptr;
}

void PictureReaders::set(std::string_view name, PictureReader function) {
    // Erasing before appending keeps at most one entry per name; setting a name again moves it to
    // the end.
    std::erase_if(entries_, [&](const auto& e) { return e.first == name; });
    if (function) entries_.emplace_back(std::string(name), function);
}

const PictureReaders& PictureReaders::installed() {
    // Built once, on the first call; the returned reference stays valid for the rest of the
    // program.
    static const PictureReaders table = [] {
        PictureReaders t;
        t.set(kReaderJpeg, cnvJpegBmp);
        t.set(kReaderPng, cnvPngBmp);
        t.set(kReaderGif, cnvGifBmp);
        t.set(kReaderJ2k, cnvJ2kBmp);
        t.set(kReaderTif, cnvTifBmp);
        return t;
    }();
    return table;
}

} // namespace nephow::platform
