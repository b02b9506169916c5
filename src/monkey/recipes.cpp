#include "monkey/recipes.h"

#include "tasks/sponge_scene_manager.h"

namespace monkey {

Recipe spongeRecipe() {
    Recipe r;
    r.name = "sponge";
    r.scene = 4;
    r.finishingScene = 5;
    r.sequencer = []() -> tasks::SceneSequencer* { return tasks::SpongeSceneManager::instance.get(); };
    r.targetTypes = {"Collision_Sponge", "TempCollision_Bed1"};
    r.holdables = {"MixerMachine"};
    const std::vector<std::string> bowl{"MainBowl"};
    r.moves = {
        {"RecipeCard", {tap("RecipeCard")}},
        {"Flour", {drag("Flour", bowl)}},
        // Both eggs come in together, the first waits in the bowl for the second.
        {"Eggs", {drag("Egg_1", bowl), drag("Egg_2", bowl)}},
        {"Salt", {drag("Salt", bowl)}},
        // Dipped at the box on the way, three times.
        {"Sugar_Spon", {drag("Sugar_Spon", {"SugarBox", "MainBowl"}, 1.2f)}},
        {"Spoone", {drag("Spoone", bowl)}},
        {"VanillaBottle", {drag("VanillaBottle", bowl)}},
        {"SodaBowl", {drag("SodaBowl", bowl)}},
        {"EggYork", {drag("EggYork", bowl)}},
        {"EggWhite", {drag("EggWhite", bowl)}},
        // The beater brings the mixer, which is held until the batter is smooth.
        {"Beater", {drag("Beater", bowl), hold("MixerMachine", 16.5f)}},
        {"DoneStar", {tap("DoneStar")}},
        {"MainBowlBack", {drag("MainBowlBack", {"Mold_1"})}},
        // Into the oven, then the door; the door makes the oven's cake current.
        {"CakeMold", {drag("CakeMold", {"Oven"}), tap("DoorOpen")}},
        {"OvenCake", {tap("TimerDial"), tap("TempDial")}},
        {"Cake", {drag("Cake", {"Plate"})}},
        {"Knife", {drag("Knife", {"Plate"})}},
    };
    return r;
}

std::vector<Recipe> allRecipes() { return {spongeRecipe()}; }

const Recipe* recipeNamed(const std::string& name) {
    static const std::vector<Recipe> recipes = allRecipes();
    for (const Recipe& r : recipes)
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace monkey
