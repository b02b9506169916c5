// The string tables and the fitting of their words: an English and a German
// table (NUL-separated) are read as the game reads them; the first texts the German
// table shows are then laid out with the bundled font in a few boxes, wrapped
// and not. Whatever the tables hold, a layout that fits lies inside its box and
// never below its least size.
#include "fuzz/fuzz_support.h"
#include "backend/ttf_measure.h"
#include "runtime/render/text_layout.h"
#include "runtime/services/strings.h"

namespace {
fuzz::ScratchDir* scratch = nullptr;
engine::sdl::TtfMeasure* font = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    scratch = new fuzz::ScratchDir;
    font = new engine::sdl::TtfMeasure(checkout::builtAssetsDir() + "/fonts/DejaVuSans-Bold.ttf");
    if (!font->ok()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto p = fuzz::parts(fuzz::asText(data, size), 2);
    scratch->write("strings/en.json", p[0]);
    scratch->write("strings/de.json", p.size() > 1 ? p[1] : std::string_view("{}"));
    std::string error;
    const std::optional<engine::Strings> strings = engine::Strings::load(scratch->path().string(), "de", error);
    if (!strings) return 0;
    std::string ignored;
    const auto table =
        engine::StringTable::load(engine::StringTable::fileOf(scratch->path().string(), "en"), "en", ignored);
    if (!table) return 0;
    int laidOut = 0;
    for (const auto& [key, text] : table->texts()) {
        if (++laidOut > 8) break;  // enough to fit each kind of text; more only slows the fuzzer
        const std::string& words = strings->text(key);
        for (const engine::Vec2 box : {engine::Vec2{300, 60}, engine::Vec2{80, 200}})
            for (bool wrap : {false, true}) {
                const engine::TextLayout l = engine::layoutText(*font, words, box, 32, 24, wrap);
                if (l.lines.empty() || l.pixels < 24 || l.pixels > 32) __builtin_trap();
                if (l.fits && (l.extent.x > box.x + 0.5f || l.extent.y > box.y + 0.5f)) __builtin_trap();
            }
    }
    return 0;
}
