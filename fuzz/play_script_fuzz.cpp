// The play-script parser, and the walk of every gesture's path it accepts.
#include <stdexcept>

#include "app/play_script.h"
#include "fuzz/fuzz_support.h"
#include "runtime/testing/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    app::PlayScript script;
    try {
        script = app::parsePlayScript(std::string(fuzz::asText(data, size)), "fuzz.play");
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const app::PlayStep& step : script.steps) {
        if (step.seconds < 0 || step.seconds > app::kLongestPlayStep) __builtin_trap();
        // Points only: names would need a scene. A few steps of each walk.
        std::vector<engine::Vec2> points{step.target.point};
        for (const app::Target& t : step.path) points.push_back(t.point);
        engine::PathWalk walk(points, engine::Harness::secondsToFrames(step.seconds));
        for (int f = 1; f <= walk.frames() && f <= 4; ++f) walk.at(f);
        walk.at(walk.frames());
    }
    return 0;
}
