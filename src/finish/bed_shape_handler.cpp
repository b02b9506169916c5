#include "finish/bed_shape_handler.h"

#include <array>

#include "audio/audio_manager.h"
#include "drag/drag_behaviours.h"
#include "runtime/anim/animation.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/tween/tween_engine.h"
#include "shell/scene_flow.h"
#include "shell/shown.h"
#include "session/game_session.h"

namespace finish {

engine::ComponentRef<BedShapeHandler>& BedShapeHandler::instance(engine::Engine& engine) {
    return game::session(engine).bedShapeHandler;
}

using audio::AudioManager;
using engine::Log;
using engine::SceneObject;
using shell::setShown;

namespace {

/// The element at `index`, or null when there is none.
template <class T>
const T* entry(const std::vector<T>& items, int index) {
    return index >= 0 && index < static_cast<int>(items.size()) ? &items[static_cast<size_t>(index)] : nullptr;
}

void setCollider(SceneObject* o, bool on) {
    if (!o) return;
    if (auto* c = o->getComponent<engine::Collider>()) c->setEnabled(on);
}

}  // namespace

// ------------------------------------------------------------------ records

void ShapesData::bind(engine::Binder<ShapesData>& b) {
    b.field("dow", &ShapesData::dow);
    b.field("shape", &ShapesData::shape);
    b.field("line", &ShapesData::line);
    b.field("dowCutting", &ShapesData::dowCutting);
    b.field("dowLine", &ShapesData::dowLine);
    b.field("dowPiece", &ShapesData::dowPiece);
}

void TopingTexture::bind(engine::Binder<TopingTexture>& b) {
    b.field("textureName", &TopingTexture::textureName);
    b.field("itemSprites", &TopingTexture::itemSprites);
}

void TopingShapes::bind(engine::Binder<TopingShapes>& b) {
    b.field("shapeName", &TopingShapes::shapeName);
    b.field("myGrid", &TopingShapes::myGrid);
    b.field("textures", &TopingShapes::textures);
}

void TopingData::bind(engine::Binder<TopingData>& b) {
    b.field("itemName", &TopingData::itemName);
    b.field("itemRenderer", &TopingData::itemRenderer);
    b.field("shapes", &TopingData::shapes);
}

// ------------------------------------------------------------------ the component

void BedShapeHandler::bind(engine::Binder<BedShapeHandler>& b) {
    b.name("BedShapeHandler");
    b.field("mainPanel", &BedShapeHandler::mainPanel);
    b.field("decoPanel", &BedShapeHandler::decoPanel);
    b.field("rollingPin", &BedShapeHandler::rollingPin);
    b.field("dowAnimator", &BedShapeHandler::dowAnimator);
    b.field("finalDow", &BedShapeHandler::finalDow);
    b.field("knife", &BedShapeHandler::knife);
    b.field("shapesPanel", &BedShapeHandler::shapesPanel);
    b.field("shapeData", &BedShapeHandler::shapeData);
    b.field("selectedDow", &BedShapeHandler::selectedDow);
    b.field("doughCompleted", &BedShapeHandler::doughCompleted);
    b.field("bedBackPanel", &BedShapeHandler::bedBackPanel);
    b.field("bedShape_1", &BedShapeHandler::bedShape_1);
    b.field("bedShape_2", &BedShapeHandler::bedShape_2);
    b.field("bedShape_3", &BedShapeHandler::bedShape_3);
    b.field("toppingItems", &BedShapeHandler::toppingItems);
    b.field("textureGrid", &BedShapeHandler::textureGrid);
    b.field("gridNextBtn", &BedShapeHandler::gridNextBtn);
    b.field("bedShape_Final", &BedShapeHandler::bedShape_Final);
    b.field("bedShape_Grids", &BedShapeHandler::bedShape_Grids);
    b.field("selectionBtns", &BedShapeHandler::selectionBtns);
    b.field("selectionParticles", &BedShapeHandler::selectionParticles);
    b.field("tapToEat", &BedShapeHandler::tapToEat);
    b.field("pillowWhiteSprites", &BedShapeHandler::pillowWhiteSprites);
    b.field("fedderPanel", &BedShapeHandler::fedderPanel);
    b.field("nextBtn", &BedShapeHandler::nextBtn);
    b.field("selectedItem", &BedShapeHandler::selectedItem);
    b.field("selectedBedShape", &BedShapeHandler::selectedBedShape);
    b.field("selectedTexture", &BedShapeHandler::selectedTexture);
    b.field("tempModifier", &BedShapeHandler::tempModifier);
    b.field("clickCounter", &BedShapeHandler::clickCounter);
    b.field("colorInd", &BedShapeHandler::colorInd);
    b.field("currentTask", &BedShapeHandler::currentTask);

    b.op("NextTask", &BedShapeHandler::NextTask);
    b.op("DoughAnimationWorking", &BedShapeHandler::DoughAnimationWorking);
    b.op("DoughRolled", &BedShapeHandler::DoughRolled);
    b.op("RollingPinLetGo", &BedShapeHandler::RollingPinLetGo);
    b.op("SelectedShapes", &BedShapeHandler::SelectedShapes);
    b.op("RegenerateKnife", &BedShapeHandler::RegenerateKnife);
    b.op("BedBackSelected", &BedShapeHandler::BedBackSelected);
    b.op("ActivateFadder", &BedShapeHandler::ActivateFadder);
    b.op("SetSelectedData", &BedShapeHandler::SetSelectedData);
    b.op("SelectionBtnStatus", &BedShapeHandler::SelectionBtnStatus);
    b.op("CloseAllGrids", &BedShapeHandler::CloseAllGrids);
    b.op("MainBtnClicked", &BedShapeHandler::MainBtnClicked);
    b.op("SubGridBtnClicked", &BedShapeHandler::SubGridBtnClicked);
    b.op("GridNextBtnClicked", &BedShapeHandler::GridNextBtnClicked);
    b.op("TextureClick", &BedShapeHandler::TextureClick);
    b.op("TempSubGridBtnClicked", &BedShapeHandler::TempSubGridBtnClicked);
    b.op("ActivateTapToEat", &BedShapeHandler::ActivateTapToEat);
    bindEatingControls(b);
}

void BedShapeHandler::start() {
    instance(engine()) = this;
    NextTask();
    if (AudioManager* registry = AudioManager::instance(engine()).get()) registry->SetPositionPlay(1);
}

void BedShapeHandler::onSceneUnload() {
    if (AudioManager* registry = AudioManager::instance(engine()).get()) {
        registry->Stop("KnifeCutting");
        registry->Stop("Creaming");
    }
}

// ------------------------------------------------------------------ shaping

void BedShapeHandler::MoveItem(SceneObject* tempObj, float xPos, float tempTime, float delayTime, bool isNextTask) {
    if (!tempObj) {
        logErrorf("nothing to slide at step {}", currentTask - 1);
        return;
    }
    engine::ComponentRef<BedShapeHandler> self(this);
    engine().tweens().localMoveX(*tempObj, xPos, tempTime).delay(delayTime).onComplete([self, isNextTask] {
        if (BedShapeHandler* h = self.get(); h && isNextTask) h->NextTask();
    });
}

void BedShapeHandler::NextTask() {
    const int step = currentTask++;
    if (step <= 8) Log::infof("Shaping step {}", step);
    switch (step) {
        case 0: MoveItem(dowAnimator ? &dowAnimator->object() : nullptr, 0, kSlideSeconds, 0, true); break;
        case 1:
            MoveItem(rollingPin.get(), 0, kSlideSeconds, 0, true);
            AudioManager::play(engine(), "SelectionChange");
            break;
        case 2:
            if (SceneObject* pin = rollingPin.get()) {
                setCollider(pin, true);
                if (auto* hint = pin->getComponent<engine::Animation>()) hint->play();
            }
            break;
        case 3: MoveItem(rollingPin.get(), kPinOutX, kSlideSeconds, 0, true); break;
        case 4:
            MoveItem(knife.get(), kKnifeInX, kSlideSeconds, 0, true);
            AudioManager::play(engine(), "SelectionChange");
            break;
        case 5:
            if (engine::Animator* dough = dowAnimator.get()) {
                if (SceneObject* line = dough->object().child(4))
                    line->setActive(true);
                else
                    logError("the dough has no child 4 (its cut line)");
                setCollider(&dough->object(), true);
            } else {
                logError("no dowAnimator, so no dough to cut");
            }
            setCollider(knife.get(), true);
            break;
        case 6:
            setShown(finalDow, true);
            if (engine::Animator* dough = dowAnimator.get()) dough->object().setActive(false);
            setShown(shapesPanel, true);
            AudioManager::play(engine(), "PanelOpening");
            break;
        case 7:
            if (SceneObject* shaped = finalDow.get())
                engine()
                    .tweens()
                    .moveX(*shaped, kShapedDoughOutX, kSlideSeconds)
                    .delay(kAwayDelay)
                    .ease(engine::Ease::Linear);
            setShown(bedBackPanel, true);
            AudioManager::play(engine(), "PanelOpening");
            break;
        case 8: invoke("ActivateFadder", kFadeDelay); break;
        default: Log::errorf("Case Not Define : {}", currentTask); break;
    }
}

void BedShapeHandler::DoughAnimationWorking(bool status) {
    if (engine::Animator* dough = dowAnimator.get())
        dough->setEnabled(status);
    else
        logError("no dowAnimator to start or stop");
}

void BedShapeHandler::DoughRolled() { doughCompleted = true; }

void BedShapeHandler::RollingPinLetGo() {
    if (!doughCompleted) return;
    // Off before the step, so that a second release cannot move it on again.
    setCollider(rollingPin.get(), false);
    NextTask();
}

void BedShapeHandler::SelectedShapes(int ind) {
    selectedDow = ind;
    setShown(shapesPanel, false);

    const engine::AssetRef* cutting = entry(shapeData.dowCutting, ind);
    const engine::AssetRef* piece = entry(shapeData.dowPiece, ind);
    const engine::AssetRef* line = entry(shapeData.dowLine, ind);
    engine::Image* dow = shapeData.dow.get();
    engine::Image* shape = shapeData.shape.get();
    engine::Image* lineImage = shapeData.line.get();
    if (!cutting || !piece || !line || !dow || !shape || !lineImage) {
        logErrorf("shapeData lacks the images or the pictures of shape {}", ind);
        return;
    }
    dow->sprite = *cutting;
    shape->sprite = *piece;
    shape->SetNativeSize();
    lineImage->sprite = *line;
    lineImage->SetNativeSize();

    setCollider(finalDow.get(), true);
    RegenerateKnife();

    if (ind < 0 || ind >= kShapes) {
        logErrorf("there are {} shapes; shape {} has no cutting clip", kShapes, ind);
        return;
    }
    if (SceneObject* shaped = finalDow.get()) {
        auto* clips = shaped->getComponent<engine::Animation>();
        if (!clips || !clips->setClip("Shape_" + std::to_string(ind + 1))) {
            logErrorf("finalDow has no clip Shape_{}", ind + 1);
            return;
        }
    }
    if (selectedItem == 0) tempModifier = kPillowShapeOfDough[ind];
    Log::infof("Selected {} Modify : {}", selectedDow, tempModifier);
    AudioManager::play(engine(), "Click");
}

void BedShapeHandler::RegenerateKnife() {
    SceneObject* k = knife.get();
    if (!k) {
        logError("no knife to bring back");
        return;
    }
    // One drag at a time: a knife that still has its drag keeps it.
    if (!k->getComponent<drag::Drag_Bed>()) k->addComponent<drag::Drag_Bed>();
    setCollider(k, true);
    k->setLocalPosition(kKnifeReturn);
    k->setActive(true);
    engine().tweens().localMoveX(*k, kKnifeRestX, kSlideSeconds);
    AudioManager::play(engine(), "SelectionChange");
}

void BedShapeHandler::BedBackSelected(int ind) {
    setShown(bedBackPanel, false);
    selectedBedShape = ind;
    const std::array<const engine::ObjectRef*, 3> sides{&bedShape_1, &bedShape_2, &bedShape_3};
    if (ind >= 0 && ind < static_cast<int>(sides.size())) {
        if (SceneObject* side = sides[static_cast<size_t>(ind)]->get()) {
            side->setActive(true);
            engine::ComponentRef<BedShapeHandler> self(this);
            engine()
                .tweens()
                .moveX(*side, 0, kSlideSeconds)
                .delay(kAwayDelay)
                .ease(engine::Ease::Linear)
                .onComplete([self] {
                    if (BedShapeHandler* h = self.get()) h->RegenerateKnife();
                });
        } else {
            logErrorf("no bedShape_{} to bring in", ind + 1);
        }
    }
    AudioManager::play(engine(), "SelectionChange");
    const engine::ObjectRef* finished = entry(bedShape_Final, ind);
    if (!finished) {
        logErrorf("bedShape_Final has no entry {}", ind);
        return;
    }
    setShown(*finished, true);
    AudioManager::play(engine(), "Click");
}

void BedShapeHandler::ActivateFadder() {
    engine::Image* fader = fedderPanel.get();
    if (!fader) {
        logError("no fedderPanel to fade to the decoration");
        return;
    }
    fader->object().setActive(true);
    AudioManager::play(engine(), "MainParticle");
    engine::ComponentRef<BedShapeHandler> self(this);
    engine::ComponentRef<engine::Image> faderRef(fader);
    engine().tweens().fade(*fader, 1, kFadeInSeconds).ease(engine::Ease::Linear).onComplete([self, faderRef] {
        BedShapeHandler* h = self.get();
        engine::Image* f = faderRef.get();
        if (!h || !f) return;
        setShown(h->mainPanel, false);
        setShown(h->decoPanel, true);
        h->SetSelectedData();
        setShown(h->selectionParticles, true);
        h->engine().tweens().fade(*f, 0, kFadeOutSeconds).ease(engine::Ease::Linear).onComplete([faderRef] {
            if (engine::Image* done = faderRef.get()) done->object().setActive(false);
        });
    });
}

void BedShapeHandler::SetSelectedData() {
    const engine::AssetRef* plain = entry(pillowWhiteSprites, selectedDow);
    if (!plain) {
        logErrorf("pillowWhiteSprites has no entry for shape {}", selectedDow);
        return;
    }
    for (int i = 0; i < 2; ++i) {
        const TopingData* pillow = entry(toppingItems, i);
        engine::SpriteRenderer* r = pillow ? pillow->itemRenderer.get() : nullptr;
        if (!r) {
            logErrorf("toppingItems[{}] has no itemRenderer for the plain pillow", i);
            return;
        }
        r->sprite = *plain;
    }
}

// ------------------------------------------------------------------ decoration

void BedShapeHandler::SelectionBtnStatus(bool status) {
    for (const auto& ref : selectionBtns)
        if (engine::BoxCollider* c = ref.get()) c->setEnabled(status);
    setShown(selectionParticles, status);
}

void BedShapeHandler::CloseAllGrids() {
    setShown(textureGrid, false);
    for (const TopingData& item : toppingItems)
        for (const TopingShapes& shape : item.shapes) setShown(shape.myGrid, false);
}

SceneObject* BedShapeHandler::gridOfSelectedItem() {
    const TopingData* item = nullptr;
    const TopingShapes* shape = nullptr;
    switch (selectedItem) {
        case 0:
            item = entry(toppingItems, 0);
            shape = item ? entry(item->shapes, tempModifier) : nullptr;
            break;
        case 1:
            item = entry(toppingItems, 2);
            shape = item ? entry(item->shapes, 0) : nullptr;
            break;
        case 2:
            if (const engine::ObjectRef* grid = entry(bedShape_Grids, selectedBedShape)) return grid->get();
            logErrorf("bedShape_Grids has no entry {}", selectedBedShape);
            return nullptr;
        default: logErrorf("selection button {} opens no grid", selectedItem); return nullptr;
    }
    if (!shape) {
        logErrorf("item {} has no shape to take its grid from", selectedItem);
        return nullptr;
    }
    return shape->myGrid.get();
}

bool BedShapeHandler::applyDecoration(int colour) {
    int itemIndex = 0, shapeIndex = 0;
    switch (selectedItem) {
        case 0:
            itemIndex = 0;
            shapeIndex = tempModifier;
            break;
        case 1:
            itemIndex = 2;
            shapeIndex = 0;
            break;
        case 2:
            itemIndex = 3;
            shapeIndex = selectedBedShape;
            break;
        default: Log::error("No Case Matched"); return true;
    }
    const TopingData* item = entry(toppingItems, itemIndex);
    const TopingShapes* shape = item ? entry(item->shapes, shapeIndex) : nullptr;
    const TopingTexture* texture = shape ? entry(shape->textures, selectedTexture) : nullptr;
    const engine::AssetRef* sprite = texture ? entry(texture->itemSprites, colour) : nullptr;
    if (!sprite) {
        logErrorf("toppingItems[{}] has no sprite for shape {}, texture {}, colour {}", itemIndex, shapeIndex,
                  selectedTexture, colour);
        return false;
    }

    std::vector<engine::SpriteRenderer*> renderers;
    if (selectedItem == 0) {
        const TopingData* second = entry(toppingItems, 1);
        renderers = {item->itemRenderer.get(), second ? second->itemRenderer.get() : nullptr};
    } else if (selectedItem == 1) {
        renderers = {item->itemRenderer.get()};
    } else {
        const engine::ObjectRef* back = entry(bedShape_Final, selectedBedShape);
        SceneObject* o = back ? back->get() : nullptr;
        SceneObject* first = o ? o->child(0) : nullptr;
        renderers = {o ? o->getComponent<engine::SpriteRenderer>() : nullptr,
                     first ? first->getComponent<engine::SpriteRenderer>() : nullptr};
    }
    for (engine::SpriteRenderer* r : renderers) {
        if (!r) {
            logErrorf("item {} lacks a sprite renderer to decorate", selectedItem);
            return false;
        }
        r->sprite = *sprite;
    }
    Log::infof("Decorated {} : {}", selectedItem, sprite->path);
    return true;
}

void BedShapeHandler::MainBtnClicked(int ind) {
    selectedItem = ind;
    SelectionBtnStatus(false);
    if (SceneObject* grid = gridOfSelectedItem()) grid->setActive(true);
    AudioManager::playShot(engine(), "Click");
}

void BedShapeHandler::SubGridBtnClicked(int ind) {
    if (!applyDecoration(ind)) return;
    setShown(gridNextBtn, true);
    colorInd = ind;
    AudioManager::playShot(engine(), "Click");
}

void BedShapeHandler::GridNextBtnClicked() {
    setShown(gridNextBtn, false);
    SceneObject* textures = textureGrid.get();
    const bool wasTextureGrid = textures && textures->activeInHierarchy();
    CloseAllGrids();
    if (wasTextureGrid)
        SelectionBtnStatus(true);
    else
        setShown(textureGrid, true);
    AudioManager::playShot(engine(), "Click");
}

void BedShapeHandler::TextureClick(int ind) {
    selectedTexture = ind;
    setShown(gridNextBtn, true);
    TempSubGridBtnClicked();
    AudioManager::playShot(engine(), "Click");
}

void BedShapeHandler::TempSubGridBtnClicked() {
    if (!applyDecoration(colorInd)) return;
    if (++clickCounter >= kTextureChoicesToEat) setShown(nextBtn, true);
    AudioManager::playShot(engine(), "Click");
}

// ------------------------------------------------------------------ eating

void BedShapeHandler::ActivateTapToEat() {
    setShown(nextBtn, false);
    setShown(gridNextBtn, false);
    SelectionBtnStatus(false);
    CloseAllGrids();

    // The bites are sprite masks: the bed's sprites show only outside them.
    SceneObject* panel = decoPanel.get();
    SceneObject* bed = panel ? panel->child(0) : nullptr;
    if (!bed) {
        logError("decoPanel has no first child holding the bed");
    } else {
        auto cut = [this](SceneObject& part) {
            if (auto* r = part.getComponent<engine::SpriteRenderer>())
                r->setMaskInteraction(engine::MaskInteraction::VisibleOutsideMask);
            else
                logErrorf("bed part '{}' has no SpriteRenderer for the bites to cut", part.name());
        };
        for (SceneObject* part : bed->children()) {
            cut(*part);
            if (SceneObject* first = part->child(0)) cut(*first);
        }
    }
    for (const engine::ObjectRef& o : tapToEat) setShown(o, true);
    Log::info("Eating starts");
    AudioManager::play(engine(), "Click");
    if (AudioManager* registry = AudioManager::instance(engine()).get()) registry->PlayCheerSound();
}

int BedShapeHandler::recipeScene() const { return shell::scenes::kBedCake; }

}  // namespace finish
