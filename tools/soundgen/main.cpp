// sprinkle_soundgen: makes the game's sound effects and music from the
// parameters in a JSON file (assets/sounds/sounds.json).
//
//   sprinkle_soundgen PARAMS.json OUT_DIR [NAME...]
//
// Writes OUT_DIR/<name>.wav (16-bit mono) for every sound, or only the named
// ones. Exit codes: 0 done, 1 bad parameters or a file that cannot be written,
// 2 bad command line.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "params.h"
#include "synth.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PARAMS.json OUT_DIR [NAME...]\n", argv[0]);
        return 2;
    }
    const std::string file = argv[1];
    const std::filesystem::path outDir = argv[2];
    const std::set<std::string> only(argv + 3, argv + argc);

    soundgen::Params params;
    try {
        params = soundgen::readParams(file);
    } catch (const soundgen::ParamError& e) {
        std::fprintf(stderr, "soundgen: %s\n", e.what());
        return 1;
    }
    for (const std::string& name : only) {
        bool known = false;
        for (const auto& s : params.sounds) known = known || s.name == name;
        if (!known) {
            std::fprintf(stderr, "soundgen: %s: sounds.%s: no such sound\n", file.c_str(), name.c_str());
            return 2;
        }
    }

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    int written = 0;
    for (const soundgen::Sound& s : params.sounds) {
        if (!only.empty() && !only.count(s.name)) continue;
        std::vector<int16_t> pcm;
        try {
            pcm = soundgen::render(s, params.sampleRate, params.peakDb);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "soundgen: %s: %s\n", file.c_str(), e.what());
            return 1;
        }
        const std::filesystem::path out = outDir / (s.name + ".wav");
        if (!soundgen::writeWav(out.string(), pcm, params.sampleRate)) {
            std::fprintf(stderr, "soundgen: %s cannot be written\n", out.string().c_str());
            return 1;
        }
        ++written;
    }
    std::printf("soundgen: %d sounds written to %s\n", written, outDir.string().c_str());
    return 0;
}
