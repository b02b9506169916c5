// The SDL_Renderer backend of RenderDevice. Sprites are drawn from the atlas
// pages the build made of the SVGs (atlas_manifest.h), at the density step the
// output needs: a scene's pages are decoded on threads of the device's when the
// scene is prepared (or, for the next scene, while the loading scene shows) and
// uploaded a strip at a time between frames; a page no scene in use needs is
// freed. PNG sprites and downloaded pictures have textures of their own; text is
// made with SDL2_ttf; the mask pass draws into two offscreen layers with custom
// blend modes. A frame's draws are recorded and drawn whole at its end
// (finishFrame), consecutive draws from the same page in one call (plain
// colours from the page's white square); a frame identical to the last is
// neither drawn nor presented.
#pragma once

#include <SDL_render.h>

#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/render/atlas_manifest.h"
#include "runtime/render/render_device.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf names it so

namespace engine::sdl {

class TtfMeasure;

class SdlRenderDevice : public RenderDevice {
public:
    /// `assetsDir`: where atlas/, PNG sprites and fonts/DejaVuSans-Bold.ttf are found.
    SdlRenderDevice(SDL_Renderer* renderer, std::string assetsDir);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    Vec2 outputSize() const override;
    Picture sprite(const std::string& path, Vec2 neededPixels, const UvRect& shown = {}) override;
    void prepare(const std::string& path, Vec2 neededPixels, const UvRect& shown = {}) override;
    void expect(const std::string& group, bool now) override;
    void warmUp() override;
    void prepareLayers() override;
    void beginScene() override;
    void keep(const std::string& path) override;
    void releaseUnused() override;
    Vec2 spriteSize(const std::string& path) override;
    Picture pixels(const PictureRef& picture) override;
    Picture softDot() override;
    Picture text(const std::string& text, float pixelHeight) override;
    TextMeasure* textMeasure() override;
    void target(Layer layer) override;
    void clear(Color color) override;
    void fillRect(Vec2 topLeft, Vec2 size, Color color) override;
    void draw(const Picture& picture, std::span<const Vertex> vertices, std::span<const int> indices,
              Blend blend) override;
    void drawLayer(Layer layer, Blend blend) override;

    /// The window, of `window` pixels, shows the game's picture in `area` of it
    /// (Screen::playArea). Where that is less than the whole window (a window of
    /// a shape the scenes are not laid out for) the game draws into a texture
    /// of the area's size, its output, and compose() lays that over a backdrop
    /// filling the rest of the window: the colour the frame clears to, darkened
    /// a little, under the pattern of setBackdropPattern, with a soft shadow
    /// round the game. Whatever the scene holds beyond the area is never drawn.
    void setPlayArea(engine::PixelRect area, Vec2 window);
    engine::PixelRect playArea() const { return area_; }
    /// Whether the game draws into a texture of its own, for compose().
    bool composes() const { return gameTexture_ != nullptr; }
    /// A picture (under the assets folder) repeated over the backdrop.
    void setBackdropPattern(std::string path);
    /// Draws the backdrop and the game's picture into the window, ready to be
    /// presented; nothing when the game draws into the window itself.
    void compose();

    /// Drops text textures not drawn for a while and the textures of pictures
    /// from bytes that nothing holds any more; uploads decoded pages within a
    /// small share of the frame (call once a frame).
    void endFrame();
    /// Uploads the decoded pages for at most `seconds` (0: waits for every page
    /// asked for and uploads them all).
    void finishPages(double seconds);
    /// Pages asked for whose textures are not whole yet.
    size_t pagesLoading() const;

    /// Draws what was asked since the last call, unless it is exactly the frame
    /// drawn before (same pictures, same vertices, nothing made or freed
    /// between): then the picture on show is still right. True when there is a
    /// new picture to present.
    bool finishFrame();
    /// The picture on show was lost (the window was exposed or resized): the
    /// next frame is drawn whatever it holds.
    void invalidate() { changed_ = true; }
    /// The renderer lost what its render targets held (a phone's GL context was
    /// lost and remade): the next frame is drawn, and the next scene to load
    /// warms the device up again.
    void targetsLost();
    /// The back buffer was presented: what it holds is undefined from now on
    /// (the game's own texture, when it has one, still holds its picture).
    void presented() {
        if (!gameTexture_) screenHolds_ = false;
    }
    /// Frames finishFrame() found unchanged and did not draw.
    int framesSkipped() const { return framesSkipped_; }
    /// Offscreen layers made so far (a new output size makes them again).
    int layersMade() const { return layersMade_; }
    /// Calls to the renderer's draw in the last frame drawn.
    int drawCalls() const { return drawCalls_; }

    /// What freeUnseen() gave up: atlas pages, textures of texts and of
    /// downloaded pictures, and their bytes.
    struct Freed {
        int pages = 0, texts = 0, pictures = 0;
        long long bytes = 0;
    };
    /// The system is short of memory: gives up every page and texture the frame
    /// on show does not draw with (the frame being recorded keeps its own too);
    /// each is made again when next drawn, so the picture on show stays as it is.
    Freed freeUnseen();

    /// What a device after a lost one needs to draw the frame before again: the
    /// density step drawn from, the atlas pages it held, the scene count.
    struct Made {
        int step = -1;           // index into the manifest's steps; -1: none chosen yet
        std::vector<int> pages;  // indices into the manifest's pages
        uint64_t scene = 0;      // beginScene() calls
    };
    /// What is held (the textures may be lost: only which pages they were is read).
    Made made() const;
    /// Loads those pages again, at that step, and waits for them (a device after
    /// a reset), so that the next frame is the one before pixel for pixel; the
    /// rest (texts, downloaded pictures, PNG sprites) as they are drawn.
    void remake(const Made& made);

    /// The output's pixels as RGBA bytes, row by row from the top; reads the screen.
    bool readPixels(std::vector<unsigned char>& rgba, int& width, int& height);
    /// Saves the output as PNG; an error text on failure.
    std::optional<std::string> savePng(const std::string& file);

    /// The density step drawn from (1, 2, 3 ...; 0 before the first picture).
    int step() const;
    /// Atlas pages whose textures are held now, and their bytes.
    size_t pagesHeld() const;
    long long pageBytes() const;
    /// Pages decoded so far (a page freed and needed again is decoded again).
    int pagesDecoded() const { return pagesDecoded_; }
    /// Textures held for PNG sprites and for pictures from bytes.
    size_t loneTextures() const { return lone_.size(); }
    size_t pixelTextures() const { return pixelTextures_.size(); }

private:
    /// A page decoded on the worker thread.
    struct Decode {
        std::string file;
        SDL_Surface* surface = nullptr;  // RGBA32
        std::string error;
        bool done = false;
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        std::shared_ptr<Decode> decode;  // asked for, not uploaded whole yet
        int rowsUploaded = 0;
        bool ready = false;          // the texture holds the whole page
        bool failed = false;         // could not be read or made: its pictures are the placeholder
        uint64_t scene = 0;          // the last scene that needed it
        uint64_t expectedUntil = 0;  // asked for ahead of its scene: kept until that scene has begun
        bool due = false;            // to be decoded at the next releaseUnused()
    };
    /// What a Picture of an atlas sprite carries as its texture; kept at one
    /// address for the device's life (the step it points into may change).
    struct SpriteHandle {
        int page = -1;
        UvRect uv;  // its place across the page's texture
    };
    struct SpriteEntry {
        const std::string* path = nullptr;    // its key in sprites_
        const AtlasPicture* atlas = nullptr;  // or a PNG sprite:
        SDL_Texture* lone = nullptr;
        Vec2 natural{0, 0};
        bool failed = false;
        bool reported = false;
        SpriteHandle handle;
        int handleStep = -1;  // the step index the handle points into
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        Vec2 size{0, 0};
        int px = 0;
        uint64_t usedFrame = 0;
    };
    struct TextRenderings {
        std::vector<TextEntry> sizes;
        int lastPx = 0;
        uint64_t lastFrame = 0;
    };
    struct Command {
        enum class Kind : uint8_t { Target, Clear, Draw, DrawLayer } kind;
        Layer layer = Layer::Screen;
        Blend blend = Blend::Normal;
        Color color{};
        SDL_Texture* texture = nullptr;
        uint32_t firstVertex = 0, vertices = 0, firstIndex = 0, indices = 0;
        bool operator==(const Command&) const = default;
    };

    SpriteEntry& entry(const std::string& path);
    /// Chooses the step for the output, once and again when a scene begins.
    void chooseStep();
    /// The page of an atlas sprite at the current step, -1 for none.
    int pageOf(const SpriteEntry& e) const;
    /// Asks for the page to be decoded (on the worker), if it is not there.
    void request(int page);
    /// Makes the page's texture whole now, waiting for its decoding if need be.
    void ensure(int page);
    /// Uploads rows of a decoded page until `deadline` (performance counter; 0: all).
    void upload(int page, uint64_t deadline);
    void freePage(int page);
    void decodeLoop();
    SDL_Texture* layerTexture(Layer layer);
    TTF_Font* font(int pixels);
    /// Gives up a texture: the frame being recorded and the last one (which a
    /// screenshot replays) may still draw with it, so it goes at the second
    /// finishFrame() from now.
    void retire(SDL_Texture* texture);
    void destroyRetired();
    /// One draw of the warm-up, if it is under way.
    void warmOne();
    void replay();
    /// Draws commands [first, end) of the last frame, all draws, as one call.
    void drawBatch(size_t first, size_t end);

    SDL_Renderer* renderer_;
    std::string assetsDir_;
    std::shared_ptr<const AtlasManifest> atlas_;
    int step_ = -1;  // index into atlas_->steps
    std::vector<Page> pages_;
    std::unordered_map<std::string, SpriteEntry> sprites_;  // never erased: entries keep their addresses
    struct Recent {
        const std::string* path = nullptr;  // a string a sprite was last asked for by
        SpriteEntry* entry = nullptr;
    };
    std::array<Recent, 256> recent_{};
    std::unordered_set<const void*> handles_;  // SpriteHandle addresses
    std::unordered_map<std::string, SDL_Texture*> lone_;
    std::unordered_map<std::string, TextRenderings> texts_;
    struct PixelEntry {
        std::weak_ptr<const PixelPicture> picture;
        SDL_Texture* texture = nullptr;
    };
    std::unordered_map<std::uint64_t, PixelEntry> pixelTextures_;
    std::map<int, TTF_Font*> fonts_;
    bool fontFailed_ = false;
    std::unique_ptr<TtfMeasure> measure_;  // made when a text is first fitted
    SDL_Texture* placeholder_ = nullptr;
    SDL_Texture* dot_ = nullptr;
    SDL_Texture* content_ = nullptr;
    SDL_Texture* mask_ = nullptr;
    int layerW_ = 0, layerH_ = 0;
    uint64_t frame_ = 1;
    uint64_t scene_ = 1;

    // The workers that decode pages (a few: a scene's pages decode side by side).
    std::mutex lock_;
    std::condition_variable wake_, decoded_;
    std::deque<std::shared_ptr<Decode>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    int pagesDecoded_ = 0;

    std::vector<Command> commands_, lastCommands_;
    std::vector<SDL_Vertex> vertices_, lastVertices_;
    std::vector<int> indices_, lastIndices_;
    std::vector<SDL_Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    std::vector<SDL_Texture*> retiring_, retired_;
    bool changed_ = true;       // textures made or freed, or the picture lost, since the last frame drawn
    bool screenHolds_ = false;  // the back buffer holds exactly the last frame drawn
    Vec2 lastOutput_{0, 0};
    Vec2 cullTo_{-1, -1};  // the output's size for this frame's draws; -1: not asked yet
    int framesSkipped_ = 0;
    int layersMade_ = 0;
    int drawCalls_ = 0;
    /// The backdrop for a window of windowSize_ round area_, in `colour`.
    void makeBackdrop(Color colour);
    SDL_Texture* gameTexture_ = nullptr;     // the game's output when it has a play area of its own
    engine::PixelRect area_{};               // where in the window the game's picture goes
    engine::PixelRect asked_{-1, -1, 0, 0};  // the area setPlayArea was last asked for
    Vec2 windowSize_{0, 0};
    SDL_Texture* backdrop_ = nullptr;  // the whole window's backdrop, made again when its colour changes
    Color backdropColour_{};
    bool backdropMade_ = false;
    std::string backdropPattern_;
    bool patternFailed_ = false;  // the pattern could not be drawn (logged once)
    bool warmedUp_ = false;
    /// The next draw of the warm-up (warmUp), done one a frame; -1: none to do.
    int warmNext_ = -1;
    SDL_Texture* warmLayer_ = nullptr;
    SDL_Texture* warmText_ = nullptr;
};

}  // namespace engine::sdl
