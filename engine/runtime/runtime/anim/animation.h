// The clip player: holds named clips and a current (default) clip, and plays one
// at a time on its object (curves and events, see clip.h).
//
//   { "type": "Animation", "clips": ["clips/egg_breaking_1.json", "clips/egg_breaking_2.json"],
//     "clip": "clips/egg_breaking_1.json", "playAutomatically": false }
//
// A disabled player (or one on a hidden object) does not advance: it resumes
// where it was when it is enabled again. Play() always starts from the
// beginning. A "once" clip that reaches its end holds its last frame and stops
// playing; a "loop" clip runs until stopped.
//
// Operations by name: Play(), Play(string clip name), Stop(), SetClip(string clip name).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/anim/animation_system.h"
#include "runtime/anim/clip_playback.h"
#include "core/field_codec.h"

namespace engine {

template <class T>
class Binder;

class Animation : public AnimatedComponent {
public:
    std::vector<AssetRef> clips;  ///< the clips it can play by name
    AssetRef clip;  ///< the current clip: what play() plays (need not be in clips; empty: the first of clips)
    bool playAutomatically = true;  ///< play the current clip when it first becomes active and enabled

    /// Plays the current clip from the start. Logs and returns false without one.
    bool play();
    /// Plays the clip of that name from the start. Logs and returns false when it has none.
    bool play(std::string_view name);
    /// Stops and rewinds; the object keeps the values last written.
    void stop();
    bool isPlaying() const { return playback_.playing(); }
    bool isPlaying(std::string_view name) const;
    /// Makes the named clip the current one (does not play it). Logs and returns false when unknown.
    bool setClip(std::string_view name);

    /// The current clip (what play() plays), or null.
    const AnimationClip* currentClip();
    /// The clip running, or the one that ran last.
    const AnimationClip* playingClip() const { return playback_.clip(); }
    /// The clip of that name among clips and the current clip, or null.
    const AnimationClip* findClip(std::string_view name);
    /// Seconds into the playing clip's current pass.
    float time() const { return playback_.time(); }

    void onEnable() override;
    void advance(float dt) override;
    static void bind(Binder<Animation>& b);

private:
    void Play() { play(); }
    void PlayNamed(const std::string& name) { play(name); }
    void Stop() { stop(); }
    void SetClip(const std::string& name) { setClip(name); }
    void refreshClips();
    const AssetRef& currentRef() const { return clip.empty() && !clips.empty() ? clips.front() : clip; }
    std::shared_ptr<const AnimationClip> named(std::string_view name);
    std::string clipNames() const;

    ClipPlayback playback_;
    std::vector<AssetRef> loadedFrom_;  // the clips field as it was when `loaded_` was filled
    std::vector<std::shared_ptr<const AnimationClip>> loaded_;
    bool everEnabled_ = false;
};

}  // namespace engine
