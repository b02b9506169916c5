/*
 * Plays animation clips on an object, chosen by name or taken from the current clip field. Clip
 * references are resolved through the animation system's library and cached in loaded_, while
 * playback_ holds the running clip and moves it on in advance. Name lookups refresh that cache
 * first.
 */
#include "runtime/anim/animation.h"

#include "runtime/anim/clip.h"
#include "core/log.h"
#include "core/type_registry.h"

namespace engine {

void Animation::bind(Binder<Animation>& b) {
    b.name("Animation");
    b.field("clips", &Animation::clips);
    b.field("clip", &Animation::clip);
    b.field("playAutomatically", &Animation::playAutomatically);
    // Both forms share the name "Play": one plays the current clip, the other takes a clip name.
    b.op("Play", &Animation::Play);
    b.op("Play", &Animation::PlayNamed);
    b.op("Stop", &Animation::Stop);
    b.op("SetClip", &Animation::SetClip);
}

void Animation::onEnable() {
    AnimatedComponent::onEnable();
    // Automatic play belongs to the first enable only; disabling and enabling again doesn't
    // restart the clip.
    if (everEnabled_) return;
    everEnabled_ = true;
    if (playAutomatically && !currentRef().empty() && !playback_.playing()) play();
}

// Compares the list with the one last loaded and reloads only on a difference. References that
// don't resolve are left out, so positions in loaded_ may not match those in clips.
void Animation::refreshClips() {
    // Scene data or code may have changed the list since it was loaded.
    if (loadedFrom_ == clips) return;
    loadedFrom_ = clips;
    loaded_.clear();
    auto& library = animationSystem().library();
    for (const AssetRef& ref : clips)
        if (auto c = library.clip(ref)) loaded_.push_back(std::move(c));
}

std::shared_ptr<const AnimationClip> Animation::named(std::string_view name) {
    refreshClips();
    for (const auto& c : loaded_)
        if (c->name == name) return c;
    // The current clip needn't be in the list, so it is tried last; on equal names the listed clip
    // wins.
    if (auto c = animationSystem().library().clip(currentRef()); c && c->name == name) return c;
    return nullptr;
}

// Builds the list for error messages, such as "Idle, Run", or "none" when nothing is loaded.
std::string Animation::clipNames() const {
    std::string list;
    for (const auto& c : loaded_) list += (list.empty() ? "" : ", ") + c->name;
    return list.empty() ? "none" : list;
}

const AnimationClip* Animation::currentClip() { return animationSystem().library().clip(currentRef()).get(); }

const AnimationClip* Animation::findClip(std::string_view name) { return named(name).get(); }

bool Animation::play() {
    auto c = animationSystem().library().clip(currentRef());
    if (!c) {
        // A clip that failed to load has been logged with its reason already.
        if (currentRef().empty()) logError("no current clip to play");
        return false;
    }
    playback_.start(std::move(c), object());
    return true;
}

bool Animation::play(std::string_view name) {
    auto c = named(name);
    if (!c) {
        logErrorf("no clip named '{}' (clips: {})", name, clipNames());
        return false;
    }
    playback_.start(std::move(c), object());
    return true;
}

void Animation::stop() { playback_.stop(); }

bool Animation::isPlaying(std::string_view name) const {
    return playback_.playing() && playback_.clip() && playback_.clip()->name == name;
}

// Changes only the current clip and leaves playback alone; a later play() picks it up. A name that
// matches just the present clip, outside the list, succeeds with nothing changed.
bool Animation::setClip(std::string_view name) {
    refreshClips();
    for (size_t i = 0; i < loaded_.size(); ++i)
        if (loaded_[i]->name == name) {
            clip = AssetRef{loaded_[i]->asset};
            return true;
        }
    if (auto c = animationSystem().library().clip(currentRef()); c && c->name == name) return true;
    logErrorf("no clip named '{}' (clips: {})", name, clipNames());
    return false;
}

void Animation::advance(float dt) { playback_.advance(*this, dt); }

}  // namespace engine
