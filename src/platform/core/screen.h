// What the game may read and ask of the screen: size, orientation, frame rate
// and the screen-sleep policy. The app keeps the size up to date and applies the
// requests; headless runs use the portrait reference screen.
#pragma once

namespace engine {

enum class SleepPolicy { SystemSetting, NeverSleep };

class Screen {
public:
    /// The game's picture in pixels: the portrait reference. Cameras, canvases
    /// and the pointer work in it; a window shows it scaled to fit, with bars.
    int width = 720;
    int height = 1280;
    /// The window's (the device screen's) own drawable size in pixels, which
    /// the picture is fitted into; the app keeps it up to date.
    int displayWidth = 720;
    int displayHeight = 1280;
    int targetFrameRate = 60;
    SleepPolicy sleep = SleepPolicy::SystemSetting;

    /// Whether the device is held upright (its display taller than wide).
    bool portraitUpright() const { return displayHeight >= displayWidth; }
    float aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

}  // namespace engine
