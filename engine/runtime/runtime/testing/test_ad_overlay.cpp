/*
 * Paints the test ads over the game's picture and connects the ad network to the engine. One
 * shared object is hooked in three places by install: the draw phase, where step moves the
 * network's clock on, the input system, which offers it presses and the back key, and the
 * renderer, which calls drawOverlay. The overlay keeps no ad state of its own; what is drawn
 * follows from what the network reports at that moment. Drawing, press testing and pointOf take
 * their geometry from TestAdLayout::of, which keeps the drawn button and the pressable one
 * together.
 */
#include "runtime/testing/test_ad_overlay.h"

#include <cmath>
#include <string>
#include <vector>

#include "runtime/screen.h"

namespace engine {

namespace {

constexpr Color kShade{0.08f, 0.06f, 0.12f, 0.94f};
constexpr Color kCard{1.0f, 0.97f, 0.88f, 1};
constexpr Color kStripe{0.99f, 0.80f, 0.25f, 1};
constexpr Color kInk{0.22f, 0.16f, 0.30f, 1};
constexpr Color kClose{0.93f, 0.33f, 0.45f, 1};

// Small drawing helpers in picture pixels.
struct Painter {
    // Both references are borrowed, so a Painter must not outlive the drawOverlay call that builds
    // it.
    RenderDevice& device;
    const Affine2D& toOutput;
    float outputScale;  // output pixels per picture pixel

    // Maps only two opposite corners and fills in the other two, which is right while toOutput
    // scales and shifts but does not rotate or skew.
    void quad(const Picture& pic, Vec2 topLeft, Vec2 size, Color color) {
        const Vec2 p0 = toOutput.apply(topLeft), p1 = toOutput.apply({topLeft.x + size.x, topLeft.y + size.y});
        const Vertex v[4] = {{{p0.x, p0.y}, color, {0, 0}},
                             {{p1.x, p0.y}, color, {1, 0}},
                             {{p1.x, p1.y}, color, {1, 1}},
                             {{p0.x, p1.y}, color, {0, 1}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        device.draw(pic, v, idx, Blend::Normal);
    }
    void rect(Vec2 topLeft, Vec2 size, Color color) { quad(Picture{}, topLeft, size, color); }
    // A triangle fan: vertex 0 is the centre and the rim follows from vertex 1. The loop runs to
    // kSides inclusive, so the last rim point repeats the first and closes the circle.
    void disc(Vec2 centre, float radius, Color color) {
        constexpr int kSides = 32;
        std::vector<Vertex> v;
        std::vector<int> idx;
        v.push_back({toOutput.apply(centre), color, {}});
        for (int i = 0; i <= kSides; ++i) {
            const float a = 2 * 3.14159265f * static_cast<float>(i) / kSides;
            v.push_back(
                {toOutput.apply({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}), color, {}});
            // The first pass has just one rim point, so triangles start at i = 1 with {0, 1, 2}.
            if (i > 0) idx.insert(idx.end(), {0, i, i + 1});
        }
        device.draw(Picture{}, v, idx, Blend::Normal);
    }
    /// A bar from a to b, `width` thick (the strokes of the close cross).
    void bar(Vec2 a, Vec2 b, float width, Color color) {
        // n is the half-width normal to the stroke: from (0,0) to (10,0) with width 2 it is (0,1),
        // giving corners at y = 1 and y = -1.
        const Vec2 d = b - a;
        const float len = d.length();
        // A zero-length stroke has no direction and would divide by zero below.
        if (len <= 0) return;
        const Vec2 n{-d.y / len * width / 2, d.x / len * width / 2};
        const Vertex v[4] = {{toOutput.apply(a + n), color, {}},
                             {toOutput.apply(b + n), color, {}},
                             {toOutput.apply(b - n), color, {}},
                             {toOutput.apply(a - n), color, {}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        device.draw(Picture{}, v, idx, Blend::Normal);
    }
    // Asks for the glyphs at output size and then places them in picture pixels, so quad's mapping
    // brings them back one to one. At outputScale 2, a height of 30 is requested as 60, and a
    // result 200 wide takes up 100 picture pixels.
    void text(const std::string& s, Vec2 centre, float pixelHeight, Color color) {
        const Picture pic = device.text(s, pixelHeight * outputScale);
        if (pic.size.x <= 0) return;
        const Vec2 size{pic.size.x / outputScale, pic.size.y / outputScale};
        quad(pic, {centre.x - size.x / 2, centre.y - size.y / 2}, size, color);
    }
};

}  // namespace

TestAdOverlay::TestAdOverlay(Engine& engine, std::shared_ptr<TestAdNetwork> network)
    : engine_(engine), network_(std::move(network)) {}

std::shared_ptr<TestAdOverlay> TestAdOverlay::install(Engine& engine, std::shared_ptr<TestAdNetwork> network) {
    auto overlay = std::make_shared<TestAdOverlay>(engine, std::move(network));
    // The drawing step runs every frame, paused or not: the network's clock lives there.
    engine.addSystem(Phase::Draw, overlay);
    engine.input().setOverlay(overlay);
    // Without a renderer the network still runs and still takes presses; only the drawing is
    // absent.
    if (RenderSystem* r = engine.system<RenderSystem>()) r->addOverlay(overlay);
    return overlay;
}

// The step's own delta is ignored, so loads and the close button's countdown do not depend on the
// game's time scale.
void TestAdOverlay::step(float) { network_->advance(engine_.time().unscaledDeltaTime); }

void TestAdOverlay::drawOverlay(RenderDevice& device, const Affine2D& toOutput, Vec2 picture) {
    Painter p{device, toOutput, std::abs(toOutput.a)};
    const TestAdLayout l = TestAdLayout::of(picture, engine_.screen().density());
    const float u = picture.x / 720.0f;  // layout unit: a pixel of the 720-wide reference

    // An open interstitial hides the banner without dismissing it, so the strip returns when the
    // interstitial closes.
    if (network_->bannerShowing() && !network_->interstitialShowing()) {
        p.rect(l.bannerTopLeft, l.bannerSize, kStripe);
        const float edge = 4 * u;
        p.rect({l.bannerTopLeft.x, l.bannerTopLeft.y + l.bannerSize.y - edge}, {l.bannerSize.x, edge}, kInk);
        p.text("TEST AD  -  banner", {picture.x / 2, l.bannerSize.y * 0.5f}, l.bannerSize.y * 0.42f, kInk);
    }
    if (!network_->interstitialShowing()) return;

    // Later shapes cover earlier ones, so the shade comes first, then the card, then its text and
    // button.
    p.rect({0, 0}, picture, kShade);
    const Vec2 cardSize{600 * u, 520 * u};
    // Centred: a 720 x 1280 picture has u = 1 and puts the card's corner at (60, 380).
    const Vec2 card{(picture.x - cardSize.x) / 2, (picture.y - cardSize.y) / 2};
    p.rect(card, cardSize, kCard);
    p.rect(card, {cardSize.x, 90 * u}, kStripe);
    p.text("TEST AD", {picture.x / 2, card.y + 45 * u}, 56 * u, kInk);
    p.text("An interstitial from the", {picture.x / 2, card.y + 200 * u}, 34 * u, kInk);
    p.text("desktop test ad network", {picture.x / 2, card.y + 250 * u}, 34 * u, kInk);
    p.text("(no real ad is ever shown here)", {picture.x / 2, card.y + 320 * u}, 26 * u, kInk);
    if (network_->closeButtonShowing()) {
        p.disc(l.closeCentre, l.closeRadius, kClose);
        const float arm = l.closeRadius * 0.45f, w = l.closeRadius * 0.22f;
        const Vec2 c = l.closeCentre;
        p.bar({c.x - arm, c.y - arm}, {c.x + arm, c.y + arm}, w, Color::white());
        p.bar({c.x - arm, c.y + arm}, {c.x + arm, c.y - arm}, w, Color::white());
    } else {
        p.text("You can close it in a moment", {picture.x / 2, card.y + cardSize.y - 70 * u}, 28 * u, kInk);
    }
}

// The network works out the button's place from the screen size given here, while drawOverlay uses
// the picture size, so the two must match for presses to land on the drawn cross.
bool TestAdOverlay::pointerDown(Vec2 screen) {
    const Screen& s = engine_.screen();
    return network_->pointerDown(screen, {static_cast<float>(s.width), static_cast<float>(s.height)});
}

bool TestAdOverlay::backKey() { return network_->backKey(); }

std::optional<Vec2> TestAdOverlay::pointOf(std::string_view name) const {
    // Hidden counts as absent, so a script cannot aim at the button before a press would close the
    // ad.
    if (name != "TestAdClose" || !network_->closeButtonShowing()) return std::nullopt;
    const Screen& s = engine_.screen();
    return TestAdLayout::of({static_cast<float>(s.width), static_cast<float>(s.height)}, s.density()).closeCentre;
}

}  // namespace engine
