#include "platform/render/sdl/kept_back_buffer.h"

#include <SDL_render.h>

#include <algorithm>

#include "platform/core/log.h"

namespace engine::sdl {

namespace {
constexpr int kRows = 16;         // rows read, spread over the height
constexpr int kConfirmations = 2;  // frames that must come back as drawn
constexpr int kMostReads = 24;    // reads before giving up (a scene that does not change where the rows are)
}  // namespace

bool KeptBackBuffer::readRows(SDL_Renderer* renderer, int width, int height, std::vector<uint32_t>& into) const {
    if (width <= 0 || height <= 0) return false;
    into.assign(static_cast<size_t>(width) * kRows, 0);
    SDL_SetRenderTarget(renderer, nullptr);
    for (int i = 0; i < kRows; ++i) {
        const SDL_Rect row{0, std::min(height - 1, (2 * i + 1) * height / (2 * kRows)), width, 1};
        if (SDL_RenderReadPixels(renderer, &row, SDL_PIXELFORMAT_ARGB8888, into.data() + static_cast<size_t>(i) * width,
                                 width * 4) != 0)
            return false;
    }
    return true;
}

void KeptBackBuffer::settle(State s) {
    state_ = s;
    pending_ = false;
    std::vector<uint32_t>().swap(before_);
    std::vector<uint32_t>().swap(drawn_);
    std::vector<uint32_t>().swap(back_);
    Log::infof("the window's back buffer {} its picture after a present{}", s == State::Kept ? "keeps" : "does not keep",
               s == State::Kept ? ": only what changes is drawn" : "");
}

void KeptBackBuffer::reset() {
    if (state_ == State::Unknown && reads_ == 0) return;
    state_ = State::Unknown;
    pending_ = presented_ = false;
    confirmed_ = reads_ = 0;
    before_.clear();
    drawn_.clear();
}

void KeptBackBuffer::drawnWhole(SDL_Renderer* renderer, int width, int height) {
    if (state_ != State::Unknown || reads_ >= kMostReads) return;
    ++reads_;
    std::swap(before_, drawn_);
    if (width != width_ || height != height_) before_.clear();
    width_ = width;
    height_ = height;
    pending_ = readRows(renderer, width, height, drawn_);
    presented_ = false;
}

void KeptBackBuffer::beforeDrawing(SDL_Renderer* renderer, int width, int height) {
    if (state_ != State::Unknown || !pending_ || !presented_) return;
    pending_ = false;
    if (width != width_ || height != height_ || !readRows(renderer, width, height, back_)) return;
    if (back_ != drawn_) {
        settle(State::NotKept);
        return;
    }
    // Only a frame that differs from the one before tells a kept buffer from
    // an older one coming back.
    if (before_.size() == drawn_.size() && before_ != drawn_ && ++confirmed_ >= kConfirmations) settle(State::Kept);
    if (state_ == State::Unknown && reads_ >= kMostReads) settle(State::NotKept);
}

}  // namespace engine::sdl
