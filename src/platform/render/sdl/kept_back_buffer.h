// Whether the window's back buffer still holds the last frame after a present.
// OpenGL leaves that undefined and SDL does not say; some drivers copy the back
// buffer to the window and keep it (Mesa's software rasteriser, an EGL pbuffer),
// others swap buffers or throw the old one away (most phones' GPUs). It is found
// out from the frames themselves: a few rows of a frame drawn whole are read
// before its present, and again after it. Two frames that differed there and
// came back as drawn settle it; a row that came back different settles it the
// other way. Until it is settled, and when the answer is no, every frame is
// drawn whole.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Renderer;

namespace engine::sdl {

class KeptBackBuffer {
public:
    enum class State { Unknown, Kept, NotKept };

    State state() const { return state_; }
    bool kept() const { return state_ == State::Kept; }

    /// A frame was drawn whole into the window's back buffer, not presented yet.
    void drawnWhole(SDL_Renderer* renderer, int width, int height);
    /// The back buffer was presented.
    void presented() { presented_ = true; }
    /// Before anything is drawn into the back buffer again.
    void beforeDrawing(SDL_Renderer* renderer, int width, int height);
    /// The back buffer may be another one now (the window's size changed, the
    /// GL context was remade): it is found out again.
    void reset();

private:
    bool readRows(SDL_Renderer* renderer, int width, int height, std::vector<uint32_t>& into) const;
    void settle(State s);

    State state_ = State::Unknown;
    bool pending_ = false;    // rows of a frame drawn whole wait to be compared after its present
    bool presented_ = false;
    int width_ = 0, height_ = 0;
    int confirmed_ = 0;       // frames that came back as drawn, differing from the one before
    int reads_ = 0;           // reads since the last reset; bounded, so that a scene that never changes there stops asking
    std::vector<uint32_t> before_, drawn_, back_;
};

}  // namespace engine::sdl
