// The grown-ups' gate in tests: placing the run's gate, and answering it as a
// grown-up does, from the question on the panel (right, or with a wrong key).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/engine.h"
#include "runtime/render/ui.h"
#include "runtime/testing/harness.h"
#include "shell/grown_ups_gate.h"

namespace testsupport {

inline shell::GrownUpsGate* placeGate(engine::Engine& e) {
    return e.createObject("GrownUpsGate")->addComponent<shell::GrownUpsGate>();
}

/// The question on the gate's panel ("seven, two, nine"), empty when it is not
/// asking (closed, or resting after a wrong answer).
inline std::string gateQuestion(engine::Engine& e) {
    shell::GrownUpsGate* gate = shell::GrownUpsGate::instance(e).get();
    if (!gate || !gate->isOpen() || gate->pendingUrl().empty()) return {};  // closed, or resting
    const engine::SceneObject* q = gate->object().findChild("GateQuestion");
    const auto* text = q ? q->getComponent<engine::Text>() : nullptr;
    (void)e;
    return text ? text->text : std::string();
}

/// Reads the question, then presses the keys it asks for (or, with `wrong`, a
/// wrong first key); false when the gate is not asking.
inline bool answerGate(engine::Engine& e, engine::Harness& h, bool wrong = false) {
    const auto answer = shell::GrownUpsGate::digitsOf(gateQuestion(e), e.services().strings.get());
    if (!answer) return false;
    h.stepSeconds(static_cast<float>(shell::GrownUpsGate::kReadingSeconds) + 0.1f);
    shell::GrownUpsGate* gate = shell::GrownUpsGate::instance(e).get();
    if (wrong) {
        gate->KeyPressed((*answer)[0] % 9 + 1);
        return true;
    }
    for (int d : *answer) gate->KeyPressed(d);
    return true;
}

}  // namespace testsupport
