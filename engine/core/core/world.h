// The world of scene objects: owns every object and component, their first
// frames, frame steps, delayed calls and destruction, scene loading and the
// per-frame systems of other layers. The runtime's Engine (runtime/engine.h) is
// a World that adds input, tweens, physics, the screen and the services, and
// runs the frame in its order.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/build_table.h"
#include "core/function_ref.h"
#include "core/handle.h"
#include "core/outside_work.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/time.h"

namespace engine {

class SceneObject;
class Component;
class Engine;

/// The frame moments that systems of other layers hook into.
enum class Phase { Animation, Particles, Draw };

/// A pluggable per-frame step (animation, particles, drawing).
class System {
public:
    virtual ~System() = default;
    virtual void step(float dt) = 0;
};

class World {
public:
    /// `owner` is the engine this world is the object half of (runtime/engine.h).
    explicit World(Engine& owner);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The engine that runs this world's frames; what components reach as engine().
    Engine& engine() const { return owner_; }

    // --- objects
    /// A new root object, active, in the current scene.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    SceneObject* resolve(Handle h) const;
    /// First object active in the scene with this exact name (scene order).
    SceneObject* find(std::string_view name) const;
    /// Every object with this name, active or not.
    std::vector<SceneObject*> findAll(std::string_view name) const;
    /// Copies an object and its subtree (made from the copy's current fields).
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    const std::vector<SceneObject*>& roots() const { return roots_; }
    /// Visits every object depth first in scene order (draw order).
    void forEachObject(FunctionRef<void(SceneObject&)> visit, bool includeInactive = true) const;
    /// Moves whenever objects join the scene, leave it or move in the tree (parent,
    /// sibling order), and whenever components are added, removed or freed; not on
    /// activity or enabling. A list made from a walk of the scene holds while this
    /// stands still (see scene_lists.h).
    uint64_t sceneVersion() const { return sceneVersion_; }
    /// Moves on whenever a component is enabled or disabled. With sceneVersion()
    /// it tells a lookup kept from frame to frame (the canvas an object is under)
    /// that its answer may have changed.
    uint64_t enabledVersion() const { return enabledVersion_; }
    size_t objectCount() const { return objects_.liveCount(); }

    // --- scenes
    BuildTable& buildTable() { return buildTable_; }
    /// Requests a scene change at the end of the frame. Returns false (and logs)
    /// when no scene has that index or name.
    bool loadScene(int buildIndex);
    bool loadScene(std::string_view name);
    bool loadSceneFile(const std::string& path);
    /// Loads at once (between frames): replaces the current scene. Throws
    /// SceneError when the file is refused; the current scene then stays.
    void loadSceneNow(const std::string& path, int buildIndex = -1, std::string name = {});
    int currentSceneIndex() const { return sceneIndex_; }
    const std::string& currentSceneName() const { return sceneName_; }
    const std::string& currentScenePath() const { return scenePath_; }
    /// Called after each scene has been loaded and woken.
    void onSceneLoaded(std::function<void(Engine&)> listener) { sceneListeners_.push_back(std::move(listener)); }

    // --- application moments
    /// Pauses or resumes the game: the app went to the background, or an ad
    /// covers the game, and back. Every active, enabled component that has woken
    /// hears onApplicationPause(paused) at once, then the pause listeners. While
    /// paused, a frame runs only the outside completions and drawing (so that an
    /// ad's close callback, posted as outside work, can resume the game). A frame
    /// already under way when the pause begins runs to its end.
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return applicationPaused_; }
    /// Called after the components on each pause and resume (the sound device).
    void addPauseListener(std::function<void(bool paused)> listener) { pauseListeners_.push_back(std::move(listener)); }

    // --- the frame
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }
    /// Completions of work done off the main thread (any thread may post).
    OutsideWork& outsideWork() { return *outsideWork_; }
    /// The same queue, kept alive by a worker thread that may outlive the engine.
    std::shared_ptr<OutsideWork> outsideWorkShared() const { return outsideWork_; }
    void addSystem(Phase phase, std::shared_ptr<System> system);
    template <class T>
    T* system() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.system.get())) return t;
        return nullptr;
    }
    /// The installed system of type T, installed at `phase` on first use (T is
    /// built from the engine). Components reach their system through this.
    template <class T>
    T& ensureSystem(Phase phase) {
        if (T* t = system<T>()) return *t;
        auto made = std::make_shared<T>(owner_);
        T& ref = *made;
        addSystem(phase, std::move(made));
        return ref;
    }

    // --- building scenes: objects made outside the scene until they join it
    SceneObject* createStaged(std::string name, SceneObject* parent);
    void discardStaged(SceneObject* root);
    /// Puts staged roots into the scene and wakes them (under `parent` if given).
    void joinScene(const std::vector<SceneObject*>& roots, SceneObject* parent = nullptr);

    // --- borrowed children
    // A child of a persistent object that is moved under an object of the scene
    // (or to the scene's root) is on loan: before its borrower is destroyed, and
    // so before the scene unloads, it goes back to the parent it came from, at
    // its old place among the siblings and with the local transform it had
    // there. Its own active flag stays as the scene left it. Moving it back into
    // a persistent object ends the loan; destroying it explicitly destroys it.
    size_t loanCount() const { return loans_.size(); }

    // --- services for SceneObject and Component
    void registerComponent(Component* c);
    void requestDestroy(SceneObject* o);
    void requestRemove(Component* c);
    /// Asks the app to quit at the end of the frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    uint64_t nextComponentSerial() { return ++componentSerial_; }

protected:
    friend class SceneObject;
    friend class Component;
    void runFirstFrames();
    void runUpdates();
    void runSystems(Phase phase, float dt);
    /// Step 10; true when a scene change opened a new scene.
    bool runDestruction();
    void noteParentChange(SceneObject* o, SceneObject* newParent);
    void forgetLoan(const SceneObject* o);
    /// Sends home the borrowed objects for which `isDue` holds.
    void returnLoans(FunctionRef<bool(const SceneObject& lent)> isDue);
    static bool inPersistentTree(const SceneObject* o);
    void destroyNow(SceneObject* o);
    /// destroyNow's two walks: the moments of the whole tree, then its memory.
    void farewell(SceneObject* o);
    void release(SceneObject* o);
    static void markInScene(SceneObject* o);
    static SceneObject* findActive(SceneObject* o, std::string_view name);
    void compactComponents();
    static bool isBeingReleased(const SceneObject* o);
    void unloadScene();
    void addRoot(SceneObject* o);
    void removeRoot(SceneObject* o);
    void sceneChanged() { ++sceneVersion_; }
    /// A component was enabled in an active object, or attached: one waiting for
    /// its first frame may be due. Until then the waiting list is not walked again.
    void startsMayBeDue() { startsMayBeDue_ = true; }

    Engine& owner_;
    SlotTable<SceneObject> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Component*> components_;  // every attached component, creation order
    std::vector<Component*> updaters_;    // those whose class has its own update(), same order
    std::vector<Component*> pendingStart_;
    std::vector<Component*> due_, waiting_;  // runFirstFrames' lists, kept for their memory
    bool startsMayBeDue_ = false;
    std::vector<SceneObject*> pendingDestroy_;
    std::vector<Component*> pendingRemove_;
    std::vector<std::unique_ptr<Component>> removedComponents_;
    std::vector<Handle> pendingRemovedObjects_;
    bool componentsDirty_ = false;

    BuildTable buildTable_;
    struct PendingLoad {
        std::string path;
        int index;
        std::string name;
    };
    std::optional<PendingLoad> pendingLoad_;
    int sceneIndex_ = -1;
    std::string sceneName_, scenePath_;
    std::vector<std::function<void(Engine&)>> sceneListeners_;
    std::vector<std::function<void(bool)>> pauseListeners_;
    bool applicationPaused_ = false;
    struct Loan {
        ObjectRef object, home;
        int siblingIndex;
        Vec3 localPosition, localRotation, localScale;
    };
    std::vector<Loan> loans_;

    TimeState time_;
    Random random_;
    Scheduler scheduler_;
    std::shared_ptr<OutsideWork> outsideWork_ = std::make_shared<OutsideWork>();
    struct PhaseSystem {
        Phase phase;
        std::shared_ptr<System> system;
    };
    std::vector<PhaseSystem> systems_;
    bool quitRequested_ = false;
    uint64_t componentSerial_ = 0;
    uint64_t sceneVersion_ = 0;
    uint64_t enabledVersion_ = 0;
};

}  // namespace engine
