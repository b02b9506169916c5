// The animation step of the frame: advances every enabled clip player and
// animator by the frame's scaled time, after the tweens, so a clip has the last
// word on a property that a tween also moves in the same frame. It also keeps
// the clips and animator controllers loaded so far, by asset path.
//
// Players join the system when they become active and enabled and leave when
// they stop being so (disabled, hidden, removed, destroyed); the system holds
// them by generation-checked reference, so one that goes away during the step
// (an event destroyed its object) is skipped, never touched.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/component.h"
#include "runtime/engine.h"
#include "core/field_codec.h"

namespace engine {

struct AnimationClip;
struct AnimatorController;

/// The base of components that the animation step drives (Animation, Animator).
class AnimatedComponent : public Component {
public:
    void onEnable() override;
    void onDisable() override;
    /// One animation step of dt seconds of game time.
    virtual void advance(float dt) = 0;

protected:
    class AnimationSystem& animationSystem();

private:
    friend class AnimationSystem;
    bool joined_ = false;
};

/// Clips and controllers by asset path (relative to Services::assetsDir, never
/// climbing out of it; or absolute, when the program itself names a file). A file that cannot be loaded is logged
/// once, with its reason, and reads as nullptr from then on.
class AnimationLibrary {
public:
    explicit AnimationLibrary(Engine& engine) : engine_(engine) {}

    std::shared_ptr<const AnimationClip> clip(const AssetRef& ref);
    std::shared_ptr<const AnimatorController> controller(const AssetRef& ref);
    /// Loads a clip or throws SceneError (cached like clip()); for files that name clips.
    std::shared_ptr<const AnimationClip> requireClip(const std::string& path);

    /// The file an asset path names; throws SceneError for a relative path that climbs out.
    std::string resolve(const std::string& path) const;

private:
    Engine& engine_;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
    std::map<std::string, std::string, std::less<>> clipErrors_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
};

class AnimationSystem : public System {
public:
    explicit AnimationSystem(Engine& engine) : library_(engine) {}

    void step(float dt) override;
    AnimationLibrary& library() { return library_; }

    void join(AnimatedComponent& c);
    void leave(AnimatedComponent& c);
    size_t count() const { return members_.size(); }

private:
    struct Member {
        ComponentRef<AnimatedComponent> ref;
        uint64_t serial = 0;
    };
    AnimationLibrary library_;
    std::vector<Member> members_;
    // The players a step walks, found before it starts (their memory lasts the
    // frame, whatever the step does to them); kept for its memory.
    std::vector<AnimatedComponent*> stepping_;
};

/// The engine's animation system, installed on first use.
AnimationSystem& animationSystem(Engine& engine);

}  // namespace engine
