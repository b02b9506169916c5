// The order in which the world is drawn (and in which the pointer finds the
// topmost collider): scene order, depth first, a later sibling above an earlier
// one; then sortingOrder across the whole scene, lower first, stable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Engine;
class SceneObject;
class Component;
class ParticleSystem;
class Canvas;
class SpriteMask;
class Camera;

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

/// The world's draw order, the particles over the interface, the canvases and
/// the masks, for a caller that asks every frame (the drawing step). What the
/// scene holds is listed again only after Engine::sceneVersion() moves; each
/// call then only filters those lists by what is active and enabled now, and
/// sorts by sortingOrder from the order of the call before (nearly always
/// sorted already), so a frame in which nothing joined, left or moved in the
/// tree costs no walk. The results are those of the functions above (and of
/// canvasesInDrawOrder) at the time of the call; keep them no longer than the frame.
class SceneDrawLists {
public:
    const std::vector<WorldDrawItem>& world(const Engine& engine);
    const std::vector<ParticleSystem*>& overInterface(const Engine& engine);
    const std::vector<Canvas*>& canvases(const Engine& engine);
    /// Every active, enabled sprite mask, in scene order.
    const std::vector<SpriteMask*>& masks(const Engine& engine);
    /// Camera::main: the first enabled camera of an active object.
    Camera* mainCamera(const Engine& engine);

private:
    struct Listed {
        DrawKind kind;
        Component* component;
        uint32_t sceneIndex;  // place in the scene's order, for a stable sort
    };
    void relist(const Engine& engine);

    uint64_t version_ = 0;
    bool listed_ = false;
    std::vector<Listed> drawables_;     // sprites, lines and particle systems, scene order
    std::vector<uint32_t> worldOrder_;  // drawables_ by (sortingOrder, scene order) at the last call
    std::vector<char> underCanvas_;     // per drawable: a particle system under an enabled canvas
    uint64_t underAtEnabled_ = 0;       // the engine's enabledVersion() when underCanvas_ was made
    bool underKnown_ = false;
    std::vector<ParticleSystem*> particles_;
    std::vector<Canvas*> allCanvases_;   // each object's first canvas, scene order
    std::vector<uint32_t> canvasOrder_;  // allCanvases_ by (sortingOrder, scene order) at the last call
    std::vector<SpriteMask*> allMasks_;
    std::vector<Camera*> cameras_;  // each object's first camera, scene order
    // What the calls hand out, kept for their memory.
    std::vector<WorldDrawItem> world_;
    std::vector<ParticleSystem*> overInterface_;
    std::vector<Canvas*> canvases_;
    std::vector<SpriteMask*> masks_;
};

/// Every active object in draw order, for picking. An object is placed by its
/// own drawable's sortingOrder, else by the first drawable below it, else 0.
std::vector<SceneObject*> objectsInDrawOrder(Engine& engine);

}  // namespace engine
