// A width and a height as a small ratio such as 16:9, found by trying heights
// 1, 2, 3, ... until width/height times that height is (to two decimals) whole.
// The result approximates; it is not reduced: 1170 x 2532 gives 61:132.
#pragma once

#include "core/math.h"

namespace shell {

struct AspectRatio {
    /// (width part rounded to two decimals, whole height part). x and y must be positive.
    static engine::Vec2 GetAspectRatio(int x, int y, bool debug = false);
    static engine::Vec2 GetAspectRatio(engine::Vec2 xy, bool debug = false);
};

}  // namespace shell
