// What the game may read and ask of the screen: size, orientation, frame rate
// and the screen-sleep policy. The app keeps the size up to date and applies the
// requests; headless runs use the portrait reference screen.
#pragma once

namespace engine {

enum class SleepPolicy { SystemSetting, NeverSleep };

class Screen {
public:
    int width = 720;
    int height = 1280;
    int targetFrameRate = 60;
    SleepPolicy sleep = SleepPolicy::SystemSetting;

    bool portraitUpright() const { return height >= width; }
    float aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

}  // namespace engine
