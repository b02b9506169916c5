// The picture fills screens of every shape: the app's window at a phone's, a
// tall phone's and a tablet's size draws a world sprite and an interface
// button where the layout rules put them, and a press of the mouse on what is
// drawn reaches that object. A landscape desktop window plays in a 3:4 area in
// its middle and shows nothing of the world beyond it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/atlas_fixture.h"
#include "support/checkout_paths.h"
#include "app/window.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/screen.h"
#include "runtime/input.h"
#include "runtime/physics/collider.h"
#include "runtime/render/camera.h"
#include "runtime/render/image.h"
#include "runtime/render/render_system.h"
#include "backend/sdl_device.h"
#include "runtime/render/sprite_renderer.h"
#include "runtime/render/ui.h"
#include "shell/screen_fitting.h"
#include "game/game_types.h"
#include "runtime/testing/harness.h"
#include "support/game_scene_fixture.h"
#include "support/probe.h"
#include "tasks/bed_scene_manager.h"
#include "tasks/sponge_scene_manager.h"

namespace {

namespace fs = std::filesystem;
using engine::SceneObject;
using engine::Vec2;
using testsupport::Probe;

struct Rgb {
    int r, g, b;
};

/// A mouse click at a window point, through the window's own event handling, a
/// frame for the press and one for the release.
void clickWindow(app::Window& window, engine::Harness& harness, Vec2 p) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.x = static_cast<int>(p.x);
        ev.button.y = static_cast<int>(p.y);
        SDL_PushEvent(&ev);
        EXPECT_TRUE(window.pumpEvents());
        harness.step(1);
    }
}

// A red world square at (2.2, -4.2), near the reference area's lower right
// corner, and a green interface square at (-250, 560) reference pixels, near
// its upper left, on a canvas that the scene's CameraMultiResolution fits; all
// in the app's hidden window at one size, on blue.
struct Shape {
    engine::Engine engine;
    engine::Harness harness{engine};
    std::unique_ptr<app::Window> window;
    Probe* cakeProbe = nullptr;
    Probe* homeProbe = nullptr;

    Shape(const std::string& assets, int width, int height) {
        engine.services().assetsDir = assets;
        engine.screen().width = width;
        engine.screen().height = height;
        std::string error;
        window = app::Window::open(engine, /*hidden=*/true, error);
        if (!window) {
            ADD_FAILURE() << error;
            return;
        }
        SceneObject* cam = engine.createObject("Main Camera");
        cam->setPosition({0, 0, -10});
        cam->addComponent<engine::Camera>()->background = {0, 0, 1, 1};
        SceneObject* cake = engine.createObject("Cake");
        cake->setPosition({2.2f, -4.2f, 0});
        auto* sprite = cake->addComponent<engine::SpriteRenderer>();
        sprite->sprite.path = "sprites/red.svg";
        sprite->size = {0.4f, 0.4f};
        cake->addComponent<engine::BoxCollider>()->size = {0.4f, 0.4f};
        cakeProbe = cake->addComponent<Probe>();

        SceneObject* canvas = engine.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        auto* scaler = canvas->addComponent<engine::CanvasScaler>();
        SceneObject* home = engine.createObject("HomeBtn", canvas);
        home->setLocalPosition({-250, 560, 0});
        auto* image = home->addComponent<engine::Image>();
        image->size = {60, 60};
        image->color = {0, 1, 0, 1};
        homeProbe = home->addComponent<Probe>();
        engine.createObject("Fitting")->addComponent<shell::CameraMultiResolution>()->canvas1 = scaler;
        harness.step(1);  // the fitting's first frame
    }

    Rgb pixel(Vec2 p) {
        window->renderer().draw();
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(window->device().readPixels(rgba, w, h));
        EXPECT_EQ(w, engine.screen().width) << "the picture is the whole window";
        EXPECT_EQ(h, engine.screen().height);
        const int x = std::clamp(static_cast<int>(p.x), 0, w - 1), y = std::clamp(static_cast<int>(p.y), 0, h - 1);
        const unsigned char* q = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return {q[0], q[1], q[2]};
    }
    /// A mouse click at a window point, through the window's own event handling.
    void click(Vec2 p) { clickWindow(*window, harness, p); }
};

class ScreenShapes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        game::registerAllTypes();
        testsupport::registerProbes();
        engine::Log::setEcho(false);
        assets_ = (fs::temp_directory_path() / ("sprinkle-shapes-test-" + std::to_string(::getpid()))).string();
        fs::create_directories(fs::path(assets_) / "sprites");
        std::ofstream(fs::path(assets_) / "sprites" / "red.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
            << R"(<rect width="100" height="100" fill="#ff0000"/></svg>)";
        ASSERT_EQ(testsupport::makeAtlas(assets_), "");
    }
    static void TearDownTestSuite() { fs::remove_all(assets_); }
    static inline std::string assets_;
};

::testing::AssertionResult looksLike(Rgb got, Rgb want) {
    if (std::abs(got.r - want.r) < 24 && std::abs(got.g - want.g) < 24 && std::abs(got.b - want.b) < 24)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

TEST_F(ScreenShapes, ThePointerLandsOnWhatIsDrawn) {
    struct Case {
        int width, height;
        const char* logged;  // the fitting's rounded ratio
        Vec2 cake, home;     // where they must be drawn, in pixels
        float halfCake, halfHome;
    };
    // Reference phone: 128 px a world unit, one pixel a reference pixel. Tall
    // phone: the reference width fills it (192 px a unit, canvas by width, 1.5).
    // Tablet: the reference height fills it (204.8 px a unit; at 0.75 the
    // fitting matches the canvas by height, 1.6).
    const Case cases[] = {
        {720, 1280, "0.56", {641.6f, 1177.6f}, {110, 80}, 25.6f, 30},
        {1080, 2400, "0.45", {962.4f, 2006.4f}, {165, 360}, 38.4f, 45},
        {1536, 2048, "0.75", {1218.56f, 1884.16f}, {368, 128}, 40.96f, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Log::clear();
        Shape shape(assets_, c.width, c.height);
        ASSERT_NE(shape.window, nullptr);
        EXPECT_TRUE(engine::Log::contains(c.logged));
        const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
        EXPECT_TRUE(looksLike(shape.pixel(c.cake), red)) << "the cake's centre";
        EXPECT_TRUE(looksLike(shape.pixel(c.cake + Vec2{c.halfCake - 3, c.halfCake - 3}), red)) << "its corner";
        EXPECT_TRUE(looksLike(shape.pixel(c.cake + Vec2{c.halfCake + 3, 0}), blue)) << "just beside it";
        EXPECT_TRUE(looksLike(shape.pixel(c.home), green)) << "the button's centre";
        EXPECT_TRUE(looksLike(shape.pixel(c.home - Vec2{c.halfHome - 3, c.halfHome - 3}), green)) << "its corner";
        EXPECT_TRUE(looksLike(shape.pixel(c.home - Vec2{0, c.halfHome + 3}), blue)) << "just above it";
        for (Vec2 corner : {Vec2{0, 0}, Vec2{static_cast<float>(c.width - 1), static_cast<float>(c.height - 1)}})
            EXPECT_TRUE(looksLike(shape.pixel(corner), blue)) << "the scene reaches the window's corners";

        shape.click(c.cake + Vec2{c.halfCake - 4, c.halfCake - 4});
        shape.click(c.home - Vec2{c.halfHome - 4, c.halfHome - 4});
        shape.click(c.cake + Vec2{c.halfCake + 4, 0});  // beside both: nothing
        EXPECT_EQ(shape.cakeProbe->countOf("down"), 1);
        EXPECT_EQ(shape.homeProbe->countOf("down"), 1);
    }
}

// Both kitchens themselves in the window at each shape: the recipe card and the
// home button are drawn where a press lands on them, and the press (a real
// mouse press through the window's events) reaches them.
TEST_F(ScreenShapes, InTheKitchensThePointerLandsOnTheCardAndTheHomeButton) {
    struct Kitchen {
        const char* file;
        int index;
        const char* name;
        std::function<int(engine::Engine&)> subTask;  // the running recipe's sub-task counter
    };
    const Kitchen kitchens[] = {
        {"sponge_cake.json", 4, "4.SpongeCake",
         [](engine::Engine& e) { return tasks::SpongeSceneManager::instance(e)->subTaskCounter; }},
        {"bed_cake.json", 2, "2.BedCake",
         [](engine::Engine& e) { return tasks::BedSceneManager::instance(e)->subTaskCounter; }},
    };
    for (const Kitchen& kitchen : kitchens)
        for (Vec2 size : {Vec2{720, 1280}, Vec2{1080, 2400}, Vec2{1536, 2048}}) {
            SCOPED_TRACE(std::string(kitchen.file) + " at " + std::to_string(static_cast<int>(size.x)) + "x" +
                         std::to_string(static_cast<int>(size.y)));
            engine::Engine engine;
            engine::Harness harness{engine};
            engine.services().assetsDir = testsupport::builtAssetsDir();
            engine.services().audio = std::make_shared<engine::RecordingAudioDevice>(engine);
            engine.screen().width = static_cast<int>(size.x);
            engine.screen().height = static_cast<int>(size.y);
            engine.buildTable().load(checkout::sourceDir() + "/assets/scenes/build.json");
            std::string error;
            auto window = app::Window::open(engine, /*hidden=*/true, error);
            ASSERT_NE(window, nullptr) << error;
            engine.loadSceneNow(checkout::sourceDir() + "/assets/scenes/" + kitchen.file, kitchen.index, kitchen.name);
            harness.step(harness.secondsToFrames(1.6f));  // the card has slid in and waits for its tap

            auto picture = [&] {
                window->renderer().draw();
                std::vector<unsigned char> rgba;
                int w = 0, h = 0;
                EXPECT_TRUE(window->device().readPixels(rgba, w, h));
                return rgba;
            };
            auto at = [&](const std::vector<unsigned char>& rgba, Vec2 p) {
                const size_t i =
                    (static_cast<size_t>(p.y) * static_cast<size_t>(size.x) + static_cast<size_t>(p.x)) * 4;
                return Rgb{rgba[i], rgba[i + 1], rgba[i + 2]};
            };
            for (const char* name : {"RecipeCard", "HomeBtn"}) {
                SCOPED_TRACE(name);
                SceneObject* o = engine.find(name);
                ASSERT_NE(o, nullptr);
                const auto centre = engine::uiCentreOf(engine, *o);
                ASSERT_TRUE(centre.has_value());
                ASSERT_TRUE(centre->x > 0 && centre->y > 0 && centre->x < size.x && centre->y < size.y);
                // Drawn there: the picture about the centre (the centre and four points
                // a quarter of its box away) changes when the object is hidden.
                const engine::Canvas* canvas = engine::canvasOf(*o);
                const auto box = engine::uiBoxSize(*o);
                ASSERT_TRUE(canvas && box);
                const engine::Affine2D toScreen = engine::uiToScreen(*o, *canvas, engine.screen());
                std::vector<Vec2> around;
                for (Vec2 k : {Vec2{0, 0}, Vec2{-0.25f, 0}, Vec2{0.25f, 0}, Vec2{0, -0.25f}, Vec2{0, 0.25f}})
                    around.push_back(toScreen.apply({k.x * box->x, k.y * box->y}));
                const auto shown = picture();
                o->setActive(false);
                const auto hidden = picture();
                o->setActive(true);
                EXPECT_TRUE(std::any_of(around.begin(), around.end(),
                                        [&](Vec2 p) { return !looksLike(at(shown, p), at(hidden, p)); }))
                    << "nothing of " << name << " is drawn about its centre";
            }
            clickWindow(*window, harness, *engine::uiCentreOf(engine, *engine.find("RecipeCard")));
            EXPECT_EQ(kitchen.subTask(engine), 1) << "the card's tap moved the recipe on";
            clickWindow(*window, harness, *engine::uiCentreOf(engine, *engine.find("HomeBtn")));
            harness.step(2);
            EXPECT_EQ(engine.currentSceneIndex(), 1) << "home, through the loading scene";
        }
}

}  // namespace

namespace {

/// The window's pixels, the frame drawn now.
std::vector<unsigned char> windowPicture(app::Window& window, int& w, int& h) {
    window.renderer().draw();
    std::vector<unsigned char> rgba;
    EXPECT_TRUE(window.device().readPixels(rgba, w, h));
    return rgba;
}

Rgb pixelOf(const std::vector<unsigned char>& rgba, int w, int x, int y) {
    const unsigned char* q = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return {q[0], q[1], q[2]};
}

}  // namespace

// A landscape desktop window (1200 × 800) plays in a 3:4 area in its middle:
// what waits beyond that area in the world (where a wider view would show it)
// is drawn nowhere in the window, and a press on the backdrop there reaches
// nothing; what is inside is drawn and pressed where a 3:4 tablet has it.
TEST_F(ScreenShapes, ALandscapeWindowShowsNothingParkedBeyondItsPlayArea) {
    Shape shape(assets_, 1200, 800);
    ASSERT_NE(shape.window, nullptr);
    EXPECT_EQ(shape.engine.screen().width, 600);
    EXPECT_EQ(shape.engine.screen().height, 800);
    EXPECT_TRUE(engine::Log::contains("0.75")) << "fitted as the tablet is";
    // Parked at x 5.5: beyond a 3:4 view's 3.75, inside the 7.5 a 3:2 view would show.
    SceneObject* parked = shape.engine.createObject("Parked");
    parked->setPosition({5.5f, 0, 0});
    auto* sprite = parked->addComponent<engine::SpriteRenderer>();
    sprite->sprite.path = "sprites/red.svg";
    sprite->size = {1.5f, 1.5f};
    parked->addComponent<engine::BoxCollider>()->size = {1.5f, 1.5f};
    auto* parkedProbe = parked->addComponent<Probe>();
    shape.harness.step(1);

    int w = 0, h = 0;
    const auto rgba = windowPicture(*shape.window, w, h);
    ASSERT_EQ(w, 1200);
    ASSERT_EQ(h, 800);
    // Red only where the cake is: at (2.2, -4.2) in the area, 80 px a unit from its middle at x 600.
    const Vec2 cake{600 + 2.2f * 80, 400 + 4.2f * 80};
    int red = 0, redFarFromCake = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb p = pixelOf(rgba, w, x, y);
            const bool isRed = p.r > 231 && p.g < 24 && p.b < 24;
            red += isRed;
            redFarFromCake += isRed && (std::abs(x - cake.x) > 20 || std::abs(y - cake.y) > 20);
        }
    EXPECT_GT(red, 200) << "the cake inside the play area is drawn";
    EXPECT_EQ(redFarFromCake, 0) << "the parked object shows in the window";
    EXPECT_TRUE(looksLike(pixelOf(rgba, w, 301, 1), {0, 0, 255})) << "the scene fills the play area to its edge";
    EXPECT_TRUE(looksLike(pixelOf(rgba, w, 898, 798), {0, 0, 255}));

    shape.click({600 + 5.5f * 80, 400});  // where the parked object would be: the backdrop
    shape.click(cake);
    EXPECT_EQ(parkedProbe->countOf("down"), 0);
    EXPECT_EQ(shape.cakeProbe->countOf("down"), 1);

    // A drag from the cake out over the backdrop stays at the play area's edge.
    auto mouse = [&](Uint32 type, Vec2 p) {
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_MOUSEMOTION) {
            ev.motion.x = static_cast<int>(p.x);
            ev.motion.y = static_cast<int>(p.y);
        } else {
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.x = static_cast<int>(p.x);
            ev.button.y = static_cast<int>(p.y);
        }
        SDL_PushEvent(&ev);
        EXPECT_TRUE(shape.window->pumpEvents());
        shape.harness.step(1);
    };
    mouse(SDL_MOUSEBUTTONDOWN, cake);
    mouse(SDL_MOUSEMOTION, {1150, 30});
    EXPECT_EQ(shape.engine.input().pointerPosition(), (Vec2{600, 30})) << "in the play area's pixels";
    mouse(SDL_MOUSEBUTTONUP, {1150, 30});
    EXPECT_EQ(shape.cakeProbe->countOf("down"), 2);
}

// The menu and the kitchens at 1200 × 800: the menu's buttons lie inside the
// window, in its play area, and the kitchens, whose ingredients wait beyond
// the view, leave the backdrop exactly as an empty scene of their colour does.
TEST_F(ScreenShapes, TheMenuAndTheKitchensFitALandscapeWindow) {
    struct Scene {
        const char* file;
        int index;
        const char* name;
        std::vector<const char*> buttons;
    };
    const Scene scenes[] = {
        {"home.json", 0, "0.Home", {"PlayBtn", "RateBtn", "PrivacyBtn"}},
        {"sponge_cake.json", 4, "4.SpongeCake", {"HomeBtn", "RecipeCard"}},
        {"bed_cake.json", 2, "2.BedCake", {"HomeBtn", "RecipeCard"}},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        engine::Engine engine;
        engine::Harness harness{engine};
        engine.services().assetsDir = testsupport::builtAssetsDir();
        engine.services().audio = std::make_shared<engine::RecordingAudioDevice>(engine);
        engine.screen().width = 1200;
        engine.screen().height = 800;
        engine.buildTable().load(checkout::sourceDir() + "/assets/scenes/build.json");
        std::string error;
        auto window = app::Window::open(engine, /*hidden=*/true, error);
        ASSERT_NE(window, nullptr) << error;
        engine.loadSceneNow(checkout::sourceDir() + "/assets/scenes/" + scene.file, scene.index, scene.name);
        harness.step(harness.secondsToFrames(1.6f));
        const engine::PixelRect area = window->device().playArea();
        EXPECT_EQ((std::vector<int>{area.x, area.y, area.w, area.h}), (std::vector<int>{300, 0, 600, 800}));

        for (const char* name : scene.buttons) {
            SCOPED_TRACE(name);
            SceneObject* o = engine.find(name);
            ASSERT_NE(o, nullptr);
            const engine::Canvas* canvas = engine::canvasOf(*o);
            const auto box = engine::uiBoxSize(*o);
            ASSERT_TRUE(canvas && box);
            const engine::Affine2D toScreen = engine::uiToScreen(*o, *canvas, engine.screen());
            for (Vec2 k : {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{-0.5f, 0.5f}, Vec2{0.5f, 0.5f}}) {
                const Vec2 p = toScreen.apply({k.x * box->x, k.y * box->y});
                // Within the play area, and so within the window once placed in it.
                EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(area.w) &&
                            p.y <= static_cast<float>(area.h))
                    << "a corner at " << p.x << ", " << p.y;
            }
        }

        int w = 0, h = 0;
        const auto full = windowPicture(*window, w, h);
        // The same window with nothing but the camera: the backdrop alone.
        for (SceneObject* root : engine.roots())
            if (!root->getComponent<engine::Camera>()) root->setActive(false);
        const auto bare = windowPicture(*window, w, h);
        ASSERT_EQ(full.size(), bare.size());
        int differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < area.x || x >= area.x + area.w)
                    differ += std::memcmp(&full[(static_cast<size_t>(y) * w + x) * 4],
                                          &bare[(static_cast<size_t>(y) * w + x) * 4], 3) != 0;
        EXPECT_EQ(differ, 0) << "something of the scene shows on the backdrop";
    }
}
