// Downloaded pictures decoded to fit a box: scaled down as they are read (never
// enlarged), their colours averaged without transparent pixels darkening the
// edges, and what cannot be read a row at a time refused before it is held whole.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <functional>
#include <string>

#include "backend/picture_bytes.h"
#include "support/png_bytes.h"

namespace {

using engine::decodePicture;
using engine::PictureFit;
using testsupport::pngOf;

/// A grey JPEG of one shade, baseline or progressive.
std::string greyJpeg(int width, int height, unsigned char shade, bool progressive) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::string row(static_cast<size_t>(width), static_cast<char>(shade));
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

std::uint32_t pixelAt(const engine::PixelPicture& p, int x, int y) {
    const std::uint8_t* q =
        &p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4];
    return (std::uint32_t(q[0]) << 24) | (std::uint32_t(q[1]) << 16) | (std::uint32_t(q[2]) << 8) | q[3];
}

struct FitCase {
    const char* what;
    std::function<std::string()> bytes;  // made when the case runs, not when the tests load
    PictureFit fit;
    int width, height;     // as kept
    std::uint32_t centre;  // the kept picture's middle pixel, 0xRRGGBBAA
};

class PictureFitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(PictureFitTable, KeepsTheShapeAndTheColourAtTheFittedSize) {
    const FitCase& c = GetParam();
    const engine::PictureDecode d = decodePicture(c.bytes(), c.fit);
    ASSERT_TRUE(d.picture) << c.what << ": " << d.error;
    EXPECT_EQ(d.picture->width, c.width) << c.what;
    EXPECT_EQ(d.picture->height, c.height) << c.what;
    EXPECT_EQ(d.picture->rgba.size(), static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * 4) << c.what;
    const std::uint32_t centre = pixelAt(*d.picture, c.width / 2, c.height / 2);
    for (int shift : {24, 16, 8, 0})  // JPEG's colours come back within a step or two
        EXPECT_NEAR(int((centre >> shift) & 0xff), int((c.centre >> shift) & 0xff), 2)
            << c.what << std::hex << " 0x" << centre;
}

const auto red = [](int, int) { return 0xff0000ffu; };

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureFitTable,
    ::testing::Values(
        FitCase{"a picture inside the box is kept as it is",
                [] { return pngOf(6, 10, red); },
                {720, 1280},
                6,
                10,
                0xff0000ff},
        FitCase{"a wide picture: the width sets the scale",
                [] { return pngOf(400, 100, red); },
                {100, 100},
                100,
                25,
                0xff0000ff},
        FitCase{"a tall picture: the height sets the scale",
                [] { return pngOf(100, 400, red); },
                {100, 100},
                25,
                100,
                0xff0000ff},
        FitCase{"4096 x 4096 on a phone's screen",
                [] { return pngOf(4096, 4096, red); },
                {720, 1280},
                720,
                720,
                0xff0000ff},
        FitCase{"each kept pixel is the average of what it covers",
                [] { return pngOf(64, 64, [](int x, int) { return x % 2 ? 0x0000ffffu : 0xff0000ffu; }); },
                {8, 8},
                8,
                8,
                0x800080ff},
        // Half of each kept pixel is transparent black: it lends no black to the red.
        FitCase{"transparent pixels lend no colour",
                [] { return pngOf(64, 64, [](int x, int) { return x % 2 ? 0x00000000u : 0xff0000ffu; }); },
                {8, 8},
                8,
                8,
                0xff000080},
        FitCase{"an interlaced PNG of a size that is decoded whole",
                [] { return pngOf(300, 200, red, true); },
                {150, 150},
                150,
                100,
                0xff0000ff},
        FitCase{"a JPEG is scaled in its decoder and then to the box",
                [] { return greyJpeg(800, 600, 0x80, false); },
                {100, 100},
                100,
                75,
                0x808080ff},
        FitCase{"a JPEG of 4096 x 4096",
                [] { return greyJpeg(4096, 4096, 0x40, false); },
                {720, 1280},
                720,
                720,
                0x404040ff}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(PictureDecode, RefusesWhatWouldBeHeldWholeOrCannotBeRead) {
    const std::string good =
        pngOf(64, 64, [](int x, int y) { return std::uint32_t((x * 7) ^ (y * 13)) * 0x01030507u | 0xff; });
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"an interlaced PNG past the whole-decode limit", pngOf(2100, 2100, red, true),
         "interlaced PNG of 2100 x 2100"},
        {"a progressive JPEG whose coefficients pass the decoder's memory", greyJpeg(4096, 4096, 0x40, true),
         "more than 24 MB"},
        {"a PNG cut short in its pixels", good.substr(0, good.size() / 2), "could not be decoded"},
        {"a PNG of more than 4096 a side", pngOf(4097, 1, red), "4097 x 1 pixels, larger than the 4096 x 4096 limit"},
        {"bytes of no picture", "<html>404</html>", "not a picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::PictureDecode d = decodePicture(c.bytes, {720, 1280});
        EXPECT_FALSE(d.picture);
        EXPECT_NE(d.error.find(c.error), std::string::npos) << d.error;
    }
}

TEST(PictureDecode, SaysThePicturesOwnSizeBesideTheKeptOne) {
    const engine::PictureDecode d = decodePicture(pngOf(1000, 500, red), {100, 100});
    ASSERT_TRUE(d.picture) << d.error;
    EXPECT_EQ(d.fileWidth, 1000);
    EXPECT_EQ(d.fileHeight, 500);
    EXPECT_EQ(d.picture->width, 100);
    EXPECT_EQ(d.picture->height, 50);
}

}  // namespace
