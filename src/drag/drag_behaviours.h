// Dragging things around the kitchen. Each draggable object carries a collider
// (so that it gets the pointer) and one of these components:
//
//   Drag          follows the pointer; stays where it is let go
//   Drag_Generic  follows the pointer inside a world rectangle; raises
//                 notifications on press, on every drag step and on release
//   Drag_Sponge   follows the pointer; slides back to where it was first picked
//                 up; its "Shadow" child's image is off while it is held
//   Drag_Bed      as Drag_Sponge, and its "DragActive" child shows while held and
//                 the scene's hints are hidden on every grab
//
// A waiting object may carry its own pointing hand, a child named "Hint"
// (showOwnHint): the returning drags hide it while the object is held and show
// it again once the object is back in its place, still waiting.
//
// A returning drag delivers nothing by itself: while it is still under the
// pointer its trigger touches a target, whose handler removes the drag component
// and takes the object over. Removing the component ends the drag at once, so
// no release and no return follow. Once let go, the object only goes home: a
// target its trigger crosses on the way asks isReturningHome and leaves it be.
// Grabbed again on the way, it is held once more, and a target it is over at
// that moment counts as touched anew.
//
// Pointer positions become world points through the main camera at the depth of
// `screenPoint` (0: the camera's own plane); the grab `offset` keeps the object
// at the spot where it was touched, and at its own depth.
//
// Scene data:
//   { "type": "Drag_Generic", "min_x": -2, "max_x": 2, "min_y": -3, "max_y": 1 }
//   { "type": "Drag_Sponge" }
//   { "type": "Drag_Bed", "isCornerPieceAvailable": true, "cutPiece": "corner" }
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"
#include "runtime/tween/tween_engine.h"

namespace drag {

/// The pointer's world point through the main camera, at `depth` in front of it.
engine::Vec3 pointerWorld(engine::Engine& engine, float depth);

/// Shows or hides the object's direct children named exactly `name`.
void showChildNamed(engine::SceneObject& o, std::string_view name, bool shown);
/// Shows or hides the object's own pointing hand, its child named "Hint", if it has one.
inline void showOwnHint(engine::SceneObject& o, bool shown) { showChildNamed(o, "Hint", shown); }

/// True while the object's returning drag has been let go and is sliding home:
/// its trigger touching a target then is no delivery.
bool isReturningHome(const engine::SceneObject& o);

/// A parameterless notification: any number of handlers, called in the order
/// they subscribed. Handlers may subscribe or unsubscribe while it is raised;
/// the change counts from the next raise.
class Notification {
public:
    using Id = uint64_t;
    Id subscribe(std::function<void()> handler);
    void unsubscribe(Id id);
    void raise() const;
    size_t listenerCount() const { return handlers_.size(); }

private:
    std::vector<std::pair<Id, std::function<void()>>> handlers_;
    Id next_ = 0;
};

/// Follows the pointer; stays where it is let go.
class Drag : public engine::Component {
public:
    engine::Vec3 screenPoint{0, 0, 0};  ///< z: depth of the pointer conversion
    engine::Vec3 offset{};              ///< object − pointer point, taken at pointer down

    void onPointerDown() override;
    void onPointerDrag() override;
    static void bind(engine::Binder<Drag>& b);
};

/// Follows the pointer inside the world rectangle [min_x, max_x] × [min_y, max_y].
class Drag_Generic : public engine::Component {
public:
    float max_x = 0;
    float min_x = 0;
    float max_y = 0;
    float min_y = 0;
    engine::Vec3 screenPoint{0, 0, 0};
    engine::Vec3 offset{};

    Notification ActionDownEvent;  ///< after the offset is taken
    Notification ActionMoveEvent;  ///< after each drag step, before the clamp
    Notification ActionUpEvent;    ///< on release, before the clamp

    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;
    /// Pulls the object back over an edge it crossed. Edges are tested top,
    /// bottom, right, left, each on the position the test before left; a moved
    /// object goes to depth 0. An object exactly on an edge is not touched.
    void clamp();
    static void bind(engine::Binder<Drag_Generic>& b);
};

/// What Drag_Sponge and Drag_Bed share: the first-grab return point, the
/// one-time cut piece, and the slide back on release.
class ReturningDrag : public engine::Component {
public:
    engine::Vec3 screenPoint{0, 0, 0};
    engine::Vec3 offset{};
    engine::Vec2 startPos{};              ///< world x, y of the first grab
    bool isPosSet = false;                ///< startPos has been taken
    bool isCornerPieceAvailable = false;  ///< cutPiece is still to be hidden
    engine::ObjectRef cutPiece;           ///< hidden on the first grab while isCornerPieceAvailable

    static constexpr float kReturnSeconds = 0.5f;

    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;
    void onDestroy() override;

    /// Shows (true) or hides (false) the held-state decorations of the first child.
    virtual void ShadowStaus(bool status);

    /// Let go and not yet home (nor grabbed again).
    bool returningHome() const { return returningHome_; }

protected:
    /// Runs last in a grab.
    virtual void afterGrab() {}

    template <class T>
    static void bindShared(engine::Binder<T>& b) {
        b.field("screenPoint", &ReturningDrag::screenPoint);
        b.field("offset", &ReturningDrag::offset);
        b.field("startPos", &ReturningDrag::startPos);
        b.field("isPosSet", &ReturningDrag::isPosSet);
        b.field("isCornerPieceAvailable", &ReturningDrag::isCornerPieceAvailable);
        b.field("cutPiece", &ReturningDrag::cutPiece);
        b.op("ShadowStaus", &ReturningDrag::ShadowStaus);
    }

private:
    engine::Tween return_;
    bool returningHome_ = false;
};

/// The sponge-cake scene's ingredient drag.
class Drag_Sponge : public ReturningDrag {
public:
    static void bind(engine::Binder<Drag_Sponge>& b);
};

/// The bed-cake scene's drag (also the knife and the sugar spoon): adds the
/// "DragActive" child and hides the hints on grab.
class Drag_Bed : public ReturningDrag {
public:
    void ShadowStaus(bool status) override;
    static void bind(engine::Binder<Drag_Bed>& b);

protected:
    void afterGrab() override;
};

}  // namespace drag
