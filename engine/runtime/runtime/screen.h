// What the game may read and ask of the screen: size, orientation, frame rate
// and the screen-sleep policy. The app keeps the size up to date (the window's
// drawable pixels) and applies the requests; headless runs use the size asked
// for on the command line, the portrait reference 720 × 1280 by default.
#pragma once

#include <optional>

namespace engine {

enum class SleepPolicy { SystemSetting, NeverSleep };

/// A rectangle of window pixels.
struct PixelArea {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelArea&) const = default;
};

/// How the device is held. Upside-down portrait is told apart from upright.
enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Screen {
public:
    /// The shape the game's art is laid out for: world views and interface
    /// canvases keep this area in sight on every screen (render/camera.h, render/ui.h).
    static constexpr int kReferenceWidth = 720;
    static constexpr int kReferenceHeight = 1280;

    /// The picture in pixels: the whole window (the device's screen). Cameras,
    /// canvases and the pointer work in it; nothing is letterboxed.
    int width = kReferenceWidth;
    int height = kReferenceHeight;
    int targetFrameRate = 60;
    SleepPolicy sleep = SleepPolicy::SystemSetting;

    /// What a device with an orientation sensor reports (a phone backend sets
    /// it from SDL_GetDisplayOrientation, SDL_ORIENTATION_PORTRAIT_FLIPPED being
    /// PortraitUpsideDown). Unset on the desktop, which has no sensor.
    std::optional<Orientation> reportedOrientation;
    /// The screen's density as a phone reports it (dpi / 160: pixels per dp).
    /// Unset on the desktop, whose window has no such figure; see density().
    std::optional<float> reportedDensity;

    /// The reported orientation; without one, Portrait for a screen taller
    /// than wide and LandscapeLeft otherwise.
    Orientation orientation() const {
        if (reportedOrientation) return *reportedOrientation;
        return height >= width ? Orientation::Portrait : Orientation::LandscapeLeft;
    }
    /// Whether the device is held upright in portrait (not upside down).
    bool portraitUpright() const { return orientation() == Orientation::Portrait; }
    /// Pixels per dp, as Android counts them (dpi / 160): the reported density,
    /// else densityOf(width, height). Ad banners and the room kept for them use it.
    float density() const { return reportedDensity ? *reportedDensity : densityOf(width, height); }
    /// The density a device of this size would most likely have: the dp its short
    /// side spans depends on its shape. A phone (short : long under 0.6) is 360 dp
    /// across, a 10:16 tablet 600 dp, a 3:4 tablet 768 dp. So 720 x 1280 gives 2,
    /// 1080 x 2400 gives 3, 800 x 1280 gives 1.33 and 1536 x 2048 gives 2.
    static constexpr float densityOf(int width, int height) {
        const int shortSide = width < height ? width : height, longSide = width < height ? height : width;
        if (shortSide <= 0) return 1.0f;
        const float r = static_cast<float>(shortSide) / static_cast<float>(longSide);
        const float dpAcross = r < 0.6f ? 360.0f : r < 0.7f ? 600.0f : 768.0f;
        return static_cast<float>(shortSide) / dpAcross;
    }
    float aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
    static constexpr float referenceAspect() { return static_cast<float>(kReferenceWidth) / kReferenceHeight; }

    /// The shapes (width : height) the scenes are laid out for, from the tallest
    /// phone to a 4:3 tablet. A window of another shape (a landscape desktop)
    /// holds a play area of the nearest of them, and the Screen is that area.
    static constexpr int kTallestW = 9, kTallestH = 21;
    static constexpr int kWidestW = 3, kWidestH = 4;
    /// The part of a window of `width` × `height` pixels the game plays in: the
    /// whole window from 9:21 to 3:4; outside, the nearest of those shapes as
    /// large as fits, centred.
    static constexpr PixelArea playArea(int width, int height) {
        if (width <= 0 || height <= 0) return {0, 0, width, height};
        const long long w = width, h = height;
        if (w * kWidestH > h * kWidestW) {                                                    // wider than 3:4
            const int pw = static_cast<int>((h * kWidestW * 2 + kWidestH) / (kWidestH * 2));  // rounded
            return {(width - pw) / 2, 0, pw, height};
        }
        if (w * kTallestH < h * kTallestW) {  // taller than 9:21
            const int ph = static_cast<int>((w * kTallestH * 2 + kTallestW) / (kTallestW * 2));
            return {0, (height - ph) / 2, width, ph};
        }
        return {0, 0, width, height};
    }
};

}  // namespace engine
