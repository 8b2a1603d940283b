/*
 * Writes a bitmap, given as a 40-byte info header with its colour table right after it plus
 * separate row bytes, into JPEG, PNG, GIF, JPEG 2000 or TIFF files. readBitmapView checks the
 * header and fills a BitmapView, and each converter reads its pixels through that view. Each
 * converter returns 1 on success and 0 on failure, removing a file it has started to write.
 * PictureConverters is a name-to-function list; installed() builds the five converters on its
 * first call.
 */
#include "platform/PictureConverters.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>

namespace nephow::platform {
namespace {

// Header fields are little-endian, so they are assembled byte by byte whatever the host's order.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The largest side a converter takes: far beyond any window, small enough that sizes stay in 32 bits.
constexpr int kMaxSide = 32768;

// Row y (from the top) as R, G, B bytes.
void rgbRow(const BitmapView& v, int y, std::uint8_t* out) {
    const std::uint8_t* row = v.rowFromTop(y);
    if (v.bits == 24) {
        for (int x = 0; x < v.width; ++x) {
            // Bitmap pixels are stored blue, green, red; they are swapped into the RGB order the
            // encoders take.
            out[3 * x] = row[3 * x + 2];
            out[3 * x + 1] = row[3 * x + 1];
            out[3 * x + 2] = row[3 * x];
        }
        return;
    }
    for (int x = 0; x < v.width; ++x) {
        const int i = row[x];
        if (i < v.colourCount) {
            // Colour table entries are four bytes (blue, green, red, spare); an index outside the
            // table comes out black.
            const std::uint8_t* c = v.colours + 4 * i;
            out[3 * x] = c[2];
            out[3 * x + 1] = c[1];
            out[3 * x + 2] = c[0];
        } else {
            out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = 0;
        }
    }
}

// Runs `encode(file)` on a new file at `path`; the file is removed when anything fails.
template <typename Encode> int writeThrough(const char* path, Encode encode) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return 0;
    // fclose runs even when encoding failed, and its result counts too, because buffered bytes
    // reach the file only there.
    bool ok = encode(f);
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(path);
    return ok ? 1 : 0;
}

// ---- JPEG (24 bits, quality 90, no colour subsampling) ----

struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFail(j_common_ptr c) {
    // libjpeg's default error_exit ends the process; jumping back to the setjmp in encodeJpeg
    // turns a fatal error into a false return.
    std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1);
}
void jpegQuiet(j_common_ptr) {}

bool encodeJpeg(std::FILE* f, const BitmapView& v, std::uint8_t* line, jpeg_compress_struct* c) {
    JpegErrors errors;
    c->err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpegFail;
    errors.mgr.output_message = jpegQuiet;
    // The struct destroyed after the jump lives in the caller, so no local of this frame that
    // changes after setjmp is read once the jump returns here.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(c);
        return false;
    }
    jpeg_create_compress(c);
    jpeg_stdio_dest(c, f);
    c->image_width = static_cast<JDIMENSION>(v.width);
    c->image_height = static_cast<JDIMENSION>(v.height);
    c->input_components = 3;
    c->in_color_space = JCS_RGB;
    // jpeg_set_defaults depends on in_color_space and resets quality and sampling, so it comes
    // after the colour space and before the settings below.
    jpeg_set_defaults(c);
    jpeg_set_quality(c, 90, TRUE);
    // Full-resolution colour: the thin coloured lines of maps and grids keep their colour instead of
    // bleeding into the grey of the clouds around them.
    for (int k = 0; k < c->num_components; ++k)
        c->comp_info[k].h_samp_factor = c->comp_info[k].v_samp_factor = 1;
    jpeg_start_compress(c, TRUE);
    for (int y = 0; y < v.height; ++y) {
        rgbRow(v, y, line);
        JSAMPROW row = line;
        // `line` holds one converted row and is reused for every y.
        jpeg_write_scanlines(c, &row, 1);
    }
    jpeg_finish_compress(c);
    jpeg_destroy_compress(c);
    return true;
}

int cnvBmpJpeg(const char* path, const std::uint8_t* info, const std::uint8_t* rows) {
    BitmapView v;
    if (!path || !readBitmapView(info, rows, v)) return 0;
    try {
        std::vector<std::uint8_t> line(3 * static_cast<std::size_t>(v.width));
        // Value-initialised so that libjpeg starts from a zeroed struct.
        jpeg_compress_struct c{};
        return writeThrough(path, [&](std::FILE* f) { return encodeJpeg(f, v, line.data(), &c); });
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// ---- PNG (palette for 8 bits, RGB for 24) ----

[[noreturn]] void pngFail(png_structp p, png_const_charp) {
    // png_longjmp returns to the setjmp on png_jmpbuf in encodePng; pngQuiet silences warnings.
    png_longjmp(p, 1);
}
void pngQuiet(png_structp, png_const_charp) {}

// Level 5 with the one fixed filter "up": on a 1920 x 1080 view of the demo day with map and grid, about
// 1.1 times the size of the slowest settings (adaptive filters, level 7 and more) in about a quarter of
// their time; adaptive filtering costs twice the time for a few per cent.
bool encodePng(std::FILE* f, const BitmapView& v, std::uint8_t* line, const png_color* palette) {
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
    if (!p) return false;
    png_infop i = png_create_info_struct(p);
    if (!i) {
        png_destroy_write_struct(&p, nullptr);
        return false;
    }
    // Any libpng error from here on lands here and frees both structures.
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_write_struct(&p, &i);
        return false;
    }
    png_init_io(p, f);
    const bool pal = v.bits == 8;
    png_set_IHDR(p, i, static_cast<png_uint_32>(v.width), static_cast<png_uint_32>(v.height), 8,
                 pal ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A PLTE chunk holds 1 to 256 entries, hence the clamp on the count.
    if (pal) png_set_PLTE(p, i, palette, std::max(1, std::min(v.colourCount, 256)));
    png_set_compression_level(p, 5);
    // libpng's own choice for filtered rows (Z_FILTERED) gives 3 % more here at no gain in time.
    png_set_compression_strategy(p, Z_DEFAULT_STRATEGY);
    // Palette rows are left unfiltered, since differences between palette indices predict poorly;
    // RGB rows use "up", as described above.
    png_set_filter(p, PNG_FILTER_TYPE_BASE, pal ? PNG_FILTER_NONE : PNG_FILTER_UP);
    png_write_info(p, i);
    for (int y = 0; y < v.height; ++y) {
        if (pal) {
            // Indices beyond the table would make the file invalid: they show the table's first colour.
            const std::uint8_t* src = v.rowFromTop(y);
            for (int x = 0; x < v.width; ++x)
                line[x] = src[x] < v.colourCount ? src[x] : 0;
        } else {
            rgbRow(v, y, line);
        }
        png_write_row(p, line);
    }
    png_write_end(p, nullptr);
    png_destroy_write_struct(&p, &i);
    return true;
}

int cnvBmpPng(const char* path, const std::uint8_t* info, const std::uint8_t* rows) {
    BitmapView v;
    if (!path || !readBitmapView(info, rows, v)) return 0;
    if (v.bits == 8 && v.colourCount == 0) return 0;
    try {
        // Sized for RGB rows; palette rows use only the first width bytes.
        std::vector<std::uint8_t> line(3 * static_cast<std::size_t>(v.width));
        std::vector<png_color> palette(256);
        // Entries past colourCount stay black, but only colourCount of them are written to the
        // PLTE chunk.
        for (int k = 0; k < v.colourCount && k < 256; ++k) {
            const std::uint8_t* c = v.colours + 4 * k;
            palette[static_cast<std::size_t>(k)] = {c[2], c[1], c[0]};
        }
        return writeThrough(path, [&](std::FILE* f) { return encodePng(f, v, line.data(), palette.data()); });
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// ---- GIF (256-colour palette) ----

// One index per pixel (rows from the top) and the colour table (0x00RRGGBB) of a GIF picture. An 8-bit
// bitmap keeps its table; a 24-bit one gets its exact colours when it has at most 256 of them (in the order
// they first appear), else the 6 x 7 x 6 colour cube, each pixel taking its nearest level per channel.
void gifIndices(const BitmapView& v, std::vector<std::uint8_t>& indices, std::vector<std::uint32_t>& table) {
    const std::size_t w = static_cast<std::size_t>(v.width);
    indices.resize(w * static_cast<std::size_t>(v.height));
    if (v.bits == 8) {
        for (int k = 0; k < v.colourCount; ++k) {
            const std::uint8_t* c = v.colours + 4 * k;
            table.push_back(static_cast<std::uint32_t>(c[2]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 |
                            c[0]);
        }
        // A GIF needs at least one colour, so an empty table gets black.
        if (table.empty()) table.push_back(0);
        for (int y = 0; y < v.height; ++y) {
            const std::uint8_t* src = v.rowFromTop(y);
            for (std::size_t x = 0; x < w; ++x)
                indices[static_cast<std::size_t>(y) * w + x] = src[x] < v.colourCount ? src[x] : 0;
        }
        return;
    }
    std::unordered_map<std::uint32_t, std::uint8_t> exact;
    bool fits = true;
    // last and lastIndex cache the previous pixel so that runs of one colour skip the hash lookup.
    // The start value is no 24-bit colour, so the first pixel is always looked up.
    std::uint32_t last = 0xFFFFFFFFu;
    std::uint8_t lastIndex = 0;
    for (int y = 0; y < v.height && fits; ++y)
        for (int x = 0; x < v.width; ++x) {
            const std::uint32_t c = v.rgbAt(x, y);
            if (c != last) {
                auto it = exact.find(c);
                if (it == exact.end()) {
                    // The 257th distinct colour ends both loops: the break leaves the row, `fits`
                    // stops the outer loop, and the table is rebuilt as the cube.
                    if (table.size() == 256) {
                        fits = false;
                        break;
                    }
                    it = exact.emplace(c, static_cast<std::uint8_t>(table.size())).first;
                    table.push_back(c);
                }
                last = c;
                lastIndex = it->second;
            }
            indices[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] = lastIndex;
        }
    if (fits) return;
    table.clear();
    // Levels are spread evenly over 0 to 255: red and blue 0, 51, 102, 153, 204, 255; green 0, 42,
    // 85, 127, 170, 212, 255. That makes 6 x 7 x 6 = 252 entries, red outermost.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b)
                table.push_back(static_cast<std::uint32_t>(r * 255 / 5) << 16 |
                                static_cast<std::uint32_t>(g * 255 / 6) << 8 |
                                static_cast<std::uint32_t>(b * 255 / 5));
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x) {
            const std::uint32_t c = v.rgbAt(x, y);
            // Each channel is rounded to its nearest level: red 200 gives (1000 + 127) / 255 = 4,
            // the level 204.
            const int r = (static_cast<int>(c >> 16 & 0xFF) * 5 + 127) / 255;
            const int g = (static_cast<int>(c >> 8 & 0xFF) * 6 + 127) / 255;
            const int b = (static_cast<int>(c & 0xFF) * 5 + 127) / 255;
            // The index follows the table's build order: r = 4, g = 3, b = 0 gives (4 * 7 + 3) * 6
            // + 0 = 186.
            indices[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((r * 7 + g) * 6 + b);
        }
}

// Builds indices and a table with gifIndices, then writes one full-screen image using the global
// colour map.
int cnvBmpGif(const char* path, const std::uint8_t* info, const std::uint8_t* rows) {
    BitmapView v;
    if (!path || !readBitmapView(info, rows, v)) return 0;
    std::vector<std::uint8_t> indices;
    std::vector<std::uint32_t> table;
    try {
        gifIndices(v, indices, table);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // The colour table of a GIF holds a power of two of entries.
    int bits = 1;
    // Example: 3 colours need bits = 2, a table of 4 entries, and 252 or 256 colours need 8. The
    // loop starts at 1 because a GIF table holds at least 2 entries.
    while ((1u << bits) < table.size())
        ++bits;
    // Zero-filled, so the entries that pad the table up to the power of two are black.
    GifColorType colours[256] = {};
    for (std::size_t k = 0; k < table.size(); ++k)
        colours[k] = {static_cast<GifByteType>(table[k] >> 16), static_cast<GifByteType>(table[k] >> 8),
                      static_cast<GifByteType>(table[k])};
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours);
    if (!map) return 0;
    int error = 0;
    // Passing false lets an existing file at `path` be overwritten.
    GifFileType* gif = EGifOpenFileName(path, false, &error);
    if (!gif) {
        GifFreeMapObject(map);
        return 0;
    }
    // The screen descriptor carries the global map with a colour resolution of 8 and background
    // index 0; the image covers the whole screen, is not interlaced and has no local map.
    bool ok = EGifPutScreenDesc(gif, v.width, v.height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, v.width, v.height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < v.height; ++y)
        ok =
            EGifPutLine(gif, indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(v.width),
                        v.width) == GIF_OK;
    // The file is closed even after a failed line, and a failed close also fails the result.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    // The partly written file is removed on any failure.
    if (!ok) std::remove(path);
    return ok ? 1 : 0;
}

// ---- JPEG 2000 (JP2, 24 bits, lossless) ----

void opjQuiet(const char*, void*) {}

// Copies the view into three 8-bit planes and encodes them as a lossless JP2 file.
int cnvBmpJ2k(const char* path, const std::uint8_t* info, const std::uint8_t* rows) {
    BitmapView v;
    if (!path || !readBitmapView(info, rows, v)) return 0;
    opj_image_cmptparm_t parts[3];
    // Zeroing first leaves the fields not set below, such as the component offsets, at 0.
    std::memset(parts, 0, sizeof parts);
    for (opj_image_cmptparm_t& p : parts) {
        p.dx = p.dy = 1;
        p.w = static_cast<OPJ_UINT32>(v.width);
        p.h = static_cast<OPJ_UINT32>(v.height);
        p.prec = 8;
        p.sgnd = 0;
    }
    // The canvas bounds are filled in here from the picture's size.
    opj_image_t* image = opj_image_create(3, parts, OPJ_CLRSPC_SRGB);
    if (!image) return 0;
    image->x0 = image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(v.width);
    image->y1 = static_cast<OPJ_UINT32>(v.height);
    bool ok = true;
    try {
        std::vector<std::uint8_t> line(3 * static_cast<std::size_t>(v.width));
        for (int y = 0; y < v.height; ++y) {
            // The RGB row is scattered into three planes, one per component, each holding width x
            // height samples.
            rgbRow(v, y, line.data());
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(v.width);
            for (int x = 0; x < v.width; ++x)
                for (int c = 0; c < 3; ++c)
                    image->comps[c].data[at + static_cast<std::size_t>(x)] =
                        line[3 * static_cast<std::size_t>(x) + c];
        }
    } catch (const std::bad_alloc&) {
        // When the row buffer cannot be allocated, `ok` is cleared, no codec is created, and the
        // image is still destroyed below.
        ok = false;
    }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    // A single layer at rate 0 with the reversible wavelet (irreversible = 0) keeps every sample
    // exact.
    params.tcp_rates[0] = 0; // lossless
    params.cp_disto_alloc = 1;
    params.irreversible = 0;
    // Every resolution level halves the smaller side: a tiny picture takes fewer levels.
    int levels = 1;
    // Example: for a 20 x 100 picture the loop passes 2, 4, 8 and 16 but stops at 32 > 20, giving
    // 5 levels; a smaller side of 32 or more reaches the cap of 6, and a 1 x 1 picture keeps 1.
    while (levels < 6 && (1 << levels) <= std::min(v.width, v.height))
        ++levels;
    params.numresolution = levels;
    // The codec is created only when the pixels were copied.
    opj_codec_t* codec = ok ? opj_create_compress(OPJ_CODEC_JP2) : nullptr;
    opj_stream_t* stream = nullptr;
    if (codec) {
        opj_set_info_handler(codec, opjQuiet, nullptr);
        opj_set_warning_handler(codec, opjQuiet, nullptr);
        opj_set_error_handler(codec, opjQuiet, nullptr);
        ok = opj_setup_encoder(codec, &params, image);
        // The file is opened only after the encoder accepted the parameters; OPJ_FALSE opens the
        // stream for writing.
        if (ok) stream = opj_stream_create_default_file_stream(path, OPJ_FALSE);
        // Each encoding step runs only when the one before it succeeded.
        ok = ok && stream && opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
             opj_end_compress(codec, stream);
    } else {
        ok = false;
    }
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
    opj_image_destroy(image);
    // A file is removed only when its stream was opened, since before that nothing was created.
    if (!ok && stream) std::remove(path);
    return ok ? 1 : 0;
}

// ---- TIFF (8 bits with a colour map, or 24-bit RGB; LZW) ----

int cnvBmpTif(const char* path, const std::uint8_t* info, const std::uint8_t* rows) {
    BitmapView v;
    if (!path || !readBitmapView(info, rows, v)) return 0;
    std::vector<std::uint8_t> line;
    try {
        line.resize(3 * static_cast<std::size_t>(v.width));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // TIFFOpen creates or truncates the file; from here on every failure removes it.
    TIFF* t = TIFFOpen(path, "w");
    if (!t) return 0;
    const bool pal = v.bits == 8;
    std::uint16_t red[256] = {}, green[256] = {}, blue[256] = {};
    for (int k = 0; pal && k < v.colourCount && k < 256; ++k) {
        const std::uint8_t* c = v.colours + 4 * k;
        // TIFF colour maps hold 16-bit values: multiplying by 257 maps 0..255 onto 0..65535, so
        // 255 gives 65535.
        red[k] = static_cast<std::uint16_t>(c[2] * 257);
        green[k] = static_cast<std::uint16_t>(c[1] * 257);
        blue[k] = static_cast<std::uint16_t>(c[0] * 257);
    }
    // The chain stops at the first failed field. ROWSPERSTRIP comes last because
    // TIFFDefaultStripSize works from the width and sample layout already set.
    bool ok = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(v.width)) &&
              TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(v.height)) &&
              TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8) &&
              TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, pal ? 1 : 3) &&
              TIFFSetField(t, TIFFTAG_PHOTOMETRIC, pal ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB) &&
              TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
              TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    // The colour map is written with 256 entries, one per index an 8-bit sample can take; those
    // past colourCount are black.
    if (ok && pal) ok = TIFFSetField(t, TIFFTAG_COLORMAP, red, green, blue);
    for (int y = 0; ok && y < v.height; ++y) {
        if (pal) {
            const std::uint8_t* src = v.rowFromTop(y);
            // Palette rows are copied as they are, one index byte per pixel.
            std::copy(src, src + v.width, line.begin());
        } else {
            rgbRow(v, y, line.data());
        }
        // Rows are written from the top in order, matching ORIENTATION_TOPLEFT.
        ok = TIFFWriteScanline(t, line.data(), static_cast<std::uint32_t>(y), 0) >= 0;
    }
    // TIFFFlush writes the pending data and directory so that a failure is seen before TIFFClose,
    // which returns nothing.
    ok = ok && TIFFFlush(t) == 1;
    TIFFClose(t);
    if (!ok) std::remove(path);
    return ok ? 1 : 0;
}

} // namespace

// Packs the pixel as 0x00RRGGBB; an index outside the colour table gives black, as in rgbRow.
std::uint32_t BitmapView::rgbAt(int x, int y) const {
    const std::uint8_t* row = rowFromTop(y);
    if (bits == 24) {
        const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
        return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    }
    const int i = row[x];
    if (i >= colourCount) return 0;
    const std::uint8_t* c = colours + 4 * i;
    return static_cast<std::uint32_t>(c[2]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 | c[0];
}

bool readBitmapView(const std::uint8_t* info, const std::uint8_t* rows, BitmapView& view) {
    // Only the 40-byte info header layout is accepted; its size field comes first.
    if (!info || !rows || le32(info) != 40) return false;
    const auto width = static_cast<std::int32_t>(le32(info + 4));
    const auto height = static_cast<std::int32_t>(le32(info + 8));
    const int planes = le16(info + 12);
    const int bits = le16(info + 14);
    const std::uint32_t compression = le32(info + 16);
    const std::uint32_t used = le32(info + 32);
    // A negative height (a top-down bitmap) is rejected, as are more than one plane, any
    // compression, and sides above kMaxSide.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || planes != 1 || compression != 0)
        return false;
    if (bits != 8 && bits != 24) return false;
    // An 8-bit bitmap can use at most 256 table entries.
    if (bits == 8 && used > 256) return false;
    view.width = width;
    view.height = height;
    view.bits = bits;
    // Rows are padded to 4 bytes: width 5 gives (120 + 31) / 32 * 4 = 16 bytes at 24 bits and (40
    // + 31) / 32 * 4 = 8 at 8 bits.
    view.stride = (static_cast<std::size_t>(bits) * static_cast<std::size_t>(width) + 31) / 32 * 4;
    // A used count of 0 means a full table of 256 entries; 24-bit views have no table.
    view.colourCount = bits == 8 ? (used ? static_cast<int>(used) : 256) : 0;
    // The colour table starts right after the 40-byte header.
    view.colours = info + 40;
    view.rows = rows;
    return true;
}

PictureConverter PictureConverters::find(std::string_view name) const {
    // Names are compared exactly, case included; set keeps each name at most once.
    for (const auto& [n, f] : entries_)
        if (n == name) return f;
    return nullptr;
}

void PictureConverters::set(std::string_view name, PictureConverter function) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->first == name) {
            // A null function removes the entry, and a non-null one replaces it in place, keeping
            // its position.
            if (function)
                it->second = function;
            else
                entries_.erase(it);
            return;
        }
    // A new name is appended; a null function for an unknown name changes nothing.
    if (function) entries_.emplace_back(std::string(name), function);
}

const PictureConverters& PictureConverters::installed() {
    // A function-local static is initialised once, on the first call, and the language runs that
    // initialisation only once even when threads reach it together.
    static const PictureConverters table = [] {
        PictureConverters t;
        t.set(kConverterJpeg, cnvBmpJpeg);
        t.set(kConverterPng, cnvBmpPng);
        t.set(kConverterGif, cnvBmpGif);
        t.set(kConverterJ2k, cnvBmpJ2k);
        t.set(kConverterTif, cnvBmpTif);
        return t;
    }();
    return table;
}

} // namespace nephow::platform
