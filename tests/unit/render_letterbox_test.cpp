// Fitting the portrait picture into windows of any shape, and pointer
// positions mapped back to picture pixels.
#include <gtest/gtest.h>

#include "platform/render/letterbox.h"

namespace {

using engine::Letterbox;
using engine::Vec2;

// Checks the arithmetic that fits a 720 × 1280 picture into a window of another shape. A table
// drives pointerToPicture with window, output and pointer, and a second test takes a point through
// a Letterbox and back.
TEST(Letterbox, PointerMapsBackToPicturePixels) {
    const Vec2 picture{720, 1280};
    struct Case {
        const char* what;
        Vec2 window, output, point, expect;
    };
    // A 1600 × 1280 window takes the picture at scale 1 and leaves (1600 - 720) / 2 = 440 on
    // either side, so x 440 maps to 0 and x 1160 to 720.
    const Case cases[] = {
        {"exact size", {720, 1280}, {720, 1280}, {360, 640}, {360, 640}},
        {"half size", {360, 640}, {360, 640}, {90, 160}, {180, 320}},
        {"wide window: bars left and right", {1600, 1280}, {1600, 1280}, {440, 0}, {0, 0}},
        {"wide window, right edge of the picture", {1600, 1280}, {1600, 1280}, {1160, 1280}, {720, 1280}},
        {"tall window: bars above and below", {720, 1600}, {720, 1600}, {360, 160}, {360, 0}},
        {"tall window, centre", {720, 1600}, {720, 1600}, {360, 800}, {360, 640}},
        {"high density: output twice the window", {360, 640}, {720, 1280}, {180, 320}, {360, 640}},
        {"a press in the left bar is held at the edge", {1600, 1280}, {1600, 1280}, {100, 500}, {0, 500}},
        {"below the picture is held at the bottom", {720, 1600}, {720, 1600}, {700, 1590}, {700, 1280}},
    };
    for (const Case& c : cases) {
        const Vec2 p = engine::pointerToPicture(c.point, c.window, c.output, picture);
        EXPECT_NEAR(p.x, c.expect.x, 0.01f) << c.what;
        EXPECT_NEAR(p.y, c.expect.y, 0.01f) << c.what;
    }
}

TEST(Letterbox, FitIsCentredAndRoundTrips) {
    const Letterbox box = Letterbox::fit({720, 1280}, {1000, 1000});
    EXPECT_NEAR(box.scale, 1000.0f / 1280.0f, 1e-5f);
    EXPECT_NEAR(box.offset.x, (1000 - 720 * box.scale) / 2, 1e-3f);
    EXPECT_NEAR(box.offset.y, 0, 1e-3f);
    const Vec2 back = box.toPicture(box.toWindow({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3f);
    EXPECT_NEAR(back.y, 456, 1e-3f);
    // The height limits the fit, so the scale is 0.78125 and the side bar is (1000 - 562.5) / 2 =
    // 218.75 wide: x 10 lies in it, x 500 in the picture.
    EXPECT_FALSE(box.inside({10, 500}));
    EXPECT_TRUE(box.inside({500, 500}));
}

}  // namespace
