// The SDL device after a lost one (SDL_RENDER_DEVICE_RESET): every texture of
// the old device is gone. The pictures come from the build's atlas pages, so
// the new device loads the pages the old one held, at the same density step,
// and the frame after the loss is the frame before it.
#include <utility>

#include "backend/sdl_device.h"

namespace engine::sdl {

SdlRenderDevice::Made SdlRenderDevice::made() const {
    Made out;
    out.step = step_;
    out.scene = scene_;
    for (size_t i = 0; i < pages_.size(); ++i) {
        const Page& p = pages_[i];
        if (p.texture || p.decode) out.pages.push_back(static_cast<int>(i));
    }
    return out;
}

void SdlRenderDevice::remake(const Made& made) {
    scene_ = made.scene;
    if (!atlas_) return;
    if (made.step >= 0 && static_cast<size_t>(made.step) < atlas_->steps.size()) step_ = made.step;
    for (const int page : made.pages) {
        if (page < 0 || static_cast<size_t>(page) >= pages_.size()) continue;
        pages_[static_cast<size_t>(page)].scene = scene_;
        request(page);
    }
    finishPages(0);
}

}  // namespace engine::sdl
