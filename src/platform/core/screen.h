// What the game may read and ask of the screen: size, orientation, frame rate
// and the screen-sleep policy. The app keeps the size up to date (the window's
// drawable pixels) and applies the requests; headless runs use the size asked
// for on the command line, the portrait reference 720 × 1280 by default.
#pragma once

#include <optional>

namespace engine {

enum class SleepPolicy { SystemSetting, NeverSleep };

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

    /// The reported orientation; without one, Portrait for a screen taller
    /// than wide and LandscapeLeft otherwise.
    Orientation orientation() const {
        if (reportedOrientation) return *reportedOrientation;
        return height >= width ? Orientation::Portrait : Orientation::LandscapeLeft;
    }
    /// Whether the device is held upright in portrait (not upside down).
    bool portraitUpright() const { return orientation() == Orientation::Portrait; }
    float aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
    static constexpr float referenceAspect() { return static_cast<float>(kReferenceWidth) / kReferenceHeight; }
};

}  // namespace engine
