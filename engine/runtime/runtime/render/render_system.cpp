/*
 * Turns the current scene into draw calls on a RenderDevice: world items first, then the canvases,
 * then particles set to show over the interface, then overlays. Each drawing pass starts from a
 * View, the matrices from world and picture space to output pixels, and every size asked of the
 * device is measured through them. Work that would repeat is cached: text layouts on the Text,
 * line outlines on the line, flattened canvas trees here until the scene's version moves. A scene
 * load only raises a flag; the next step prepares the scene's pictures before it draws. Several
 * member vectors are scratch space shared between methods, so each user clears and consumes them
 * before calling anything that refills them.
 */
#include "runtime/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "core/component.h"
#include "core/excerpt.h"
#include "core/log.h"
#include "runtime/screen.h"
#include "runtime/render/camera.h"
#include "runtime/render/draw_order.h"
#include "runtime/render/image.h"
#include "runtime/render/line_renderer.h"
#include "runtime/render/particle_system.h"
#include "runtime/render/sprite_renderer.h"
#include "runtime/render/ui.h"

namespace engine {

namespace {

/// The text's layout at this scale, kept on it until its words, box or scale change.
const Text::LaidOut& fitText(RenderDevice& device, const Text& t, const std::string& words, float pxPerRef) {
    // The pixel sizes at this scale are part of the cache key: the same words at another scale can
    // break into lines differently. The returned reference points into the Text itself and holds
    // only until the next refit.
    const TextPixels at = textPixels(t, pxPerRef);
    std::optional<Text::LaidOut>& laid = t.laidOut;
    if (laid && laid->words == words && laid->at == at && laid->wrap == t.wrap) return *laid;
    // The flag survives a refit of the same words, so a window being resized logs the overflow
    // once and not at every new size. New words start unreported.
    const bool reported = laid && laid->words == words && laid->overflowReported;
    laid = Text::LaidOut{words, at, t.wrap, layoutTextIn(t, words, pxPerRef, device.textMeasure()), reported};
    if (!laid->layout.fits && !laid->overflowReported) {
        laid->overflowReported = true;
        Log::errorf("text '{}' of {} does not fit its box of {} x {} even at {} pixels", excerpt(words),
                    t.object().name(), t.size.x, t.size.y, t.minFontSize);
    }
    return *laid;
}

constexpr float kPi = 3.14159265358979323846f;
// Applied about the button's own origin in drawElement: a button 100 pixels wide is drawn 94 wide
// while held, its children shrinking with it.
constexpr float kPressedScale = 0.94f;
constexpr Color kPressedTint{0.8f, 0.8f, 0.8f, 1};
// Multiplied into the image's and text's own colour, so the alpha of 0.5 also halves the opacity
// the element already had.
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
// With no camera the world is still drawn, from here and with a half-height of 5 units (see
// makeView).
constexpr Vec3 kDefaultCameraPosition{0, 0, -10};
constexpr Color kDefaultBackground{0.98f, 0.93f, 0.86f, 1};

// Channel by channel, alpha included; white therefore leaves a colour as it was, which is why it
// serves as the neutral tint.
Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

float lengthOf(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The last two numbers are the offset, the first four the linear part; the matrices in makeView
// are written in the same order.
Affine2D translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }

}  // namespace

// Everything the draw methods need to know about the camera and output, built by makeView at the
// start of draw and of prepareScene and passed down unchanged, so all items of one picture agree
// on it.
struct RenderSystem::View {
    Vec2 output;  // the device's output, asked once a frame (the renderer asks the window)
    Affine2D pictureToOutput;
    Affine2D worldToOutput;
    float pixelsPerUnit = 1;  // output pixels per world unit
};

void RenderSystem::setDevice(std::shared_ptr<RenderDevice> device) {
    device_ = std::move(device);
    // Registered once, however often the device is replaced. The callback captures this system, so
    // it must outlive any scene load the engine reports. A device set back to null is harmless to
    // it, since prepareScene checks.
    if (device_ && !listening_) {
        listening_ = true;
        // Prepared in the scene's first drawing step, once its components have
        // had their first frame (screen fitting changes the canvases' scale).
        engine_.onSceneLoaded([this](Engine&) { prepareDue_ = true; });
    }
}

void RenderSystem::step(float) {
    // Preparing comes before drawing so that the first draw finds its pictures already asked for.
    // It runs even when frames are not drawn, because it also tells the device which pictures to
    // keep.
    if (prepareDue_) {
        prepareDue_ = false;
        prepareScene();
    }
    if (drawEachFrame_) draw();
}

bool RenderSystem::makeView(View& v, const Camera* cam) const {
    const Screen& screen = engine_.screen();
    const float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
    // A screen without area would make the divisions below meaningless; callers draw or prepare
    // nothing when this returns false.
    if (W <= 0 || H <= 0) return false;
    const Vec2 out = device_->outputSize();
    v.output = out;
    // The two axes scale separately, which is what stretches the picture when screen and output
    // differ in shape. A screen 800 wide on an output 1600 wide gives an x scale of 2.
    v.pictureToOutput = {out.x / W, 0, 0, out.y / H, 0, 0};

    const Vec3 cp = cam ? cam->object().position() : kDefaultCameraPosition;
    const Vec2 view = cam ? cam->viewSize(screen) : orthographicViewSize(5, screen.aspect(), Screen::referenceAspect());
    // World y runs up and picture y runs down, hence the negative y scale. With an 800 x 600
    // screen, a view 10 units high and the camera at y 0, a point at y 5 lands at -60 * 5 + 300 =
    // 0, the top edge, and the camera's own position lands in the middle.
    const Affine2D worldToPicture{W / view.x, 0, 0, -H / view.y, W / 2 - cp.x * W / view.x, H / 2 + cp.y * H / view.y};
    v.worldToOutput = v.pictureToOutput * worldToPicture;
    // Taken from the height alone; line widths and particle picture sizes use it, while positions
    // go through the full matrix.
    v.pixelsPerUnit = out.y / view.y;
    return true;
}

void RenderSystem::draw() {
    if (!device_) return;
    const Camera* cam = lists_.mainCamera(engine_);
    View v;
    if (!makeView(v, cam)) return;
    const Screen& screen = engine_.screen();
    const float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);

    // The screen must be the target before clearing; drawWorld may switch to other layers but
    // comes back to this one after each masked run, so the canvases land on the screen.
    device_->target(Layer::Screen);
    device_->clear(cam ? cam->background : kDefaultBackground);
    drawWorld(v);
    for (Canvas* c : lists_.canvases(engine_)) drawCanvas(v, *c);
    for (ParticleSystem* p : lists_.overInterface(engine_)) drawParticles(v, *p);
    // Overlays are held weakly: one whose owner has let go fails to lock and is passed over.
    for (const auto& weak : overlays_)
        if (auto overlay = weak.lock()) overlay->drawOverlay(*device_, v.pictureToOutput, {W, H});
}

// ------------------------------------------------------------------ geometry

void RenderSystem::drawQuad(const Picture& pic, const Affine2D& m, Vec2 size, Color color, bool flipX, bool flipY,
                            Blend blend) {
    // The box of the part of the picture the texture holds: all of it as a rule,
    // less for a background cut to the window (the rest lies outside the output).
    const UvRect& p = pic.part;
    // Maps a place across the whole picture (0 to 1, v running down) to the quad's local space,
    // centred with y up. Flipping mirrors the place, so the held part moves to the other side of
    // the box as well. Because that swaps the ends, min and max below put them back in order.
    const auto localX = [&](float u) { return ((flipX ? 1 - u : u) - 0.5f) * size.x; };
    const auto localY = [&](float v) { return (0.5f - (flipY ? 1 - v : v)) * size.y; };
    const float left = std::min(localX(p.x0), localX(p.x1)), right = std::max(localX(p.x0), localX(p.x1));
    const float bottom = std::min(localY(p.y0), localY(p.y1)), top = std::max(localY(p.y0), localY(p.y1));
    // A corner's place across the picture, then across the texture (kept within
    // it against rounding: the renderer refuses coordinates past its edges).
    const auto uv = [&](float x, float y) {
        // The inverse of localX and localY, then rescaled to the held part. With size.x 8 and a
        // part from 0.25 to 0.75, the quad spans -2 to 2; x = -2 gives u = 0.25 and so texture 0,
        // x = 2 gives 0.75 and so 1.
        const float u = x / size.x + 0.5f, v = 0.5f - y / size.y;
        return Vec2{std::clamp(((flipX ? 1 - u : u) - p.x0) / (p.x1 - p.x0), 0.0f, 1.0f),
                    std::clamp(((flipY ? 1 - v : v) - p.y0) / (p.y1 - p.y0), 0.0f, 1.0f)};
    };
    const Vertex quad[4] = {{m.apply({left, top}), color, uv(left, top)},
                            {m.apply({right, top}), color, uv(right, top)},
                            {m.apply({right, bottom}), color, uv(right, bottom)},
                            {m.apply({left, bottom}), color, uv(left, bottom)}};
    // Two triangles sharing the diagonal from the top left to the bottom right corner.
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    device_->draw(pic, quad, kQuad, blend);
}

namespace {

/// A convex polygon in an element's local space (centred box of `size`) as a
/// triangle fan from its first point; texture coordinates follow the box.
void appendFan(std::vector<Vertex>& vs, std::vector<int>& is, const std::vector<Vec2>& local, Vec2 size,
               const Affine2D& m, Color color) {
    // Taken before the points are appended, so the indices are right even when the vectors already
    // hold other shapes.
    const int base = static_cast<int>(vs.size());
    for (Vec2 p : local) vs.push_back({m.apply(p), color, {p.x / size.x + 0.5f, 0.5f - p.y / size.y}});
    // A polygon of n points gives n - 2 triangles: five points make three, or nine indices. Fewer
    // than three points add no index.
    for (int i = 1; i + 1 < static_cast<int>(local.size()); ++i) {
        is.push_back(base);
        is.push_back(base + i);
        is.push_back(base + i + 1);
    }
}

/// The part of a box that a fill amount shows, as a convex polygon.
std::vector<Vec2> fillPolygon(const Image& img, Vec2 size) {
    // Amounts outside 0 to 1 are clamped, so the polygon cannot stick out of the box.
    const float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
    const float hw = size.x * 0.5f, hh = size.y * 0.5f;
    const bool fromStart = img.fillOrigin == FillOrigin::Start;
    switch (img.fillMethod) {
        case FillMethod::Horizontal: {
            // The far edge stays put and the other moves with the amount: for a width of 100 and a
            // quarter fill, Start covers -50 to -25 and the other origin 25 to 50.
            const float x0 = fromStart ? -hw : hw - size.x * f, x1 = fromStart ? -hw + size.x * f : hw;
            return {{x0, hh}, {x1, hh}, {x1, -hh}, {x0, -hh}};
        }
        case FillMethod::Vertical: {
            // Local y runs up, so Start fills from the bottom edge.
            const float y0 = fromStart ? -hh : hh - size.y * f, y1 = fromStart ? -hh + size.y * f : hh;
            return {{-hw, y1}, {hw, y1}, {hw, y0}, {-hw, y0}};
        }
        case FillMethod::Radial360: {
            if (f <= 0) return {};
            // Clockwise from the top (or the bottom), through every corner passed.
            const float start = fromStart ? 90.0f : -90.0f, sweep = 360.0f * f;
            // The angle of the top right corner seen from the centre; the other three follow by
            // symmetry. It depends on the box's shape: 45 degrees for a square, about 26.6 for one
            // twice as wide as high.
            const float corner = std::atan2(hh, hw) / kPi * 180.0f;
            std::vector<float> angles{start};
            for (float c : {corner, 180 - corner, 180 + corner, 360 - corner}) {
                // Adding 720 keeps the value positive before fmod, whose result takes the sign of
                // its first argument; the smallest case is -90 - 360 + 720 = 270.
                float back = std::fmod(start - c + 720.0f, 360.0f);  // degrees clockwise from start
                // Strict on both ends, so a corner lying exactly on the start or end ray is not
                // added twice. A quarter fill of a square from the top has a sweep of 90: the
                // corner at 45 is 45 back and is taken, the one at 135 is 315 back and is not.
                if (back > 0 && back < sweep) angles.push_back(start - back);
            }
            // Clockwise means falling angles. The start stays first and the end is appended after
            // sorting, giving 90, 45, 0 for that quarter.
            std::sort(angles.begin() + 1, angles.end(), std::greater<>());
            angles.push_back(start - sweep);
            // The centre comes first because appendFan fans out from the first point; that also
            // fills a wedge of more than half a turn correctly.
            std::vector<Vec2> poly{{0, 0}};
            for (float a : angles) {
                const float r = a * kPi / 180.0f;
                const Vec2 d{std::cos(r), std::sin(r)};
                // Stretches the unit direction until it meets the nearer of the vertical and
                // horizontal edges. In a box of half sizes 100 and 50, the direction straight up
                // gets t = 50.
                const float t = 1.0f / std::max(std::abs(d.x) / hw, std::abs(d.y) / hh);
                poly.push_back(d * t);
            }
            return poly;
        }
    }
    return {};
}

}  // namespace

// ------------------------------------------------------------------ the world

namespace {

Vec2 worldSize(RenderDevice& device, const AssetRef& sprite, Vec2 size) {
    // An explicit size counts as soon as either side is not zero and is then used whole; only a
    // size of zero on both sides falls back to the picture's own.
    if (size.x != 0 || size.y != 0) return size;
    const Vec2 px = device.spriteSize(sprite.path);
    // When the device reports no width for the sprite, it is given a box of one unit by one, so
    // later divisions by the size stay defined.
    return px.x > 0 ? px * (1.0f / kPixelsPerUnit) : Vec2{1, 1};
}

Vec2 worldSize(const PixelPicture& picture, Vec2 size) {
    if (size.x != 0 || size.y != 0) return size;
    return Vec2{static_cast<float>(picture.width), static_cast<float>(picture.height)} * (1.0f / kPixelsPerUnit);
}

Vec2 neededPixels(const Affine2D& m, Vec2 size) {
    // The lengths of the box's two edges on the output, so rotation does not change the answer and
    // a mirrored scale does not turn it negative.
    return {lengthOf(m.applyVector({size.x, 0})), lengthOf(m.applyVector({0, size.y}))};
}

/// The part of a sprite's picture that lies on the output (and a few pixels
/// beyond), for a picture larger than the output in some direction: a
/// background that bleeds past the window's edges. The whole for any other,
/// and for one that shows nearly whole or not at all.
UvRect shownPart(const Affine2D& m, Vec2 size, Vec2 output, bool flipX, bool flipY) {
    const Vec2 needed = neededPixels(m, size);
    // Both sizes must be positive because the loop below divides by them. An empty rectangle
    // literal here stands for the whole picture.
    if ((needed.x <= output.x && needed.y <= output.y) || size.x <= 0 || size.y <= 0) return {};
    const Affine2D toLocal = m.inverse();
    constexpr float kMargin = 2;  // output pixels, so that the edges filter as they would
    // Starts inside out, so the first corner replaces all four limits.
    UvRect r{1e30f, 1e30f, -1e30f, -1e30f};
    for (Vec2 corner : {Vec2{-kMargin, -kMargin}, Vec2{output.x + kMargin, -kMargin},
                        Vec2{output.x + kMargin, output.y + kMargin}, Vec2{-kMargin, output.y + kMargin}}) {
        const Vec2 local = toLocal.apply(corner);
        float u = local.x / size.x + 0.5f, v = 0.5f - local.y / size.y;
        if (flipX) u = 1 - u;
        if (flipY) v = 1 - v;
        // Collects the bounds of the output's corners in picture coordinates. For a rotated sprite
        // this takes in more than is visible, never less.
        r = {std::min(r.x0, u), std::min(r.y0, v), std::max(r.x1, u), std::max(r.y1, v)};
    }
    r = {std::max(r.x0, 0.0f), std::max(r.y0, 0.0f), std::min(r.x1, 1.0f), std::min(r.y1, 1.0f)};
    const float shown = std::max(0.0f, r.x1 - r.x0) * std::max(0.0f, r.y1 - r.y0);
    // For a sprite 2000 x 1000 pixels centred on an output of 1000 x 1000, u runs from 0.249 to
    // 0.751 and v is clamped to 0 to 1, so 0.502 of the picture is shown and the part is returned.
    // Above 0.9 the saving is too small to bother with a cut.
    if (shown <= 0 || shown > 0.9f) return {};
    return r;
}

// Keeps the order of the incoming list, so two results compare equal exactly when the same masks
// act. drawWorld depends on that.
void masksActingOn(const std::vector<SpriteMask*>& masks, int sortingOrder, std::vector<SpriteMask*>& out) {
    out.clear();
    for (SpriteMask* m : masks)
        if (m->affects(sortingOrder)) out.push_back(m);
}

}  // namespace

void RenderSystem::drawSprite(const View& v, const SpriteRenderer& s, Blend blend) {
    const Affine2D m = v.worldToOutput * s.object().worldMatrix();
    // A pixel picture set on the renderer wins over its sprite name.
    if (s.picture) {
        const Vec2 size = worldSize(*s.picture, s.size);
        drawQuad(device_->pixels(s.picture), m, size, s.color, s.flipX, s.flipY, blend);
        return;
    }
    if (s.sprite.empty()) return;
    const Vec2 size = worldSize(*device_, s.sprite, s.size);
    // prepareScene works out the same size and part for the same sprite; if one changes, change
    // the other, or the picture got ready will not be the one asked for here.
    drawQuad(device_->sprite(s.sprite.path, neededPixels(m, size), shownPart(m, size, v.output, s.flipX, s.flipY)), m,
             size, s.color, s.flipX, s.flipY, blend);
}

void RenderSystem::drawMask(const View& v, const SpriteMask& mask) {
    if (mask.sprite.empty()) return;
    const Vec2 size = worldSize(*device_, mask.sprite, mask.size);
    const Affine2D m = v.worldToOutput * mask.object().worldMatrix();
    // Drawn in plain white and unflipped, so the mask's picture goes into the layer with its own
    // alpha. Masks drawn one after another add up to their union.
    drawQuad(device_->sprite(mask.sprite.path, neededPixels(m, size)), m, size, Color::white(), false, false,
             Blend::Normal);
}

void RenderSystem::drawWorld(const View& v) {
    const std::vector<WorldDrawItem>& items = lists_.world(engine_);
    const std::vector<SpriteMask*>& masks = lists_.masks(engine_);

    // Sprites and lines may ask for masks; particles never do.
    auto maskOf = [](const WorldDrawItem& item) {
        switch (item.kind) {
            case DrawKind::Sprite: return static_cast<SpriteRenderer*>(item.component)->maskInteraction;
            case DrawKind::Line: return static_cast<LineRenderer*>(item.component)->maskInteraction;
            case DrawKind::Particles: break;
        }
        return MaskInteraction::None;
    };
    auto drawItem = [&](const WorldDrawItem& item) {
        switch (item.kind) {
            case DrawKind::Sprite: drawSprite(v, *static_cast<SpriteRenderer*>(item.component), Blend::Normal); break;
            case DrawKind::Line: drawLine(v, *static_cast<LineRenderer*>(item.component)); break;
            case DrawKind::Particles: drawParticles(v, *static_cast<ParticleSystem*>(item.component)); break;
        }
    };

    // maskLayerHolds_ outlives the frame but masks may have moved since, so this starts false and
    // the first masked run with masks acting draws them afresh.
    bool maskLayerUsed = false;  // maskLayerHolds_: the masks now drawn in the mask layer
    for (size_t i = 0; i < items.size();) {
        const WorldDrawItem& item = items[i];
        const MaskInteraction mode = maskOf(item);
        if (mode == MaskInteraction::None) {
            drawItem(item);
            ++i;
            continue;
        }
        std::vector<SpriteMask*>& acting = acting_;
        masksActingOn(masks, item.sortingOrder, acting);
        // Extends the run while mode and acting masks stay the same. An unmasked item ends it,
        // since drawing past it would break the draw order.
        size_t end = i + 1;
        while (end < items.size()) {
            if (maskOf(items[end]) != mode) break;
            masksActingOn(masks, items[end].sortingOrder, nextActing_);
            if (nextActing_ != acting) break;
            ++end;
        }
        if (acting.empty()) {
            // Nothing cuts them: outside-the-mask items show whole, inside ones not at all.
            if (mode == MaskInteraction::VisibleOutsideMask)
                for (size_t k = i; k < end; ++k) drawItem(items[k]);
            i = end;
            continue;
        }
        // Two runs with the same masks, split only by an unmasked item, share one drawing of the
        // mask layer; the second run goes straight to its content.
        if (!maskLayerUsed || maskLayerHolds_ != acting) {
            device_->target(Layer::Mask);
            for (SpriteMask* m : acting) drawMask(v, *m);
            maskLayerHolds_ = acting;
            maskLayerUsed = true;
        }
        device_->target(Layer::Content);
        for (size_t k = i; k < end; ++k) drawItem(items[k]);
        // Applied to the content layer while it is still the target; only then does the screen
        // become the target again.
        device_->drawLayer(Layer::Mask, mode == MaskInteraction::VisibleOutsideMask ? Blend::Erase : Blend::Keep);
        device_->target(Layer::Screen);
        // The layer's colours go over as already multiplied by their alpha, so soft edges are not
        // darkened by applying it twice.
        device_->drawLayer(Layer::Content, Blend::Premultiplied);
        i = end;
    }
}

namespace {

bool sameTransform(const Affine2D& x, const Affine2D& y) {
    // Exact comparison on purpose: any movement of the camera or change of output size must
    // rebuild the outlines, which are stored in output pixels.
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

/// How far a line's outline already stands for the line.
enum class MeshFit { Same, Grown, Other };

MeshFit meshFit(const LineRenderer::Mesh& mesh, const LineRenderer& line, const Affine2D& toOutput,
                float pixelsPerUnit) {
    const std::vector<Vec3>& pts = line.positions();
    const size_t made = mesh.positions.size();
    // The count is checked before memcmp, so the comparison never reads past the end of the line's
    // points. Comparing bytes can at worst see a difference where values are equal, which costs a
    // rebuild and nothing else.
    if (mesh.startWidth != line.startWidth || mesh.endWidth != line.endWidth || !(mesh.color == line.color) ||
        mesh.roundJoins != line.roundJoins || mesh.pixelsPerUnit != pixelsPerUnit ||
        !sameTransform(mesh.toOutput, toOutput) || made > pts.size() ||
        std::memcmp(mesh.positions.data(), pts.data(), made * sizeof(Vec3)) != 0)
        return MeshFit::Other;
    if (made == pts.size()) return MeshFit::Same;
    // Points added at the end change nothing behind them, unless the width
    // runs along the line's length, which they change.
    return made > 0 && line.startWidth == line.endWidth ? MeshFit::Grown : MeshFit::Other;
}

}  // namespace

void RenderSystem::drawLine(const View& v, const LineRenderer& line) {
    if (line.positions().empty()) return;
    LineRenderer::Mesh& mesh = line.drawnMesh();
    outlineLine(v, line, mesh);
    const LineOutline& outline = mesh.outline;
    // Consecutive plain-colour draws go to the driver as one (the device batches them).
    device_->draw(Picture{}, outline.vertices(), outline.indices(), Blend::Normal);
    // The end is kept apart from the body in the outline and drawn right after it, with the same
    // plain colour picture.
    device_->draw(Picture{}, outline.endVertices(), outline.endIndices(), Blend::Normal);
}

bool RenderSystem::outlineLine(const View& v, const LineRenderer& line, LineRenderer::Mesh& mesh) {
    const std::vector<Vec3>& pts = line.positions();
    const MeshFit fit = meshFit(mesh, line, v.worldToOutput, v.pixelsPerUnit);
    if (fit == MeshFit::Same) return false;
    if (fit == MeshFit::Grown) {
        // Start and end width are equal whenever the fit is Grown, so either serves for the new
        // points.
        const float width = line.startWidth * v.pixelsPerUnit;
        for (size_t i = mesh.positions.size(); i < pts.size(); ++i)
            mesh.outline.add(v.worldToOutput.apply(pts[i].xy()), width);
        // Only the points need recording; meshFit has just shown that every other recorded value
        // still matches.
        mesh.positions.insert(mesh.positions.end(), pts.begin() + static_cast<std::ptrdiff_t>(mesh.positions.size()),
                              pts.end());
        return true;
    }
    // The width runs from start to end along the line's length.
    std::vector<float>& along = lineWidths_;
    along.clear();
    float total = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        // Lengths are measured in world units and without z, the same plane the outline is drawn
        // in.
        if (i > 0) total += (pts[i].xy() - pts[i - 1].xy()).length();
        along.push_back(total);
    }
    mesh.outline.reset(line.color, line.roundJoins);
    // For points at x 0, 3 and 4 and a width from 0.2 to 0.1, the middle one is 0.75 along and
    // gets 0.125 units, or 7.5 pixels at 60 per unit. When all points coincide, the total is zero
    // and each gets the start width.
    for (size_t i = 0; i < pts.size(); ++i)
        mesh.outline.add(v.worldToOutput.apply(pts[i].xy()),
                         lerp(line.startWidth, line.endWidth, total > 0 ? along[i] / total : 0.0f) * v.pixelsPerUnit);
    // This and the lines below record what the outline was made from. Anything new that shapes it
    // must be stored here and compared in meshFit, or a stale outline would go on being drawn.
    mesh.positions = pts;
    mesh.startWidth = line.startWidth;
    mesh.endWidth = line.endWidth;
    mesh.color = line.color;
    mesh.roundJoins = line.roundJoins;
    mesh.toOutput = v.worldToOutput;
    mesh.pixelsPerUnit = v.pixelsPerUnit;
    return false;
}

void RenderSystem::drawParticles(const View& v, const ParticleSystem& ps) {
    const std::vector<Particle>& list = ps.particles();
    if (list.empty()) return;
    // All particles share one picture, asked for at the size of the largest, so that none has to
    // be enlarged from too few pixels.
    float largest = 0;
    for (const Particle& p : list) largest = std::max(largest, p.size);
    const Picture pic = ps.sprite.empty() ? device_->softDot()
                                          : device_->sprite(ps.sprite.path, Vec2{largest, largest} * v.pixelsPerUnit);
    vertices_.clear();
    indices_.clear();
    for (const Particle& p : list) {
        const Affine2D m = v.worldToOutput * Affine2D::trs(p.position.xy(), p.rotation, {1, 1});
        const float h = p.size * 0.5f;
        // Each particle adds four vertices and six indices, so a hundred become one draw of 400
        // vertices and 600 indices. The base has to be read before its vertices are pushed.
        const int base = static_cast<int>(vertices_.size());
        vertices_.push_back({m.apply({-h, h}), p.color, {0, 0}});
        vertices_.push_back({m.apply({h, h}), p.color, {1, 0}});
        vertices_.push_back({m.apply({h, -h}), p.color, {1, 1}});
        vertices_.push_back({m.apply({-h, -h}), p.color, {0, 1}});
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    device_->draw(pic, vertices_, indices_, Blend::Normal);
}

// ------------------------------------------------------------------ preparing

void RenderSystem::prepareScene() {
    if (!device_) return;
    View v;
    if (!makeView(v, lists_.mainCamera(engine_))) return;
    const Screen& screen = engine_.screen();
    bool masks = false;
    const Vec2 output = device_->outputSize();
    // Measures each picture the way the draw methods do, so that what is made ready fits what the
    // first frame asks for. Pixel pictures are passed over, having no sprite path to prepare.
    auto prepareObject = [&](SceneObject& o) {
        for (const auto& c : o.components()) {
            if (c->removed()) continue;
            if (dynamic_cast<const SpriteMask*>(c.get())) masks = true;
            if (const auto* s = dynamic_cast<const SpriteRenderer*>(c.get()); s && !s->picture && !s->sprite.empty()) {
                const Vec2 size = worldSize(*device_, s->sprite, s->size);
                const Affine2D m = v.worldToOutput * o.worldMatrix();
                device_->prepare(s->sprite.path, neededPixels(m, size), shownPart(m, size, output, s->flipX, s->flipY));
            } else if (const auto* m = dynamic_cast<const SpriteMask*>(c.get()); m && !m->sprite.empty()) {
                const Vec2 size = worldSize(*device_, m->sprite, m->size);
                device_->prepare(m->sprite.path, neededPixels(v.worldToOutput * o.worldMatrix(), size));
            } else if (const auto* img = dynamic_cast<const Image*>(c.get());
                       img && !img->picture && !img->sprite.empty()) {
                const Canvas* canvas = nullptr;
                // The search starts at the object itself and stops at the nearest canvas above it.
                // An image under none is not reached by drawing and is left out.
                for (const SceneObject* p = &o; p && !canvas; p = p->parent()) canvas = p->getComponent<Canvas>();
                if (!canvas) continue;
                Vec2 size = img->size;
                const Vec2 natural = device_->spriteSize(img->sprite.path);
                // The same fit as in drawElement, so the size asked for here agrees with the one
                // drawn.
                if (img->preserveAspect && natural.x > 0 && natural.y > 0 && size.x > 0 && size.y > 0)
                    size = natural * std::min(size.x / natural.x, size.y / natural.y);
                device_->prepare(img->sprite.path,
                                 neededPixels(v.pictureToOutput * uiToScreen(o, *canvas, screen), size));
            }
        }
    };
    // The scene that went leaves only the pictures this one shares with it, and
    // leaves them before any of this one's pages are decoded.
    device_->beginScene();
    // Marks every sprite the new scene names, hidden objects included, before releaseUnused runs;
    // a picture not marked by then may be freed and have to be loaded again.
    engine_.forEachObject([&](SceneObject& o) {
        for (const auto& c : o.components()) {
            if (c->removed()) continue;
            if (const auto* s = dynamic_cast<const SpriteRenderer*>(c.get()); s && !s->picture && !s->sprite.empty())
                device_->keep(s->sprite.path);
            else if (const auto* m = dynamic_cast<const SpriteMask*>(c.get()); m && !m->sprite.empty())
                device_->keep(m->sprite.path);
            else if (const auto* ps = dynamic_cast<const ParticleSystem*>(c.get()); ps && !ps->sprite.empty())
                device_->keep(ps->sprite.path);
            else if (const auto* img = dynamic_cast<const Image*>(c.get());
                     img && !img->picture && !img->sprite.empty())
                device_->keep(img->sprite.path);
        }
    });
    device_->releaseUnused();
    // Only where frames are shown as they come: a headless run draws only its
    // screenshot, and gets its pictures then.
    if (!drawEachFrame_) return;
    // What shows now first: the first frame waits only for that.
    engine_.forEachObject(prepareObject, false);
    // This pass visits the hidden objects too, so those shown are skipped as already prepared.
    engine_.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) prepareObject(o);
    });
    // While the pages are decoded on another thread.
    device_->warmUp();
    // Asked for only when the scene has a mask, as scenes without one do not use the extra layers.
    if (masks) device_->prepareLayers();
}

// ------------------------------------------------------------------ the interface

const RenderSystem::UiTree& RenderSystem::uiTreeOf(Canvas& canvas) {
    // The trees hold raw pointers to objects and components, so all are dropped as soon as the
    // scene's version moves. uiListed_ covers the first call, when the version could happen to
    // equal the initial 0.
    if (!uiListed_ || uiVersion_ != engine_.sceneVersion()) {
        uiTrees_.clear();
        uiVersion_ = engine_.sceneVersion();
        uiListed_ = true;
    }
    for (UiTree& t : uiTrees_)
        if (t.canvas == &canvas) return t;
    // Adding a tree can move the others in the vector, so a returned reference holds only until
    // the next call; drawCanvas finishes with its tree before another canvas is looked up.
    UiTree& tree = uiTrees_.emplace_back();
    tree.canvas = &canvas;
    tree.scaler = canvas.object().getComponent<CanvasScaler>();
    // Depth first, as drawn; hidden objects too (showing one does not move the version).
    auto add = [&](auto& self, SceneObject& o) -> void {
        // An index and not a reference, because the children's elements can make the vector
        // reallocate before subtreeEnd is filled in.
        const auto at = static_cast<uint32_t>(tree.elements.size());
        UiElement e;
        e.object = &o;
        // Left null for the root, or drawElement would take the tree's own canvas for a nested one
        // and draw nothing.
        e.nested = &o == &canvas.object() ? nullptr : o.getComponent<Canvas>();
        e.button = o.getComponent<Button>();
        e.image = o.getComponent<Image>();
        e.text = o.getComponent<Text>();
        e.particlesBegin = static_cast<uint32_t>(tree.particles.size());
        o.forEachComponent<ParticleSystem>([&](ParticleSystem& p) { tree.particles.push_back(&p); });
        e.particlesEnd = static_cast<uint32_t>(tree.particles.size());
        tree.elements.push_back(e);
        for (SceneObject* child : o.children()) self(self, *child);
        // For a root with children A and B, A having one child, the order is root, A, its child,
        // B; A's subtreeEnd is 3, the index of B, and the root's is 4.
        tree.elements[at].subtreeEnd = static_cast<uint32_t>(tree.elements.size());
    };
    add(add, canvas.object());
    return tree;
}

void RenderSystem::drawCanvas(const View& v, Canvas& canvas) {
    const UiTree& tree = uiTreeOf(canvas);
    const CanvasToScreen toScreen(canvas, tree.scaler, engine_.screen());
    // Measured on the canvas itself, without any press or element scale, so text layouts do not
    // change while a button is held or an element is animated.
    canvasPxPerRef_ = lengthOf((v.pictureToOutput * toScreen.of(canvas.object())).applyVector({1, 0}));
    drawElement(v, tree, 0, toScreen, Affine2D{});
}

void RenderSystem::drawElement(const View& v, const UiTree& tree, uint32_t index, const CanvasToScreen& toScreen,
                               const Affine2D& press) {
    const UiElement& e = tree.elements[index];
    SceneObject& o = *e.object;
    // Returning here hides the whole subtree, since children are reached only through their
    // parent.
    if (!o.activeInHierarchy()) return;
    // A nested canvas that is disabled falls through and is drawn as an ordinary part of this
    // tree.
    if (e.nested && e.nested->enabled()) return;  // drawn in its own turn

    Affine2D pressNow = press;
    // Local to this element and not passed on: a button's children shrink with it but keep their
    // own colours.
    Color tint = Color::white();
    if (const Button* b = e.button; b && b->isActiveAndEnabled()) {
        if (!b->interactable) {
            tint = kDisabledTint;
        } else if (b->pressed()) {
            tint = kPressedTint;
            const Affine2D at = toScreen.of(o);
            // Goes back to the element's local space, scales there and returns, so the button
            // shrinks about its own origin and not the screen's corner. Any press from a parent is
            // applied on top.
            pressNow = press * at * Affine2D::trs({0, 0}, 0, {kPressedScale, kPressedScale}) * at.inverse();
        }
    }
    // Read from right to left: local to screen, then the press, then screen to output.
    const Affine2D m = v.pictureToOutput * pressNow * toScreen.of(o);

    if (const Image* img = e.image; img && img->isActiveAndEnabled()) {
        Vec2 size = img->size;
        // Stays empty when the image has neither picture nor sprite, which draws a box of plain
        // colour.
        Picture pic;
        if (img->picture || !img->sprite.empty()) {
            // The picture's own size matters only to keep its shape (a lookup by name otherwise spared).
            const Vec2 natural =
                !img->preserveAspect ? Vec2{}
                : img->picture ? Vec2{static_cast<float>(img->picture->width), static_cast<float>(img->picture->height)}
                               : device_->spriteSize(img->sprite.path);
            if (img->preserveAspect && natural.x > 0 && natural.y > 0 && size.x > 0 && size.y > 0) {
                // The smaller ratio fits the picture inside the box: a 50 x 50 picture in a box of
                // 200 x 100 gets k = 2 and is drawn at 100 x 100.
                const float k = std::min(size.x / natural.x, size.y / natural.y);
                size = natural * k;
            }
            pic =
                img->picture ? device_->pixels(img->picture) : device_->sprite(img->sprite.path, neededPixels(m, size));
        }
        const Color color = img->color * tint;
        // appendFan divides by both sides of the size, so a box without area goes the other way.
        if (img->filled && size.x > 0 && size.y > 0) {
            vertices_.clear();
            indices_.clear();
            const std::vector<Vec2> poly = fillPolygon(*img, size);
            if (poly.size() >= 3) appendFan(vertices_, indices_, poly, size, m, color);
            device_->draw(pic, vertices_, indices_, Blend::Normal);
        } else {
            drawQuad(pic, m, size, color, false, false, Blend::Normal);
        }
    }
    if (const Text* t = e.text; t && t->isActiveAndEnabled()) {
        const std::string& words = t->displayed();
        const float pxPerRef = lengthOf(m.applyVector({1, 0}));
        // Both scales are divisors below; an element scaled to nothing shows no text.
        if (!words.empty() && pxPerRef > 0 && canvasPxPerRef_ > 0) {
            const Text::LaidOut& laid = fitText(*device_, *t, words, canvasPxPerRef_);
            // Laid out at the canvas's scale; drawn at the element's own (a pop, a press).
            const float refPixels = static_cast<float>(laid.layout.pixels) / canvasPxPerRef_;
            const float spacing = laid.layout.lineSpacing / canvasPxPerRef_;
            const auto n = static_cast<float>(laid.layout.lines.size());
            for (size_t i = 0; i < laid.layout.lines.size(); ++i) {
                const std::string& line = laid.layout.lines[i];
                // An empty line draws nothing but still counts in n and i, so it keeps its row.
                if (line.empty()) continue;
                const Picture pic = device_->text(line, refPixels * pxPerRef);
                if (!pic.texture) continue;
                const Vec2 size = pic.size * (1.0f / pxPerRef);
                float x = 0;
                // The quad is centred on x, so the offset is to the line's middle: in a box 300
                // wide, a line of 100 aligned left sits at -100. Centred text keeps 0.
                if (t->alignment == TextAlign::Left) x = -t->size.x * 0.5f + size.x * 0.5f;
                if (t->alignment == TextAlign::Right) x = t->size.x * 0.5f - size.x * 0.5f;
                const float y = ((n - 1) * 0.5f - static_cast<float>(i)) * spacing;
                drawQuad(pic, m * translate({x, y}), size, t->color * tint, false, false, Blend::Normal);
            }
        }
    }
    // Particles live in world space; under a canvas they take their place among its elements.
    for (uint32_t k = e.particlesBegin; k < e.particlesEnd; ++k) {
        // These use the view's world matrix, so neither the element's place nor a press moves
        // them. Ones marked to go over the interface are left for draw, which shows them after all
        // canvases.
        const ParticleSystem& p = *tree.particles[k];
        if (p.isActiveAndEnabled() && !p.drawOverInterface) drawParticles(v, p);
    }
    // Jumps from child to child by way of subtreeEnd; the deeper descendants are visited by the
    // recursive calls, so each element is drawn at most once.
    for (uint32_t child = index + 1; child < e.subtreeEnd; child = tree.elements[child].subtreeEnd)
        drawElement(v, tree, child, toScreen, pressNow);
}

}  // namespace engine
