/*
 * Turns a helper's scene-data fields into named-argument tweens on its own object. The bind
 * functions give the fields and the PlayTween operation their scene names; start or a scene event
 * then calls PlayTween, which builds the argument list from the field values of that moment and
 * hands it to the to- or from- call that toTransform picks. The move helpers also share one flag
 * in the game session, which update polls every frame to start a single coroutine.
 */
#include "finish/tween_helpers.h"
#include "session/game_session.h"

namespace finish {

using engine::NamedTweens;
using engine::TweenArgs;

// ------------------------------------------------------------------ move

void TweenMoveHelper::bind(engine::Binder<TweenMoveHelper>& b) {
    b.name("TweenMoveHelper");
    bindShared(b);
    b.field("toTransform", &TweenMoveHelper::toTransform);
    b.field("EndPoint", &TweenMoveHelper::EndPoint);
    b.field("playOnce", &TweenMoveHelper::playOnce);
    b.field("islocal", &TweenMoveHelper::islocal);
    b.op("PlayTween", &TweenMoveHelper::PlayTween);
}

// The flag lives in the game session, so replacing the session renews it, and the returned
// reference lets update clear it in place.
bool& TweenMoveHelper::playTweenForOnce(engine::Engine& engine) { return game::session(engine).playTweenForOnce; }

void TweenMoveHelper::start() {
    if (!playOnce) PlayTween();
}

void TweenMoveHelper::update() {
    bool& mine = playTweenForOnce(engine());
    if (!mine) return;
    // Cleared before the routine starts, so a move helper updated later in the same frame finds it
    // false and returns.
    mine = false;
    startRoutine(PlayTweenForOnce());
}

// PlayTween and both moves of PlayTweenForOnce come through here, so MoveFrom applies to the
// settling move as well.
engine::Tween TweenMoveHelper::move(const TweenArgs& args) {
    return toTransform == ToTransform::MoveFrom ? NamedTweens::moveFrom(object(), args)
                                                : NamedTweens::moveTo(object(), args);
}

void TweenMoveHelper::PlayTween() {
    move({{"x", EndPoint.x},
          {"y", EndPoint.y},
          {"time", time},
          {"islocal", islocal},
          {"easetype", EaseType},
          {"delay", delay},
          {"looptype", loopType}});
}

engine::Routine TweenMoveHelper::PlayTweenForOnce() {
    move({{"x", EndPoint.x},
          {"y", EndPoint.y},
          {"time", time},
          {"islocal", islocal},
          {"easetype", EaseType},
          {"delay", delay}});
    co_await engine::WaitSeconds{time};
    // Settle where it stands, read in the space the move works in (a world
    // position given as a local target would send a child elsewhere).
    const engine::Vec3 here = islocal ? object().localPosition() : object().position();
    move(
        {{"x", here.x}, {"y", here.y}, {"islocal", islocal}, {"time", time}, {"easetype", EaseType}, {"delay", delay}});
}

// ------------------------------------------------------------------ rotate

void TweenRotateHelper::bind(engine::Binder<TweenRotateHelper>& b) {
    b.name("TweenRotateHelper");
    bindShared(b);
    b.field("toTransform", &TweenRotateHelper::toTransform);
    b.field("EndingRotation", &TweenRotateHelper::EndingRotation);
    b.op("PlayTween", &TweenRotateHelper::PlayTween);
}

void TweenRotateHelper::PlayTween() {
    // Unlike the move and scale lists, this one names z too, so all three angles are given to the
    // tween.
    const TweenArgs args{{"x", EndingRotation.x}, {"y", EndingRotation.y}, {"z", EndingRotation.z}, {"time", time},
                         {"easetype", EaseType},  {"delay", delay},        {"looptype", loopType}};
    if (toTransform == ToTransform::RotateFrom)
        NamedTweens::rotateFrom(object(), args);
    else
        NamedTweens::rotateTo(object(), args);
}

// ------------------------------------------------------------------ scale

void TweenScaleHelper::bind(engine::Binder<TweenScaleHelper>& b) {
    b.name("TweenScaleHelper");
    bindShared(b);
    b.field("toTransform", &TweenScaleHelper::toTransform);
    b.field("EndPoint", &TweenScaleHelper::EndPoint);
    b.op("PlayTween", &TweenScaleHelper::PlayTween);
}

void TweenScaleHelper::PlayTween() {
    // z is left out of the list, so whatever EndPoint.z holds in the scene data has no effect.
    const TweenArgs args{{"x", EndPoint.x},      {"y", EndPoint.y}, {"time", time},
                         {"easetype", EaseType}, {"delay", delay},  {"looptype", loopType}};
    if (toTransform == ToTransform::ScaleFrom)
        NamedTweens::scaleFrom(object(), args);
    else
        NamedTweens::scaleTo(object(), args);
}

}  // namespace finish
