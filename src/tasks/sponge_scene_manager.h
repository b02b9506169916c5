// SpongeSceneManager: the sponge-cake scene's sequencer (see scene_sequencer.h
// for the recipe walk and the oven). Its fader says "Feeder Calling", plays
// "MainParticle", covers in 0.5 s and uncovers in 1 s; its baked look is child
// 1 of the baking object over 5 s; its recipe ends with "All Task Completed"
// and scene 5.
#pragma once

#include <vector>

#include "tasks/scene_sequencer.h"

namespace tasks {

/// The sponge-cake scene's sequencer; its finishing scene is scene 5.
class SpongeSceneManager : public SceneSequencer {
public:
    std::vector<SubTaskDetails> SpongeSceneTasks;  ///< the recipe

    /// The running sponge-cake sequencer; set on its first frame, never cleared.
    static engine::ComponentRef<SpongeSceneManager>& instance(engine::Engine& engine);

    static constexpr float kFadeInSeconds = 0.5f;
    static constexpr float kFadeOutSeconds = 1.0f;
    static constexpr float kBakeSeconds = 5.0f;

    /// "Feeder Calling", "MainParticle", 0.5 s to cover, switch, 1 s back, go on.
    void FadeScreen() override;
    std::vector<SubTaskDetails>& recipe() override { return SpongeSceneTasks; }
    const std::vector<SubTaskDetails>& recipe() const override { return SpongeSceneTasks; }

    static void bind(engine::Binder<SpongeSceneManager>& b);

protected:
    const char* recipeName() const override { return "SpongeSceneTasks"; }
    void publishInstance() override { instance(engine()) = this; }
    void finishRecipe() override;
    void fadeInBakedLook(engine::SceneObject& baking) override;
    float bakeSeconds() const override { return kBakeSeconds; }
};

}  // namespace tasks
