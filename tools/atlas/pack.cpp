#include "atlas/pack.h"

#include <png.h>
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_rect_pack.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

namespace atlas {

namespace {

/// The size a picture's part takes in a page: its own, or within kMaxSide.
void fitted(const Picture& p, int& w, int& h) {
    const Box part = p.placedPart();
    w = part.w;
    h = part.h;
    const int side = std::max(w, h);
    if (side <= kMaxSide) return;
    w = std::max(1, static_cast<int>(static_cast<long long>(w) * kMaxSide / side));
    h = std::max(1, static_cast<int>(static_cast<long long>(h) * kMaxSide / side));
}

/// Writes RGBA rows as a PNG with libpng (zlib): several times quicker than
/// stb_image_write's own deflate, which was half the time of making the pages.
bool writePng(const std::string& file, int w, int h, const unsigned char* pixels, size_t stride) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_const_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = pixels + static_cast<size_t>(y) * stride;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out.get());
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, const_cast<png_bytepp>(rows.data()));
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out.release()) == 0;
}

}  // namespace

bool readSize(Picture& picture) {
    int n = 0;
    return stbi_info(picture.file.c_str(), &picture.w, &picture.h, &n) == 1 && picture.w > 0 && picture.h > 0;
}

Box opaqueBox(const unsigned char* rgba, int w, int h) {
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        for (int x = 0; x < w; ++x)
            if (row[x * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 < 0) return {0, 0, 1, 1};
    x0 = std::max(0, x0 - 1);
    y0 = std::max(0, y0 - 1);
    x1 = std::min(w - 1, x1 + 1);
    y1 = std::min(h - 1, y1 + 1);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool readOpaqueBox(const Picture& picture, Box& box, std::string& error) {
    int w = 0, h = 0, n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> loaded(stbi_load(picture.file.c_str(), &w, &h, &n, 4),
                                                           stbi_image_free);
    if (!loaded) {
        error = picture.file + ": " + stbi_failure_reason();
        return false;
    }
    box = opaqueBox(loaded.get(), w, h);
    return true;
}

std::vector<PagePlan> pack(const std::vector<Picture>& pictures, int side) {
    std::vector<PagePlan> pages;
    std::vector<const Picture*> rest;
    for (const Picture& p : pictures) {
        int w = 0, h = 0;
        fitted(p, w, h);
        if (w + 2 * kGutter > side || h + 2 * kGutter > side) {
            // A page of its own, its edges the texture's: no gutter, nothing beside it.
            PagePlan own;
            own.w = w;
            own.h = h;
            own.placed.push_back({p, 0, 0, w, h});
            pages.push_back(std::move(own));
        } else {
            rest.push_back(&p);
        }
    }
    // In the order given (the order the scenes draw them), each page a run of
    // that order: a picture that does not fit the page begins the next, even where
    // a later, smaller one would still fit. Pictures drawn one after another then
    // share a page, and a frame's draws from it go as one.
    std::vector<stbrp_node> nodes(static_cast<size_t>(side));
    stbrp_context context;
    PagePlan page;
    auto finish = [&] {
        if (page.placed.empty()) return;
        // In the order of their paths, so that the page's key is the same from run to run.
        std::sort(page.placed.begin(), page.placed.end(),
                  [](const Placed& a, const Placed& b) { return a.picture.path < b.picture.path; });
        pages.push_back(std::move(page));
        page = PagePlan{};
    };
    auto begin = [&] {
        stbrp_init_target(&context, side, side, nodes.data(), static_cast<int>(nodes.size()));
        stbrp_rect white{};
        white.w = white.h = kWhite;
        stbrp_pack_rects(&context, &white, 1);
        page.white.x = white.x;
        page.white.y = white.y;
        page.w = white.x + kWhite;
        page.h = white.y + kWhite;
    };
    for (const Picture* p : rest) {
        if (page.placed.empty()) begin();
        stbrp_rect r{};
        const Box part = p->placedPart();
        r.w = part.w + 2 * kGutter;
        r.h = part.h + 2 * kGutter;
        stbrp_pack_rects(&context, &r, 1);
        if (!r.was_packed) {
            finish();
            begin();
            stbrp_pack_rects(&context, &r, 1);  // an empty page holds it: it is smaller than a side
        }
        page.placed.push_back({*p, r.x + kGutter, r.y + kGutter, part.w, part.h});
        page.w = std::max(page.w, r.x + r.w);
        page.h = std::max(page.h, r.y + r.h);
    }
    finish();
    return pages;
}

std::string keyOf(const PagePlan& page) {
    std::string text = std::to_string(page.w) + "x" + std::to_string(page.h) + "/" + std::to_string(page.white.x) +
                       "," + std::to_string(page.white.y);
    for (const Placed& p : page.placed) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(p.picture.file, ec);
        const auto time = std::filesystem::last_write_time(p.picture.file, ec).time_since_epoch().count();
        const Box part = p.picture.placedPart();
        text += "|" + p.picture.file + ":" + std::to_string(size) + ":" + std::to_string(time) + "[" +
                std::to_string(part.x) + "," + std::to_string(part.y) + "," + std::to_string(part.w) + "," +
                std::to_string(part.h) + "]@" + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                std::to_string(p.w) + "," + std::to_string(p.h);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(text));
    return hex;
}

bool writePage(const PagePlan& page, const std::string& file, std::string& error) {
    const size_t stride = static_cast<size_t>(page.w) * 4;
    std::vector<unsigned char> pixels(stride * static_cast<size_t>(page.h), 0);
    auto at = [&](int x, int y) { return &pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4]; };
    if (page.white.x >= 0)
        for (int y = 0; y < kWhite; ++y) std::memset(at(page.white.x, page.white.y + y), 255, kWhite * 4);
    for (const Placed& p : page.placed) {
        int w = 0, h = 0, n = 0;
        std::unique_ptr<unsigned char, void (*)(void*)> loaded(stbi_load(p.picture.file.c_str(), &w, &h, &n, 4),
                                                               stbi_image_free);
        if (!loaded) {
            error = p.picture.file + ": " + stbi_failure_reason();
            return false;
        }
        if (w != p.picture.w || h != p.picture.h) {
            error = p.picture.file + " changed size while the pages were made";
            return false;
        }
        const unsigned char* src = loaded.get();
        // The part the page holds, on its own.
        const Box part = p.picture.placedPart();
        std::vector<unsigned char> cut;
        if (part.w != w || part.h != h) {
            if (part.x < 0 || part.y < 0 || part.x + part.w > w || part.y + part.h > h) {
                error = p.picture.file + ": the part to place lies outside the picture";
                return false;
            }
            cut.resize(static_cast<size_t>(part.w) * static_cast<size_t>(part.h) * 4);
            for (int y = 0; y < part.h; ++y)
                std::memcpy(
                    &cut[static_cast<size_t>(y) * static_cast<size_t>(part.w) * 4],
                    src + (static_cast<size_t>(part.y + y) * static_cast<size_t>(w) + static_cast<size_t>(part.x)) * 4,
                    static_cast<size_t>(part.w) * 4);
            src = cut.data();
            w = part.w;
            h = part.h;
        }
        std::vector<unsigned char> resized;
        if (w != p.w || h != p.h) {
            resized.resize(static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4);
            if (!stbir_resize_uint8_srgb(src, w, h, 0, resized.data(), p.w, p.h, 0, 4, 3, 0)) {
                error = p.picture.file + " could not be made smaller";
                return false;
            }
            src = resized.data();
            w = p.w;
            h = p.h;
        }
        for (int y = 0; y < h; ++y)
            std::memcpy(at(p.x, p.y + y), src + static_cast<size_t>(y) * w * 4, static_cast<size_t>(w) * 4);
        // The gutter: the edge pixels again, outward (where the page has room: a
        // picture alone in its page has none).
        const int g = page.placed.size() == 1 && page.white.x < 0 ? 0 : kGutter;
        for (int k = 1; k <= g; ++k) {
            for (int y = 0; y < h; ++y) {
                std::memcpy(at(p.x - k, p.y + y), at(p.x, p.y + y), 4);
                std::memcpy(at(p.x + w - 1 + k, p.y + y), at(p.x + w - 1, p.y + y), 4);
            }
        }
        for (int k = 1; k <= g; ++k) {
            std::memcpy(at(p.x - g, p.y - k), at(p.x - g, p.y), static_cast<size_t>(w + 2 * g) * 4);
            std::memcpy(at(p.x - g, p.y + h - 1 + k), at(p.x - g, p.y + h - 1), static_cast<size_t>(w + 2 * g) * 4);
        }
    }
    if (!writePng(file, page.w, page.h, pixels.data(), stride)) {
        error = "the page could not be written";
        return false;
    }
    return true;
}

}  // namespace atlas
