// Animator controllers: a small state machine of clips driven by bool
// parameters. A controller is a JSON file, by habit assets/clips/NAME.controller.json:
//
//   { "parameters": { "KnifeCutting": false },        // bool parameters and their defaults
//     "defaultState": "Rolling",                      // default: the first state
//     "states": [
//       { "name": "Rolling", "clip": "clips/dough_rolling.json", "speed": 1 },
//       { "name": "Cutting", "clip": "clips/dough_cutting.json" },
//       { "name": "Rest" } ],                         // a state may have no clip
//     "transitions": [
//       { "from": "Rolling", "to": "Cutting", "when": { "KnifeCutting": true } },
//       { "from": "Cutting", "to": "Rest", "exitTime": 1 },
//       { "from": "*", "to": "Rolling", "when": { "KnifeCutting": false }, "exitTime": 0.5 } ] }
//
// A transition fires when every condition of "when" holds and, with "exitTime",
// once the state has played that many passes of its clip (1 = to the end of one
// pass; a finished "once" clip stays at 1). "from": "*" is any state; such a
// transition never re-enters the state it leads to. Each animation step takes
// at most one transition: those from any state first, then the current
// state's, in file order. A transition needs a "when", an "exitTime" or both.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AnimationClip;
class AnimationLibrary;

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  ///< may be null: the state only waits
    float speed = 1;
};

struct AnimatorCondition {
    size_t parameter = 0;  ///< index into AnimatorController::parameters
    bool value = true;
};

struct AnimatorTransition {
    int from = -1;  ///< state index, or -1 for any state
    size_t to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;
};

struct AnimatorParameter {
    std::string name;
    bool defaultValue = false;
};

struct AnimatorController {
    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    size_t defaultState = 0;
    std::vector<AnimatorTransition> transitions;

    int findState(std::string_view name) const;
    int findParameter(std::string_view name) const;
};

/// Builds a controller from its document; its clips come through `library`.
/// Throws SceneError naming the file, the place and the word.
AnimatorController parseController(const nlohmann::json& document, const std::string& file, AnimationLibrary& library);

}  // namespace engine
