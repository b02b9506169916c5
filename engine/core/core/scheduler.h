// Delayed calls by operation name and timed routines. Both hold their owner by
// a generation-checked handle; when the owner goes away the work ends quietly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/handle.h"
#include "core/operation.h"
#include "core/routine.h"

namespace engine {

class Component;
class World;

class Scheduler {
public:
    explicit Scheduler(World& world) : world_(world) {}

    void invoke(Component& target, std::string op, float seconds, Arg arg);
    void cancelInvoke(const Component& target, std::string_view op);
    /// Pending delayed calls of `op` on the target (all ops when empty).
    int pendingInvokes(const Component& target, std::string_view op = {}) const;

    void start(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    /// Ends the routines of an object that was hidden or destroyed.
    void stopRoutinesOf(Handle object);
    size_t routineCount() const { return routines_.size(); }

    /// Drops every delayed call and routine.
    void clear() {
        invocations_.clear();
        routines_.clear();
    }

    /// Runs the delayed calls that are due, then resumes the routines.
    void step(float dt);

private:
    struct Invocation {
        Handle object;
        uint64_t component;
        std::string op;
        Arg arg;
        double due;
        uint64_t order;
    };
    struct RoutineSlot {
        uint64_t id;
        Handle object;
        uint64_t component;
        Routine routine;
        double waitStart = 0;  // game time at which the current wait began
        bool stopped = false;
    };
    Component* resolve(Handle object, uint64_t component) const;
    double now() const;

    World& world_;
    uint64_t order_ = 0;
    uint64_t routineIds_ = 0;
    std::vector<Invocation> invocations_;
    std::vector<RoutineSlot> routines_;
};

}  // namespace engine
