#include "finish/topping_manager.h"

#include <functional>

#include "audio/audio_manager.h"
#include "drag/game_manager.h"
#include "drag/line_drawing.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/physics/collider.h"
#include "runtime/tween/tween_engine.h"
#include "shell/scene_flow.h"
#include "shell/shown.h"

namespace finish {

using audio::AudioManager;
using engine::SceneObject;
using shell::setShown;

void ToppingItems::bind(engine::Binder<ToppingItems>& b) {
    b.field("itemName", &ToppingItems::itemName);
    b.field("itemRenderer", &ToppingItems::itemRenderer);
    b.field("itemSprites", &ToppingItems::itemSprites);
}

void ToppingManager::bind(engine::Binder<ToppingManager>& b) {
    b.name("ToppingManager");
    b.field("cakeObj", &ToppingManager::cakeObj);
    b.field("creamBowl", &ToppingManager::creamBowl);
    b.field("creamBowl2", &ToppingManager::creamBowl2);
    b.field("toppingData", &ToppingManager::toppingData);
    b.field("mainBtnAnim", &ToppingManager::mainBtnAnim);
    b.field("mainGrids", &ToppingManager::mainGrids);
    b.field("nextObj", &ToppingManager::nextObj);
    b.field("tapToEatCollider", &ToppingManager::tapToEatCollider);
    b.field("selectedGrid", &ToppingManager::selectedGrid);
    b.field("clickCounter", &ToppingManager::clickCounter);
    b.field("creamingCounter", &ToppingManager::creamingCounter);
    b.op("MainBtnClicked", &ToppingManager::MainBtnClicked);
    b.op("GridBtnClicked", &ToppingManager::GridBtnClicked);
    b.op("MaskingComplete", &ToppingManager::MaskingComplete);
    b.op("NextBtnClicked", &ToppingManager::NextBtnClicked);
    bindEatingControls(b);
    b.op("SubGridStatus", &ToppingManager::SubGridStatus);
}

namespace {

/// A completion step that runs only while this manager lives.
std::function<void()> whileAlive(ToppingManager* self, void (ToppingManager::*step)()) {
    engine::ComponentRef<ToppingManager> ref(self);
    return [ref, step] {
        if (ToppingManager* m = ref.get()) (m->*step)();
    };
}

}  // namespace

// ------------------------------------------------------------------ arriving

void ToppingManager::start() {
    if (SceneObject* cake = cakeObj.get()) {
        engine::ComponentRef<ToppingManager> self(this);
        engine().tweens().moveX(*cake, 0, 1).ease(engine::Ease::Linear).onComplete([self] {
            ToppingManager* m = self.get();
            if (SceneObject* bowl = m ? m->creamBowl.get() : nullptr) m->bowlArrives(*bowl);
        });
    } else {
        logError("no cakeObj to bring in");
    }
    if (AudioManager* registry = AudioManager::instance(engine()).get()) registry->SetPositionPlay(1);
    AudioManager::play(engine(), "SelectionChange");
}

void ToppingManager::bowlArrives(SceneObject& bowl) { engine().tweens().localMoveTo(bowl, kBowlRest, 0.5f); }

// ------------------------------------------------------------------ creaming

void ToppingManager::MaskingComplete() {
    const bool first = creamingCounter++ == 0;
    engine::Log::infof("Creaming pass {} done", creamingCounter);
    SceneObject* bowl = (first ? creamBowl : creamBowl2).get();
    SceneObject* bag = bowl ? bowl->child(2) : nullptr;
    if (!bag) {
        logErrorf("the {} cream bowl has no piping bag (child 2)", first ? "first" : "second");
        return;
    }
    // The bag can no longer be dragged or draw.
    for (engine::Collider* c : bag->getComponents<engine::Collider>()) bag->removeComponent(c);
    bag->removeComponent<drag::DragDrop2D>();

    if (engine::SpriteRenderer* layer = place(first ? 0 : 1, "cream layer"))
        layer->setMaskInteraction(engine::MaskInteraction::None);

    engine()
        .tweens()
        .localMoveTo(*bag, drag::GameManager::Instance(engine()).old_pos, 0.5f)
        .onComplete([self = engine::ComponentRef<ToppingManager>(this), first] {
            ToppingManager* m = self.get();
            SceneObject* bowl = m ? (first ? m->creamBowl : m->creamBowl2).get() : nullptr;
            if (!bowl) return;
            m->engine()
                .tweens()
                .moveX(*bowl, kOffWorldX, 1)
                .onComplete(whileAlive(m, first ? &ToppingManager::firstBowlGone : &ToppingManager::secondBowlGone));
        });
}

void ToppingManager::firstBowlGone() {
    setShown(creamBowl, false);
    SceneObject* cake = cakeObj.get();
    SceneObject* top = cake ? cake->child(1) : nullptr;
    if (!top) {
        logError("the cake has no second part (child 1) to jump into place");
        return;
    }
    engine::ComponentRef<ToppingManager> self(this);
    engine().tweens().jumpTo(*top, kTopPartRest, 5, 1, 1).onComplete([self] {
        ToppingManager* m = self.get();
        SceneObject* bowl = m ? m->creamBowl2.get() : nullptr;
        if (!bowl) return;
        bowl->setActive(true);
        m->bowlArrives(*bowl);
    });
}

void ToppingManager::secondBowlGone() {
    setShown(creamBowl2, false);
    if (engine::Animation* anim = mainBtnAnim.get()) anim->play();
    AudioManager::play(engine(), "Particles");
    if (AudioManager* registry = AudioManager::instance(engine()).get()) registry->PlayTaskParticles();
}

// ------------------------------------------------------------------ toppings

void ToppingManager::SubGridStatus(bool status) {
    for (const engine::ObjectRef& grid : mainGrids) setShown(grid, status);
}

void ToppingManager::MainBtnClicked(int ind) {
    selectedGrid = ind;
    SubGridStatus(false);
    if (ind >= 0 && static_cast<size_t>(ind) < mainGrids.size())
        setShown(mainGrids[static_cast<size_t>(ind)], true);
    else
        logErrorf("no grid {} for this main button", ind);
    AudioManager::playShot(engine(), "Click");
}

engine::SpriteRenderer* ToppingManager::place(size_t i, const char* what) {
    engine::SpriteRenderer* r = i < toppingData.size() ? toppingData[i].itemRenderer.get() : nullptr;
    if (!r) logErrorf("toppingData[{}] ({}) has no sprite renderer", i, what);
    return r;
}

bool ToppingManager::setSprite(size_t to, size_t from, int ind) {
    engine::SpriteRenderer* r = place(to, "topping place");
    if (!r) return false;
    const std::vector<engine::AssetRef>& sprites = toppingData[from].itemSprites;
    if (ind < 0 || static_cast<size_t>(ind) >= sprites.size()) {
        logErrorf("toppingData[{}] has no sprite {} for this topping button", from, ind);
        return false;
    }
    r->sprite = sprites[static_cast<size_t>(ind)];
    engine::Log::infof("Topping {} : {}", to, r->sprite.path);
    return true;
}

void ToppingManager::GridBtnClicked(int ind) {
    // Sprites first, then the places are shown; a broken row stops where it breaks.
    auto show = [this](std::initializer_list<size_t> places) {
        for (size_t p : places)
            if (engine::SpriteRenderer* r = place(p, "topping place")) r->object().setActive(true);
    };
    switch (selectedGrid) {
        case 0: setSprite(0, 0, ind) && setSprite(1, 0, ind); break;
        case 1:
            if (setSprite(2, 2, ind) && setSprite(3, 2, ind)) show({2, 3});
            break;
        case 2:
            if (setSprite(4, 4, ind)) show({4});
            break;
        case 3:
            if (setSprite(5, 5, ind)) show({5});
            break;
        default: break;  // a grid that feeds no place still counts
    }
    if (++clickCounter >= kChoicesForNext) setShown(nextObj, true);
    AudioManager::playShot(engine(), "Click");
}

// ------------------------------------------------------------------ eating

void ToppingManager::NextBtnClicked() {
    engine::Log::info("Eating starts");
    setShown(nextObj, false);
    SceneObject* cake = cakeObj.get();
    for (size_t part = 0; part < 2; ++part) {
        SceneObject* p = cake ? cake->child(part) : nullptr;
        if (!p) {
            logErrorf("the cake has no part {} to eat", part);
            continue;
        }
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            for (engine::SpriteRenderer* s : o.getComponents<engine::SpriteRenderer>()) {
                if (!s->isActiveAndEnabled()) continue;
                engine::Log::info("Name : " + o.name());
                s->setMaskInteraction(engine::MaskInteraction::VisibleOutsideMask);
            }
            for (SceneObject* child : o.children()) walk(*child);
        };
        walk(*p);
    }
    SubGridStatus(false);
    if (engine::Animation* anim = mainBtnAnim.get()) anim->object().setActive(false);
    setShown(tapToEatCollider, true);
    AudioManager::playShot(engine(), "Click");
    if (AudioManager* registry = AudioManager::instance(engine()).get()) registry->PlayTaskParticles();
}

int ToppingManager::recipeScene() const { return shell::scenes::kSpongeCake; }

void ToppingManager::ateAgain() {
    if (AudioManager* registry = AudioManager::instance(engine()).get()) registry->PlayTaskParticles();
}

}  // namespace finish
