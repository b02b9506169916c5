// The engine: owns every scene object, runs the frame, loads scenes.
//
// One frame, in this order (tests rely on it):
//   1. input        pointer down / drag / up moments, back key
//   2. first frames start() of components that have not had their first frame
//   3. frame steps  update() of every active, enabled component
//   4. scheduled    delayed calls by name, then timed routines
//   5. outside      completions of outside work (downloads, ad callbacks)
//                   posted from any thread, see outside_work.h
//   6. tweens
//   7. animation    (a system installed by the presentation layer)
//   8. triggers     trigger-enter moments, once per new overlap
//   9. particles    (a system installed by the presentation layer)
//  10. destruction  objects and components destroyed during the frame go; a
//                   requested scene change happens here: the old scene's
//                   components (and the persistent ones) hear onSceneUnload(),
//                   borrowed children go home,
//                   the old scene goes, the new one loads and wakes
//  11. first frames of a scene opened in step 10, so that it is never drawn
//                   before its components have had their start()
//  12. drawing      (a system installed by the presentation layer)
//
// While the application is paused (setApplicationPaused) a frame runs only the
// outside completions (5) and drawing (12); game time stands still and input
// that arrives meanwhile is dropped.
//
// The engine never reads the wall clock: the caller passes each frame's step.
#pragma once

#include <memory>

#include "core/world.h"
#include "runtime/services/services.h"

namespace engine {

class TweenEngine;
class Physics;
class Input;
class Screen;

class Engine : public World {
public:
    Engine();
    ~Engine();

    void step(float dt);
    TweenEngine& tweens() { return *tweens_; }
    Physics& physics() { return *physics_; }
    Input& input() { return *input_; }
    Screen& screen() { return *screen_; }
    Services& services() { return services_; }

private:
    std::unique_ptr<TweenEngine> tweens_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Screen> screen_;
    Services services_;
};

}  // namespace engine
