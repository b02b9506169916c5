// The command line: NUL-separated arguments. Whatever it accepts is in range.
#include "app/command_line.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    for (std::string_view part : fuzz::parts(fuzz::asText(data, size), 64)) args.emplace_back(part);
    app::Options o;
    if (const auto error = app::parseCommandLine(args, o)) {
        if (error->size() > 400) __builtin_trap();  // messages quote excerpts only
        return 0;
    }
    if (o.seconds && !(*o.seconds >= 0 && *o.seconds <= app::kLongestRunSeconds)) __builtin_trap();
    if (o.frames && (*o.frames < 0 || *o.frames > app::kMostFrames)) __builtin_trap();
    if (!(o.screenshotAt >= 0 && o.screenshotAt <= app::kLongestRunSeconds)) __builtin_trap();
    if (o.untilScene && *o.untilScene < 0) __builtin_trap();
    return 0;
}
