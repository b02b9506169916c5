// Every word of the game's scenes in every language it speaks, on a phone, a
// tall phone and a tablet: each text names a key of the tables (no English
// left in a scene), and each fits its box at a readable size, laid out with
// the bundled font exactly as the renderer lays it out, on the picture it is
// written on and clear of the buttons beside it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/engine.h"
#include "runtime/screen.h"
#include "runtime/render/image.h"
#include "backend/ttf_measure.h"
#include "runtime/render/ui.h"
#include "runtime/services/strings.h"
#include "support/checkout_paths.h"
#include "support/game_scene_fixture.h"

namespace {

using engine::SceneObject;

std::string scenesDir() { return checkout::sourceDir() + "/assets/scenes/"; }

/// The game's scenes (the engine's own showcase and demo speak to developers).
std::vector<std::string> gameScenes() {
    std::ifstream in(scenesDir() + "build.json");
    const nlohmann::json table = nlohmann::json::parse(in);
    std::vector<std::string> files;
    for (const auto& entry : table.at("scenes"))
        if (entry.at("file") != "showcase.json" && entry.at("file") != "demo.json") files.push_back(entry.at("file"));
    return files;
}

/// The canvas an object lies under, shown or hidden.
const engine::Canvas* canvasAbove(const SceneObject& o) {
    for (const SceneObject* at = &o; at; at = at->parent())
        if (const auto* c = at->getComponent<engine::Canvas>()) return c;
    return nullptr;
}

struct Rect {
    float x0, y0, x1, y1;
    bool overlaps(const Rect& r) const { return x0 < r.x1 && r.x0 < x1 && y0 < r.y1 && r.y0 < y1; }
    bool inside(const Rect& r) const {
        return x0 >= r.x0 - 0.5f && y0 >= r.y0 - 0.5f && x1 <= r.x1 + 0.5f && y1 <= r.y1 + 0.5f;
    }
};

/// The screen rectangle round a box of `size` centred at `centre` in the element's own pixels.
Rect screenRect(const engine::Affine2D& toScreen, engine::Vec2 centre, engine::Vec2 size) {
    Rect r{1e30f, 1e30f, -1e30f, -1e30f};
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
            const engine::Vec2 p = toScreen.apply({centre.x + sx * size.x, centre.y + sy * size.y});
            r = {std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y)};
        }
    return r;
}

/// The buttons shown beside a text: under its parent, in no hidden part of it
/// (a panel that opens at another time), and not the text's own button.
std::vector<const SceneObject*> buttonsBeside(const SceneObject& text) {
    std::vector<const SceneObject*> out;
    const SceneObject* parent = text.parent();
    if (!parent) return out;
    auto walk = [&](auto& self, const SceneObject& o) -> void {
        for (const SceneObject* child : o.children()) {
            if (child == &text || !child->activeSelf()) continue;
            if (child->getComponent<engine::Button>() && child->getComponent<engine::Image>()) out.push_back(child);
            self(self, *child);
        }
    };
    walk(walk, *parent);
    return out;
}

class GrownUpWords : public testsupport::GameSceneTest {
protected:
    struct Language {
        std::string code;
        std::shared_ptr<const engine::Strings> strings;
    };
    std::vector<Language> languages() {
        std::vector<Language> all;
        for (const std::string& code : engine::supportedLanguages()) {
            std::string error;
            auto s = engine::Strings::load(checkout::sourceDir() + "/assets", code, error);
            if (!s || s->language() != code)
                ADD_FAILURE() << code << ": " << error;
            else
                all.push_back({code, std::make_shared<const engine::Strings>(std::move(*s))});
        }
        return all;
    }
};

TEST_F(GrownUpWords, EveryTextOfTheGameNamesAKey) {
    for (const std::string& file : gameScenes()) {
        engine.loadSceneNow(scenesDir() + file);
        int texts = 0;
        engine.forEachObject([&](SceneObject& o) {
            const auto* t = o.getComponent<engine::Text>();
            if (!t) return;
            ++texts;
            // Words with no letter (a keypad's digit, a question not yet asked)
            // are the same in every language.
            const bool letters = std::any_of(t->text.begin(), t->text.end(), [](char c) {
                return std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80);
            });
            if (t->textKey.empty() && !letters) return;
            EXPECT_FALSE(t->textKey.empty()) << file << ": " << o.name() << " shows '" << t->text
                                             << "' in every language; give it a textKey (assets/strings/README.md)";
        });
        if (file == "home.json") {
            EXPECT_GE(texts, 10);  // the menu and its panels were looked at
        }
    }
}

TEST_F(GrownUpWords, EveryTextFitsItsBoxInEveryLanguageOnEveryScreenShape) {
    engine::sdl::TtfMeasure font(checkout::builtAssetsDir() + "/fonts/DejaVuSans-Bold.ttf");
    ASSERT_TRUE(font.ok()) << font.error();
    const std::vector<Language> langs = languages();
    ASSERT_EQ(langs.size(), engine::supportedLanguages().size());
    struct Shape {
        int w, h;
    };
    int laidOut = 0;
    for (const Shape shape : {Shape{720, 1280}, Shape{1080, 2400}, Shape{1536, 2048}}) {
        for (const std::string& file : gameScenes()) {
            engine.screen().width = shape.w;
            engine.screen().height = shape.h;
            engine.loadSceneNow(scenesDir() + file);
            step();  // the canvases are fitted to the screen on their first frame
            std::vector<const engine::Text*> texts;
            engine.forEachObject([&](SceneObject& o) {
                if (const auto* t = o.getComponent<engine::Text>()) texts.push_back(t);
            });
            for (const Language& lang : langs) {
                engine.services().strings = lang.strings;
                for (const engine::Text* t : texts) {
                    const engine::Canvas* canvas = canvasAbove(t->object());
                    ASSERT_NE(canvas, nullptr) << file << ": " << t->object().name() << " lies under no canvas";
                    const engine::CanvasToScreen toScreen(*canvas, engine.screen());
                    const engine::Vec2 unit = toScreen.of(canvas->object()).applyVector({1, 0});
                    const float pxPerRef = std::hypot(unit.x, unit.y);
                    const std::string& words = t->displayed();
                    const engine::TextLayout l = engine::layoutTextIn(*t, words, pxPerRef, &font);
                    ++laidOut;
                    const std::string where = fmt::format("{} {}x{} {}: {} '{}'", lang.code, shape.w, shape.h, file,
                                                          t->object().name(), words);
                    EXPECT_TRUE(l.fits) << where << " needs " << l.extent.x / pxPerRef << " x " << l.extent.y / pxPerRef
                                        << " (" << l.lines.size() << " lines) at its least size, its box is "
                                        << t->size.x << " x " << t->size.y;
                    // The words, where they are drawn, under no button beside them (a panel's close button).
                    float x = 0;
                    const float w = l.extent.x / pxPerRef;
                    if (t->alignment == engine::TextAlign::Left) x = -t->size.x * 0.5f + w * 0.5f;
                    if (t->alignment == engine::TextAlign::Right) x = t->size.x * 0.5f - w * 0.5f;
                    const Rect wordsAt = screenRect(toScreen.of(t->object()), {x, 0}, l.extent * (1 / pxPerRef));
                    // ... and on the picture it is written on (a pill, a button), if its parent has one.
                    const SceneObject* parent = t->object().parent();
                    if (const auto* picture = parent ? parent->getComponent<engine::Image>() : nullptr) {
                        EXPECT_TRUE(wordsAt.inside(screenRect(toScreen.of(*parent), {0, 0}, picture->size)))
                            << where << " runs off the picture of " << parent->name() << " (" << picture->size.x
                            << " x " << picture->size.y << ")";
                    }
                    for (const SceneObject* b : buttonsBeside(t->object())) {
                        const Rect button = screenRect(toScreen.of(*b), {0, 0}, b->getComponent<engine::Image>()->size);
                        EXPECT_FALSE(wordsAt.overlaps(button)) << where << " lies under the button " << b->name();
                    }
                    const float size = static_cast<float>(l.pixels) / pxPerRef;
                    EXPECT_GE(size, engine::Text::kReadableSize - 1e-3f)
                        << where << " is drawn " << size << " reference pixels high";
                }
            }
            engine.services().strings.reset();
        }
    }
    EXPECT_GT(laidOut, 500);
}

}  // namespace
