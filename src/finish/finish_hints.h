// FinishHints: the kitchens' pointing hand in the finishing scenes, shown where
// the child has waited without acting.
//
// Each entry is a hand (hidden at rest, its origin the fingertip, its own clip
// showing the move: hint_tap, or hint_drag with the path from where it is
// placed) and what it points at. The first entry that is ready is the one that
// may show: one of its `touch` objects would take a press at its press point
// (on screen, nothing lying over it, a button that is interactable), every one
// of its `needs` is shown, on screen, with its collider on (where a drag goes), and its
// conditions hold (`whileEmpty` has no shown child; `showing` shows `sprite`).
// Once that entry has stood ready and still, with no finger down, for
// `waitSeconds`, its hand shows on the touch object; with several ready touch
// objects it taps each in turn for `choiceSeconds` ("tap one of these").
// A finger going down hides it at once, and the wait starts again when the
// finger is lifted: a wrong move brings the hand back after the same wait. When
// the step ends its object is no longer ready and the hand goes with it.
//
// The hands take no presses (their pictures are no raycast targets, they have
// no colliders), so a tap on the fingertip reaches what it points at. A hand
// whose clip travels a path must sit under a canvas whose pixels match its
// path's (the piping bag's world: an Expand canvas; the knife: its own panel).
//
// Scene data:
//   { "type": "FinishHints", "waitSeconds": 1,
//     "hints": [ { "hint": "hintBag1", "touch": ["bag1"] },
//                { "hint": "hintTap", "touch": ["again", "replay"] },
//                { "hint": "hintBite", "touch": ["bites"], "whileEmpty": "bites" },
//                { "hint": "hintCutHeart", "touch": ["knife"], "needs": ["final"],
//                  "showing": "final-line", "sprite": "sprites/bedfinish/line_heart.svg" } ] }
#pragma once

#include <optional>
#include <vector>

#include "core/component.h"
#include "core/field_codec.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"

namespace finish {

struct FinishHint {
    engine::ObjectRef hint;                ///< the hand; several entries may share one
    std::vector<engine::ObjectRef> touch;  ///< what to press (several: one of them)
    std::vector<engine::ObjectRef> needs;  ///< shown, collider on, at rest: where a drag goes
    engine::ObjectRef whileEmpty;          ///< optional: ready only while it has no shown child
    engine::ObjectRef showing;             ///< optional, with `sprite`: ready only while its picture is that
    engine::AssetRef sprite;
    static void bind(engine::Binder<FinishHint>& b);
};

class FinishHints : public engine::Component {
public:
    std::vector<FinishHint> hints;  ///< the first ready entry wins
    /// Of standing ready, with no finger down, before a hand shows; as the kitchens' hands wait.
    float waitSeconds = 1.0f;
    /// On each of several touch objects: two taps of the tapping hand.
    float choiceSeconds = 1.8f;

    void update() override;

    /// The entry whose hand shows now, or null.
    const FinishHint* shown() const { return shown_; }
    /// The touch object the hand is on, or null.
    engine::SceneObject* pointedAt() const { return pointed_; }

    /// Where a press on the object lands, in screen pixels: its collider's
    /// centre, else the centre of its interface box; none when it has neither.
    static std::optional<engine::Vec2> pressPoint(engine::Engine& engine, const engine::SceneObject& o);
    /// Whether a press at the object's press point, now, would reach it and do something.
    static bool takesPressNow(engine::Engine& engine, const engine::SceneObject& o);

    static void bind(engine::Binder<FinishHints>& b);

private:
    bool conditionsHold(const FinishHint& h) const;
    /// The ready touch objects of `h` and the points that must stand still.
    std::vector<engine::SceneObject*> readyTouches(const FinishHint& h, std::vector<engine::Vec2>& points) const;
    void place(engine::SceneObject& hand, const engine::SceneObject& at) const;

    const FinishHint* candidate_ = nullptr;  ///< ready now, shown once it has stood for the wait
    const FinishHint* shown_ = nullptr;
    engine::SceneObject* pointed_ = nullptr;
    std::vector<engine::Vec2> lastPoints_;
    float readyFor_ = 0;
};

}  // namespace finish
