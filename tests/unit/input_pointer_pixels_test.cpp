// Pointer positions from window coordinates to the picture's pixels.
#include <gtest/gtest.h>

#include "runtime/pointer_pixels.h"

namespace {

using engine::Vec2;

TEST(PointerPixels, WindowPointsMapToThePictureThatFillsTheWindow) {
    struct Case {
        const char* what;
        Vec2 window, picture, point, expect;
    };
    const Case cases[] = {
        {"same size", {720, 1280}, {720, 1280}, {360, 640}, {360, 640}},
        {"tall phone", {1080, 2400}, {1080, 2400}, {1000, 2300}, {1000, 2300}},
        {"high density: pixels twice the window", {360, 640}, {720, 1280}, {180, 320}, {360, 640}},
        {"a drag past the right edge is held at it", {1536, 2048}, {1536, 2048}, {1700, 100}, {1536, 100}},
        {"above the window is held at the top", {720, 1280}, {720, 1280}, {300, -40}, {300, 0}},
    };
    for (const Case& c : cases) {
        const Vec2 p = engine::windowPointToPixels(c.point, c.window, c.picture);
        EXPECT_NEAR(p.x, c.expect.x, 0.01f) << c.what;
        EXPECT_NEAR(p.y, c.expect.y, 0.01f) << c.what;
    }
}

}  // namespace
