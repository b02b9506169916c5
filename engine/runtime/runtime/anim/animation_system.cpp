/*
 * Drives the enabled clip players and animators in each step, and caches the clips and controllers
 * they play. A component joins in onEnable() and leaves in onDisable(); step() lists the members
 * first, then advances those still joined and enabled. The library part turns asset paths into
 * loaded data and keeps a refused file as a null entry, so it is not read again. Controllers get
 * their clips through the same cache.
 */
#include "runtime/anim/animation_system.h"

#include <algorithm>
#include <filesystem>

#include "runtime/anim/animator_controller.h"
#include "runtime/anim/clip.h"
#include "core/data_file.h"
#include "core/excerpt.h"
#include "core/log.h"
#include "core/scene_file.h"

namespace engine {

// ------------------------------------------------------------------ members

AnimationSystem& animationSystem(Engine& engine) { return engine.ensureSystem<AnimationSystem>(Phase::Animation); }

AnimationSystem& AnimatedComponent::animationSystem() { return engine::animationSystem(engine()); }

void AnimatedComponent::onEnable() { animationSystem().join(*this); }

void AnimatedComponent::onDisable() {
    // The system may already be gone when the engine itself shuts down.
    if (auto* s = engine().system<AnimationSystem>()) s->leave(*this);
    // Needed although leave() clears it too: with the system gone nothing else would, and join()
    // ignores a component still marked as joined.
    joined_ = false;
}

void AnimationSystem::join(AnimatedComponent& c) {
    if (c.joined_) return;
    c.joined_ = true;
    members_.push_back({&c, c.serial()});
}

void AnimationSystem::leave(AnimatedComponent& c) {
    c.joined_ = false;
    std::erase_if(members_, [&](const Member& m) { return m.serial == c.serial(); });
}

void AnimationSystem::step(float dt) {
    // Players that join during the step start on the next one; those that leave
    // (or whose object an event destroyed) are skipped.
    stepping_.clear();
    // The walk needs its own list because advance() can run events that join or remove players,
    // which would change members_ under the loop.
    for (const Member& m : members_)
        if (AnimatedComponent* c = m.ref.get()) stepping_.push_back(c);
    for (AnimatedComponent* c : stepping_) {
        if (!c->joined_ || !c->isActiveAndEnabled()) continue;
        c->advance(dt);
    }
}

// ------------------------------------------------------------------ library

std::string AnimationLibrary::resolve(const std::string& path) const {
    std::string error;
    auto file = assetFile(engine_.services().assetsDir, path, error);
    if (!file) throw SceneError(excerpt(path) + ": " + error);
    return *file;
}

std::shared_ptr<const AnimationClip> AnimationLibrary::requireClip(const std::string& path) {
    // A null entry marks a path refused before; its stored reason is thrown again without touching
    // the file.
    if (auto it = clips_.find(path); it != clips_.end()) {
        if (it->second) return it->second;
        throw SceneError(clipErrors_[path]);
    }
    try {
        // The shortened path is for messages; the clip is found again by its whole asset path.
        AnimationClip loaded = loadClipFile(resolve(path), excerpt(path));
        loaded.asset = path;
        auto clip = std::make_shared<const AnimationClip>(std::move(loaded));
        clips_[path] = clip;
        return clip;
    } catch (const SceneError& e) {
        // Both maps are filled together: the null stops later loads, and the text is what
        // requireClip() throws next time.
        clips_[path] = nullptr;
        clipErrors_[path] = e.what();
        throw;
    }
}

std::shared_ptr<const AnimationClip> AnimationLibrary::clip(const AssetRef& ref) {
    if (ref.empty()) return nullptr;
    // This may be a cached null, returned without a log line because the reason was given when the
    // load first failed.
    if (auto it = clips_.find(ref.path); it != clips_.end()) return it->second;
    try {
        return requireClip(ref.path);
    } catch (const SceneError& e) {
        Log::errorf("animation clip refused: {}", e.what());
        return nullptr;
    }
}

std::shared_ptr<const AnimatorController> AnimationLibrary::controller(const AssetRef& ref) {
    if (ref.empty()) return nullptr;
    if (auto it = controllers_.find(ref.path); it != controllers_.end()) return it->second;
    std::shared_ptr<const AnimatorController> made;
    try {
        nlohmann::json doc;
        const std::string file = resolve(ref.path);
        try {
            doc = readJsonFile(file);
        } catch (const SceneError& e) {
            std::string what = e.what();
            // Swaps the leading full path for the asset path, so the log shows the name used in
            // the data.
            if (what.starts_with(file)) what = ref.path + what.substr(file.size());
            throw SceneError(what);
        }
        made = std::make_shared<const AnimatorController>(parseController(doc, ref.path, *this));
    } catch (const SceneError& e) {
        Log::errorf("animator controller refused: {}", e.what());
    }
    // Stored on failure too, as null, so asking again causes no second load or log line.
    controllers_[ref.path] = made;
    return made;
}

}  // namespace engine
