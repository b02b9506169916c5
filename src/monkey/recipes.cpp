#include "monkey/recipes.h"

#include "tasks/bed_scene_manager.h"
#include "tasks/sponge_scene_manager.h"

namespace monkey {

Recipe spongeRecipe() {
    Recipe r;
    r.name = "sponge";
    r.scene = 4;
    r.finishingScene = 5;
    r.sequencer = [](engine::Engine& e) -> tasks::SceneSequencer* {
        return tasks::SpongeSceneManager::instance(e).get();
    };
    r.targetTypes = {"Collision_Sponge", "TempCollision_Bed1"};
    r.holdables = {"MixerMachine"};
    r.leaves = {"HomeBtn"};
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

Recipe bedRecipe() {
    Recipe r;
    r.name = "bed";
    r.scene = 2;
    r.finishingScene = 3;
    r.sequencer = [](engine::Engine& e) -> tasks::SceneSequencer* { return tasks::BedSceneManager::instance(e).get(); };
    r.targetTypes = {"Collision_Bed", "TempCollision_Bed1"};
    r.holdables = {"MixerMachine"};
    r.leaves = {"HomeBtn"};
    r.rarely = {"SkipBtn"};
    const std::vector<std::string> bowl{"MainBowl"};
    r.moves = {
        {"RecipeCard", {tap("RecipeCard")}},
        {"StoveBtn", {tap("StoveBtn")}},
        {"YeastBag", {drag("YeastBag", bowl)}},
        // Dipped at the box on the way, three times.
        {"SugarTools", {drag("Sugar_Spon", {"SugarBox", "MainBowl"}, 1.2f)}},
        {"Jug", {drag("Jug", bowl)}},
        {"Spoone", {drag("Spoone", bowl)}},
        // The second egg can be picked up once the first is in.
        {"Eggs", {drag("Egg_1", bowl), drag("Egg_1_Temp", bowl)}},
        {"Salt", {drag("Salt", bowl)}},
        {"MaidaBowl", {drag("MaidaBowl", bowl)}},
        {"OilBottle", {drag("OilBottle", bowl)}},
        {"Beater", {drag("Beater", bowl), hold("MixerMachine", 16.5f)}},
        {"TeaTowel", {drag("TeaTowel", bowl)}},
        {"MainBowlBack_1", {drag("MainBowlBack_1", {"Mold_1"})}},
        {"MainBowlBack_2", {drag("MainBowlBack_2", {"Mold_2"})}},
        // Into the oven, then the door; the door makes the oven's cakes current.
        {"CakeTray", {drag("CakeTray", {"Oven"}), tap("DoorOpen")}},
        {"OvenCakes", {tap("TimerDial"), tap("TempDial")}},
        {"Pan", {drag("Pan", {"CakeBoard"})}},
        {"Grater", {tap("Grater")}},
        {"DoneStar", {tap("DoneStar")}},
    };
    return r;
}

std::vector<Recipe> allRecipes() { return {spongeRecipe(), bedRecipe()}; }

const Recipe* recipeNamed(const std::string& name) {
    static const std::vector<Recipe> recipes = allRecipes();
    for (const Recipe& r : recipes)
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace monkey
