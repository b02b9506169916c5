// The SDL device giving memory back when the system runs short of it (a phone's
// low-memory warning): what the frame on show does not draw with can be made again.
#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <unordered_set>

#include "backend/sdl_device.h"

namespace engine::sdl {

namespace {
long long textureBytes(SDL_Texture* t) {
    int w = 0, h = 0;
    if (!t || SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) return 0;
    return 4LL * w * h;
}
}  // namespace

SdlRenderDevice::Freed SdlRenderDevice::freeUnseen() {
    Freed f;
    // What the frame on show and the one being recorded draw with.
    std::unordered_set<const SDL_Texture*> inUse;
    for (const std::vector<Command>* list : {&commands_, &lastCommands_})
        for (const Command& c : *list)
            if (c.texture) inUse.insert(c.texture);
    for (size_t i = 0; i < pages_.size(); ++i) {
        Page& p = pages_[i];
        if (p.texture ? inUse.count(p.texture) > 0 : !p.decode) continue;
        // A page still decoding (the next scene's, asked for ahead) goes too: it
        // is decoded again when a picture of it is drawn.
        f.bytes += textureBytes(p.texture);
        freePage(static_cast<int>(i));
        ++f.pages;
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        std::erase_if(it->second.sizes, [&](const TextEntry& t) {
            if (t.texture && inUse.count(t.texture)) return false;
            f.bytes += textureBytes(t.texture);
            if (t.texture) retire(t.texture);
            ++f.texts;
            return true;
        });
        it = it->second.sizes.empty() ? texts_.erase(it) : std::next(it);
    }
    for (auto it = pixelTextures_.begin(); it != pixelTextures_.end();) {
        if (!it->second.texture || inUse.count(it->second.texture)) {
            ++it;
            continue;
        }
        f.bytes += textureBytes(it->second.texture);
        retire(it->second.texture);
        ++f.pictures;
        it = pixelTextures_.erase(it);
    }
    if (f.pages + f.texts + f.pictures > 0) changed_ = true;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    return f;
}

}  // namespace engine::sdl
