// Pointer and back-key input. The app (mouse, touch) or a script feeds events in
// screen pixels (origin top left); the engine delivers them at the start of the
// next frame: pointer down on the topmost interface element under the pointer
// (render/ui.h), else on the topmost collider (in draw order), pointer drag to
// that object every following frame while the press is held, pointer up when it
// ends. A component removed during the press gets nothing further.
#pragma once

#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {

class Engine;
class SceneObject;

class Input {
public:
    /// Also tells the physics to pick colliders in the order the world is drawn.
    explicit Input(Engine& engine);

    // --- events, queued for the next frame
    void pointerDown(Vec2 screen);
    void pointerMove(Vec2 screen);
    void pointerUp(Vec2 screen);
    void backKey();

    // --- state, for components during a frame
    /// Where the pointer is, in screen pixels.
    Vec2 pointerPosition() const { return position_; }
    bool pointerHeld() const { return held_; }
    bool pointerDownThisFrame() const { return downThisFrame_; }
    bool pointerUpThisFrame() const { return upThisFrame_; }
    /// The back key (Escape, Android back) went down in this frame.
    bool backKeyDown() const { return backThisFrame_; }
    /// The object that took the current press (a collider's, or a UI control's), if any.
    SceneObject* pressedObject() const;
    /// The current press landed on the interface rather than the world.
    bool pressOnUi() const { return pressOnUi_; }

    /// Delivers the queued events (the engine's input phase).
    void dispatch();
    /// While the game is paused: drops the queued events, so that nothing done
    /// over an ad reaches the game; only the release of a press held since
    /// before the pause is kept, to end that press when the game resumes.
    void dropWhilePaused();

private:
    enum class Kind { Down, Move, Up, Back };
    struct Event {
        Kind kind;
        Vec2 position;
    };
    void deliverDown(Vec2 p);
    void deliverUp();
    void deliverDrag();

    Engine& engine_;
    std::vector<Event> queue_;
    Vec2 position_{};
    bool held_ = false;
    bool downThisFrame_ = false, upThisFrame_ = false, backThisFrame_ = false;
    bool pressedNow_ = false;
    bool pressOnUi_ = false;  // the press began in this frame: its drags start next frame
    Handle pressed_;
};

}  // namespace engine
