// The drawing step of the frame: the world through the main camera (sprites,
// masks, lines, particles in draw order, render/draw_order.h), then the
// interface canvases, into a RenderDevice. The picture is the engine's Screen,
// which is the device's whole output (no bars): should the two differ for a
// moment (a window being resized), the picture is stretched over the output.
//
// Masked sprites and lines (render/sprite_renderer.h): consecutive ones in draw
// order with the same mask interaction and the same masks acting on them are drawn
// together into an offscreen layer; the union of those masks is drawn into a
// second layer, which erases (visible outside) or keeps (visible inside) the
// first; the result goes over the picture. Visible-inside ones with no mask
// acting on them show nothing.
#pragma once

#include <memory>
#include <vector>

#include "runtime/engine.h"
#include "runtime/render/draw_order.h"
#include "runtime/render/line_renderer.h"
#include "runtime/render/render_device.h"

namespace engine {

class SpriteRenderer;
class SpriteMask;
class ParticleSystem;
class Canvas;
class CanvasScaler;
class Camera;
class CanvasToScreen;
class Button;
class Image;
class Text;
class SceneObject;

/// Drawn over everything else in the picture, last (the desktop's test ads).
class RenderOverlay {
public:
    virtual ~RenderOverlay() = default;
    /// `pictureToOutput` maps picture (screen) pixels to the device's output.
    virtual void drawOverlay(RenderDevice& device, const Affine2D& pictureToOutput, Vec2 pictureSize) = 0;
};

class RenderSystem : public System {
public:
    explicit RenderSystem(Engine& engine) : engine_(engine) {}

    /// Where drawing goes; null (the default) draws nothing.
    void setDevice(std::shared_ptr<RenderDevice> device);
    RenderDevice* device() const { return device_.get(); }
    /// Draw in every frame's drawing step (windowed runs); off, only draw() draws.
    void setDrawEachFrame(bool on) { drawEachFrame_ = on; }

    /// Opaque lines are drawn into pictures the device keeps, each frame adding
    /// only what is new, and shown as one picture (the default); off, every line
    /// is drawn from its triangles in every frame. The picture is the same.

    /// Drawn last in every picture, in the order added; held weakly.
    void addOverlay(std::weak_ptr<RenderOverlay> overlay) { overlays_.push_back(std::move(overlay)); }

    void step(float dt) override;
    /// Draws the current frame now.
    void draw();
    /// Asks the device to get every sprite of the scene ready at the size it
    /// would be drawn at now, hidden objects too (a panel shown later), the
    /// shown ones first, and lets it free what only the scenes before used.
    /// Done in the drawing step of a new scene's first frame.
    void prepareScene();
    /// The scene of this file name ("sponge_cake") comes next: its pictures are
    /// got ready meanwhile (where frames are shown as they come); `now`, when no
    /// scene is on show yet (RenderDevice::expect).
    void expectScene(const std::string& scene, bool now = false) {
        if (device_ && drawEachFrame_) device_->expect(scene, now);
    }

private:
    struct View;
    bool makeView(View& view, const Camera* camera) const;
    void drawWorld(const View& view);
    void drawSprite(const View& view, const SpriteRenderer& s, Blend blend);
    void drawMask(const View& view, const SpriteMask& m);
    void drawLine(const View& view, const LineRenderer& l);
    /// Brings the line's outline up to its points, adding to it where it only
    /// grew; true when it grew.
    bool outlineLine(const View& view, const LineRenderer& l, LineRenderer::Mesh& mesh);
    void drawParticles(const View& view, const ParticleSystem& p);
    /// A canvas's objects, depth first as drawn, with the components drawing
    /// looks for; made again after the scene's version moves.
    struct UiElement {
        SceneObject* object = nullptr;
        Canvas* nested = nullptr;  // its own canvas, unless it is the tree's root
        Button* button = nullptr;
        Image* image = nullptr;
        Text* text = nullptr;
        uint32_t particlesBegin = 0, particlesEnd = 0;  // into UiTree::particles
        uint32_t subtreeEnd = 0;                        // one past its last descendant
    };
    struct UiTree {
        Canvas* canvas = nullptr;
        CanvasScaler* scaler = nullptr;  // its object's, if any
        std::vector<UiElement> elements;
        std::vector<ParticleSystem*> particles;
    };
    const UiTree& uiTreeOf(Canvas& canvas);
    void drawCanvas(const View& view, Canvas& canvas);
    void drawElement(const View& view, const UiTree& tree, uint32_t index, const CanvasToScreen& toScreen,
                     const Affine2D& press);
    void drawQuad(const Picture& pic, const Affine2D& toOutput, Vec2 size, Color color, bool flipX, bool flipY,
                  Blend blend);

    Engine& engine_;
    std::shared_ptr<RenderDevice> device_;
    bool drawEachFrame_ = false;
    bool listening_ = false;   // to scene loads
    bool prepareDue_ = false;  // a scene loaded: prepare it in the next step
    std::vector<std::weak_ptr<RenderOverlay>> overlays_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    SceneDrawLists lists_;         // what to draw, in step with the scene
    float canvasPxPerRef_ = 1;     // output pixels per reference pixel of the canvas being drawn, at rest
    std::vector<UiTree> uiTrees_;  // of the canvases drawn since the scene's version last moved
    uint64_t uiVersion_ = 0;
    bool uiListed_ = false;
    // Lists of each frame, kept for their memory.
    std::vector<SpriteMask*> acting_, nextActing_, maskLayerHolds_;
    std::vector<float> lineWidths_;
};

}  // namespace engine
