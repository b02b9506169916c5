#include "finish/itween_helpers.h"

namespace finish {

using engine::NamedTweens;
using engine::TweenArgs;

// ------------------------------------------------------------------ move

void iTweenMoveHelper::bind(engine::Binder<iTweenMoveHelper>& b) {
    b.name("iTweenMoveHelper");
    bindShared(b);
    b.field("toTransform", &iTweenMoveHelper::toTransform);
    b.field("EndPoint", &iTweenMoveHelper::EndPoint);
    b.field("playOnce", &iTweenMoveHelper::playOnce);
    b.field("islocal", &iTweenMoveHelper::islocal);
    b.op("PlayTween", &iTweenMoveHelper::PlayTween);
}

void iTweenMoveHelper::start() {
    if (!playOnce) PlayTween();
}

void iTweenMoveHelper::update() {
    if (!playTweenForOnce) return;
    playTweenForOnce = false;
    startRoutine(PlayTweenForOnce());
}

engine::Tween iTweenMoveHelper::move(const TweenArgs& args) {
    return toTransform == ToTransform::MoveFrom ? NamedTweens::moveFrom(object(), args)
                                                : NamedTweens::moveTo(object(), args);
}

void iTweenMoveHelper::PlayTween() {
    move({{"x", EndPoint.x}, {"y", EndPoint.y}, {"time", time}, {"islocal", islocal},
          {"easetype", EaseType}, {"delay", delay}, {"looptype", loopType}});
}

engine::Routine iTweenMoveHelper::PlayTweenForOnce() {
    move({{"x", EndPoint.x}, {"y", EndPoint.y}, {"time", time}, {"islocal", islocal},
          {"easetype", EaseType}, {"delay", delay}});
    co_await engine::WaitSeconds{time};
    // Settle where it stands, read in the space the move works in (a world
    // position given as a local target would send a child elsewhere).
    const engine::Vec3 here = islocal ? object().localPosition() : object().position();
    move({{"x", here.x}, {"y", here.y}, {"islocal", islocal}, {"time", time}, {"easetype", EaseType},
          {"delay", delay}});
}

// ------------------------------------------------------------------ rotate

void iTweenRotateHelper::bind(engine::Binder<iTweenRotateHelper>& b) {
    b.name("iTweenRotateHelper");
    bindShared(b);
    b.field("toTransform", &iTweenRotateHelper::toTransform);
    b.field("EndingRotation", &iTweenRotateHelper::EndingRotation);
    b.op("PlayTween", &iTweenRotateHelper::PlayTween);
}

void iTweenRotateHelper::PlayTween() {
    const TweenArgs args{{"x", EndingRotation.x}, {"y", EndingRotation.y}, {"z", EndingRotation.z},
                         {"time", time},          {"easetype", EaseType},  {"delay", delay},
                         {"looptype", loopType}};
    if (toTransform == ToTransform::RotateFrom)
        NamedTweens::rotateFrom(object(), args);
    else
        NamedTweens::rotateTo(object(), args);
}

// ------------------------------------------------------------------ scale

void iTweenScaleHelper::bind(engine::Binder<iTweenScaleHelper>& b) {
    b.name("iTweenScaleHelper");
    bindShared(b);
    b.field("toTransform", &iTweenScaleHelper::toTransform);
    b.field("EndPoint", &iTweenScaleHelper::EndPoint);
    b.op("PlayTween", &iTweenScaleHelper::PlayTween);
}

void iTweenScaleHelper::PlayTween() {
    const TweenArgs args{{"x", EndPoint.x},       {"y", EndPoint.y}, {"time", time},
                         {"easetype", EaseType}, {"delay", delay},  {"looptype", loopType}};
    if (toTransform == ToTransform::ScaleFrom)
        NamedTweens::scaleFrom(object(), args);
    else
        NamedTweens::scaleTo(object(), args);
}

}  // namespace finish
