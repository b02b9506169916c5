// Pointer and back-key input. The app (mouse, touch) or a script feeds events in
// screen pixels (origin top left); the engine delivers them at the start of the
// next frame: pointer down on the topmost interface element under the pointer
// (render/ui.h), else on the topmost collider (in draw order), pointer drag to
// that object every following frame while the press is held, pointer up when it
// ends. A component removed during the press gets nothing further.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/handle.h"
#include "core/math.h"

namespace engine {

class Engine;
class SceneObject;

/// Something over the whole game that takes presses before it (a full-screen
/// ad, which on a phone is a window of its own). It is asked as each event
/// arrives, before the game queues it, so it works while the game is paused.
class InputOverlay {
public:
    virtual ~InputOverlay() = default;
    /// True when it takes this press (screen pixels); the press's moves and its
    /// release then go with it, and the game hears nothing of them.
    virtual bool pointerDown(Vec2 screen) = 0;
    /// True when it takes the back key.
    virtual bool backKey() = 0;
    /// Where a press on one of its named parts lands (screen pixels), for
    /// scripted players; nothing when no such part shows.
    virtual std::optional<Vec2> pointOf(std::string_view name) const = 0;
};

/// The object a press at this screen point goes to: the topmost interface
/// element's receiver, else the topmost collider's object; nullptr for none.
SceneObject* pressTargetAt(Engine& engine, Vec2 screen);

class Input {
public:
    /// Also tells the physics to pick colliders in the order the world is drawn.
    explicit Input(Engine& engine);

    // --- events, queued for the next frame
    void pointerDown(Vec2 screen);
    void pointerMove(Vec2 screen);
    void pointerUp(Vec2 screen);
    void backKey();

    /// The overlay asked before the game (held weakly; one at a time).
    void setOverlay(std::weak_ptr<InputOverlay> overlay) { overlay_ = std::move(overlay); }
    std::shared_ptr<InputOverlay> overlay() const { return overlay_.lock(); }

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
    std::weak_ptr<InputOverlay> overlay_;
    bool overlayPress_ = false;  // the press under way went to the overlay
    std::vector<Event> queue_;
    Vec2 position_{};
    bool held_ = false;
    bool downThisFrame_ = false, upThisFrame_ = false, backThisFrame_ = false;
    bool pressedNow_ = false;
    bool pressOnUi_ = false;  // the press began in this frame: its drags start next frame
    Handle pressed_;
};

}  // namespace engine
