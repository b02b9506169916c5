// Trigger contacts and pointer picking over the scene's colliders, on Box2D's
// shape overlap tests and dynamic tree.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/math.h"

namespace engine {

class Engine;
class Collider;
class SceneObject;

class Physics {
public:
    explicit Physics(Engine& engine);
    ~Physics();

    /// Finds new overlaps of enabled colliders on active objects and sends each
    /// pair's trigger-enter moments (to both objects). Overlaps that end, or whose
    /// collider is disabled or gone, are forgotten, so a later overlap is new.
    void step();
    /// Forgets what the collider touches now: an overlap that goes on counts as
    /// new at the next step, and sends its trigger-enter moments again.
    void forget(const Collider& c);
    /// The topmost collider (by draw order) containing the world point, or nullptr.
    Collider* pick(Vec2 worldPoint) const;
    bool overlaps(const Collider& a, const Collider& b) const;
    /// Order in which objects are drawn: higher is drawn later (on top). The
    /// renderer installs its own; by default the scene order decides.
    void setDrawOrder(std::function<std::vector<SceneObject*>()> drawOrder);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
