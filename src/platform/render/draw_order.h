// The order in which the world is drawn (and in which the pointer finds the
// topmost collider): scene order, depth first, a later sibling above an earlier
// one; then sortingOrder across the whole scene, lower first, stable.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Engine;
class SceneObject;
class Component;
class ParticleSystem;

enum class DrawKind { Sprite, Line, Particles };

/// Sorts by `key`, keeping the order of equal keys, in place and without memory
/// of its own (std::stable_sort asks for a buffer each time): draw lists are
/// short and nearly sorted already.
template <class T, class Key>
void stableSortInPlace(std::vector<T>& v, Key key) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        T x = v[i];
        std::size_t j = i;
        for (; j > 0 && key(x) < key(v[j - 1]); --j) v[j] = v[j - 1];
        v[j] = x;
    }
}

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
