#include "tasks/sponge_scene_manager.h"

#include "audio/audio_manager.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/render/image.h"
#include "shell/scene_flow.h"
#include "session/game_session.h"

namespace tasks {

engine::ComponentRef<SpongeSceneManager>& SpongeSceneManager::instance(engine::Engine& engine) {
    return game::session(engine).spongeSceneManager;
}

void SpongeSceneManager::bind(engine::Binder<SpongeSceneManager>& b) {
    b.name("SpongeSceneManager");
    b.field("SpongeSceneTasks", &SpongeSceneManager::SpongeSceneTasks);
    bindCore(b);
}

void SpongeSceneManager::FadeScreen() {
    engine::Log::info("Feeder Calling");
    engine::Image* image = faderImage();
    if (!image) return;
    engine::ObjectRef fader = screenFader;
    fader->setActive(true);
    audio::AudioManager::play(engine(), "MainParticle");

    engine::ComponentRef<SpongeSceneManager> self(this);
    engine::ComponentRef<engine::Image> cover(image);
    engine().tweens().fade(*image, 1, kFadeInSeconds).onComplete([self, cover, fader] {
        SpongeSceneManager* s = self.get();
        engine::Image* img = cover.get();
        if (!s || !img) return;
        // Switch under cover; once the recipe is over there is nothing left to switch.
        if (!s->recipeFinished()) s->MainTaskCompleted(false);
        s->engine().tweens().fade(*img, 0, kFadeOutSeconds).onComplete([self, fader] {
            if (engine::SceneObject* f = fader.get()) f->setActive(false);
            if (SpongeSceneManager* t = self.get()) t->NextTask();
        });
    });
}

void SpongeSceneManager::finishRecipe() {
    engine::Log::error("All Task Completed");
    shell::LoadScene::LoadingScreenActivate(engine(), shell::scenes::kSpongeCakeFinish);
}

void SpongeSceneManager::fadeInBakedLook(engine::SceneObject& baking) {
    engine::SceneObject* look = baking.child(1);
    engine::Image* image = look ? look->getComponent<engine::Image>() : nullptr;
    if (!image) {
        missing(fmt::format("the Image on child 1 of '{}' (its baked look)", baking.name()));
        return;
    }
    engine().tweens().fade(*image, 1, kBakeSeconds).delay(kBakeDelay).ease(engine::Ease::Linear);
}

}  // namespace tasks
