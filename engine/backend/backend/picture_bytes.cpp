// decodePicture: the header is read by hand, so that a picture with absurd
// dimensions is refused before anything is allocated for it; then libpng or
// libjpeg decode it a row at a time, each row folded at once into the rows of
// the picture at the size it is kept at. A 4096 x 4096 picture kept at
// 720 x 720 thus never occupies its 64 MB: the decoder holds a row of it and
// the kept picture. (JPEG also scales by 1/2, 1/4 or 1/8 inside its decoder.)
//
// Both libraries report errors by a long jump back to the function that set
// it up; everything with a destructor lives in the caller, outside the jump.
#include <cstddef>
#include <cstdio>  // jpeglib.h needs size_t and FILE first

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <fmt/format.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

#include "backend/picture_bytes.h"

namespace engine {

namespace {

struct Size {
    long width = 0, height = 0;
};

unsigned byteAt(std::string_view b, size_t i) { return static_cast<unsigned char>(b[i]); }
unsigned long be32(std::string_view b, size_t i) {
    return (static_cast<unsigned long>(byteAt(b, i)) << 24) | (byteAt(b, i + 1) << 16) | (byteAt(b, i + 2) << 8) |
           byteAt(b, i + 3);
}
unsigned be16(std::string_view b, size_t i) { return (byteAt(b, i) << 8) | byteAt(b, i + 1); }

bool isPng(std::string_view b) { return b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8); }
bool isJpeg(std::string_view b) {
    return b.size() >= 3 && byteAt(b, 0) == 0xFF && byteAt(b, 1) == 0xD8 && byteAt(b, 2) == 0xFF;
}

std::optional<Size> pngSize(std::string_view b) {
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
    return Size{static_cast<long>(be32(b, 16)), static_cast<long>(be32(b, 20))};
}

std::optional<Size> jpegSize(std::string_view b) {
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (byteAt(b, i) != 0xFF) return std::nullopt;
        const unsigned marker = byteAt(b, i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
            i += 2;
            continue;
        }
        const unsigned length = be16(b, i + 2);
        if (length < 2) return std::nullopt;
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (i + 9 > b.size()) return std::nullopt;
            return Size{static_cast<long>(be16(b, i + 7)), static_cast<long>(be16(b, i + 5))};
        }
        i += 2 + length;
    }
    return std::nullopt;
}

/// The size a w x h picture is kept at in `fit`: scaled down to fit, shape
/// kept, at least one pixel on a side; never enlarged.
Size keptSize(long w, long h, PictureFit fit) {
    const long boxW = std::max(1, fit.maxWidth), boxH = std::max(1, fit.maxHeight);
    if (w <= boxW && h <= boxH) return {w, h};
    // Whichever side is the tighter fit sets the scale.
    if (w * boxH >= h * boxW) return {boxW, std::max(1L, (h * boxW + w / 2) / w)};
    return {std::max(1L, (w * boxH + h / 2) / h), boxH};
}

/// Folds the rows of a picture, top to bottom, into a smaller one: each kept
/// pixel is the average of the source pixels it covers, weighted by their
/// alpha, so that transparent pixels lend no colour to the edges.
class RowFolder {
public:
    RowFolder(long srcW, long srcH, PixelPicture& out)
        : srcW_(srcW),
          srcH_(srcH),
          out_(out),
          sums_(static_cast<size_t>(out.width) * 4),
          counts_(static_cast<size_t>(out.width)),
          columnOf_(static_cast<size_t>(srcW)) {
        for (long x = 0; x < srcW; ++x) columnOf_[static_cast<size_t>(x)] = static_cast<int>(x * out.width / srcW);
    }

    /// The next source row, RGBA.
    void add(const std::uint8_t* row) {
        const long outY = y_ * out_.height / srcH_;
        ++y_;
        if (srcW_ == out_.width && srcH_ == out_.height) {  // kept as it is
            std::memcpy(&out_.rgba[static_cast<size_t>(outY) * static_cast<size_t>(out_.width) * 4], row,
                        static_cast<size_t>(out_.width) * 4);
            return;
        }
        if (outY != row_) flush();
        row_ = outY;
        for (long x = 0; x < srcW_; ++x) {
            const std::uint8_t* p = row + x * 4;
            const std::uint64_t a = p[3];
            std::uint64_t* s = &sums_[static_cast<size_t>(columnOf_[static_cast<size_t>(x)]) * 4];
            s[0] += p[0] * a;
            s[1] += p[1] * a;
            s[2] += p[2] * a;
            s[3] += a;
            ++counts_[static_cast<size_t>(columnOf_[static_cast<size_t>(x)])];
        }
    }
    void finish() { flush(); }

private:
    void flush() {
        if (row_ < 0) return;
        std::uint8_t* out = &out_.rgba[static_cast<size_t>(row_) * static_cast<size_t>(out_.width) * 4];
        for (int x = 0; x < out_.width; ++x) {
            std::uint64_t* s = &sums_[static_cast<size_t>(x) * 4];
            const std::uint64_t n = std::max<std::uint64_t>(1, counts_[static_cast<size_t>(x)]);
            const std::uint64_t a = s[3];
            for (int c = 0; c < 3; ++c) out[x * 4 + c] = static_cast<std::uint8_t>(a ? (s[c] + a / 2) / a : 0);
            out[x * 4 + 3] = static_cast<std::uint8_t>((a + n / 2) / n);
            s[0] = s[1] = s[2] = s[3] = 0;
            counts_[static_cast<size_t>(x)] = 0;
        }
        row_ = -1;
    }

    long srcW_, srcH_;
    PixelPicture& out_;
    std::vector<std::uint64_t> sums_;
    std::vector<std::uint32_t> counts_;
    std::vector<int> columnOf_;
    long y_ = 0;
    long row_ = -1;  // the kept row being summed
};

// --- PNG

struct PngRead {
    std::string_view bytes;
    size_t at = 0;
    std::string error;
    long srcW = 0, srcH = 0;
    std::vector<std::uint8_t> rows;  // one row, or the whole of an interlaced picture
    RowFolder* folder = nullptr;
};

void pngReadBytes(png_structp png, png_bytep out, size_t n) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    if (r->bytes.size() - r->at < n) png_error(png, "the file ends before its pixels do");
    std::memcpy(out, r->bytes.data() + r->at, n);
    r->at += n;
}

void pngFail(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    r->error = message ? message : "unknown error";
    png_longjmp(png, 1);
}

void pngWarn(png_structp, png_const_charp) {}  // ancillary-chunk complaints do not stop a picture

/// False with r.error set when the picture cannot be read. No object with a
/// destructor lives in this frame: the library's errors jump back into it.
bool readPng(PngRead& r) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, pngFail, pngWarn);
    if (!png) {
        r.error = "the PNG reader could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        if (!info && r.error.empty()) r.error = "the PNG reader could not start";
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &r, pngReadBytes);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_read_info(png, info);
    // Whatever the file holds, 8-bit RGBA comes out.
    png_set_expand(png);  // palette to RGB, gray below 8 bits to 8, transparency chunk to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (static_cast<long>(png_get_image_width(png, info)) != r.srcW ||
        static_cast<long>(png_get_image_height(png, info)) != r.srcH || png_get_channels(png, info) != 4 ||
        png_get_rowbytes(png, info) != static_cast<size_t>(r.srcW) * 4)
        png_error(png, "its pixels do not match its header");
    const size_t rowBytes = static_cast<size_t>(r.srcW) * 4;
    if (passes > 1) {
        // Later passes fill in rows of earlier ones: the whole picture is needed.
        if (r.srcW * r.srcH > kMaxWholeDecodePixels) {
            r.error = fmt::format(
                "it is an interlaced PNG of {} x {} pixels, and one over {} pixels is not decoded "
                "(save it without interlacing)",
                r.srcW, r.srcH, kMaxWholeDecodePixels);
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        r.rows.resize(rowBytes * static_cast<size_t>(r.srcH));
        for (int pass = 0; pass < passes; ++pass)
            for (long y = 0; y < r.srcH; ++y) png_read_row(png, &r.rows[rowBytes * static_cast<size_t>(y)], nullptr);
        for (long y = 0; y < r.srcH; ++y) r.folder->add(&r.rows[rowBytes * static_cast<size_t>(y)]);
    } else {
        r.rows.resize(rowBytes);
        for (long y = 0; y < r.srcH; ++y) {
            png_read_row(png, r.rows.data(), nullptr);
            r.folder->add(r.rows.data());
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// --- JPEG

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFail(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    (*c->err->format_message)(c, e->message);
    std::longjmp(e->jump, 1);
}

void jpegMessage(j_common_ptr, int) {}  // warnings (a truncated scan is filled in grey) do not stop a picture

struct JpegRead {
    std::string_view bytes;
    long keptW = 0, keptH = 0;
    std::string error;
    std::vector<std::uint8_t> row;
    std::optional<RowFolder> folder;  // made once the decoder's own output size is known
    PixelPicture* out = nullptr;
};

bool readJpeg(JpegRead& r) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegMessage;
    if (setjmp(err.jump)) {
        r.error =
            err.mgr.msg_code == JERR_NO_BACKING_STORE
                ? fmt::format("decoding it would take more than {} MB (a progressive or multi-scan JPEG this large)",
                              kMaxJpegDecoderBytes >> 20)
                : std::string(err.message);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxJpegDecoderBytes;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(r.bytes.data()),
                 static_cast<unsigned long>(r.bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        r.error = "it is a CMYK JPEG (RGB or grey expected)";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_EXT_RGBA;
    // The decoder's own scaling, as far as it stays at or above the kept size.
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    for (unsigned d : {8u, 4u, 2u}) {
        if ((cinfo.image_width + d - 1) / d >= static_cast<unsigned long>(r.keptW) &&
            (cinfo.image_height + d - 1) / d >= static_cast<unsigned long>(r.keptH)) {
            cinfo.scale_denom = d;
            break;
        }
    }
    jpeg_start_decompress(&cinfo);
    const long w = cinfo.output_width, h = cinfo.output_height;
    if (cinfo.output_components != 4 || w < r.keptW || h < r.keptH) {
        r.error = "its pixels do not match its header";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    r.row.resize(static_cast<size_t>(w) * 4);
    r.folder.emplace(w, h, *r.out);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {r.row.data()};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
        r.folder->add(r.row.data());
    }
    const bool whole = cinfo.output_scanline == cinfo.output_height;
    jpeg_destroy_decompress(&cinfo);  // the rest of the file is not needed
    if (!whole) r.error = "the file ends before its pixels do";
    return whole;
}

}  // namespace

PictureDecode decodePicture(std::string_view bytes, PictureFit fit) {
    PictureDecode out;
    std::optional<Size> size;
    const bool png = isPng(bytes);
    if (png)
        size = pngSize(bytes);
    else if (isJpeg(bytes))
        size = jpegSize(bytes);
    else {
        out.error = fmt::format("the {} bytes are not a picture (PNG or JPEG expected)", bytes.size());
        return out;
    }
    if (!size) {
        out.error = "the picture's header is damaged";
        return out;
    }
    if (size->width <= 0 || size->height <= 0 || size->width > kMaxPictureSide || size->height > kMaxPictureSide) {
        out.error = fmt::format("the picture is {} x {} pixels, larger than the {} x {} limit", size->width,
                                size->height, kMaxPictureSide, kMaxPictureSide);
        return out;
    }
    out.fileWidth = static_cast<int>(size->width);
    out.fileHeight = static_cast<int>(size->height);
    const Size kept = keptSize(size->width, size->height, fit);
    auto p = std::make_shared<PixelPicture>();
    p->width = static_cast<int>(kept.width);
    p->height = static_cast<int>(kept.height);
    p->rgba.resize(static_cast<size_t>(p->width) * static_cast<size_t>(p->height) * 4);

    std::string error;
    if (png) {
        RowFolder folder(size->width, size->height, *p);
        PngRead r;
        r.bytes = bytes;
        r.srcW = size->width;
        r.srcH = size->height;
        r.folder = &folder;
        if (readPng(r))
            folder.finish();
        else
            error = std::move(r.error);
    } else {
        JpegRead r;
        r.bytes = bytes;
        r.keptW = kept.width;
        r.keptH = kept.height;
        r.out = p.get();
        if (readJpeg(r))
            r.folder->finish();
        else
            error = std::move(r.error);
    }
    if (!error.empty()) {
        out.error = "the picture could not be decoded: " + error;
        return out;
    }
    p->id = newPictureId();
    out.picture = std::move(p);
    return out;
}

namespace {
class BytesDecoder final : public PictureDecoder {
public:
    PictureDecode decode(std::string_view bytes, PictureFit fit) const override { return decodePicture(bytes, fit); }
};
}  // namespace

std::shared_ptr<const PictureDecoder> makePictureDecoder() { return std::make_shared<const BytesDecoder>(); }

}  // namespace engine
