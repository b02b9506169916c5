/*
 * Queues delayed calls by operation name and routines that wait, and runs both from step() against
 * the scaled game time, so timed waits stand still while that time does. Each entry keeps its
 * owner as an object handle plus a component serial, which resolve() turns back into a pointer
 * just before use. Within a step the due calls run before the routines.
 */
#include "core/scheduler.h"

#include <algorithm>

#include "core/component.h"
#include "core/world.h"
#include "core/log.h"

namespace engine {

// Gives nullptr for an object already marked for destruction and for a component marked removed,
// though both can still be in memory.
Component* Scheduler::resolve(Handle object, uint64_t component) const {
    SceneObject* o = world_.resolve(object);
    if (!o || o->destroyed()) return nullptr;
    for (const auto& c : o->components())
        if (c->serial() == component) return c->removed() ? nullptr : c.get();
    return nullptr;
}

double Scheduler::now() const { return world_.time().time; }

void Scheduler::invoke(Component& target, std::string op, float seconds, Arg arg) {
    // Only the name is checked here, not the argument's kind; an unknown name queues nothing.
    if (!target.hasOperation(op)) {
        Log::errorf("Trying to Invoke method: {}.{} couldn't be called.", target.typeName(), op);
        return;
    }
    invocations_.push_back(
        {target.object().handle(), target.serial(), std::move(op), std::move(arg), now() + seconds, ++order_});
}

void Scheduler::cancelInvoke(const Component& target, std::string_view op) {
    std::erase_if(invocations_,
                  [&](const Invocation& i) { return i.component == target.serial() && (op.empty() || i.op == op); });
}

int Scheduler::pendingInvokes(const Component& target, std::string_view op) const {
    return static_cast<int>(std::count_if(invocations_.begin(), invocations_.end(), [&](const Invocation& i) {
        return i.component == target.serial() && (op.empty() || i.op == op);
    }));
}

void Scheduler::start(Component& owner, Routine routine) {
    if (!routine.valid()) return;
    if (!owner.isActiveAndEnabled()) {
        owner.logError("a routine could not start: the object is inactive");
        return;
    }
    routine.resume();  // runs at once up to its first wait
    if (routine.done()) return;
    routines_.push_back({++routineIds_, owner.object().handle(), owner.serial(), std::move(routine), now()});
}

// Stopping only marks: a routine may stop itself (or others) while it runs.
void Scheduler::stopRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r.component == owner.serial()) r.stopped = true;
}

void Scheduler::stopRoutinesOf(Handle object) {
    for (auto& r : routines_)
        if (r.object == object) r.stopped = true;
}

void Scheduler::step(float) {
    const double t = now();

    // Delayed calls that are due, earliest first; calls made by them wait for a later frame.
    std::vector<Invocation> due;
    // Due calls are moved out before the first one runs, since a call may use invoke() and grow
    // invocations_ during the walk.
    for (auto it = invocations_.begin(); it != invocations_.end();) {
        // The tolerance absorbs rounding in summed steps: a call due at 2.0 already runs at
        // 1.9999995.
        if (it->due <= t + 1e-6) {
            due.push_back(std::move(*it));
            it = invocations_.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& call : due)
        if (Component* c = resolve(call.object, call.component)) c->call(call.op, call.arg);

    // Routines whose wait is over. Routines started meanwhile wait for the next frame.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        if (routines_[i].stopped) continue;
        Component* owner = resolve(routines_[i].object, routines_[i].component);
        if (!owner || !owner->object().activeInHierarchy()) {
            routines_[i].stopped = true;
            continue;
        }
        auto& p = routines_[i].routine.promise();
        // A condition, when set, replaces the timer. Otherwise a 0.5 second wait begun at 4.0 is
        // over at 4.5.
        const bool ready = p.waitCondition ? p.waitCondition() : t - routines_[i].waitStart + 1e-6 >= p.waitSeconds;
        if (!ready) continue;
        const uint64_t id = routines_[i].id;
        // The routine is held in a local while it runs, because it may call start(), whose
        // push_back can move the slots in memory.
        Routine running = std::move(routines_[i].routine);
        running.resume();
        auto slot = std::find_if(routines_.begin(), routines_.end(), [id](const RoutineSlot& r) { return r.id == id; });
        if (running.done() || slot->stopped) {
            slot->stopped = true;
        } else {
            slot->routine = std::move(running);
            // The next wait counts from this step's time, not from the moment the last one ran
            // out.
            slot->waitStart = t;
        }
    }
    // Erasing waits until after the loop, which keeps its indexes and count valid.
    std::erase_if(routines_, [](const RoutineSlot& r) { return r.stopped; });
}

}  // namespace engine
