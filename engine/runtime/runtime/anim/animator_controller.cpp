/*
 * Builds an AnimatorController from a JSON document and finds its states and parameters by name.
 * parseController() reads parameters, then states, then the default state and the transitions,
 * because the later parts name the earlier ones and are stored as indices. ControllerReader holds
 * the name-to-index maps for that. Problems go to fail() with their place in the document, and the
 * code after such a call relies on it not returning.
 */
#include "runtime/anim/json_reader.h"
#include "core/excerpt.h"
#include "runtime/anim/animator_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <unordered_map>

#include "runtime/anim/animation_system.h"
#include "core/data_file.h"
#include "core/field_codec.h"

namespace engine {

// Searches in order and returns -1 for no match; otherwise the index is the same one that Animator
// keeps in state_.
int AnimatorController::findState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

class ControllerReader : public JsonReader {
public:
    using JsonReader::JsonReader;

    // States and parameters by name while the file is read: a file of many states
    // must not cost the square of their number.
    std::unordered_map<std::string, size_t> stateIndex, parameterIndex;

    std::string stateList(const AnimatorController& c) const {
        std::string list;
        for (const auto& s : c.states) list += (list.empty() ? "" : ", ") + s.name;
        return list;
    }

    // Turns a state name in the document into its index. It works only once the states are read,
    // since stateIndex is filled along with c.states.
    size_t state(const AnimatorController& c, const nlohmann::json& v, const std::string& place) const {
        const std::string name = text(v, place);
        const auto it = stateIndex.find(name);
        if (it == stateIndex.end())
            fail(place, fmt::format("unknown state '{}' (states: {})", excerpt(name), excerpt(stateList(c), 200)));
        return it->second;
    }
};

}  // namespace

AnimatorController parseController(const nlohmann::json& doc, const std::string& file, AnimationLibrary& library) {
    ControllerReader r(file);
    r.onlyKeys(doc, "", {"parameters", "defaultState", "states", "transitions"});
    AnimatorController c;
    c.file = file;

    if (doc.contains("parameters")) {
        const auto& params = doc["parameters"];
        if (!params.is_object()) r.fail("parameters", "expected an object of bool parameters, e.g. {\"Open\": false}");
        for (const auto& [name, value] : params.items()) {
            if (!value.is_boolean())
                r.fail("parameters." + excerpt(name),
                       "a parameter's default is true or false, found " + excerpt(value));
            // The size before push_back is the index the new parameter gets: 0 for the first, 1
            // for the second.
            r.parameterIndex.emplace(name, c.parameters.size());
            c.parameters.push_back({name, value.get<bool>()});
        }
    }

    if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty())
        r.fail("states", "a controller needs a non-empty array of states");
    const auto& states = doc["states"];
    for (size_t i = 0; i < states.size(); ++i) {
        const std::string place = fmt::format("states[{}]", i);
        r.onlyKeys(states[i], place, {"name", "clip", "speed"});
        AnimatorState s;
        if (!states[i].contains("name")) r.fail(place, "a state needs a 'name'");
        s.name = r.text(states[i]["name"], place + ".name");
        // '*' is kept for transitions from any state, and an empty name is what currentState()
        // returns when no state is entered.
        if (s.name.empty() || s.name == "*")
            r.fail(place + ".name", fmt::format("'{}' cannot name a state", excerpt(s.name)));
        // emplace() reports false for a name already present, which catches duplicates. The stored
        // index is right only because the state is pushed at the end of this same pass.
        if (!r.stateIndex.emplace(s.name, c.states.size()).second)
            r.fail(place + ".name", fmt::format("the state '{}' is named twice", excerpt(s.name)));
        if (states[i].contains("clip")) {
            const std::string path = r.text(states[i]["clip"], place + ".clip");
            if (auto problem = assetPathProblem(path)) r.fail(place + ".clip", *problem);
            // A clip that fails to load refuses the whole controller; its error is raised again
            // with the state's place added.
            try {
                s.clip = library.requireClip(path);
            } catch (const SceneError& e) {
                r.fail(place + ".clip", e.what());
            }
        }
        if (states[i].contains("speed")) {
            s.speed = r.number(states[i]["speed"], place + ".speed");
            // Zero is accepted and holds the clip still, since Animator multiplies the step time
            // by the speed.
            if (s.speed < 0) r.fail(place + ".speed", fmt::format("a speed cannot be negative ({})", s.speed));
        }
        c.states.push_back(std::move(s));
    }

    // Without the key defaultState stays 0, the first state, which exists because an empty array
    // was refused above.
    if (doc.contains("defaultState")) c.defaultState = r.state(c, doc["defaultState"], "defaultState");

    if (doc.contains("transitions")) {
        const auto& transitions = doc["transitions"];
        if (!transitions.is_array()) r.fail("transitions", "expected an array of transitions");
        for (size_t i = 0; i < transitions.size(); ++i) {
            const std::string place = fmt::format("transitions[{}]", i);
            const auto& t = transitions[i];
            r.onlyKeys(t, place, {"from", "to", "when", "exitTime"});
            AnimatorTransition out;
            if (!t.contains("from") || !t.contains("to")) r.fail(place, "a transition needs 'from' and 'to'");
            // Tested before the name lookup, which would refuse '*' as an unknown state.
            if (t["from"].is_string() && t["from"].get<std::string>() == "*")
                out.from = -1;
            else
                out.from = static_cast<int>(r.state(c, t["from"], place + ".from"));
            out.to = r.state(c, t["to"], place + ".to");
            if (t.contains("when")) {
                const auto& when = t["when"];
                if (!when.is_object())
                    r.fail(place + ".when", "expected an object of conditions, e.g. {\"Open\": true}");
                for (const auto& [name, value] : when.items()) {
                    const auto p = r.parameterIndex.find(name);
                    if (p == r.parameterIndex.end())
                        r.fail(place + ".when", fmt::format("unknown parameter '{}'", excerpt(name)));
                    if (!value.is_boolean())
                        r.fail(place + ".when." + excerpt(name),
                               "a condition is true or false, found " + excerpt(value));
                    // Stored as an index, so checking a condition during a step needs no name
                    // lookup.
                    out.conditions.push_back({p->second, value.get<bool>()});
                }
            }
            if (t.contains("exitTime")) {
                out.hasExitTime = true;
                out.exitTime = r.number(t["exitTime"], place + ".exitTime");
                if (out.exitTime < 0) r.fail(place + ".exitTime", "an exit time cannot be negative");
                // Applies only to a named source state: for '*' from is -1, which would be out of
                // range as an index.
                if (out.from >= 0 && !c.states[static_cast<size_t>(out.from)].clip)
                    r.fail(place + ".exitTime",
                           fmt::format("the state '{}' has no clip, so it never reaches an exit time",
                                       excerpt(c.states[static_cast<size_t>(out.from)].name)));
            }
            // With neither, nothing would hold the transition back, and its source state would be
            // left on the next step.
            if (out.conditions.empty() && !out.hasExitTime)
                r.fail(place, "a transition needs a 'when', an 'exitTime' or both");
            // Without an exit time such a state would be entered again on each step while the
            // conditions hold, restarting its clip each time. A transition from '*' passes here,
            // as its from is -1.
            if (out.from == static_cast<int>(out.to) && !out.hasExitTime)
                r.fail(place, "a transition to its own state needs an 'exitTime'");
            c.transitions.push_back(std::move(out));
        }
    }
    return c;
}

}  // namespace engine
