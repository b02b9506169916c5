// The order in which the world is drawn (and in which the pointer finds the
// topmost collider): scene order, depth first, a later sibling above an earlier
// one; then sortingOrder across the whole scene, lower first, stable.
#pragma once

#include <vector>

namespace engine {

class Engine;
class SceneObject;
class Component;
class ParticleSystem;

enum class DrawKind { Sprite, Line, Particles };

struct WorldDrawItem {
    DrawKind kind;
    Component* component;
    int sortingOrder;
};

/// Every active, enabled sprite renderer, line and particle system, in draw order.
/// Particle systems under a canvas draw with it, and those marked
/// drawOverInterface after every canvas; neither is listed here.
std::vector<WorldDrawItem> worldDrawOrder(Engine& engine);
/// The same into `out` (cleared first), which keeps its memory from frame to frame.
void worldDrawOrder(Engine& engine, std::vector<WorldDrawItem>& out);

/// The particle systems drawn over the interface, in sorting order.
std::vector<ParticleSystem*> particlesOverInterface(Engine& engine);
void particlesOverInterface(Engine& engine, std::vector<ParticleSystem*>& out);

/// Every active object in draw order, for picking. An object is placed by its
/// own drawable's sortingOrder, else by the first drawable below it, else 0.
std::vector<SceneObject*> objectsInDrawOrder(Engine& engine);

}  // namespace engine
