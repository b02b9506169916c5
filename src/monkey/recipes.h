// The recipes the monkey knows: for each, what the right move is while a given
// sub-task object is current. Adding a recipe is one table here.
#pragma once

#include <string>
#include <vector>

#include "monkey/recipe_monkey.h"

namespace monkey {

/// The sponge cake: scene 4 to its finishing scene 5.
Recipe spongeRecipe();
/// The bed cake: scene 2 to its finishing scene 3.
Recipe bedRecipe();

/// Every recipe the monkey knows.
std::vector<Recipe> allRecipes();
/// The recipe of that name ("sponge", "bed"), or null.
const Recipe* recipeNamed(const std::string& name);

}  // namespace monkey
