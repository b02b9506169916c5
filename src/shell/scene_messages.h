// Messages to whatever in the running scene answers an operation by name.
// A part of one scene reaches another folder's component this way, by the
// operation's name alone, so that neither needs the other's header: the
// rolling pin and the dough cutter tell the bed-cake shaping controller that
// the dough is rolled, cut or let go, without knowing who listens.
#pragma once

#include <string_view>

#include "core/operation.h"

namespace engine {
class Engine;
}

namespace shell {

/// Calls `op` (with `arg`) on every component of an active object of the scene
/// that has the operation. Returns the number reached; 0 logs nothing, so the
/// caller says what was missing.
int tellScene(engine::Engine& engine, std::string_view op, const engine::Arg& arg = {});

}  // namespace shell
