// The SDL_Renderer backend of RenderDevice: a cache of sprite textures (SVGs
// rasterised at the size the screen needs), text textures made with SDL2_ttf,
// the checker placeholder and the soft dot, and the two offscreen layers of the
// mask pass with their custom blend modes.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/render_device.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

class SdlRenderDevice : public RenderDevice {
public:
    /// `assetsDir`: where sprite paths and fonts/DejaVuSans-Bold.ttf are found.
    SdlRenderDevice(SDL_Renderer* renderer, std::string assetsDir);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    Vec2 outputSize() const override;
    Picture sprite(const std::string& path, Vec2 neededPixels) override;
    Vec2 spriteSize(const std::string& path) override;
    Picture pixels(const PictureRef& picture) override;
    Picture softDot() override;
    Picture text(const std::string& text, float pixelHeight) override;
    void target(Layer layer) override;
    void clear(Color color) override;
    void fillRect(Vec2 topLeft, Vec2 size, Color color) override;
    void draw(const Picture& picture, std::span<const Vertex> vertices, std::span<const int> indices,
              Blend blend) override;
    void drawLayer(Layer layer, Blend blend) override;

    /// Drops text textures not drawn since the last call, and the textures of
    /// pictures from bytes that nothing holds any more (call once a frame).
    void endFrame();

    /// The output's pixels as RGBA bytes, row by row from the top; reads the screen.
    bool readPixels(std::vector<unsigned char>& rgba, int& width, int& height);
    /// Saves the output as PNG; an error text on failure.
    std::optional<std::string> savePng(const std::string& file);

    /// How many times an SVG has been rasterised (for checking the cache).
    int rasterisations() const { return rasterisations_; }
    /// Textures held for pictures from bytes.
    size_t pixelTextures() const { return pixelTextures_.size(); }

private:
    struct SpriteEntry {
        SDL_Texture* texture = nullptr;
        Vec2 natural{0, 0};
        Vec2 rasterised{0, 0};
        bool failed = false;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        Vec2 size{0, 0};
        bool used = true;
    };
    SpriteEntry& entry(const std::string& path);
    bool rasterise(const std::string& path, SpriteEntry& e, Vec2 pixels);
    SDL_Texture* layerTexture(Layer layer);
    TTF_Font* font(int pixels);

    SDL_Renderer* renderer_;
    std::string assetsDir_;
    std::unordered_map<std::string, SpriteEntry> sprites_;
    std::map<std::pair<std::string, int>, TextEntry> texts_;
    struct PixelEntry {
        std::weak_ptr<const PixelPicture> picture;
        SDL_Texture* texture = nullptr;
    };
    std::unordered_map<std::uint64_t, PixelEntry> pixelTextures_;
    std::map<int, TTF_Font*> fonts_;
    bool fontFailed_ = false;
    SDL_Texture* placeholder_ = nullptr;
    SDL_Texture* dot_ = nullptr;
    SDL_Texture* content_ = nullptr;
    SDL_Texture* mask_ = nullptr;
    int layerW_ = 0, layerH_ = 0;
    int rasterisations_ = 0;
};

}  // namespace engine::sdl
