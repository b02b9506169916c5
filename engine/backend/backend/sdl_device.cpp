#include "backend/sdl_device.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <utility>

#include "core/asset_source.h"
#include "core/data_file.h"
#include "core/log.h"
#include "core/output_file.h"
#include "runtime/render/pixel_picture.h"
#include "backend/sdl_vertex.h"
#include "backend/ttf_measure.h"
#include "backend/picture_bytes.h"

namespace engine::sdl {

namespace {

constexpr const char* kFontFile = "fonts/DejaVuSans-Bold.ttf";
constexpr double kUploadBudget = 0.004;         // seconds a frame spends uploading pages
constexpr int kUploadRows = 128;                // rows of a page sent to the driver at a time
constexpr size_t kSpriteFileLimit = 16u << 20;  // a PNG sprite's file
constexpr uint64_t kTextKeptFrames = 120;       // a text rendering not drawn for this long is freed
constexpr float kTextStretch = 1.5f;            // how far a moving text's rendering is scaled before a new one

bool isPng(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png";
}

SDL_BlendMode blendMode(Blend b) {
    static const SDL_BlendMode premultiplied =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // The content layer holds premultiplied colour, so erasing scales colour and
    // alpha alike.
    static const SDL_BlendMode erase =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    static const SDL_BlendMode keep =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    switch (b) {
        case Blend::Normal: return SDL_BLENDMODE_BLEND;
        case Blend::Premultiplied: return premultiplied;
        case Blend::Erase: return erase;
        case Blend::Keep: return keep;
    }
    return SDL_BLENDMODE_BLEND;
}

SDL_Texture* textureFrom(SDL_Renderer* r, SDL_Surface* s, SDL_ScaleMode scale) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, scale);
    }
    return t;
}

SDL_Surface* rgbaSurface(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32); }

}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, std::string assetsDir)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)) {
    if (!TTF_WasInit() && TTF_Init() != 0) Log::errorf("text cannot be drawn: {}", TTF_GetError());
    // The PNG decoder is loaded here, once, not first by the decoding thread.
    IMG_Init(IMG_INIT_PNG);
    atlas_ = AtlasManifest::of(assetsDir_);
    if (atlas_) pages_.resize(atlas_->pages.size());
    // The placeholder: a magenta and white checker, loud on purpose.
    if (SDL_Surface* s = rgbaSurface(8, 8)) {
        auto* px = static_cast<Uint32*>(s->pixels);
        const Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 200, 255),
                     white = SDL_MapRGBA(s->format, 255, 255, 255, 255);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) px[y * (s->pitch / 4) + x] = ((x / 2 + y / 2) % 2) ? white : magenta;
        placeholder_ = textureFrom(renderer_, s, SDL_ScaleModeNearest);
        SDL_FreeSurface(s);
    }
    // The soft dot: white, alpha falling smoothly to the rim.
    constexpr int kDot = 64;
    if (SDL_Surface* s = rgbaSurface(kDot, kDot)) {
        auto* px = static_cast<Uint32*>(s->pixels);
        for (int y = 0; y < kDot; ++y)
            for (int x = 0; x < kDot; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / kDot * 2 - 1,
                            dy = (static_cast<float>(y) + 0.5f) / kDot * 2 - 1;
                const float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                const float a = std::min(1.0f, t * 2.2f);
                px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, channel(a * a * (3 - 2 * a)));
            }
        dot_ = textureFrom(renderer_, s, SDL_ScaleModeLinear);
        SDL_FreeSurface(s);
    }
}

void SdlRenderDevice::decodeLoop() {
    for (;;) {
        std::shared_ptr<Decode> job;
        {
            std::unique_lock<std::mutex> guard(lock_);
            wake_.wait(guard, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        SDL_Surface* s = nullptr;
        std::string error;
        // Pages are PNG, and only PNG is decoded, whatever the file holds.
        SDL_RWops* rw = openAsset(job->file, kAssetFileLimit, error);
        if (SDL_Surface* loaded = rw ? IMG_LoadPNG_RW(rw) : nullptr) {
            s = loaded->format->format == SDL_PIXELFORMAT_RGBA32
                    ? loaded
                    : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            if (s != loaded) SDL_FreeSurface(loaded);
            if (!s) error = SDL_GetError();
        } else {
            // SDL_image reports through SDL_GetError (IMG_GetError is the same
            // call); without a file, the opener has said why.
            if (rw) error = SDL_GetError();
        }
        if (rw) SDL_RWclose(rw);
        {
            const std::lock_guard<std::mutex> guard(lock_);
            if (job.use_count() == 1 && s) {  // the page was given up meanwhile
                SDL_FreeSurface(s);
                s = nullptr;
            }
            job->surface = s;
            job->error = error;
            job->done = true;
        }
        decoded_.notify_all();
    }
}

void SdlRenderDevice::warmUp() {
    // A software GL driver (llvmpipe) compiles a pipeline for each source
    // format, scale mode, blend and target format at the first draw in it:
    // several milliseconds each, too long for a frame in play. So each is drawn
    // once, into the output and into a small layer of its own, with a triangle
    // just beyond their top left corner: the driver readies the pipeline for
    // the draw and fills no pixel, so the picture on show stays. One a frame,
    // after the frame is presented, from the scene's first frame on: the first
    // frame waits for none of it.
    if (warmedUp_) return;
    warmedUp_ = true;
    if (warmNext_ < 0) warmNext_ = 0;  // (one under way goes on)
}

void SdlRenderDevice::warmOne() {
    if (warmNext_ < 0) return;
    if (warmNext_ == 0) {
        warmLayer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
        if (warmLayer_) SDL_SetTextureScaleMode(warmLayer_, SDL_ScaleModeLinear);
        if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888)) {
            warmText_ = textureFrom(renderer_, s, SDL_ScaleModeLinear);  // what SDL2_ttf renders: ARGB
            SDL_FreeSurface(s);
        }
    }
    // Pages, pictures from bytes and the dot are RGBA (as the dot); the placeholder scales nearest.
    SDL_Texture* const sources[] = {nullptr, dot_, placeholder_, warmText_, warmLayer_};
    const SDL_BlendMode modes[] = {blendMode(Blend::Normal), blendMode(Blend::Premultiplied), blendMode(Blend::Erase),
                                   blendMode(Blend::Keep), SDL_BLENDMODE_NONE};
    constexpr int kSources = 5, kModes = 5, kAll = 2 * kSources * kModes;
    constexpr SDL_Color white{255, 255, 255, 255};
    const SDL_Vertex outside[3] = {{{-4, -4}, white, {0, 0}}, {{-2, -4}, white, {1, 0}}, {{-4, -2}, white, {0, 1}}};
    for (; warmNext_ < kAll; ++warmNext_) {
        SDL_Texture* into = warmNext_ / (kSources * kModes) == 0 ? gameTexture_ : warmLayer_;
        SDL_Texture* source = sources[(warmNext_ / kModes) % kSources];
        const SDL_BlendMode mode = modes[warmNext_ % kModes];
        if ((warmNext_ >= kSources * kModes && !warmLayer_) || (source && source == into)) continue;
        SDL_SetRenderTarget(renderer_, into);
        if (source)
            SDL_SetTextureBlendMode(source, mode);
        else
            SDL_SetRenderDrawBlendMode(renderer_, mode);
        SDL_RenderGeometry(renderer_, source, outside, 3, nullptr, 0);
        if (source) SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer_, gameTexture_);
        SDL_RenderFlush(renderer_);
        ++warmNext_;
        return;
    }
    for (SDL_Texture* t : {warmText_, warmLayer_})
        if (t) SDL_DestroyTexture(t);
    warmText_ = warmLayer_ = nullptr;
    warmNext_ = -1;
}

SdlRenderDevice::~SdlRenderDevice() {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
    for (Page& p : pages_) {
        if (p.decode && p.decode->surface) SDL_FreeSurface(p.decode->surface);
        if (p.texture) SDL_DestroyTexture(p.texture);
    }
    for (auto& [path, t] : lone_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [key, t] : texts_)
        for (const TextEntry& r : t.sizes)
            if (r.texture) SDL_DestroyTexture(r.texture);
    for (auto& [id, p] : pixelTextures_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    for (auto& [px, f] : fonts_) TTF_CloseFont(f);
    for (SDL_Texture* t : {placeholder_, dot_, content_, mask_, warmText_, warmLayer_, gameTexture_, backdrop_})
        if (t) SDL_DestroyTexture(t);
    retired_.insert(retired_.end(), retiring_.begin(), retiring_.end());
    destroyRetired();
}

void SdlRenderDevice::retire(SDL_Texture* texture) {
    if (texture) retiring_.push_back(texture);
}

void SdlRenderDevice::destroyRetired() {
    for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
    retired_.clear();
}

Vec2 SdlRenderDevice::outputSize() const {
    if (gameTexture_) return {static_cast<float>(area_.w), static_cast<float>(area_.h)};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// ------------------------------------------------------------------ pages

void SdlRenderDevice::chooseStep() {
    if (!atlas_) return;
    const int step = static_cast<int>(atlas_->stepFor(outputSize()));
    if (step == step_) return;
    // Another step's pages: those held go as their scene ends (releaseUnused).
    step_ = step;
}

int SdlRenderDevice::step() const { return atlas_ && step_ >= 0 ? atlas_->steps[static_cast<size_t>(step_)] : 0; }

int SdlRenderDevice::pageOf(const SpriteEntry& e) const {
    if (!e.atlas || step_ < 0) return -1;
    return e.atlas->places[static_cast<size_t>(step_)].page;
}

void SdlRenderDevice::request(int page) {
    Page& p = pages_[static_cast<size_t>(page)];
    if (p.ready || p.failed || p.decode) return;
    p.decode = std::make_shared<Decode>();
    p.decode->file = (std::filesystem::path(assetsDir_) / atlas_->pages[static_cast<size_t>(page)].file).string();
    if (workers_.empty()) {
        const unsigned n = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
        for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { decodeLoop(); });
    }
    {
        const std::lock_guard<std::mutex> guard(lock_);
        queue_.push_back(p.decode);
    }
    wake_.notify_one();
}

void SdlRenderDevice::upload(int page, uint64_t deadline) {
    Page& p = pages_[static_cast<size_t>(page)];
    if (p.ready || p.failed || !p.decode) return;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        if (!p.decode->done) return;
    }
    const AtlasPage& info = atlas_->pages[static_cast<size_t>(page)];
    SDL_Surface* s = p.decode->surface;
    auto fail = [&](const std::string& why) {
        Log::errorf("atlas page '{}' cannot be drawn from: {}", info.file, why);
        p.failed = true;
        if (s) SDL_FreeSurface(s);
        p.decode.reset();
        if (p.texture) SDL_DestroyTexture(std::exchange(p.texture, nullptr));
        changed_ = true;
    };
    if (!s) return fail(p.decode->error);
    if (s->w != info.w || s->h != info.h)
        return fail(fmt::format("it is {} x {}, the manifest says {} x {}", s->w, s->h, info.w, info.h));
    if (!p.texture) {
        p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
        if (!p.texture) return fail(SDL_GetError());
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
        p.rowsUploaded = 0;
    }
    while (p.rowsUploaded < s->h) {
        const int rows = std::min(kUploadRows, s->h - p.rowsUploaded);
        const SDL_Rect strip{0, p.rowsUploaded, s->w, rows};
        if (SDL_UpdateTexture(p.texture, &strip,
                              static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(p.rowsUploaded) * s->pitch,
                              s->pitch) != 0)
            return fail(SDL_GetError());
        p.rowsUploaded += rows;
        if (deadline && SDL_GetPerformanceCounter() >= deadline) break;
    }
    if (p.rowsUploaded < s->h) return;
    SDL_FreeSurface(s);
    p.decode.reset();
    p.ready = true;
    ++pagesDecoded_;
    changed_ = true;
}

void SdlRenderDevice::ensure(int page) {
    Page& p = pages_[static_cast<size_t>(page)];
    if (p.ready || p.failed) return;
    request(page);
    {
        std::unique_lock<std::mutex> guard(lock_);
        decoded_.wait(guard, [&] { return p.decode->done; });
    }
    upload(page, 0);
}

void SdlRenderDevice::freePage(int page) {
    Page& p = pages_[static_cast<size_t>(page)];
    if (p.decode) {
        const std::lock_guard<std::mutex> guard(lock_);
        // Still queued: it is taken off. Being decoded: its worker, left with the
        // last handle to it, frees what it made.
        if (const auto it = std::find(queue_.begin(), queue_.end(), p.decode); it != queue_.end())
            queue_.erase(it);
        else if (p.decode->done && p.decode->surface)
            SDL_FreeSurface(std::exchange(p.decode->surface, nullptr));
        p.decode.reset();
    }
    if (p.texture) {
        retire(p.texture);
        changed_ = true;
    }
    p.texture = nullptr;
    p.ready = false;
    p.rowsUploaded = 0;
    p.expectedUntil = 0;
    p.due = false;
}

void SdlRenderDevice::finishPages(double seconds) {
    if (!atlas_) return;
    if (seconds <= 0) {
        for (size_t i = 0; i < pages_.size(); ++i)
            if (pages_[i].decode) ensure(static_cast<int>(i));
        return;
    }
    const uint64_t deadline = SDL_GetPerformanceCounter() +
                              static_cast<uint64_t>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
    for (size_t i = 0; i < pages_.size() && SDL_GetPerformanceCounter() < deadline; ++i)
        if (pages_[i].decode) upload(static_cast<int>(i), deadline);
}

size_t SdlRenderDevice::pagesLoading() const {
    return static_cast<size_t>(
        std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.decode != nullptr; }));
}

size_t SdlRenderDevice::pagesHeld() const {
    return static_cast<size_t>(
        std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.texture != nullptr; }));
}

long long SdlRenderDevice::pageBytes() const {
    long long bytes = 0;
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].texture) bytes += 4LL * atlas_->pages[i].w * atlas_->pages[i].h;
    return bytes;
}

void SdlRenderDevice::beginScene() {
    ++scene_;
    chooseStep();
}

void SdlRenderDevice::expect(const std::string& group, bool now) {
    if (!atlas_) return;
    chooseStep();
    if (step_ < 0) return;
    const int step = atlas_->steps[static_cast<size_t>(step_)];
    for (size_t i = 0; i < pages_.size(); ++i) {
        const AtlasPage& page = atlas_->pages[i];
        if (page.step != step || page.group != group) continue;
        // The scene that comes is the next to begin, or the one after (the
        // loading scene, whose own begins after it asked).
        pages_[i].expectedUntil = scene_ + 1;
        if (now)
            request(static_cast<int>(i));
        else
            pages_[i].due = true;
    }
}

void SdlRenderDevice::keep(const std::string& path) {
    SpriteEntry& e = entry(path);
    if (const int page = pageOf(e); page >= 0) pages_[static_cast<size_t>(page)].scene = scene_;
}

void SdlRenderDevice::releaseUnused() {
    for (size_t i = 0; i < pages_.size(); ++i) {
        Page& p = pages_[i];
        const bool held = p.texture || p.decode || p.failed;
        if (!held || p.scene == scene_ || p.expectedUntil >= scene_) continue;
        if (p.failed) {
            p.failed = false;  // tried again when next needed
            continue;
        }
        freePage(static_cast<int>(i));
    }
    for (size_t i = 0; i < pages_.size(); ++i)
        if (std::exchange(pages_[i].due, false)) request(static_cast<int>(i));
}

// ------------------------------------------------------------------ sprites

SdlRenderDevice::SpriteEntry& SdlRenderDevice::entry(const std::string& path) {
    // The components name their pictures with strings that stay where they are
    // frame after frame: remembered by the string's address (and checked by its
    // words), a sprite is found without hashing its path each time it is drawn.
    Recent& recent = recent_[(reinterpret_cast<uintptr_t>(&path) / sizeof(std::string)) % recent_.size()];
    if (recent.path == &path && recent.entry->path->size() == path.size() && *recent.entry->path == path)
        return *recent.entry;
    auto [it, inserted] = sprites_.try_emplace(path);
    SpriteEntry& e = it->second;
    recent = {&path, &e};
    if (!inserted) return e;
    e.path = &it->first;
    if (step_ < 0) chooseStep();
    if (path.empty()) {
        e.failed = true;
        Log::errorf("a sprite has no picture: no path given");
    } else if (const AtlasPicture* a = atlas_ ? atlas_->find(path) : nullptr) {
        e.atlas = a;
        e.natural = a->size;
        handles_.insert(&e.handle);
    } else if (isPng(path)) {
        // A PNG sprite is drawn at its own pixels, from a texture of its own (made when first drawn).
        std::string error;
        const std::optional<std::string> file = assetFile(assetsDir_, path, error);
        const std::optional<std::string> bytes = file ? readAsset(*file, kSpriteFileLimit, error) : std::nullopt;
        const PictureDecode decoded = bytes ? decodePicture(*bytes) : PictureDecode{};
        if (decoded.picture) {
            if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
                    const_cast<std::uint8_t*>(decoded.picture->rgba.data()), decoded.picture->width,
                    decoded.picture->height, 32, decoded.picture->width * 4, SDL_PIXELFORMAT_RGBA32)) {
                e.lone = textureFrom(renderer_, s, SDL_ScaleModeLinear);
                SDL_FreeSurface(s);
            }
            if (!e.lone) error = SDL_GetError();
        } else if (bytes) {
            error = decoded.error;
        }
        if (e.lone) {
            e.natural = {static_cast<float>(decoded.picture->width), static_cast<float>(decoded.picture->height)};
            lone_[path] = e.lone;
            changed_ = true;
        } else {
            e.failed = true;
            Log::errorf("sprite '{}' could not be loaded: {}", path, error);
        }
    } else {
        e.failed = true;
        Log::errorf(
            "sprite '{}' could not be loaded: {}", path,
            atlas_ ? "it is not among the pictures the build made (atlas/manifest.json)" : "there are no pictures");
    }
    return e;
}

Picture SdlRenderDevice::sprite(const std::string& path, Vec2, const UvRect&) {
    SpriteEntry& e = entry(path);
    if (e.failed) return {placeholder_, {0, 0}, true};
    if (e.lone) return {e.lone, e.natural, false};
    const int page = pageOf(e);
    if (page < 0) {
        if (!e.reported) Log::errorf("sprite '{}' has no picture at the {}x step", path, step());
        e.reported = true;
        return {placeholder_, {0, 0}, true};
    }
    Page& p = pages_[static_cast<size_t>(page)];
    p.scene = scene_;
    ensure(page);
    if (p.failed) return {placeholder_, {0, 0}, true};
    if (e.handleStep != step_) {
        const AtlasPlace& at = e.atlas->places[static_cast<size_t>(step_)];
        const AtlasPage& info = atlas_->pages[static_cast<size_t>(page)];
        const float w = static_cast<float>(info.w), h = static_cast<float>(info.h);
        e.handle.page = page;
        e.handle.uv = {static_cast<float>(at.x) / w, static_cast<float>(at.y) / h, static_cast<float>(at.x + at.w) / w,
                       static_cast<float>(at.y + at.h) / h};
        e.handleStep = step_;
    }
    const float* part = e.atlas->places[static_cast<size_t>(step_)].part;
    return {&e.handle, e.natural, false, {part[0], part[1], part[2], part[3]}};
}

void SdlRenderDevice::prepare(const std::string& path, Vec2, const UvRect&) {
    SpriteEntry& e = entry(path);
    if (const int page = pageOf(e); page >= 0) {
        pages_[static_cast<size_t>(page)].scene = scene_;
        request(page);
    }
}

Vec2 SdlRenderDevice::spriteSize(const std::string& path) {
    const SpriteEntry& e = entry(path);
    return e.failed ? Vec2{0, 0} : e.natural;
}

Picture SdlRenderDevice::pixels(const PictureRef& picture) {
    if (!picture || picture->width <= 0 || picture->height <= 0) return {placeholder_, {0, 0}, true};
    const Vec2 size{static_cast<float>(picture->width), static_cast<float>(picture->height)};
    if (auto it = pixelTextures_.find(picture->id); it != pixelTextures_.end())
        return {it->second.texture, size, it->second.texture == nullptr};
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture->rgba.data()), picture->width,
                                           picture->height, 32, picture->width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* t = s ? textureFrom(renderer_, s, SDL_ScaleModeLinear) : nullptr;
    if (s) SDL_FreeSurface(s);
    if (!t) {
        Log::errorf("a downloaded picture of {} x {} could not be made a texture: {}", picture->width, picture->height,
                    SDL_GetError());
        pixelTextures_[picture->id] = PixelEntry{picture, nullptr};  // logged once; drawn as its colour
        return {nullptr, size, true};
    }
    pixelTextures_[picture->id] = PixelEntry{picture, t};
    changed_ = true;
    return {t, size, false};
}

Picture SdlRenderDevice::softDot() { return {dot_, {64, 64}, false}; }

// ------------------------------------------------------------------ text

TTF_Font* SdlRenderDevice::font(int pixels) {
    if (auto it = fonts_.find(pixels); it != fonts_.end()) return it->second;
    if (fontFailed_) return nullptr;
    const std::string file = (std::filesystem::path(assetsDir_) / kFontFile).string();
    std::string error;
    SDL_RWops* rw = openAsset(file, kAssetFileLimit, error);
    // The font reads its file as it draws: SDL_ttf closes it with the font.
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pixels) : nullptr;
    if (!f) {
        fontFailed_ = true;
        if (rw) error = fmt::format("it is not a font SDL_ttf reads ({})", TTF_GetError());
        Log::errorf("font '{}' could not be loaded: {}", kFontFile, error);
        return nullptr;
    }
    fonts_[pixels] = f;
    return f;
}

TextMeasure* SdlRenderDevice::textMeasure() {
    if (!measure_) {
        measure_ = std::make_unique<TtfMeasure>((std::filesystem::path(assetsDir_) / kFontFile).string());
        if (!measure_->ok()) Log::errorf("texts cannot be fitted to their boxes: {}", measure_->error());
    }
    return measure_->ok() ? measure_.get() : nullptr;
}

Picture SdlRenderDevice::text(const std::string& text, float pixelHeight) {
    if (text.empty()) return {};
    const int px = std::clamp(static_cast<int>(std::lround(pixelHeight)), 4, 512);
    TextRenderings& r = texts_[text];
    // A text whose height changes from one frame to the next (a panel popping
    // up) is drawn from a rendering at a near height, scaled; once its height
    // holds for a frame it gets a rendering of its own.
    const bool moving = r.lastFrame + 1 == frame_ && r.lastPx != px;
    r.lastPx = px;
    r.lastFrame = frame_;
    TextEntry* best = nullptr;
    float bestRatio = 0;
    for (TextEntry& t : r.sizes) {
        const float ratio = t.px > px ? static_cast<float>(t.px) / px : static_cast<float>(px) / t.px;
        if (!best || ratio < bestRatio) {
            best = &t;
            bestRatio = ratio;
        }
    }
    if (best && (best->px == px || (moving && bestRatio <= kTextStretch))) {
        best->usedFrame = frame_;
        return {best->texture, best->size * (static_cast<float>(px) / static_cast<float>(best->px)), false};
    }
    TTF_Font* f = font(px);
    if (!f) return {};
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) {
        Log::errorf("text '{}' could not be drawn: {}", text, TTF_GetError());
        return {};
    }
    TextEntry t{textureFrom(renderer_, s, SDL_ScaleModeLinear),
                {static_cast<float>(s->w), static_cast<float>(s->h)},
                px,
                frame_};
    SDL_FreeSurface(s);
    changed_ = true;
    r.sizes.push_back(t);
    return {t.texture, t.size, false};
}

void SdlRenderDevice::endFrame() {
    for (auto it = pixelTextures_.begin(); it != pixelTextures_.end();) {
        if (it->second.picture.expired()) {
            retire(it->second.texture);
            changed_ = true;
            it = pixelTextures_.erase(it);
        } else {
            ++it;
        }
    }
    // Renderings of texts not drawn for a while go, a few frames' worth at a time.
    if (frame_ % 30 == 0) {
        for (auto it = texts_.begin(); it != texts_.end();) {
            std::erase_if(it->second.sizes, [&](const TextEntry& t) {
                if (t.usedFrame + kTextKeptFrames > frame_) return false;
                retire(t.texture);
                changed_ = true;
                return true;
            });
            it = it->second.sizes.empty() ? texts_.erase(it) : std::next(it);
        }
    }
    ++frame_;
    if (!screenHolds_) warmOne();  // after a present: the frame is on show
    finishPages(kUploadBudget);
}

// ------------------------------------------------------------------ drawing

SDL_Texture* SdlRenderDevice::layerTexture(Layer layer) {
    const Vec2 out = outputSize();
    const int w = static_cast<int>(out.x), h = static_cast<int>(out.y);
    if (w != layerW_ || h != layerH_) {
        for (SDL_Texture** t : {&content_, &mask_})
            if (*t) {
                SDL_DestroyTexture(*t);
                *t = nullptr;
            }
        layerW_ = w;
        layerH_ = h;
    }
    SDL_Texture*& t = layer == Layer::Content ? content_ : mask_;
    if (!t) {
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, std::max(1, w),
                              std::max(1, h));
        if (!t)
            Log::errorf("offscreen layer could not be made ({}): masks are skipped", SDL_GetError());
        else
            ++layersMade_;
    }
    return t;
}

void SdlRenderDevice::prepareLayers() {
    for (Layer layer : {Layer::Content, Layer::Mask}) {
        SDL_Texture*& t = layer == Layer::Content ? content_ : mask_;
        if (t && layerW_ == static_cast<int>(outputSize().x) && layerH_ == static_cast<int>(outputSize().y)) continue;
        SDL_Texture* made = layerTexture(layer);
        if (!made) continue;
        // Cleared once now, so that the driver has its memory ready too.
        SDL_SetRenderTarget(renderer_, made);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderTarget(renderer_, gameTexture_);
}

void SdlRenderDevice::targetsLost() {
    // The layers are drawn anew in every frame that uses them; the warm-up is done again.
    changed_ = true;
    screenHolds_ = false;
    warmedUp_ = false;
}

void SdlRenderDevice::target(Layer layer) {
    Command c{Command::Kind::Target};
    c.layer = layer;
    commands_.push_back(c);
}

void SdlRenderDevice::clear(Color color) {
    Command c{Command::Kind::Clear};
    c.color = color;
    commands_.push_back(c);
}

void SdlRenderDevice::fillRect(Vec2 p, Vec2 size, Color c) {
    const Vertex v[4] = {
        {p, c, {0, 0}}, {{p.x + size.x, p.y}, c, {1, 0}}, {p + size, c, {1, 1}}, {{p.x, p.y + size.y}, c, {0, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    draw(Picture{}, v, idx, Blend::Normal);
}

void SdlRenderDevice::draw(const Picture& picture, std::span<const Vertex> vertices, std::span<const int> indices,
                           Blend blend) {
    if (vertices.empty()) return;
    // A draw wholly beyond the output's edges fills no pixel: the panels waiting
    // off screen cost the frame nothing.
    if (cullTo_.x < 0) cullTo_ = outputSize();
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (const Vertex& v : vertices.subspan(1)) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    if (x1 < 0 || y1 < 0 || x0 > cullTo_.x || y0 > cullTo_.y) return;
    Command c{Command::Kind::Draw};
    c.blend = blend;
    c.texture = static_cast<SDL_Texture*>(picture.texture);
    c.firstVertex = static_cast<uint32_t>(vertices_.size());
    c.vertices = static_cast<uint32_t>(vertices.size());
    c.firstIndex = static_cast<uint32_t>(indices_.size());
    c.indices = static_cast<uint32_t>(indices.size());
    if (picture.texture && handles_.count(picture.texture)) {
        // Drawn from its page: texture coordinates across the picture map into its place there.
        const auto* handle = static_cast<const SpriteHandle*>(picture.texture);
        c.texture = pages_[static_cast<size_t>(handle->page)].texture;
        const UvRect& r = handle->uv;
        for (const Vertex& v : vertices) {
            SDL_Vertex s = sdlVertex(v);
            s.tex_coord = {r.x0 + s.tex_coord.x * (r.x1 - r.x0), r.y0 + s.tex_coord.y * (r.y1 - r.y0)};
            vertices_.push_back(s);
        }
    } else if (!picture.texture && !commands_.empty() && commands_.back().kind == Command::Kind::Draw &&
               commands_.back().blend == blend && commands_.back().texture) {
        // A plain colour after a draw from a page with a white square: drawn
        // from that square, in the same call as what came before.
        const Command& before = commands_.back();
        const AtlasPage* white = nullptr;
        for (size_t i = 0; i < pages_.size() && !white; ++i)
            if (pages_[i].texture == before.texture && atlas_->pages[i].whiteX >= 0) white = &atlas_->pages[i];
        if (white) c.texture = before.texture;
        const SDL_FPoint at = white ? SDL_FPoint{(static_cast<float>(white->whiteX) + 4) / static_cast<float>(white->w),
                                                 (static_cast<float>(white->whiteY) + 4) / static_cast<float>(white->h)}
                                    : SDL_FPoint{0, 0};
        for (const Vertex& v : vertices) {
            SDL_Vertex s = sdlVertex(v);
            if (white) s.tex_coord = at;
            vertices_.push_back(s);
        }
    } else {
        for (const Vertex& v : vertices) vertices_.push_back(sdlVertex(v));
    }
    // Draws from the same texture in the same blend, one after another, are
    // recorded as one: its indices run over the vertices of both.
    if (!commands_.empty() && commands_.back().kind == Command::Kind::Draw && commands_.back().texture == c.texture &&
        commands_.back().blend == blend) {
        Command& into = commands_.back();
        if (!into.indices)
            for (uint32_t k = 0; k < into.vertices; ++k) indices_.push_back(static_cast<int>(k));
        const int base = static_cast<int>(c.firstVertex - into.firstVertex);
        if (indices.empty())
            for (uint32_t k = 0; k < c.vertices; ++k) indices_.push_back(base + static_cast<int>(k));
        else
            for (int k : indices) indices_.push_back(base + k);
        into.vertices += c.vertices;
        into.indices = static_cast<uint32_t>(indices_.size()) - into.firstIndex;
        return;
    }
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    commands_.push_back(c);
}

void SdlRenderDevice::drawLayer(Layer layer, Blend blend) {
    Command c{Command::Kind::DrawLayer};
    c.layer = layer;
    c.blend = blend;
    commands_.push_back(c);
}

bool SdlRenderDevice::finishFrame() {
    cullTo_ = {-1, -1};  // asked again in the next frame: the window may change size
    if (commands_.empty()) return false;
    // The frame that used the oldest given-up textures is replaced now.
    destroyRetired();
    std::swap(retired_, retiring_);
    const Vec2 out = outputSize();
    const bool same = !changed_ && out == lastOutput_ && commands_ == lastCommands_ && indices_ == lastIndices_ &&
                      vertices_.size() == lastVertices_.size() &&
                      (vertices_.empty() ||
                       std::memcmp(vertices_.data(), lastVertices_.data(), vertices_.size() * sizeof(SDL_Vertex)) == 0);
    std::swap(commands_, lastCommands_);
    std::swap(vertices_, lastVertices_);
    std::swap(indices_, lastIndices_);
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    if (same) {
        ++framesSkipped_;
        return false;
    }
    changed_ = false;
    lastOutput_ = out;
    replay();
    return true;
}

void SdlRenderDevice::drawBatch(size_t first, size_t end) {
    const Command& c = lastCommands_[first];
    if (c.texture)
        SDL_SetTextureBlendMode(c.texture, blendMode(c.blend));
    else
        SDL_SetRenderDrawBlendMode(renderer_, blendMode(c.blend));
    ++drawCalls_;
    if (end == first + 1) {
        SDL_RenderGeometry(renderer_, c.texture, lastVertices_.data() + c.firstVertex, static_cast<int>(c.vertices),
                           c.indices ? lastIndices_.data() + c.firstIndex : nullptr, static_cast<int>(c.indices));
        return;
    }
    // The draws' vertices side by side, their indices moved along with them.
    batchVertices_.clear();
    batchIndices_.clear();
    for (size_t i = first; i < end; ++i) {
        const Command& d = lastCommands_[i];
        const int base = static_cast<int>(batchVertices_.size());
        batchVertices_.insert(batchVertices_.end(), lastVertices_.begin() + d.firstVertex,
                              lastVertices_.begin() + d.firstVertex + d.vertices);
        if (d.indices) {
            for (uint32_t k = 0; k < d.indices; ++k) batchIndices_.push_back(base + lastIndices_[d.firstIndex + k]);
        } else {
            for (uint32_t k = 0; k < d.vertices; ++k) batchIndices_.push_back(base + static_cast<int>(k));
        }
    }
    SDL_RenderGeometry(renderer_, c.texture, batchVertices_.data(), static_cast<int>(batchVertices_.size()),
                       batchIndices_.data(), static_cast<int>(batchIndices_.size()));
}

void SdlRenderDevice::replay() {
    drawCalls_ = 0;
    Layer target = Layer::Screen;
    // compose() left the window as the target: a frame starts in the game's own picture.
    SDL_SetRenderTarget(renderer_, gameTexture_);
    for (size_t i = 0; i < lastCommands_.size();) {
        const Command& c = lastCommands_[i];
        switch (c.kind) {
            case Command::Kind::Target: {
                target = c.layer;
                // A layer that could not be made draws into the game's picture.
                SDL_Texture* layer = c.layer == Layer::Screen ? nullptr : layerTexture(c.layer);
                if (layer) {
                    SDL_SetRenderTarget(renderer_, layer);
                    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
                    SDL_RenderClear(renderer_);
                } else {
                    SDL_SetRenderTarget(renderer_, gameTexture_);
                }
                ++i;
                break;
            }
            case Command::Kind::Clear:
                SDL_SetRenderDrawColor(renderer_, channel(c.color.r), channel(c.color.g), channel(c.color.b),
                                       channel(c.color.a));
                SDL_RenderClear(renderer_);
                ++i;
                break;
            case Command::Kind::Draw: {
                // A layer that could not be made skips what was to be drawn into it.
                size_t end = i + 1;
                while (end < lastCommands_.size() && lastCommands_[end].kind == Command::Kind::Draw &&
                       lastCommands_[end].texture == c.texture && lastCommands_[end].blend == c.blend)
                    ++end;
                if (target == Layer::Screen || layerTexture(target)) drawBatch(i, end);
                i = end;
                break;
            }
            case Command::Kind::DrawLayer: {
                SDL_Texture* t = c.layer == Layer::Content ? content_ : c.layer == Layer::Mask ? mask_ : nullptr;
                if (t) {
                    SDL_SetTextureBlendMode(t, blendMode(c.blend));
                    SDL_RenderCopy(renderer_, t, nullptr, nullptr);
                    ++drawCalls_;
                }
                ++i;
                break;
            }
        }
    }
    SDL_SetRenderTarget(renderer_, gameTexture_);
    screenHolds_ = true;
}

bool SdlRenderDevice::readPixels(std::vector<unsigned char>& rgba, int& width, int& height) {
    // The frame asked for, exactly: drawn if it has not been, or drawn again after a present.
    finishFrame();
    if (!screenHolds_) replay();
    // The whole window: the game's picture over its backdrop, when it has one.
    compose();
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

namespace {

/// An SDL stream that gathers what is written into `bytes`: the picture is encoded
/// whole in memory and then written with every step checked, which SDL_image's own
/// file writing does not do (it reports success into a full disk).
SDL_RWops* gatherInto(std::string& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
        // Only the position can be asked for: the stream only appends.
        if (offset != 0 || whence == RW_SEEK_SET) return SDL_SetError("the picture stream only appends");
        return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t n) -> size_t {
        static_cast<std::string*>(ctx->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
        return n;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    return rw;
}

}  // namespace

std::optional<std::string> SdlRenderDevice::savePng(const std::string& file) {
    // Before any work: a FIFO or a device in its place is refused without being opened.
    if (auto problem = outputFileProblem(file)) return "the screenshot cannot be saved: " + *problem;
    std::vector<unsigned char> all;
    int w = 0, h = 0;
    if (!readPixels(all, w, h)) return std::string("the frame could not be read: ") + SDL_GetError();
    SDL_Surface* s = rgbaSurface(w, h);
    if (!s) return std::string("no memory for the screenshot: ") + SDL_GetError();
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<unsigned char*>(s->pixels) + y * s->pitch, &all[static_cast<size_t>(y) * w * 4],
                    static_cast<size_t>(w) * 4);
    std::string png;
    SDL_RWops* out = gatherInto(png);
    const int rc = out ? IMG_SavePNG_RW(s, out, 1) : -1;
    SDL_FreeSurface(s);
    if (rc != 0 || png.empty()) return std::string("the screenshot could not be encoded: ") + SDL_GetError();
    if (auto error = replaceFile(file, png)) return "the screenshot could not be saved: " + *error;
    return std::nullopt;
}

// ------------------------------------------------------------------ play area

void SdlRenderDevice::setPlayArea(engine::PixelRect area, Vec2 window) {
    const bool whole =
        area.x == 0 && area.y == 0 && static_cast<float>(area.w) == window.x && static_cast<float>(area.h) == window.y;
    // Asked again for what was asked last (once a frame): nothing to do, and a
    // texture that could not be made is not tried (nor reported) again.
    if (area.x == asked_.x && area.y == asked_.y && area.w == asked_.w && area.h == asked_.h && window == windowSize_)
        return;
    asked_ = area;
    const bool resized = area.w != area_.w || area.h != area_.h || !gameTexture_;
    area_ = area;
    windowSize_ = window;
    backdropMade_ = false;
    if (whole || area.empty()) {
        if (gameTexture_) retire(gameTexture_);
        gameTexture_ = nullptr;
    } else if (!gameTexture_ || resized) {
        if (gameTexture_) retire(gameTexture_);
        gameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, area.w, area.h);
        if (gameTexture_) {
            SDL_SetTextureScaleMode(gameTexture_, SDL_ScaleModeNearest);
        } else {
            // Drawn into the window as it is: the scene beyond the play area shows.
            Log::errorf("the game's picture of {}x{} could not be made ({}): it fills the window", area.w, area.h,
                        SDL_GetError());
            area_ = {0, 0, static_cast<int>(window.x), static_cast<int>(window.y)};
        }
    }
    SDL_SetRenderTarget(renderer_, gameTexture_);
    invalidate();
}

void SdlRenderDevice::setBackdropPattern(std::string path) {
    backdropPattern_ = std::move(path);
    patternFailed_ = false;
    backdropMade_ = false;
}

void SdlRenderDevice::makeBackdrop(Color colour) {
    const int w = static_cast<int>(windowSize_.x), h = static_cast<int>(windowSize_.y);
    int bw = 0, bh = 0;
    if (backdrop_) SDL_QueryTexture(backdrop_, nullptr, nullptr, &bw, &bh);
    if (backdrop_ && (bw != w || bh != h)) {
        retire(backdrop_);
        backdrop_ = nullptr;
    }
    if (!backdrop_) backdrop_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!backdrop_) return;
    backdropColour_ = colour;
    backdropMade_ = true;
    // The pattern, from its place in its atlas page, at a size that follows the
    // window's height, as the game's art does.
    const float k = std::clamp(static_cast<float>(h) / 1280.0f, 0.5f, 3.0f);
    SDL_Texture* pattern = nullptr;
    SDL_Rect patternPlace{0, 0, 0, 0};
    int tw = 0, th = 0;
    if (!patternFailed_ && !backdropPattern_.empty()) {
        std::string error;
        SpriteEntry& e = entry(backdropPattern_);
        const int page = e.failed ? -1 : pageOf(e);
        if (e.lone) {
            pattern = e.lone;
            patternPlace = {0, 0, static_cast<int>(e.natural.x), static_cast<int>(e.natural.y)};
            tw = static_cast<int>(std::lround(e.natural.x * k));
            th = static_cast<int>(std::lround(e.natural.y * k));
        } else if (page >= 0) {
            ensure(page);
            Page& p = pages_[static_cast<size_t>(page)];
            if (p.ready && p.texture) {
                const AtlasPlace& at = e.atlas->places[static_cast<size_t>(step_)];
                pattern = p.texture;
                patternPlace = {at.x, at.y, at.w, at.h};
                tw = static_cast<int>(std::lround(e.natural.x * k));
                th = static_cast<int>(std::lround(e.natural.y * k));
            } else {
                error = "its atlas page could not be read";
            }
        } else {
            error = e.failed ? "it could not be loaded" : "it has no picture at this step";
        }
        if (!pattern) {
            patternFailed_ = true;
            Log::warningf("the backdrop's pattern '{}' could not be drawn ({}): the backdrop is plain",
                          backdropPattern_, error);
        }
    }
    SDL_SetRenderTarget(renderer_, backdrop_);
    // The scene's background a little deeper and richer, so that the game stands out from it.
    const float top = std::max({colour.r, colour.g, colour.b});
    auto deeper = [top](float c) { return channel(top - (top - c) * 1.35f - 0.035f); };
    SDL_SetRenderDrawColor(renderer_, deeper(colour.r), deeper(colour.g), deeper(colour.b), 255);
    SDL_RenderClear(renderer_);
    if (pattern && tw > 0 && th > 0) {
        SDL_SetTextureBlendMode(pattern, SDL_BLENDMODE_BLEND);
        // Tiled from the window's middle, so that both sides look alike.
        const int x0 = (w / 2) % std::max(1, tw) - tw, y0 = (h / 2) % std::max(1, th) - th;
        for (int y = y0; tw > 0 && th > 0 && y < h; y += th)
            for (int x = x0; x < w; x += tw) {
                const SDL_Rect dst{x, y, tw, th};
                SDL_RenderCopy(renderer_, pattern, &patternPlace, &dst);
            }
    }
    // A soft shadow round the game's picture, fading outwards.
    const float reach = std::max(6.0f, static_cast<float>(h) / 60.0f);
    const float x0 = static_cast<float>(area_.x), y0 = static_cast<float>(area_.y);
    const float x1 = x0 + static_cast<float>(area_.w), y1 = y0 + static_cast<float>(area_.h);
    const SDL_Color dark{60, 30, 40, 46}, clear{60, 30, 40, 0};
    auto band = [&](SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint d) {
        // a-b along the picture's edge (dark), d-c outside it (clear).
        const SDL_Vertex v[4] = {{a, dark, {0, 0}}, {b, dark, {0, 0}}, {c, clear, {0, 0}}, {d, clear, {0, 0}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
    };
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (x0 > 0) band({x0, y0}, {x0, y1}, {x0 - reach, y1}, {x0 - reach, y0});
    if (x1 < windowSize_.x) band({x1, y0}, {x1, y1}, {x1 + reach, y1}, {x1 + reach, y0});
    if (y0 > 0) band({x0, y0}, {x1, y0}, {x1, y0 - reach}, {x0, y0 - reach});
    if (y1 < windowSize_.y) band({x0, y1}, {x1, y1}, {x1, y1 + reach}, {x0, y1 + reach});
    SDL_SetRenderTarget(renderer_, gameTexture_);
}

void SdlRenderDevice::compose() {
    if (!gameTexture_) return;
    // The scene's colour: what the frame clears the screen to first.
    Color colour{0.98f, 0.93f, 0.86f, 1};
    for (const Command& c : lastCommands_)
        if (c.kind == Command::Kind::Clear) {
            colour = c.color;
            break;
        }
    if (!backdropMade_ || !(colour == backdropColour_)) makeBackdrop(colour);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (backdrop_) {
        // Only round the game's picture, which covers the rest.
        SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
        const int w = static_cast<int>(windowSize_.x), h = static_cast<int>(windowSize_.y);
        const SDL_Rect bands[4] = {{0, 0, area_.x, h},
                                   {area_.x + area_.w, 0, w - area_.x - area_.w, h},
                                   {area_.x, 0, area_.w, area_.y},
                                   {area_.x, area_.y + area_.h, area_.w, h - area_.y - area_.h}};
        for (const SDL_Rect& b : bands)
            if (b.w > 0 && b.h > 0) SDL_RenderCopy(renderer_, backdrop_, &b, &b);
    } else {
        SDL_SetRenderDrawColor(renderer_, channel(colour.r), channel(colour.g), channel(colour.b), 255);
        SDL_RenderClear(renderer_);
    }
    SDL_SetTextureBlendMode(gameTexture_, SDL_BLENDMODE_NONE);
    const SDL_Rect dst{area_.x, area_.y, area_.w, area_.h};
    SDL_RenderCopy(renderer_, gameTexture_, nullptr, &dst);
}

}  // namespace engine::sdl
