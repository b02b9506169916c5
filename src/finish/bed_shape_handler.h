// The bed-cake finishing scene's controller. Two panels:
//
//   main panel  the dough and the rolling pin slide in, the child rolls the
//               dough, cuts it with the knife, picks one of five shapes and
//               cuts it, picks one of three bed backs and cuts it
//   deco panel  after a fade: three selection buttons (the pillows, the
//               blanket, the bed back), each opening a colour grid and then
//               the texture grid; after four texture choices the next button
//               turns the decorated bed into something to eat
//
// The shaping steps are one counter, `currentTask`, moved on by NextTask().
// This component's first frame and its slides call it; so do the cutting
// trigger when a cut's clip ends (CustumAnimationCompleted, bowl/) and the
// rolling pin when it is let go after the rolling has finished
// (Drag_Clamp_RollingPin, drag/). Those two reach it by operation name
// (shell::tellScene: NextTask, DoughAnimationWorking, DoughRolled,
// RollingPinLetGo), never through this class. Nothing checks who calls: every
// call moves one step.
//
//   step  what happens                                      what calls the next step
//   0     dough slides to local x 0                          the slide
//   1     pin slides to local x 0, "SelectionChange"         the slide
//   2     pin's hint clip plays; the pin becomes grabbable   the pin let go after the rolling
//   3     pin slides out to local x 1280                     the slide
//   4     knife slides to local x 220, "SelectionChange"     the slide
//   5     dough's cut line (child 4) shows; dough and knife  the first cut's end
//         colliders on
//   6     shaped dough shows, dough hides, shape buttons,    the shape cut's end
//         "PanelOpening"
//   7     shaped dough leaves (world x 10), bed-back         the bed-back cut's end
//         buttons, "PanelOpening"
//   8     ActivateFadder after 1 s                           -
//   9+    "Case Not Define : N" on the error log
//
// The pin and the knife arrive with their colliders off and are armed by steps
// 2 and 5: grabbing one while it slides in would kill the slide whose end moves
// the sequence on, and the scene would wait for ever.
//
// A decoration sprite is always
//   toppingItems[item].shapes[shape].textures[selectedTexture].itemSprites[colour]
// with, by selectedItem: 0 the pillows (entry 0, shape tempModifier, shown on
// the renderers of entries 0 and 1), 1 the blanket (entry 2, shape 0), 2 the bed
// back (entry 3, shape selectedBedShape, shown on bedShape_Final[selectedBedShape]
// and its first child).
//
// Scene data: see tools/scenes/bed_finish.py, which writes the scene.
#pragma once

#include <string>
#include <vector>

#include "runtime/anim/animator.h"
#include "finish/eating_controls.h"
#include "core/component.h"
#include "core/field_codec.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"
#include "runtime/physics/collider.h"
#include "runtime/render/image.h"
#include "runtime/render/sprite_renderer.h"

namespace finish {

/// The pictures of the shape cut, one per dough shape.
struct ShapesData {
    engine::ComponentRef<engine::Image> dow;    ///< the dough sheet of the shape cut; shows dowCutting[shape]
    engine::ComponentRef<engine::Image> shape;  ///< the cut piece; shows dowPiece[shape] at its own size
    engine::ComponentRef<engine::Image> line;   ///< the cutting line; shows dowLine[shape] at its own size
    std::vector<engine::AssetRef> dowCutting;
    std::vector<engine::AssetRef> dowLine;
    std::vector<engine::AssetRef> dowPiece;
    static void bind(engine::Binder<ShapesData>& b);
};

/// One texture of a decorated shape: its sprite in each colour.
struct TopingTexture {
    std::string textureName;  ///< a label for the author
    std::vector<engine::AssetRef> itemSprites;
    static void bind(engine::Binder<TopingTexture>& b);
};

/// One shape variant of a decorated item.
struct TopingShapes {
    std::string shapeName;     ///< a label for the author
    engine::ObjectRef myGrid;  ///< the colour grid of this shape
    std::vector<TopingTexture> textures;
    static void bind(engine::Binder<TopingShapes>& b);
};

/// A decorated item on the decoration panel.
struct TopingData {
    std::string itemName;  ///< a label for the author
    engine::ComponentRef<engine::SpriteRenderer> itemRenderer;
    std::vector<TopingShapes> shapes;
    static void bind(engine::Binder<TopingData>& b);
};

class BedShapeHandler : public EatingControls {
public:
    // --- authored, and the run-time state between them, in this order
    engine::ObjectRef mainPanel;   ///< the shaping stage; hidden when decoration starts
    engine::ObjectRef decoPanel;   ///< the decoration stage; its first child holds the bed's parts
    engine::ObjectRef rollingPin;  ///< carries Drag_Clamp_RollingPin and a hint clip
    engine::ComponentRef<engine::Animator> dowAnimator;  ///< on "Dow": child 4 the cut line, a collider
    engine::ObjectRef finalDow;                          ///< "DowFinal": collider, clips "Shape_1" to "Shape_5"
    engine::ObjectRef knife;                             ///< "Knife", with a collider
    engine::ObjectRef shapesPanel;                       ///< the five shape buttons
    ShapesData shapeData;
    int selectedDow = -1;            ///< the chosen dough shape, 0 to 4
    bool doughCompleted = false;     ///< the rolling clip has ended
    engine::ObjectRef bedBackPanel;  ///< the three bed-back buttons
    engine::ObjectRef bedShape_1;    ///< "DowBedSide_1" to "DowBedSide_3"
    engine::ObjectRef bedShape_2;
    engine::ObjectRef bedShape_3;
    std::vector<TopingData> toppingItems;  ///< 0, 1 the pillows, 2 the blanket, 3 the bed back
    engine::ObjectRef textureGrid;
    engine::ObjectRef gridNextBtn;
    std::vector<engine::ObjectRef> bedShape_Final;  ///< the finished bed backs, each with a first child
    std::vector<engine::ObjectRef> bedShape_Grids;  ///< the colour grid of each bed back
    std::vector<engine::ComponentRef<engine::BoxCollider>> selectionBtns;
    engine::ObjectRef selectionParticles;
    std::vector<engine::ObjectRef> tapToEat;           ///< shown when eating starts: the bite surface and company
    std::vector<engine::AssetRef> pillowWhiteSprites;  ///< the plain pillow of each dough shape
    engine::ComponentRef<engine::Image> fedderPanel;   ///< full-screen fader
    engine::ObjectRef nextBtn;                         ///< starts eating; shown from the fourth texture choice

    /// The scene's controller, set on its first frame.
    static engine::ComponentRef<BedShapeHandler>& instance(engine::Engine& engine);

    int selectedItem = 0;      ///< 0 the pillows, 1 the blanket, 2 the bed back
    int selectedBedShape = 0;  ///< 0 to 2
    int selectedTexture = 0;
    int tempModifier = 0;  ///< the pillows' shape in toppingItems[0], from selectedDow
    int clickCounter = 0;  ///< texture choices over all items; never reset
    int colorInd = 0;      ///< the colour chosen last
    int currentTask = 0;   ///< the shaping step that the next NextTask() runs

    // --- timings and places of the shaping stage (seconds, panel pixels, world units)
    static constexpr float kSlideSeconds = 1.0f;
    static constexpr float kPinOutX = 1280.0f;
    static constexpr float kKnifeInX = 220.0f;
    static constexpr engine::Vec3 kKnifeReturn{600, 350, -1000};
    static constexpr float kKnifeRestX = 200.0f;
    static constexpr float kShapedDoughOutX = 10.0f;
    static constexpr float kAwayDelay = 0.5f;
    static constexpr float kFadeDelay = 1.0f;
    static constexpr float kFadeInSeconds = 0.5f;
    static constexpr float kFadeOutSeconds = 1.0f;
    static constexpr int kShapes = 5;
    static constexpr int kTextureChoicesToEat = 4;
    /// toppingItems[0]'s shape for each dough shape.
    static constexpr int kPillowShapeOfDough[kShapes] = {3, 0, 1, 4, 2};

    void start() override;
    /// The knife's and the pin's looping sounds end with the table: a child
    /// who goes home in the middle of a cut must not hear it in the menu.
    void onSceneUnload() override;

    // --- the shaping sequence
    void NextTask();
    /// Slides tempObj's local x to xPos over tempTime after delayTime; NextTask() at the end if isNextTask.
    void MoveItem(engine::SceneObject* tempObj, float xPos, float tempTime, float delayTime, bool isNextTask);
    /// Holding the rolling pin runs the rolling clip: true on the press, false on the release.
    void DoughAnimationWorking(bool status);
    /// The rolling clip has ended (the dough's clip event, through CustumAnimationCompleted).
    void DoughRolled();
    /// The pin let go: once the dough is rolled, the pin's collider goes off and the next step runs.
    void RollingPinLetGo();
    void SelectedShapes(int ind);
    void RegenerateKnife();
    void BedBackSelected(int ind);
    void ActivateFadder();
    void SetSelectedData();

    // --- decoration
    void SelectionBtnStatus(bool status);
    void CloseAllGrids();
    void MainBtnClicked(int ind);
    void SubGridBtnClicked(int ind);
    void GridNextBtnClicked();
    void TextureClick(int ind);
    void TempSubGridBtnClicked();

    // --- eating (the controls: EatingControls)
    void ActivateTapToEat();

    static void bind(engine::Binder<BedShapeHandler>& b);

protected:
    int recipeScene() const override;

private:
    /// Sets the selected item's sprite in colour `colour` and the current
    /// texture. False when the scene lacks the sprite or the renderer (logged):
    /// the caller stops there. An unknown selectedItem logs "No Case Matched"
    /// and counts as done.
    bool applyDecoration(int colour);
    /// The grid MainBtnClicked opens for the selected item, or null.
    engine::SceneObject* gridOfSelectedItem();
};

}  // namespace finish
